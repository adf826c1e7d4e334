// The server's text log read from bytes and from real slices: the commands that move the
// ball, with their cycle, side and player; everything else skipped without harm.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "scratch_folder.h"
#include "sources/command_log_reader.h"
#include "sources/line_reader.h"

namespace {

// Tests the command log reader at two levels, then the lookup of its file. Read feeds strings line
// by line into CCommandLogReader, and the kLines table pairs each text with the commands it must
// give, in order, and the number of lines that must count as skipped. The later tests go through
// ReadCommandLogFile, where line length, an unfinished last line, gzip and unreadable input matter
// too. Side is -1 for the first team name passed in and +1 for the second.
struct LineCase {
  const char* name;
  const char* text;
  std::vector<PlayerCommand> expected;
  std::size_t skipped;
};

// Compares power and direction exactly, with no tolerance: a parsed number must equal the literal
// written in the row. Catch and tackle rows give 0.0 as direction, so the reader has to leave that
// value there.
bool Same(const PlayerCommand& a, const PlayerCommand& b) {
  return a.cycle == b.cycle && a.side == b.side && a.unum == b.unum && a.kind == b.kind &&
         a.power == b.power && a.direction == b.direction;
}

// The lines of text, each ended by a line feed, as the file reader hands them over.
CommandLog Read(const std::string& text) {
  // A sender matching neither name can still get a side: after Dev_Left has taken -1, the unknown
  // team A gets +1.
  CCommandLogReader reader("Dev_Left", "Dev_Right_Team");
  std::size_t begin = 0;
  // Text after the last line feed is never handed over, so each row must end in one. For "a\nb\n"
  // the feeds are found at 1 and 3, and the search from 4 ends the loop. A carriage return stays
  // in the line, which leaves it to the reader to cope with.
  for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
    reader.AddLine(std::string_view(text).substr(begin, end - begin));
  }
  return reader.Finish();
}

constexpr auto Kick = PlayerCommandKind::Kick;
constexpr auto Tackle = PlayerCommandKind::Tackle;
constexpr auto Catch = PlayerCommandKind::Catch;

