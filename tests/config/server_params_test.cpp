/*
 * Checks which of several places supplies the two server parameters, where the user's
 * configuration folder lies, and how the outcome is put into words. Files writes small
 * configuration files with different numbers in each, so the values that come back show which file
 * was read. Each ordering case names its places, lets ChooseServerParams pick among them, and then
 * lets WithSourceParams apply the values carried by the match source, if there are any.
 */
#include "config/server_params.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A folder per run holding the files the rows name.
struct Files {
  Files() : root(scratch.Path()) {
    fs::create_directories(root / "user");
    fs::create_directories(root / "data");
    // Exists but holds no server.conf, so a search that starts here has to move on to the next
    // place.
    fs::create_directories(root / "empty");
    // No file uses the default speed of 3, so falling back to the defaults cannot be mistaken for
    // reading a file.
    Write(root / "option.conf", 1.0, 0.1);
    Write(root / "env.conf", 2.0, 0.2);
    Write(root / "user/server.conf", 4.0, 0.4);
    Write(root / "data/server.conf", 5.0, 0.5);
  }
  static void Write(const fs::path& path, double speed, double margin) {
    // The stream is a temporary, so the file is closed and written out at the end of this
    // statement, before anything reads it.
    std::ofstream(path) << "# server\nball_speed_max: " << speed << "\nkickable_margin: " << margin
                        << "\n";
  }
  // An empty name stays empty, meaning the place is not set. Joining it to root would name the
  // root folder instead.
  std::string Path(const char* name) const { return name[0] == '\0' ? "" : (root / name).string(); }
  // Must stay declared before root: members are initialised in declaration order, and root takes
  // its path from scratch.
  const CScratchFolder scratch;
  const fs::path root;
};

struct OrderCase {
  const char* what;
  const char* option;
  const char* environment;
  std::optional<ServerParams> carried;
  const char* userFolder;
  const char* dataFolder;
  ServerParamsOrigin origin;
  ServerParams values;
  // False when the chosen file could not be read; the choice still names that place, with both
  // values 0.
  bool readable;
};

class ServerParamsOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(ServerParamsOrder, FirstPlaceThatHasThemWins) {
  const Files files;
  const OrderCase& c = GetParam();
  const ServerParamsPlaces places{files.Path(c.option), files.Path(c.environment),
                                  files.Path(c.userFolder), files.Path(c.dataFolder)};
  // The carried values come in as a second step, yet they must not replace a file named by the
  // option or the environment, while they do go before both folders.
  const ServerParamsChoice choice = WithSourceParams(ChooseServerParams(places), c.carried);
  EXPECT_EQ(choice.origin, c.origin) << c.what;
  EXPECT_DOUBLE_EQ(choice.values.ballSpeedMax, c.values.ballSpeedMax) << c.what;
  EXPECT_DOUBLE_EQ(choice.values.kickableMargin, c.values.kickableMargin) << c.what;
  EXPECT_EQ(choice.readable, c.readable) << c.what;
}

constexpr ServerParams kCarried{6.0, 0.6};
using O = ServerParamsOrigin;

// Going down the rows, the places drop out one after another until only the defaults are left. A
// missing file named by the option does not fall through to env.conf, whereas a user folder
// without the file does fall through to the data folder.
INSTANTIATE_TEST_SUITE_P(
    Places, ServerParamsOrder,
    testing::Values(
        OrderCase{"option", "option.conf", "env.conf", kCarried, "user", "data", O::Option, {1.0, 0.1}, true},
        OrderCase{"environment", "", "env.conf", kCarried, "user", "data", O::Environment, {2.0, 0.2}, true},
        OrderCase{"named missing file still wins", "missing.conf", "env.conf", kCarried, "user",
                  "data", O::Option, {0.0, 0.0}, false},
        OrderCase{"source", "", "", kCarried, "user", "data", O::Source, {6.0, 0.6}, true},
        OrderCase{"user folder", "", "", std::nullopt, "user", "data", O::UserFolder, {4.0, 0.4}, true},
        OrderCase{"data folder", "", "", std::nullopt, "empty", "data", O::DataFolder, {5.0, 0.5}, true},
        OrderCase{"defaults", "", "", std::nullopt, "empty", "", O::Defaults, {3.0, 0.7}, true}),
    [](const testing::TestParamInfo<OrderCase>& info) {
      // Test names may hold only letters, digits and underscores, so "user folder" becomes
      // "user_folder". The texts must still differ after this change.
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(ServerParams, UserFolderFollowsTheDesktopRules) {
  EXPECT_EQ(UserConfigFolder("/x/config", "/home/u"), "/x/config/Ardenholt/Corvane II");
  // A relative XDG_CONFIG_HOME is ignored.
  EXPECT_EQ(UserConfigFolder("config", "/home/u"), "/home/u/.config/Ardenholt/Corvane II");
  EXPECT_EQ(UserConfigFolder(nullptr, "/home/u"), "/home/u/.config/Ardenholt/Corvane II");
  // With neither variable set the result is empty, not a path relative to the working folder.
  EXPECT_EQ(UserConfigFolder(nullptr, nullptr), "");
}

TEST(ServerParams, DescriptionSaysWhereTheValuesCameFrom) {
  ServerParamsChoice missing{{0.0, 0.0}, O::Option, "/x/server.conf", false};
  EXPECT_EQ(DescribeServerParams(missing),
            "Server parameters: ball_speed_max 0, kickable_margin 0, from /x/server.conf "
            "(--server-conf), which cannot be read");
  // A default-constructed choice stands for the defaults, 3 and 0.7, and its text names no path.
  EXPECT_EQ(DescribeServerParams(ServerParamsChoice{}),
            "Server parameters: ball_speed_max 3, kickable_margin 0.7, the soccer server's defaults");
}

}  // namespace
