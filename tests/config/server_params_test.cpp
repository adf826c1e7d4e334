/*
 * Checks where the ball speed and kickable margin come from and what happens to unusable values. A
 * table of cases fixes the order of places: the option, the environment, the match's own values,
 * the user's folder, the data folder, then the defaults. ChooseServerParams settles everything but
 * the match's values, which WithSourceParams then fits in. Further tests cover the two file forms,
 * the warnings, the description shown to the user and the match clock worked out from the values
 * carried.
 */
#include "config/server_params.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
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
  // Each file gets its own pair of values, none equal to the defaults 3 and 0.7, so the values
  // read tell which file was used. The folder "empty" exists but has no server.conf, which lets
  // the search go on to the next place.
  Files() : root(scratch.Path()) {
    fs::create_directories(root / "user");
    fs::create_directories(root / "data");
    fs::create_directories(root / "empty");
    Write(root / "option.conf", 1.0, 0.1);
    Write(root / "env.conf", 2.0, 0.2);
    Write(root / "user/server.conf", 4.0, 0.4);
    Write(root / "data/server.conf", 5.0, 0.5);
  }
  static void Write(const fs::path& path, double speed, double margin) {
    std::ofstream(path) << "# server\nball_speed_max: " << speed << "\nkickable_margin: " << margin
                        << "\n";
  }
  // An empty name stays empty, meaning the place was not given; joined to the root it would name
  // the folder itself.
  std::string Path(const char* name) const { return name[0] == '\0' ? "" : (root / name).string(); }
  // Must stand before root, which is initialised from it: members are initialised in the order of
  // their declaration.
  const CScratchFolder scratch;
  const fs::path root;
};

// An empty text is a place not given, and nullopt a match that carried no values. The other names
// are relative to the folder of Files.
struct OrderCase {
  const char* what;
  const char* option;
  const char* environment;
  std::optional<ServerParams> carried;
  const char* userFolder;
  const char* dataFolder;
  ServerParamsOrigin origin;
  ServerParams values;
  bool readable;
};

class ServerParamsOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(ServerParamsOrder, FirstPlaceThatHasThemWins) {
  const Files files;
  const OrderCase& c = GetParam();
  const ServerParamsPlaces places{files.Path(c.option), files.Path(c.environment),
                                  files.Path(c.userFolder), files.Path(c.dataFolder)};
  // The match's values come in second, yet rank in the middle: they replace what the user's or
  // data folder gave but not what the option or the environment named.
  const ServerParamsChoice choice = WithSourceParams(ChooseServerParams(places), c.carried);
  EXPECT_EQ(choice.origin, c.origin) << c.what;
  EXPECT_DOUBLE_EQ(choice.values.ballSpeedMax, c.values.ballSpeedMax) << c.what;
  EXPECT_DOUBLE_EQ(choice.values.kickableMargin, c.values.kickableMargin) << c.what;
  // Just the named file that is missing gives false here: it still wins, with the default values,
  // instead of passing the choice on to the environment.
  EXPECT_EQ(choice.readable, c.readable) << c.what;
}

constexpr ServerParams kCarried{6.0, 0.6};
using O = ServerParamsOrigin;

