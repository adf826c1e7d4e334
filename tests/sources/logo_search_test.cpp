// The logo table is taken from the first of the working folder, the user's configuration
// folder and the installed data folder that has one, with its logos read from its folder.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scratch_folder.h"
#include "sources/logo_search.h"

namespace {

enum Place { kWorking = 1, kUser = 2, kData = 4 };

struct SearchCase {
  const char* name;
  int tablesIn;           // the places holding a teams.conf
  int folderNamedTable;   // places where teams.conf is a folder, not a file
  const char* expected;   // "working", "user", "data" or "" for none
};

class LogoSearchTest : public testing::TestWithParam<SearchCase> {};

std::string Real(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? resolved : path;
}

TEST_P(LogoSearchTest, FirstTableFoundWithItsLogosBesideIt) {
  const SearchCase& c = GetParam();
  const CScratchFolder scratch;
  LogoTablePlaces places;
  const std::pair<Place, const char*> folders[] = {{kWorking, "working"}, {kUser, "user"}, {kData, "data"}};
  for (const auto& [place, name] : folders) {
    const std::string folder = scratch.File(name);
    std::filesystem::create_directories(folder);
    // The data folder as the programs name it: with a ".." in it.
    (place == kWorking ? places.workingFolder : place == kUser ? places.userFolder : places.dataFolder) =
        place == kData ? folder + "/../data" : folder;
    if (c.tablesIn & place) {
      scratch.Write(std::string(name) + "/teams.conf",
                    std::string("helios: logos/") + name + ".bmp\nother: /abs/other.bmp\n");
    }
    if (c.folderNamedTable & place) std::filesystem::create_directories(folder + "/teams.conf");
  }
  const FoundLogoTable found = LoadLogoTable(places);
  const std::string expected = c.expected;
  if (expected.empty()) {
    EXPECT_EQ(found.path, "");
    EXPECT_TRUE(found.table.Rows().empty());
    EXPECT_STREQ(found.table.FindLogo("HELIOS_base").c_str(), kDefaultLogo);
    return;
  }
  EXPECT_EQ(Real(found.path), Real(scratch.File(expected + "/teams.conf")));
  // A table of the working folder keeps its paths relative to it; any other reads its logos
  // from its own folder, named without "..".
  const std::string logo = "logos/" + expected + ".bmp";
  EXPECT_EQ(found.table.FindLogo("HELIOS_base"),
            expected == "working" ? logo : Real(scratch.File(expected)) + "/" + logo);
  EXPECT_EQ(found.table.FindLogo("The Other Team"), "/abs/other.bmp");
}

INSTANTIATE_TEST_SUITE_P(
    Places, LogoSearchTest,
    testing::Values(SearchCase{"working_folder_first", kWorking | kUser | kData, 0, "working"},
                    SearchCase{"user_folder_before_data", kUser | kData, 0, "user"},
                    SearchCase{"data_folder_last", kData, 0, "data"},
                    SearchCase{"a_folder_named_like_the_table_is_passed", kData, kWorking | kUser, "data"},
                    SearchCase{"none", 0, 0, ""}),
    [](const testing::TestParamInfo<SearchCase>& named) { return std::string(named.param.name); });

TEST(LogoSearchPlaces, UserFolderFromTheEnvironmentAndDataBesideThePrograms) {
  const CScratchFolder scratch;
  const char* before = std::getenv("XDG_CONFIG_HOME");
  const std::string kept = before != nullptr ? before : "";
  ::setenv("XDG_CONFIG_HOME", scratch.Path().c_str(), 1);
  const LogoTablePlaces places = FindLogoTablePlaces("/opt/x/bin");
  if (before != nullptr) {
    ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  EXPECT_EQ(places.workingFolder, ".");
  EXPECT_EQ(places.userFolder, scratch.Path() + "/Ardenholt/Corvane II");
  EXPECT_EQ(places.dataFolder, "/opt/x/bin/../share/corvane");
  EXPECT_EQ(FindLogoTablePlaces("").dataFolder, "");
}

}  // namespace
