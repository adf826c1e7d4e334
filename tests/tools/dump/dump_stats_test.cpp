// corvane-dump stats on the sample match: its counts are those of corvane-dump actions on the
// same log, as JSON on one line or as a CSV header and one row.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dump_run.h"

namespace {

// Checks the match statistics by computing them a second way. CountActions rebuilds each team's
// counts from the per-frame actions listing, and the first test compares them with the stats
// output for the same log. The other tests set the CSV form against the JSON form, check the name
// of the log's kind, and add the players' numbers up to their team's. Dump runs the tool, while
// Number and Fields pick values out of its text; no JSON parser is involved, so the checks lean on
// the order in which the fields are printed.
struct StatsRun {
  int exitCode;
  std::vector<std::string> lines;
  std::string err;
};

// The arguments include the subcommand, since the tests here run both stats and actions.
StatsRun Dump(const std::string& args) {
  const test::DumpRun run = test::Dump(args);
  return {run.exitCode, test::Lines(run.out), run.err};
}

// Returns the first match's first group, so the pattern needs a capture group, and text holding
// both teams must be cut to the wanted one first. A miss is recorded as a failure but does not
// stop the test.
int Number(const std::string& text, const std::string& pattern) {
  std::smatch m;
  const std::regex re(pattern);
  if (!std::regex_search(text, m, re)) {
    ADD_FAILURE() << pattern << " not in " << text;
    return -1;
  }
  return std::stoi(m[1].str());
}

// Splits at every comma without regard to quotes. An empty last field is dropped: "a,b," gives two
// fields, not three.
std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> fields;
  std::istringstream in(row);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  return fields;
}

const std::string kSample = std::string(CORVANE_SAMPLE_DATA) + "/sample-match.rcg.gz";
// The leading space lets this be appended straight after a file name.
const std::string kConf = " --server-conf " + std::string(CORVANE_SAMPLE_DATA) + "/server.conf";

// Per side (0 left, 1 right): the counts that the actions listing gives.
struct TeamCounts {
  int passes = 0, completed = 0, shots = 0, dribbles = 0, catches = 0;
};

// Shots, dribbles and catches are counted from the single reports, whereas passes come from the
// running totals in the last one.
std::pair<TeamCounts, TeamCounts> CountActions() {
  const StatsRun run = Dump("actions " + kSample + kConf);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  TeamCounts teams[2];
  std::set<std::pair<int, int>> seen;  // (cycle, action): one action however many frames
  for (const std::string& line : run.lines) {
    const int action = Number(line, "\"action\":(\\d+)");
    if (action == 0) continue;
    // insert gives false for a pair already seen, so an action repeated over three frames of one
    // cycle counts once. The side is not part of the key.
    if (!seen.insert({Number(line, "\"cycle\":(\\d+)"), action}).second) continue;
    // A negative side is the left team; any other value goes to the right.
    TeamCounts& team = teams[Number(line, "\"side\":(-?\\d+)") < 0 ? 0 : 1];
    // Action 2, a pass, matches none of these lines because passes are taken from the totals
    // below.
    if (action == 1) ++team.dribbles;
    if (action == 3) ++team.shots;
    if (action == 4) ++team.catches;
  }
  // Passes: the per-player cells of the last report summed per team; completed: its team cells.
  const std::string& last = run.lines.back();
  std::smatch m;
  EXPECT_TRUE(std::regex_search(last, m, std::regex("\"passes\":\\[([0-9,]+)\\]")));
  const std::vector<std::string> cells = Fields(m[1].str());
  EXPECT_EQ(cells.size(), 22u);
  // Cells 0 to 10 are the left team's players and 11 to 21 the right's, so cell 15 is the right
  // team's number 5.
  for (std::size_t p = 0; p < cells.size(); ++p) teams[p < 11 ? 0 : 1].passes += std::stoi(cells[p]);
  teams[0].completed = Number(last, "\"completed\":\\[(\\d+),");
  teams[1].completed = Number(last, "\"completed\":\\[\\d+,(\\d+)\\]");
  return {teams[0], teams[1]};
}