// The skipped count covers lines whose cycle, sender or layout is unusable. A well-formed line
// with no usable ball command, such as (kick 100) or a referee line, adds nothing to it. Expected
// commands stand in cycle order, not text order: cycle 0 comes before INT32_MAX although it is
// written last. In the sixteen-byte row, (dash 100 0.55) is 15 characters long and (dash 100
// 0.555) is 16, so the kicks start just before and just at that boundary.
const LineCase kLines[] = {
    {"kick with other commands", "24,0\tRecv Dev_Left_11: (kick 100 7.95362)(turn_neck 129)(done)\n",
     {{24, -1, 11, Kick, 100.0, 7.95362}}, 0},
    {"team name with underscores", "75,0\tRecv Dev_Right_Team_8: (tackle -63 on)(turn_neck -33)\n",
     {{75, +1, 8, Tackle, -63.0, 0.0}}, 0},
    {"goalkeeper catch", "955,0\tRecv Dev_Left_1: (catch 12.6199)(turn_neck -54)\n",
     {{955, -1, 1, Catch, 12.6199, 0.0}}, 0},
    {"brackets inside a said text", "28,0\tRecv Dev_Left_6: (say \"(kick 1 2)\")(turn 3)\n", {}, 0},
    {"kick behind dashes and turns", "29,0\tRecv Dev_Left_6: (dash 100 0)(turn_neck 10)(kick 50 -20)(done)\n",
     {{29, -1, 6, Kick, 50.0, -20.0}}, 0},
    {"kick inside another command", "29,0\tRecv Dev_Left_6: (clang (kick 1 2))(turn 3)\n", {}, 0},
    {"names that only begin as a kick or a catch", "29,0\tRecv Dev_Left_6: (kickoff 1 2)(catcher 3)(tackles 4)\n",
     {}, 0},
    {"carriage return line end", "26,0\tRecv Dev_Left_6: (kick 46.68 -38.4594)\r\n",
     {{26, -1, 6, Kick, 46.68, -38.4594}}, 0},
    {"referee and coach lines", "24,0\t(referee play_on)\n0,80\tRecv Dev_Left_Coach: (eye on)\n", {}, 0},
    {"kick without its direction", "30,0\tRecv Dev_Left_6: (kick 100)\n", {}, 0},
    {"numbers that are no numbers", "30,0\tRecv Dev_Left_6: (kick nan 3)(kick 1e999 3)\n", {}, 0},
    {"uniform number out of range",
     "30,0\tRecv Dev_Left_12: (kick 1 2)\n30,0\tRecv Dev_Left_0: (kick 1 2)\n30,0\tRecv Dev_Left_-1: (kick 1 2)\n",
     {}, 3},
    {"cycle that is no number", "3x,0\tRecv Dev_Left_6: (kick 1 2)\n-4,0\tRecv Dev_Left_6: (kick 1 2)\n", {}, 2},
    {"no tab, no colon", "30,0 Recv Dev_Left_6: (kick 1 2)\n30,0\tRecv Dev_Left_6 (kick 1 2)\n", {}, 2},
    {"a renamed team takes the side not named yet", "1,0\tRecv Dev_Left_2: (kick 1 2)\n1,0\tRecv A_1: (kick 1 2)\n",
     {{1, -1, 2, Kick, 1.0, 2.0}, {1, +1, 1, Kick, 1.0, 2.0}}, 0},
    {"kicks on either side of sixteen bytes of commands",
     "31,0\tRecv Dev_Left_6: (dash 100 0.55)(kick 5 6)\n32,0\tRecv Dev_Left_6: (dash 100 0.555)(kick 7 8)\n",
     {{31, -1, 6, Kick, 5.0, 6.0}, {32, -1, 6, Kick, 7.0, 8.0}}, 0},
    {"a kick that ends the line, after sixteen bytes of commands",
     "35,0\tRecv Dev_Left_6: (turn_neck 10)(dash 9)(kick 5 6)\n36,0\tRecv Dev_Left_6: (dash 100 0.55)(kick\n",
     {{35, -1, 6, Kick, 5.0, 6.0}}, 0},
    {"counts at the edge of 32 bits", "2147483647,0\tRecv Dev_Left_6: (kick 1 2)\n2147483648,0\tRecv Dev_Left_6: (kick 1 2)\n"
     "-0,0\tRecv Dev_Left_06: (kick 3 4)\n",
     {{0, -1, 6, Kick, 3.0, 4.0}, {INT32_MAX, -1, 6, Kick, 1.0, 2.0}}, 1},
    {"a colon inside the sender", "33,0\tRecv Dev_Left_6:x: (kick 1 2)\n33,0\tRecv Dev_Left_6:(kick 1 2)\n", {}, 2},
    {"a sender longer than any team name",
     "34,0\tRecv Dev_Left_2: (kick 1 2)\n34,0\tRecv A_Team_Named_Far_Too_Long_For_A_Server_7: (kick 1 2)\n",
     {{34, -1, 2, Kick, 1.0, 2.0}, {34, +1, 7, Kick, 1.0, 2.0}}, 0},
    {"cycles out of order", "9,0\tRecv Dev_Left_1: (kick 1 2)\n8,0\tRecv Dev_Left_2: (kick 3 4)\n",
     {{8, -1, 2, Kick, 3.0, 4.0}, {9, -1, 1, Kick, 1.0, 2.0}}, 0},
};

TEST(CommandLogReader, ReadsEachKindOfLine) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.name);
    const CommandLog log = Read(c.text);
    // Must be an ASSERT: the loop below indexes both lists by the expected size, and a shorter
    // result would be read past its end.
    ASSERT_EQ(log.commands.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_TRUE(Same(log.commands[i], c.expected[i])) << i;
    EXPECT_EQ(log.skippedLines, c.skipped);
  }
}

