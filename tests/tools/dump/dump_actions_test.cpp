// corvane-dump actions on a real log slice: one report per frame, the debug window's text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dump_run.h"

namespace {

struct ActionsRun {
  int exitCode;
  std::vector<std::string> lines;
  std::string err;
};

ActionsRun Actions(const std::string& args) {
  const test::DumpRun run = test::Dump("actions " + args);
  return {run.exitCode, test::Lines(run.out), run.err};
}

// Most calls put these paths into a shell command without quotes, so a folder name with a space in
// it would split into two arguments.
const std::string kSlice = std::string(CORVANE_TEST_DATA) + "/head-200-v3.rcg";
const std::string kServerConf = std::string(CORVANE_SAMPLE_DATA) + "/server.conf";

}  // namespace

// The report for cycle 117 also pins the layout of the 22 cells: eleven for the left team, then
// eleven for the right, so the pass of the right side's number 5 is counted in cell 11 + 5 - 1 =
// 15. The receiver, object 20, is number 9 by the same offset of 11.
TEST(DumpActions, OneReportPerFrameWithTheDebugText) {
  const ActionsRun run = Actions(kSlice + " --server-conf " + kServerConf);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "corvane-dump: Server parameters: ball_speed_max 3, kickable_margin 0.7, from " +
                         kServerConf + " (--server-conf)\n");
  ASSERT_EQ(run.lines.size(), 200u);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the line begins with this text.
  EXPECT_EQ(run.lines[0].rfind("{\"index\":0,\"cycle\":1,\"action\":0,", 0), 0u) << run.lines[0];
  EXPECT_NE(run.lines[0].find("\"eventKind\":1,"), std::string::npos);
  // Yellow five passes to object 20 (Yellow nine) at cycle 117.
  EXPECT_EQ(run.lines[116],
            "{\"index\":116,\"cycle\":117,\"action\":2,\"unum\":5,\"side\":1,\"param1\":20,"
            "\"param2\":1,\"dx\":0.000000,\"dy\":0.000000,\"eventKind\":0,\"eventSide\":0,"
            "\"eventPlayer\":0,\"text\":\"Action pass at cycle 117:\\u000d\\u000aplayer 5 to "
            "teammate 20, team 1\",\"stats\":{\"passes\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,"
            "0,0,0],\"shotsCatches\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
            "\"completed\":[0,0]}}");
  // A frame without an action prints a null text, so each line where that marker is missing counts
  // as one action.
  int withText = 0;
  for (const std::string& line : run.lines) withText += line.find("\"text\":null") == std::string::npos;
  EXPECT_EQ(withText, 4);
}

// A named file that cannot be read does not change the analysis: the defaults stand in for
// its values, and stderr says so.
TEST(DumpActions, AServerConfThatCannotBeReadGivesTheDefaultsAndAWarning) {
  const ActionsRun run = Actions(kSlice + " --server-conf /nonexistent/server.conf");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  int actions = 0;
  for (const std::string& line : run.lines) actions += line.find("\"text\":null") == std::string::npos;
  EXPECT_EQ(actions, 4);
  EXPECT_NE(run.err.find("ball_speed_max 3, kickable_margin 0.7, from /nonexistent/server.conf (--server-conf); "
                         "warning: /nonexistent/server.conf cannot be read (No such file or directory): the "
                         "defaults are used"),
            std::string::npos)
      << run.err;
}

// Run from a folder without a server.conf and without the option, the tool finds no file
// (the tests' configuration folder holds none) and analyses with the server's defaults,
// which are the sample file's values.
TEST(DumpActions, WithoutAServerConfTheServersDefaultsAreUsed) {
  // The tool inherits this process's environment, so a value set by whoever runs the tests could
  // otherwise reach it.
  unsetenv("CORVANE_SERVER_CONF");
  const ActionsRun named = Actions(kSlice + " --server-conf " + kServerConf);
  const ActionsRun found = Actions("'" + kSlice + "'");
  ASSERT_EQ(found.exitCode, 0) << found.err;
  EXPECT_EQ(found.err,
            "corvane-dump: Server parameters: ball_speed_max 3, kickable_margin 0.7, the soccer "
            "server's defaults\n");
  // The same parameter values must give the same reports, line for line, whether they come from a
  // file or from the defaults.
  EXPECT_EQ(found.lines, named.lines);
}

// Exit code 2 marks a mistake in the command line and 1 a log that cannot be used. In both cases
// the message goes to stderr and no report line is printed.
TEST(DumpActions, ErrorsAreClear) {
  struct Case {
    std::string args;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {"", 2, "usage: corvane-dump actions FILE [--server-conf PATH]"},
      {kSlice + " --server-conf", 2, "usage:"},
      {kSlice + " --bogus", 2, "usage:"},
      {"/nonexistent/match.rcg", 1, "corvane-dump: "},
  };
  for (const Case& c : cases) {
    const ActionsRun run = Actions(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << ": " << run.err;
    EXPECT_TRUE(run.lines.empty()) << c.args;
  }
}