TEST(DumpStats, CountsAreThoseOfTheActionsListing) {
  const auto [left, right] = CountActions();
  const StatsRun run = Dump("stats --analyzer " + kSample + kConf);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "corvane-dump: Server parameters: ball_speed_max 3, kickable_margin 0.7, from " +
                         std::string(CORVANE_SAMPLE_DATA) + "/server.conf (--server-conf)\n");
  ASSERT_EQ(run.lines.size(), 1u);
  const std::string& json = run.lines[0];
  // The compared prefix ends at "0.", which leaves the digits of the possession share open.
  EXPECT_EQ(json.rfind("{\"file\":\"" + kSample +
                           "\",\"version\":\"3\",\"teams\":[\"HELIOS_base\",\"HELIOS_opponent\"],"
                           "\"score\":[3,3],\"frames\":6599,\"left\":{\"possession\":0.",
                       0),
            0u)
      << json;
  struct Row {
    const char* name;
    int expected;
  };
  // The left part must end where the right one begins, or a field missing on the left would be
  // found on the right.
  const std::string l = json.substr(json.find("\"left\":"), json.find("\"right\":") - json.find("\"left\":"));
  const std::string r = json.substr(json.find("\"right\":"));
  for (const auto& [team, counts] : {std::pair{l, left}, std::pair{r, right}}) {
    for (const Row& row : {Row{"passes", counts.passes}, Row{"passesCompleted", counts.completed},
                           Row{"shots", counts.shots}, Row{"dribbles", counts.dribbles},
                           Row{"catches", counts.catches}}) {
      EXPECT_EQ(Number(team, std::string("\"") + row.name + "\":(\\d+)"), row.expected)
          << row.name << " in " << team;
    }
  }
  // The sample has shots and catches on both sides, so the comparison means something.
  EXPECT_GT(left.shots + right.shots, 0);
  EXPECT_GT(left.catches + right.catches, 0);
  // 13 is the length of "possession" with its quotes and colon; stod then reads up to the first
  // character that is not part of the number. The first hit in the line is the left team's.
  const double shareLeft = std::stod(json.substr(json.find("\"possession\":") + 13));
  const double shareRight = std::stod(r.substr(r.find("\"possession\":") + 13));
  // The tolerance leaves room for rounding in the two printed shares.
  EXPECT_NEAR(shareLeft + shareRight, 1.0, 0.0015);
}

