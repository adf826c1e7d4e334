// corvane-dump events on a slice of a real match: one event per line in match order, the
// server's text log beside the game log used unless told otherwise, CSV with a header.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "dump_run.h"

namespace {

// Each test starts the tool as a child process through the shell and judges it by its exit code,
// stdout and stderr alone. Events puts the subcommand in front of the arguments, and the tests
// then compare whole lines or search the output with regular expressions. The last test also runs
// the stats subcommand on the same slice and holds its numbers against the listed events. The
// tests share constant paths only, so they can run in any order.
const std::string kData = CORVANE_TEST_DATA;
const std::string kSlice = kData + "/v6-kickoff-goal.rcg.gz";

test::DumpRun Events(const std::string& args) { return test::Dump("events " + args); }

// Gives -1 when the line does not open with a cycle field. The order check starts from 0, so such
// a line fails there too.
int CycleOf(const std::string& line) {
  std::smatch m;
  return std::regex_search(line, m, std::regex("^\\{?\"?cycle\"?:?(\\d+)")) ? std::stoi(m[1].str()) : -1;
}

TEST(DumpEvents, OneJsonEventPerLineInMatchOrder) {
  const test::DumpRun run = Events(kSlice);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // One line on stderr: the server parameters used.
  EXPECT_EQ(test::Lines(run.err).size(), 1u) << run.err;
  EXPECT_EQ(run.err.rfind("corvane-dump: Server parameters: ", 0), 0u) << run.err;
  const std::vector<std::string> lines = test::Lines(run.out);
  // Stops the test here, because front() and back() on an empty vector are undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(),
            "{\"cycle\":24,\"endCycle\":26,\"type\":\"pass\",\"side\":\"left\",\"player\":11,\"x\":0.0000,"
            "\"y\":0.0000,\"endX\":-3.9985,\"endY\":-0.4890,\"to\":6,\"completed\":true}");
  EXPECT_EQ(lines.back(),
            "{\"cycle\":230,\"endCycle\":233,\"type\":\"shot\",\"side\":\"left\",\"player\":11,\"x\":47.7621,"
            "\"y\":-10.1462,\"endX\":53.9399,\"endY\":-5.1477,\"onTarget\":true,\"goal\":true}");
  int previous = 0;
  for (const std::string& line : lines) {
    const int cycle = CycleOf(line);
    // Equal cycles pass: two events may start in the same cycle.
    EXPECT_GE(cycle, previous) << line;
    previous = cycle;
  }
  EXPECT_NE(run.out.find("\"type\":\"dribble\",\"side\":\"left\",\"player\":9,"), std::string::npos);
  EXPECT_TRUE(std::regex_search(run.out, std::regex("\"type\":\"tackle\",\"side\":\"right\",\"player\":8,[^\n]*\"foul\":false\\}")));
  // The referee called the tackle at 162 a foul.
  EXPECT_TRUE(std::regex_search(run.out, std::regex("\"cycle\":162,[^\n]*\"type\":\"tackle\",\"side\":\"right\",\"player\":6,[^\n]*\"foul\":true\\}")));
}

TEST(DumpEvents, CsvHasAHeaderAndTheSameEvents) {
  const test::DumpRun json = Events(kSlice);
  const test::DumpRun csv = Events("--csv " + kSlice);
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const std::vector<std::string> rows = test::Lines(csv.out);
  // The extra row is the header.
  ASSERT_EQ(rows.size(), test::Lines(json.out).size() + 1);
  EXPECT_EQ(rows[0], "cycle,endCycle,type,side,player,x,y,endX,endY,to,completed,onTarget,goal,length,foul,card");
  // A column that does not apply to the event stays empty, here onTarget, goal, foul and card. The
  // length is the distance from start to end: the root of 3.9985² + 0.4890² is 4.0283.
  EXPECT_EQ(rows[1], "24,26,pass,left,11,0.0000,0.0000,-3.9985,-0.4890,6,true,,,4.0283,,");
  EXPECT_EQ(rows.back().rfind("230,233,shot,left,11,", 0), 0u) << rows.back();
}