INSTANTIATE_TEST_SUITE_P(
    Places, ServerParamsOrder,
    testing::Values(
        OrderCase{"option", "option.conf", "env.conf", kCarried, "user", "data", O::Option, {1.0, 0.1}, true},
        OrderCase{"environment", "", "env.conf", kCarried, "user", "data", O::Environment, {2.0, 0.2}, true},
        OrderCase{"named missing file still wins", "missing.conf", "env.conf", kCarried, "user",
                  "data", O::Option, {3.0, 0.7}, false},
        OrderCase{"source", "", "", kCarried, "user", "data", O::Source, {6.0, 0.6}, true},
        OrderCase{"user folder", "", "", std::nullopt, "user", "data", O::UserFolder, {4.0, 0.4}, true},
        OrderCase{"data folder", "", "", std::nullopt, "empty", "data", O::DataFolder, {5.0, 0.5}, true},
        OrderCase{"defaults", "", "", std::nullopt, "empty", "", O::Defaults, {3.0, 0.7}, true}),
    [](const testing::TestParamInfo<OrderCase>& named) {
      // gtest allows letters, digits and underscores in these names, so "user folder" becomes
      // "user_folder". The texts must stay distinct after the change, since names within a suite
      // have to be unique.
      std::string name = named.param.what;
      for (char& ch : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(ServerParams, UserFolderFollowsTheDesktopRules) {
  EXPECT_EQ(UserConfigFolder("/x/config", "/home/u"), "/x/config/Ardenholt/Corvane II");
  // A relative XDG_CONFIG_HOME is ignored.
  EXPECT_EQ(UserConfigFolder("config", "/home/u"), "/home/u/.config/Ardenholt/Corvane II");
  EXPECT_EQ(UserConfigFolder(nullptr, "/home/u"), "/home/u/.config/Ardenholt/Corvane II");
  // With neither variable set there is no folder to name, and the empty result stands for a place
  // not given.
  EXPECT_EQ(UserConfigFolder(nullptr, nullptr), "");
}

TEST(ServerParams, DescriptionSaysWhereTheValuesCameFrom) {
  // An option naming a missing file keeps its path in the text beside the defaults used, so the
  // user sees both what was asked for and why it failed.
  const ServerParamsChoice missing = ServerParamsFromOption("/x/server.conf");
  EXPECT_EQ(DescribeServerParams(missing),
            "Server parameters: ball_speed_max 3, kickable_margin 0.7, from /x/server.conf "
            "(--server-conf); warning: /x/server.conf cannot be read (No such file or directory): "
            "the defaults are used");
  EXPECT_EQ(DescribeServerParams(ServerParamsChoice{}),
            "Server parameters: ball_speed_max 3, kickable_margin 0.7, the soccer server's defaults");
}

// The real server writes its own server.conf as "server::name = value" lines; both forms are
// read, and values missing, zero or negative (an empty file too) give the defaults and one
// warning. Files that are no regular file are not read and never block.
TEST(ServerParams, FilesOfEitherFormAndTheirFaults) {
  const CScratchFolder scratch;
  const std::string fifo = scratch.File("fifo.conf");
  // The FIFO has no writer, so opening it in the ordinary blocking way would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The third value is ball_decay, which falls back to 0.94 without a warning when a file lacks
  // it. Each of the two main values is judged by itself: with only ball_speed_max given, 2.7 stays
  // and just the margin is replaced.
  const struct {
    const char* name;
    std::string path;
    ServerParams values;
    const char* warning;
  } rows[] = {
      {"the real server's form",
       scratch.Write("real.conf", "server::ball_decay = 0.9\nserver::ball_speed_max = 2.5\n"
                                  "server::kickable_margin=0.6\nserver::say_msg_size = 10\n"),
       {2.5, 0.6, 0.9}, ""},
      {"the colon form", scratch.Write("colon.conf", "ball_speed_max: 2\nkickable_margin: 0.5\n"), {2, 0.5, 0.94}, ""},
      {"an empty file", scratch.Write("empty.conf", ""), {3, 0.7, 0.94},
       "ball_speed_max and kickable_margin missing, zero or negative: the soccer server's defaults are used"},
      {"a zero and a negative value",
       scratch.Write("zero.conf", "server::ball_speed_max = 0\nserver::kickable_margin = -1\n"), {3, 0.7, 0.94},
       "ball_speed_max and kickable_margin missing, zero or negative: the soccer server's defaults are used"},
      {"one value missing", scratch.Write("one.conf", "ball_speed_max: 2.7\n"), {2.7, 0.7, 0.94},
       "kickable_margin missing, zero or negative: the soccer server's default is used"},
      {"a FIFO", fifo, {3, 0.7, 0.94}, "cannot be read (not a regular file): the defaults are used"},
      {"a device of zeros", "/dev/zero", {3, 0.7, 0.94}, "cannot be read (not a regular file): the defaults are used"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const ServerParamsChoice choice = ServerParamsFromOption(row.path);
    EXPECT_EQ(choice.values, row.values);
    // An expected warning is searched for as part of the text, and an empty one would be found in
    // any text; so its absence is checked by itself.
    if (row.warning[0] == '\0') {
      EXPECT_EQ(choice.warning, "");
    } else {
      // The warning must open with the file's path, so that the user knows which file is meant.
      EXPECT_EQ(choice.warning.rfind(row.path, 0), 0u) << choice.warning;
      EXPECT_NE(choice.warning.find(row.warning), std::string::npos) << choice.warning;
    }
  }
  // Values a match carried are held to the same rule.
  const ServerParamsChoice carried = WithSourceParams(ServerParamsChoice{}, ServerParams{0.0, 0.65, 0.94});
  EXPECT_EQ(carried.values, (ServerParams{3.0, 0.65, 0.94}));
  EXPECT_EQ(carried.warning, "the match's ball_speed_max missing, zero or negative: the soccer server's default is used");
}

// The match's clock comes from the half's seconds and the cycle's milliseconds a source
// carried; values no server plays leave the defaults' halves of 3000 cycles of 100 ms.
TEST(ServerParams, TheMatchClockOfTheValuesCarried) {
  const double nan = std::nan("");
  const struct {
    const char* name;
    double halfTime;
    double simulatorStep;
    MatchClock clock;
  } rows[] = {
      {"the server's defaults", 300, 100, {3000, 100}},
      {"halves of 100 seconds", 100, 100, {1000, 100}},
      {"cycles of 50 ms", 300, 50, {6000, 50}},
      {"a half of no whole cycle", 0.05, 100, {3000, 100}},
      {"a half of zero seconds", 0, 100, {3000, 100}},
      {"a negative half", -1, 100, {3000, 100}},
      {"a half that is not a number", nan, 100, {3000, 100}},
      {"a step of zero", 100, 0, {3000, 100}},
      {"a step longer than a minute", 100, 60001, {3000, 100}},
      {"a half no cycle number holds twice", 1.0e12, 100, {3000, 100}},
  };
  for (const auto& row : rows) {
    ServerParams values;
    values.halfTime = row.halfTime;
    values.simulatorStep = row.simulatorStep;
    EXPECT_EQ(MatchClockOf(values), row.clock) << row.name;
  }
  EXPECT_EQ(MatchClockOf(std::optional<ServerParams>()), MatchClock{}) << "nothing carried";
  // The file's values are the analysis's: a server.conf never sets the match's halves.
  std::string warning;
  // Taken over, these lines would give halves of 2000 cycles of 50 ms; the default clock shows
  // that they were left out.
  EXPECT_EQ(MatchClockOf(ServerParamsFromLines({"half_time: 100", "simulator_step: 50"}, warning)), MatchClock{});
}

}  // namespace
