// The match report's pictures hold what the match events and the frames say: every shot, the
// completed passes between each pair of players, every player's place in play, possession
// over the match's minutes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "commentary/match_report.h"
#include "match_replay.h"
#include "sources/command_log_reader.h"

namespace {

// Sets the report beside what is gathered without it: the events come from a second finder over
// the same frames, and the two sums are counted straight from the stored frames.
struct ReportedMatch {
  MatchReportData report;
  std::vector<MatchEvent> events;
  int playOnPlayers = 0;  // players in the match summed over the play-on frames
  int goalsBefore = 0;    // the score of the first frame
};

// Loads one recording with its text log and runs it twice, once through the report builder and
// once through a finder. The checks are EXPECT rather than ASSERT because gtest's fatal assertions
// return without a value and so need a void function; a failed load marks the test failed and the
// code runs on.
ReportedMatch Report(const std::string& name, int heatPlayer = 0) {
  ReportedMatch out;
  test::LoadedMatch match;
  EXPECT_TRUE(test::LoadMatch(match, std::string(CORVANE_TEST_DATA "/") + name + ".rcg.gz"));
  CFrameStore& store = match.Frames();
  TeamSnapshot teams{};
  store.GetTeams(teams);
  CommandLog commands;
  EXPECT_EQ(ReadCommandLogFile(std::string(CORVANE_TEST_DATA "/") + name + ".rcl.gz", teams.leftTeam,
                               teams.rightTeam, commands),
            CommandLogResult::Read);
  // One counting setup serves both runs, so their events can be compared. It holds the address of
  // the local log, which must live until the finder is done.
  const MomentCounting counting{true, &commands};
  out.report = BuildMatchReport(store, {ServerParamsChoice{}, counting, heatPlayer, {}});
  CMomentFinder finder(&store, ServerParamsChoice{}, counting);
  // The loop has no body: feeding goes on until no frame is left, and Finish must follow before
  // the events are taken.
  while (finder.FeedNext()) {
  }
  finder.Finish();
  out.events = finder.Events();
  MatchFrame frame;
  if (store.CopyFrame(0, frame)) out.goalsBefore = frame.scoreLeft + frame.scoreRight;
  // CopyFrame returning false past the last frame ends the loop.
  for (int i = 0; store.CopyFrame(i, frame); ++i) {
    if (frame.matchMode != ModePlayOn) continue;
    // A zero state word marks a player who is not in the match, so 22 players over 100 play-on
    // frames add 2200, and fewer if somebody is missing.
    for (int p = 1; p < kObjectCount; ++p) out.playOnPlayers += frame.objects[p].modeFlags != 0 ? 1 : 0;
  }
  return out;
}

const char* const kMatches[] = {"v6-kickoff-goal", "v6-shot-catch", "v6-fouls-duels", "v6-blocked-shot"};

TEST(MatchReport, PassNetworkLinksWeighTheCompletedPassesBetweenEachPair) {
  for (const char* name : kMatches) {
    SCOPED_TRACE(name);
    const ReportedMatch m = Report(name);
    for (int side : {-1, +1}) {
      // The lower number goes first, so passes from 4 to 9 and from 9 to 4 count for the same
      // pair, {4, 9}.
      std::map<std::pair<int, int>, int> expected;
      for (const MatchEvent& e : m.events) {
        if (e.type == MatchEventType::Pass && e.completed && e.side == side && e.to != e.player)
          ++expected[{std::min<int>(e.player, e.to), std::max<int>(e.player, e.to)}];
      }
      std::map<std::pair<int, int>, int> linked;
      for (const PassLink& link : m.report.Team(side).links) {
        EXPECT_LT(link.from, link.to);
        // Assigned, not added: a pair split over two links would keep just the last one's count
        // and fail the comparison below.
        linked[{link.from, link.to}] = link.passes;
      }
      // Equal maps rule out a link too many as well as one too few; a link of zero passes would
      // fail too.
      EXPECT_EQ(linked, expected) << "side " << side;
      for (const PlayerPlace& place : m.report.Team(side).places) {
        EXPECT_GT(place.frames, 0);
        // The bounds leave some room beyond the lines at 52.5 and 34, since a player may stand off
        // the pitch.
        EXPECT_LE(std::abs(place.x), 60.0);
        EXPECT_LE(std::abs(place.y), 40.0);
      }
    }
  }
}

TEST(MatchReport, ShotMapsAndMomentsHoldEveryShotOfTheEvents) {
  for (const char* name : kMatches) {
    SCOPED_TRACE(name);
    const ReportedMatch m = Report(name);
    int shots = 0;
    int goalsScored = 0;
    for (const MatchEvent& e : m.events) {
      if (e.type != MatchEventType::Shot) continue;
      ++shots;
      const std::vector<MatchEvent>& mapped = m.report.Team(e.side).shots;
      // A shot is recognised by its cycle, player, start and end. This finds missing shots; the
      // count after the loop finds surplus ones.
      EXPECT_TRUE(std::any_of(mapped.begin(), mapped.end(), [&](const MatchEvent& s) {
        return s.cycle == e.cycle && s.player == e.player && s.x == e.x && s.endX == e.endX;
      })) << "shot at cycle " << e.cycle;
    }
    EXPECT_EQ(static_cast<int>(m.report.left.shots.size() + m.report.right.shots.size()), shots);
    int shotMoments = 0;
    for (std::size_t i = 0; i < m.report.moments.size(); ++i) {
      const ReportMoment& moment = m.report.moments[i];
      if (i > 0) {
        // Equal cycles are allowed, as two moments may fall in the same one.
        EXPECT_LE(m.report.moments[i - 1].cycle, moment.cycle);
      }
      shotMoments += moment.kind == ReportMomentKind::Shot ? 1 : 0;
      goalsScored += moment.kind == ReportMomentKind::Goal ? 1 : 0;
    }
    EXPECT_EQ(shotMoments, shots);
    // A recording may begin with goals already on the board: one that starts at 1-0 and ends at
    // 2-1 must show two goal moments, not three.
    EXPECT_EQ(goalsScored, m.report.scoreLeft + m.report.scoreRight - m.goalsBefore);
  }
}

TEST(MatchReport, HeatMapsCountEveryPlayerInPlayAndPossessionCoversTheMatch) {
  const ReportedMatch m = Report("v6-kickoff-goal", 9);
  // Both sides' grids together hold one count for each player in each play-on frame, so no
  // position may be dropped, not even one off the pitch.
  EXPECT_EQ(m.report.left.heat.total + m.report.right.heat.total, m.playOnPlayers);
  EXPECT_GT(m.report.playerHeat.total, 0);
  EXPECT_LE(m.report.playerHeat.total, m.report.left.heat.total);
  ASSERT_FALSE(m.report.possession.empty());
  // The last sample must lie on the match's last cycle, or the curve would stop short of the end.
  EXPECT_EQ(m.report.possession.back().cycle, m.report.lastCycle);
  for (const PossessionSample& sample : m.report.possession) {
    // A sample may hold no share at all; the range applies just to those that do.
    if (sample.leftShare) {
      EXPECT_GE(*sample.leftShare, 0.0);
      EXPECT_LE(*sample.leftShare, 1.0);
    }
  }
}

// Column 0 is the left end and row 0 the top, where y is negative. Positions off the pitch go to
// the nearest edge cell instead of being lost.
TEST(MatchReport, HeatGridBinsPositionsBeyondTheLinesAtTheEdge) {
  struct Case {
    const char* name;
    double x, y;
    int column, row;
  } cases[] = {
      {"centre spot", 0.0, 0.0, 10, 7},
      {"top left corner", -52.5, -34.0, 0, 0},
      {"bottom right corner", 52.5, 34.0, HeatGrid::kColumns - 1, HeatGrid::kRows - 1},
      {"behind the left goal, off the top", -60.0, -40.0, 0, 0},
      {"behind the right goal, off the bottom", 58.0, 39.0, HeatGrid::kColumns - 1, HeatGrid::kRows - 1},
  };
  for (const Case& c : cases) {
    HeatGrid grid;
    grid.Add(c.x, c.y);
    EXPECT_EQ(grid.At(c.column, c.row), 1) << c.name;
    // With a fresh grid for each case, a total of 1 shows that the position was counted once and
    // in no second cell.
    EXPECT_EQ(grid.total, 1) << c.name;
  }
}

// The text is the cycle times the cycle's length, cut to whole seconds: 1234 cycles of 100 ms are
// 123.4 s, so 02:03, while at 50 ms they are 61.7 s, so 01:01. Negative cycles show as zero, and
// the minutes grow to three digits when needed.
TEST(MatchReport, MatchClockCountsTheMatchsCycles) {
  const struct {
    const char* name;
    MatchClock clock;
    std::int32_t cycle;
    const char* text;
  } rows[] = {
      {"kick-off", {}, 0, "00:00"},
      {"ten cycles a second", {}, 1234, "02:03"},
      {"the end of a match of defaults", {}, 6000, "10:00"},
      {"before the match", {}, -7, "00:00"},
      {"cycles of 50 ms", {6000, 50}, 1234, "01:01"},
      {"past a hundred minutes", {}, 60000, "100:00"},
  };
  for (const auto& row : rows) EXPECT_EQ(MatchClockText(row.clock, row.cycle), row.text) << row.name;
}

}  // namespace
