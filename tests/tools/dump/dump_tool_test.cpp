// corvane-dump as users run it: the program on real log slices, its output and its errors.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/name_text.h"
#include "dump_run.h"

namespace {

using test::Dump;
using test::DumpRun;
using test::Lines;

std::string Data(const char* name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

TEST(DumpFrames, OneJsonLinePerFrameThenTheSummary) {
  const DumpRun run = Dump("frames " + Data("head-200-v3.rcg"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  // 200 frames and the summary line.
  ASSERT_EQ(lines.size(), 201u);
  EXPECT_EQ(lines[0].rfind("{\"index\":0,\"cycle\":1,\"mode\":", 0), 0u) << lines[0];
  // Each backslash in a logo path is doubled once by JSON and again by the C++ literal, so four
  // here stand for one in the path.
  EXPECT_EQ(lines.back(),
            "{\"summary\":{\"frames\":200,\"teams\":[\"HELIOS_base\",\"HELIOS_opponent\"],"
            "\"logos\":[\"logos\\\\logo.bmp\",\"logos\\\\logo.bmp\"]}}");
  // Frame 120, player 7 of the left team: raw x 1768644, y -1012747 in 1/65535 metre.
  const std::string& line = lines[120];
  EXPECT_EQ(line.rfind("{\"index\":120,\"cycle\":121,", 0), 0u);
  std::size_t at = line.find("\"objects\":[[");
  ASSERT_NE(at, std::string::npos);
  // The search starts at object 0, so seven separators further on it stands just before object 7.
  // The raw values divided by 65535 give the expected text: 1768644 becomes 26.987778 and -1012747
  // becomes -15.453529.
  for (int i = 0; i < 7; ++i) at = line.find("],[", at + 1);
  ASSERT_NE(at, std::string::npos);
  // Skips the three characters of the separator and compares 26, enough for the first field, both
  // coordinates and the start of the next number.
  EXPECT_EQ(line.substr(at + 3, 26), "1,26.987778,-15.453529,0.0") << line.substr(at, 80);
  int objects = 0;
  for (std::size_t p = line.find('['); p != std::string::npos; p = line.find('[', p + 1)) ++objects;
  EXPECT_EQ(objects, 2 + 23);  // score, the object list, 23 objects
}

TEST(DumpFrames, GzipAndPlainPrintTheSame) {
  for (const char* version : {"v1", "v2", "v3"}) {
    const std::string plain = std::string("head-200-") + version + ".rcg";
    const DumpRun a = Dump("frames " + Data(plain.c_str()));
    const DumpRun b = Dump("frames " + Data((plain + ".gz").c_str()));
    EXPECT_EQ(a.exitCode, 0);
    // Each version is compared with its own compressed copy, not with the other versions.
    EXPECT_EQ(a.out, b.out) << version;
  }
}

// Started from a folder without a logo table, the tool takes the user's one and reads its
// logos from the user's folder; a table in the working folder comes first.
TEST(DumpFrames, LogosAreFoundFromAnotherFolder) {
  const CScratchFolder scratch;
  const std::string user = scratch.File("config/Ardenholt/Corvane II");
  std::filesystem::create_directories(user);
  std::filesystem::create_directories(scratch.File("elsewhere"));
  scratch.Write("config/Ardenholt/Corvane II/teams.conf", "helios_base: logos/base.png\n");
  const std::string shell = "cd '" + scratch.File("elsewhere") + "' && XDG_CONFIG_HOME='" +
                            scratch.File("config") + "' ";
  const std::string summary = "{\"summary\":{\"frames\":200,";
  const DumpRun fromUser = Dump("frames " + Data("head-200-v3.rcg"), shell);
  ASSERT_EQ(fromUser.exitCode, 0) << fromUser.err;
  EXPECT_EQ(Lines(fromUser.out).back(),
            summary + "\"teams\":[\"HELIOS_base\",\"HELIOS_opponent\"],\"logos\":[\"" +
                std::filesystem::canonical(user).string() + "/logos/base.png\",\"logos\\\\logo.bmp\"]}}");

  scratch.Write("elsewhere/teams.conf", "opponent: here.png\n");
  const DumpRun fromWorking = Dump("frames " + Data("head-200-v3.rcg"), shell);
  EXPECT_EQ(Lines(fromWorking.out).back(),
            summary + "\"teams\":[\"HELIOS_base\",\"HELIOS_opponent\"],"
                      "\"logos\":[\"logos\\\\logo.bmp\",\"here.png\"]}}");
}

TEST(DumpSummary, NamesVersionTeamsScoreAndAnnouncements) {
  const DumpRun run = Dump("summary " + std::string(CORVANE_SAMPLE_DATA) + "/sample-match.rcg.gz");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The announcement counts have to agree with the score, three goals each for 3 - 3. The space
  // after GOAL in the yellow entry is part of the expected name.
  for (const char* expected : {"log version: 3\n", "frames: 6599\n", "cycles: 1 to 6000\n",
                               "teams: HELIOS_base vs HELIOS_opponent\n", "final score: 3 - 3\n",
                               "  \"Start\": 1\n", "  \"First Half Time Over\": 1\n",
                               "  \"Red Team GOAL\": 3\n", "  \"Yellow Team GOAL \": 3\n"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << run.out;
  }
}

TEST(DumpSummary, NamesTextLogsAsSuch) {
  const DumpRun run = Dump("summary " + std::string(CORVANE_TEST_DATA) + "/text-v6-thinned.rcg.gz");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* expected : {"log version: text 6\n", "read: complete\n", "cycles: 1 to 6000\n",
                               "teams: Dev_Left vs Dev_Right_Team\n", "final score: 5 - 3\n",
                               "  \"Start\": 1\n", "  \"Red Team GOAL\": 5\n"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << run.out;
  }
  const DumpRun json = Dump("summary " + std::string(CORVANE_TEST_DATA) + "/json-head.rcg.gz");
  ASSERT_EQ(json.exitCode, 0) << json.err;
  for (const char* expected : {"log version: json\n", "read: complete\n", "frames: 33\n",
                               "teams: JSON_Left vs JSON_Right\n"}) {
    EXPECT_NE(json.out.find(expected), std::string::npos) << expected << json.out;
  }
  const DumpRun frames = Dump("frames " + std::string(CORVANE_TEST_DATA) + "/text-v5-head.rcg.gz");
  ASSERT_EQ(frames.exitCode, 0) << frames.err;
  EXPECT_NE(frames.out.find("{\"index\":19,\"cycle\":20,"), std::string::npos);
  const DumpRun actions = Dump("actions " + std::string(CORVANE_TEST_DATA) + "/text-v6-head.rcg.gz");
  ASSERT_EQ(actions.exitCode, 0) << actions.err;
  EXPECT_FALSE(actions.out.empty());
  EXPECT_NE(actions.err.find("ball_speed_max 3, kickable_margin 0.7, as the match carried them"),
            std::string::npos)
      << actions.err;
}

TEST(DumpErrors, UnreadableOrNoLogIsOneLineAndExitOne) {
  const CScratchFolder scratch;
  const std::string notALog = scratch.Write("not-a-log.txt", "hello, this is not a game log\n");
  const std::string ulgOne = scratch.Write("ulg-one.rcg", "ULG\x01" + std::string(3000, '\0'));
  const std::string empty = scratch.Write("empty.rcg", "");
  const std::string textHeaderOnly = scratch.Write("header-only.rcg", "ULG6\n");
  const std::string everyShowDamaged = scratch.Write("shows-damaged.rcg", "ULG6\n(show 1 ((b) 1\n(show 2\n");
  struct Case {
    std::string file;
    const char* reason;
  };
  for (const Case& c : {Case{scratch.File("no-such-file.rcg"), "cannot be read"}, Case{notALog, "not a game log"},
                        Case{ulgOne, "not a game log"}, Case{empty, "not a game log"},
                        Case{textHeaderOnly, "not a game log"}, Case{everyShowDamaged, "not a game log"},
                        Case{"/dev/zero", "not a game log"}}) {
    for (const char* command : {"frames ", "summary ", "stats "}) {
      const DumpRun run = Dump(command + c.file);
      EXPECT_EQ(run.exitCode, 1) << command << c.file;
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "corvane-dump: " + c.file + ": " + c.reason + "\n");
    }
  }
}

// A file name is bytes from outside too: its control characters reach the terminal visibly,
// in the error of a file that is no log and in the count of a damaged one, so that a name
// cannot set the terminal's title.
TEST(DumpErrors, AFileNamesControlCharactersAreWrittenVisibly) {
  const CScratchFolder scratch;
  const std::string noLog = scratch.Write("title-\x1b]0;pwned\x07.rcg", "ULG6\n");
  const std::string damaged = scratch.Write("damaged-\x1b]0;pwned\x07.rcg",
                                            "ULG6\n(show 1 ((b) 0 0 0 0))\n(show 2 ((b) 0 0\n(show 3 ((b) 0 0 0 0))\n");
  const DumpRun refused = Dump("summary '" + noLog + "'");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "corvane-dump: " + scratch.Path() + "/title-\\x1b]0;pwned\\x07.rcg: not a game log\n");
  const DumpRun read = Dump("summary '" + damaged + "'");
  EXPECT_EQ(read.exitCode, 0);
  EXPECT_EQ(read.err, "corvane-dump: " + scratch.Path() + "/damaged-\\x1b]0;pwned\\x07.rcg: damaged: 1 record dropped\n");
}

// A damaged show costs only itself; the summary and stderr say how many records were dropped.
TEST(DumpSummary, SaysDamagedWithTheCount) {
  const CScratchFolder scratch;
  const std::string log = scratch.Write(
      "damaged.rcg", "ULG6\n(show 1 ((b) 0 0 0 0))\n(show 7000 ((b) 0 0 0 0))\n(show 2 ((b) 0 0 0 0))\n"
                     "(show 3 ((b) 0 0\n(show 4 ((b) 0 0 0 0))\n");
  const DumpRun run = Dump("summary " + log);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("read: damaged: 2 records dropped\nframes: 3\ncycles: 1 to 4\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "corvane-dump: " + log + ": damaged: 2 records dropped\n");
}

// Team names are the log's bytes: valid UTF-8 stays as it is, other bytes are read as
// Latin-1, and control characters (a terminal's escape sequences) are written visibly, in the
// plain summary, the CSV and the JSON alike; every output is valid UTF-8.
TEST(DumpNames, ComeOutAsTheViewerShowsThemAndNeverAsTerminalCommands) {
  const CScratchFolder scratch;
  const struct {
    const char* name;
    std::string left;
    std::string right;
    const char* plainTeams;
    const char* jsonTeams;
  } rows[] = {
      {"UTF-8 and Latin-1", "Z\xc3\xbcrich", "M\xfcnchen", "teams: Z\xc3\xbcrich vs M\xc3\xbcnchen\n",
       "\"teams\":[\"Z\xc3\xbcrich\",\"M\xc3\xbcnchen\"]"},
      {"a title escape", "\x1b]0;owned\x07Left", "Right\x9b" "2J", "teams: \\x1b]0;owned\\x07Left vs Right\\x9b2J\n",
       "\"teams\":[\"\\u001b]0;owned\\u0007Left\",\"Right\\u009b2J\"]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string log = scratch.Write(
        "names.rcg", "ULG6\n(team 1 " + row.left + " " + row.right + " 0 0)\n(show 1 ((b) 0 0 0 0))\n(show 2 ((b) 0 0 0 0))\n");
    const DumpRun summary = Dump("summary " + log);
    EXPECT_EQ(summary.exitCode, 0) << summary.err;
    EXPECT_NE(summary.out.find(row.plainTeams), std::string::npos) << summary.out;
    const DumpRun json = Dump("stats " + log);
    EXPECT_NE(json.out.find(row.jsonTeams), std::string::npos) << json.out;
    const DumpRun csv = Dump("stats --csv " + log);
    for (const DumpRun* run : {&summary, &json, &csv}) {
      EXPECT_TRUE(IsValidUtf8(run->out)) << run->out;
      EXPECT_EQ(run->out.find('\x1b'), std::string::npos);
      EXPECT_EQ(run->out.find('\x07'), std::string::npos);
    }
  }
}

// No command, an unknown command and a command without a file are all mistakes in the call and
// give 2, unlike the 1 for a file that cannot be used.
TEST(DumpErrors, UsageMistakes) {
  EXPECT_EQ(Dump("").exitCode, 2);
  EXPECT_EQ(Dump("nonsense x").exitCode, 2);
  EXPECT_EQ(Dump("frames").exitCode, 2);
}

}  // namespace