TEST(DumpStats, CsvIsAHeaderAndOneRowOfTheSameNumbers) {
  const StatsRun json = Dump("stats " + kSample + kConf);
  const StatsRun csv = Dump("stats --csv " + kSample + kConf);
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  ASSERT_EQ(csv.lines.size(), 2u);
  const std::vector<std::string> header = Fields(csv.lines[0]);
  const std::vector<std::string> row = Fields(csv.lines[1]);
  // value() finds an index in the header and uses it on the row, so unequal lengths must stop the
  // test first.
  ASSERT_EQ(header.size(), row.size());
  auto value = [&](const std::string& name) {
    for (std::size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return row[i];
    ADD_FAILURE() << name << " not in the header";
    return std::string();
  };
  EXPECT_EQ(value("file"), kSample);
  EXPECT_EQ(value("left_team"), "HELIOS_base");
  EXPECT_EQ(value("frames"), "6599");
  ASSERT_EQ(json.lines.size(), 1u);
  EXPECT_EQ(value("right_shots"),
            std::to_string(Number(json.lines[0].substr(json.lines[0].find("\"right\":")),
                                  "\"shots\":(\\d+)")));
  // No cut is needed here: the left team is printed first, so the first match is its own.
  EXPECT_EQ(value("left_passes_completed"),
            std::to_string(Number(json.lines[0], "\"passesCompleted\":(\\d+)")));
}

// The log's kind is named as the summary names it, in JSON and CSV alike.
TEST(DumpStats, NamesTheLogKindAsTheSummaryDoes) {
  struct Kind {
    const char* name;
    const char* file;
    const char* version;
  };
  for (const Kind& kind : {Kind{"binary_v3", "head-200-v3.rcg", "3"}, Kind{"text_6", "text-v6-short.rcg", "text 6"},
                           Kind{"json", "json-head.rcg.gz", "json"}}) {
    SCOPED_TRACE(kind.name);
    const std::string log = std::string(CORVANE_TEST_DATA) + "/" + kind.file;
    const StatsRun json = Dump("stats " + log + kConf);
    ASSERT_EQ(json.lines.size(), 1u) << json.err;
    EXPECT_NE(json.lines[0].find(std::string("\"version\":\"") + kind.version + "\""), std::string::npos)
        << json.lines[0];
    const StatsRun csv = Dump("stats --csv " + log + kConf);
    ASSERT_EQ(csv.lines.size(), 2u) << csv.err;
    // The version is the second column; at() throws if the row is too short.
    EXPECT_EQ(Fields(csv.lines[1]).at(1), kind.version);
  }
}

// With --players: a row per player who took part, whose counts add up to the team's; the
// CSV has a header and the same rows.
TEST(DumpStats, PlayersAddUpToTheirTeams) {
  const std::string slice = std::string(CORVANE_TEST_DATA) + "/v6-fouls-duels.rcg.gz";
  const StatsRun json = Dump("stats --players " + slice);
  ASSERT_EQ(json.exitCode, 0) << json.err;
  ASSERT_EQ(json.lines.size(), 1u);
  const std::string& line = json.lines[0];
  const std::size_t playersAt = line.find("\"players\":[");
  ASSERT_NE(playersAt, std::string::npos) << line;
  std::vector<std::string> players;
  // A player's object is taken up to its first closing brace, so this works only while these
  // objects hold no nested ones. The regex is a named variable because the iterators keep pointing
  // to it.
  const std::regex player("\\{\"side\":\"(left|right)\"[^}]*\\}");
  for (auto it = std::sregex_iterator(line.begin() + static_cast<std::ptrdiff_t>(playersAt), line.end(), player);
       it != std::sregex_iterator(); ++it)
    players.push_back(it->str());
  ASSERT_EQ(players.size(), 22u);
  for (const char* side : {"left", "right"}) {
    SCOPED_TRACE(side);
    // The brace in the search text singles out the team's object, as a player's "side":"left" has
    // none after it.
    const std::string team = line.substr(line.find(std::string("\"") + side + "\":{"));
    for (const char* field : {"passes", "passesCompleted", "shots", "dribbles", "catches", "tackles"}) {
      int sum = 0;
      for (const std::string& p : players)
        if (p.find(std::string("\"side\":\"") + side + "\"") != std::string::npos)
          sum += Number(p, std::string("\"") + field + "\":(\\d+)");
      EXPECT_EQ(sum, Number(team, std::string("\"") + field + "\":(\\d+)")) << field;
    }
  }
  EXPECT_NE(line.find("\"fouls\":1"), std::string::npos);

  const StatsRun csv = Dump("stats --players --csv " + slice);
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  // One header and 22 players.
  ASSERT_EQ(csv.lines.size(), 23u);
  const std::vector<std::string> header = Fields(csv.lines[0]);
  EXPECT_EQ(header[0], "file");
  EXPECT_EQ(header[3], "unum");
  EXPECT_EQ(header.back(), "mean_stamina");
  // Fields drops an empty last cell, so this also requires mean_stamina to be filled in for every
  // player.
  for (std::size_t i = 1; i < csv.lines.size(); ++i) EXPECT_EQ(Fields(csv.lines[i]).size(), header.size()) << i;
  // The first player row must be the left team's and the last the right team's.
  EXPECT_EQ(Fields(csv.lines[1])[2], "Dev_Left");
  EXPECT_EQ(Fields(csv.lines[22])[2], "Dev_Right_Team");
}

}  // namespace