// A text log of other cycles beside the game log takes every command away: no event is left
// unless the tool is told to ignore it.
TEST(DumpEvents, TheTextLogBesideTheGameLogIsUsedUnlessIgnored) {
  const CScratchFolder scratch;
  const std::filesystem::path dir = scratch.Path();
  std::filesystem::copy_file(kSlice, dir / "match.rcg.gz");
  // The copy takes the game log's stem, match, which is how the tool finds it, but its content
  // comes from another slice.
  std::filesystem::copy_file(kData + "/v6-shot-catch.rcl.gz", dir / "match.rcl.gz");
  const std::string log = (dir / "match.rcg.gz").string();

  const test::DumpRun beside = Events(log);
  ASSERT_EQ(beside.exitCode, 0) << beside.err;
  // Losing every event is still a success: exit code 0 and empty output.
  EXPECT_EQ(beside.out, "");
  const test::DumpRun ignored = Events(log + " --no-rcl");
  // The slice in the data folder has its own text log beside it, so this also shows that the
  // matching log and no log give the same events.
  EXPECT_EQ(ignored.out, Events(kSlice).out);
  // A path given with --rcl wins over the unsuitable log that still lies beside the game log.
  const test::DumpRun given = Events(log + " --rcl " + kData + "/v6-kickoff-goal.rcl.gz");
  EXPECT_EQ(given.out, ignored.out);
}

// Exit code 2 means the command line was wrong and brings the usage text; 1 means a named file
// could not be used. In both cases stdout must stay empty.
TEST(DumpEvents, BadArgumentsAndFiles) {
  struct Case {
    const char* name;
    std::string args;
    int exitCode;
    const char* error;
  } const cases[] = {
      {"no file", "", 2, "usage: corvane-dump events"},
      {"unknown option", kSlice + " --fast", 2, "usage: corvane-dump events"},
      {"text log given and ignored", kSlice + " --rcl x --no-rcl", 2, "usage: corvane-dump events"},
      {"--rcl without a path", kSlice + " --rcl", 2, "usage: corvane-dump events"},
      {"given text log missing", kSlice + " --rcl " + kData + "/no-such.rcl", 1, "cannot be read"},
      {"given text log is a game log", kSlice + " --rcl " + kData + "/head-200-v3.rcg", 1, "not a server text log"},
      {"game log missing", kData + "/no-such.rcg", 1, "no-such.rcg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::DumpRun run = Events(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace

namespace {

// The search resumes one character after each hit, so overlapping hits count: "aa" is found twice
// in "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(DumpEvents, StatsCountTheEvents) {
  const test::DumpRun events = Events(kSlice);
  const test::DumpRun stats = test::Dump("stats " + kSlice);
  ASSERT_EQ(stats.exitCode, 0) << stats.err;
  // Keeps only the left team's part, so that a field name cannot match in the right team's.
  const std::string left = stats.out.substr(stats.out.find("\"left\":"), stats.out.find("\"right\":") - stats.out.find("\"left\":"));
  const auto field = [&](const std::string& name) {
    std::smatch m;
    // The closing quote in the pattern keeps "passes" from matching "passesCompleted". A missing
    // field gives -1, which no count equals.
    return std::regex_search(left, m, std::regex("\"" + name + "\":(\\d+)")) ? std::stoi(m[1].str()) : -1;
  };
  EXPECT_EQ(field("passes"), Count(events.out, "\"type\":\"pass\",\"side\":\"left\""));
  // This counts completed passes of both sides, so it equals the left team's field only while the
  // right side completes none in this slice.
  EXPECT_EQ(field("passesCompleted"), Count(events.out, "\"completed\":true"));
  // The fixed number keeps two equal but wrong counts from passing.
  EXPECT_EQ(field("passesCompleted"), 8);
  EXPECT_EQ(field("shots"), 1);
  EXPECT_EQ(field("dribbles"), Count(events.out, "\"type\":\"dribble\",\"side\":\"left\""));
  EXPECT_EQ(field("tackles"), 0);
}

}  // namespace