TEST(CommandLogReader, ThirdTeamsOverlongAndCutLinesAreSkipped) {
  // The quoted text alone is as long as the longest line allowed, so the whole line is over the
  // limit and its kick must not appear.
  const std::string overlong = "40,0\tRecv Dev_Left_4: (say \"" +
                               std::string(CLineReader::kMaxLineLength, 'x') + "\")(kick 1 2)\n";
  const std::string path = WriteScratchFile("command-log-skips.rcl",
                                     "1,0\tRecv One_1: (kick 1 2)\n1,0\tRecv Two_1: (kick 1 2)\n"
                                     "1,0\tRecv Three_1: (kick 1 2)\n" + overlong +
                                     "41,0\tRecv Two_5: (tackle 10 on)\n42,0\tRecv Two_5: (kick 5 6)");
  CommandLog log;
  ASSERT_EQ(ReadCommandLogFile(path, "Dev_Left", "Dev_Right_Team", log), CommandLogResult::Read);
  // "One" and "Two" stand for the two teams of the match, in the order the file names them;
  // the line cut by the end of the file is no command.
  ASSERT_EQ(log.commands.size(), 3u);
  EXPECT_EQ(log.commands[0].side, -1);
  EXPECT_EQ(log.commands[1].side, +1);
  EXPECT_EQ(log.commands[2].side, +1);
  EXPECT_EQ(log.commands[2].cycle, 41);
  // The three are the line of team Three, the overlong line and the unfinished line of cycle 42.
  EXPECT_EQ(log.skippedLines, 3u);
}

TEST(CommandLogReader, ReadsARealSliceThroughGzip) {
  CommandLog log;
  ASSERT_EQ(ReadCommandLogFile(CORVANE_TEST_DATA "/v6-shot-catch.rcl.gz", "Dev_Left", "Dev_Right_Team", log),
            CommandLogResult::Read);
  // Leaves out power and direction, so this test checks only who did what and when.
  struct Expected {
    std::int32_t cycle;
    int side;
    int unum;
    PlayerCommandKind kind;
  };
  // Cycle 933 holds a command from each side, so the order within one cycle is checked as well.
  const std::vector<Expected> expected = {{922, +1, 9, Kick}, {927, +1, 9, Kick},  {933, -1, 5, Kick}, {933, +1, 9, Tackle},
                                          {934, +1, 9, Kick},  {955, -1, 1, Catch}, {968, -1, 1, Kick}};
  ASSERT_EQ(log.commands.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.commands[i].cycle, expected[i].cycle) << i;
    EXPECT_EQ(log.commands[i].side, expected[i].side) << i;
    EXPECT_EQ(log.commands[i].unum, expected[i].unum) << i;
    EXPECT_EQ(log.commands[i].kind, expected[i].kind) << i;
  }
  EXPECT_EQ(log.skippedLines, 0u);
}

TEST(CommandLogReader, FileOutcomes) {
  CommandLog log;
  EXPECT_EQ(ReadCommandLogFile(CORVANE_TEST_DATA "/no-such.rcl", "a", "b", log), CommandLogResult::CannotOpen);
  // This file exists but is a game log, so the outcome must differ from that of a file that cannot
  // be opened.
  EXPECT_EQ(ReadCommandLogFile(CORVANE_TEST_DATA "/head-200-v3.rcg", "a", "b", log),
            CommandLogResult::NotACommandLog);
  EXPECT_TRUE(log.commands.empty());
}

TEST(CommandLogReader, FindsTheTextLogBesideAGameLog) {
  // A folder of its own, not the program's shared one, so that files written by other tests cannot
  // be found beside the game logs.
  const CScratchFolder scratch;
  const std::filesystem::path dir = scratch.Path();
  // The temporary stream closes at the end of the statement, so the file is complete before any
  // lookup.
  const auto touch = [&](const char* name) { std::ofstream(dir / name) << "1,0\t(referee play_on)\n"; };
  touch("plain.rcl");
  touch("packed.rcl.gz");
  std::filesystem::create_directories(dir / "folder.rcl");
  struct Case {
    const char* name;
    const char* gameLog;
    const char* expected;
  } const cases[] = {
      {"plain beside gzip game log", "plain.rcg.gz", "plain.rcl"},
      {"gzip beside plain game log", "packed.rcg", "packed.rcl.gz"},
      {"none there", "other.rcg.gz", ""},
      {"a folder is no text log", "folder.rcg", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The game logs named here are never created, so the lookup has to work from the path alone.
    const std::string found = FindCommandLogBeside((dir / c.gameLog).string());
    // A row with no expected name wants an empty result. Joining dir with an empty name would give
    // the folder's path with a trailing slash instead.
    EXPECT_EQ(found, *c.expected ? (dir / c.expected).string() : std::string());
  }
}

}  // namespace
