// The areas of src/ and the tools include each other one way only, and the core without Qt.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "include_layering.h"

namespace {

namespace fs = std::filesystem;

// Puts each fault on its own line for the failure message.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Layering, SourceTreeFollowsTheLayering) {
  // A root that does not exist makes the directory iterator throw, so a wrong path fails the test
  // instead of passing with an empty list.
  const std::vector<std::string> faults =
      FindLayeringFaults(CORVANE_SOURCE_DIR, ProjectLayering(), QtFreeAreas());
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// The tools use the core below them, and corvane-dump and corvane-serve are built without Qt.
TEST(Layering, ToolsFollowTheLayering) {
  // An include that is not found under the tools root is still judged by its area name, but takes
  // no part in the cycle search.
  const std::vector<std::string> faults =
      FindLayeringFaults(CORVANE_TOOLS_DIR, ProjectLayering(), QtFreeAreas());
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// The checker itself, on small trees of its own.
struct TreeCase {
  const char* what;
  std::vector<std::pair<const char*, const char*>> files;  // path, text
  // The exact texts in the order they are reported; empty when the tree should pass.
  std::vector<std::string> faults;
};

class LayeringChecker : public testing::TestWithParam<TreeCase> {};

TEST_P(LayeringChecker, ReportsTheOffendingLines) {
  // The process id keeps test programs running side by side apart. Cases within one process share
  // the folder, which is why it is removed both before and after.
  const fs::path root = (std::getenv("TEST_TMPDIR") ? fs::path(std::getenv("TEST_TMPDIR"))
                                                      : fs::temp_directory_path()) /
                        ("layering-tree-" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const auto& [path, text] : GetParam().files) {
    fs::create_directories((root / path).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the checker reads it.
    std::ofstream(root / path) << text;
  }
  // Two areas are enough for both directions; "stray" in the cases is left out on purpose to have
  // an area without rules.
  const AreaRules rules = {{"low", {}}, {"high", {"low"}}};
  EXPECT_EQ(FindLayeringFaults(root, rules, {"low"}), GetParam().faults) << GetParam().what;
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, LayeringChecker,
    testing::Values(
        TreeCase{"downward and own-area includes pass",
                 {{"low/a.h", "#include <vector>\n"},
                  {"high/b.h", "#include \"low/a.h\"\n#include \"high/c.h\"\n"},
                  {"high/c.h", "\n"}},
                 {}},
        TreeCase{"an upward include is named with its line",
                 {{"low/a.h", "#pragma once\n#include \"high/b.h\"\n"}, {"high/b.h", "\n"}},
                 {"low/a.h:2: #include \"high/b.h\" (low may not use high)"}},
        TreeCase{"an area without rules may include no other area",
                 {{"stray/x.cpp", "#include \"low/a.h\"\n"}, {"low/a.h", "\n"}},
                 {"stray/x.cpp:1: #include \"low/a.h\" (stray may not use low)"}},
        TreeCase{"Qt in a Qt-free area",
                 {{"low/a.cpp", "#include <QString>\n"}},
                 {"low/a.cpp:1: #include <QString> (low is built without Qt)"}},
        TreeCase{"headers including each other",
                 {{"high/a.h", "#include \"high/b.h\"\n"}, {"high/b.h", "#include \"high/a.h\"\n"}},
                 {"include cycle: high/a.h -> high/b.h -> high/a.h"}}),
    [](const testing::TestParamInfo<TreeCase>& named) {
      std::string name = named.param.what;
      // Test names may hold only letters, digits and underscores, so "Qt in a Qt-free area"
      // becomes "Qt_in_a_Qt_free_area". The descriptions must stay distinct after this
      // replacement.
      for (char& c : name) {
        // isalnum is undefined for negative values, which a plain char can hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
