/*
 * Plays small hand-built scenes through the action analyzer and checks the report, the statistics
 * and the text made from them. A scene analyses one frame without touches when it is built, so the
 * frames a test adds start at index 1. Play stores a frame, analyses it and returns a reference to
 * the scene's single report, which the next Play or Again overwrites. Scene indexes 1 to 11 are
 * the left team, side -1, and 12 to 22 the right team, side 1, so index 14 is reported as player
 * 3.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "analyzer_scene.h"
#include "commentary/action_text.h"

using test::AnalyzerScene;
using test::kCatch;
using test::kIn;
using test::kKick;
using test::ReportCell;

namespace {

// Player 3 kicks from beside the ball; the ball runs along y = 0 toward +x.
test::SceneFrame LeftPass(int cycle, std::map<int, test::PlayerAt> mates) {
  // Replaces whatever the caller gave for player 3. He stands 2.5 m behind the ball, beyond the
  // 2.1 m a pass needs, and the ball's speed of 2.0 is above the needed 0.3.
  mates[3] = {kKick, -2.5, 0.0};
  return {cycle, 0.0, 0.0, 2.0, 0.0, mates};
}

}  // namespace

TEST(ActionAnalyzer, FirstTouchMakesTheHolderAndReportsPossession) {
  AnalyzerScene scene;
  const ActionReport& r = scene.Play({100, 0, 0, 0, 0, {{14, {kKick, 0.5, 0.0}}}});
  EXPECT_EQ(r.eventKind, EventPossession);
  EXPECT_EQ(r.eventSide, 1);
  EXPECT_EQ(r.eventPlayer, 3);
  EXPECT_EQ(r.action, ActionNone);
  EXPECT_EQ(r.cycle, 100);
  EXPECT_EQ(r.matchMode, ModePlayOn);

  // The same holder again is no change of possession.
  scene.Play({101, 0, 0, 0, 0, {{14, {kKick, 0.5, 0.0}}}});
  EXPECT_NE(scene.Report().eventKind, EventPossession);
}

// The kick-in's frame also brings a new holder: the report's event is the change of holder,
// and the frame's own event travels beside it in the bytes the analyzer otherwise leaves.
TEST(ActionAnalyzer, CarriesTheFramesEventThatAChangeOfHolderHides) {
  AnalyzerScene scene;
  scene.Add({99, 0, 0, 0, 0, {}});
  scene.Add({100, 0, 0, 0, 0, {{14, {kKick, 0.5, 0.0}}}, ModeKickInRight});
  ActionReport before;
  std::memset(&before, 0x5a, sizeof before);
  ActionReport out = before;
  ASSERT_TRUE(scene.Analyzer().Analyze(1, out));
  EXPECT_EQ(out.eventKind, EventNone);
  EXPECT_EQ(out.frameEventKind, EventNone);
  ASSERT_TRUE(scene.Analyzer().Analyze(2, out));
  EXPECT_EQ(out.eventKind, EventPossession);
  EXPECT_EQ(out.eventSide, 1);
  EXPECT_EQ(out.eventPlayer, 3);
  EXPECT_TRUE(HasFrameEvent(out));
  EXPECT_EQ(out.frameEventVersion, kFrameEventVersion);
  EXPECT_EQ(out.frameEventKind, EventKickIn);
  EXPECT_EQ(out.frameEventSide, 1);
  // The fill bytes must be written as zero although the record started as 0x5a.
  const std::uint8_t zero[3] = {0, 0, 0};
  EXPECT_EQ(std::memcmp(out.frameEventFill, zero, sizeof zero), 0);
  EXPECT_EQ(std::memcmp(out.untouched, before.untouched, sizeof out.untouched), 0)
      << "the bytes before them keep what the caller's record held";
}

// With one frame stored, at index 0, both 7 and -1 are outside the store. Analyze returns false
// and leaves the record equal byte for byte; an analyzer without a store also answers false.
TEST(ActionAnalyzer, NoSuchFrameChangesNothing) {
  AnalyzerScene scene;
  ActionReport before;
  std::memset(&before, 0x5a, sizeof before);
  ActionReport out = before;
  EXPECT_FALSE(scene.Analyzer().Analyze(7, out));
  EXPECT_FALSE(scene.Analyzer().Analyze(-1, out));
  EXPECT_EQ(std::memcmp(&before, &out, sizeof out), 0);

  CActionAnalyzer empty(nullptr, ServerParamsChoice{});
  EXPECT_FALSE(empty.Analyze(0, out));
}

TEST(ActionAnalyzer, PassToTheNearestTeammateAndItsCompletion) {
  AnalyzerScene scene;
  const ActionReport& r = scene.Play(LeftPass(100, {{5, {kIn, 20.0, 1.0}}}));
  EXPECT_EQ(r.action, ActionPass);
  EXPECT_EQ(r.unum, 3);
  EXPECT_EQ(r.side, -1);
  EXPECT_EQ(r.param1, 5);
  EXPECT_EQ(r.param2, -1);
  EXPECT_EQ(FormatActionText(r, r.cycle), "Action pass at cycle 100:\r\nplayer 3 to teammate 5, team -1");
  EXPECT_EQ(scene.Cell(3, 2), 1);

  // Playback waiting on the frame reports the pass again.
  ASSERT_TRUE(scene.Again());
  EXPECT_EQ(scene.Report().action, ActionPass);
  EXPECT_EQ(scene.Report().param1, 5);
  EXPECT_EQ(scene.Cell(3, 2), 1) << "counted once per recognition, not per report";

  // Player 5 touching the ball completes the pass. The completion goes to row 3 + 3 = 6, three
  // below the row that counts the passer's attempts, and to row 1 for the left team, both in
  // column 3.
  scene.Play({110, 20.0, 1.0, 0, 0, {{5, {kKick, 20.0, 1.0}}}});
  EXPECT_EQ(scene.Cell(6, 3), 1);
  EXPECT_EQ(scene.Cell(1, 3), 1);
  EXPECT_EQ(ReportCell(scene.Report(), 6, 3), 1);
  EXPECT_EQ(ReportCell(scene.Report(), 1, 3), 1);
  EXPECT_EQ(scene.Report().eventPlayer, 5);
}

TEST(ActionAnalyzer, InterceptedPassIsNotCompleted) {
  AnalyzerScene scene;
  scene.Play(LeftPass(100, {{5, {kIn, 20.0, 1.0}}}));
  // Index 15 is an opponent, so his touch brings no credit to the passer's row 6 or to either
  // team's row.
  scene.Play({110, 10.0, 0.0, 0, 0, {{15, {kKick, 10.0, 0.0}}}});
  EXPECT_EQ(scene.Cell(6, 3), 0);
  EXPECT_EQ(scene.Cell(1, 3), 0);
  EXPECT_EQ(scene.Cell(2, 3), 0);
}

TEST(ActionAnalyzer, RightTeamCompletionsAreCredited) {
  struct Case {
    int passer;
    int passerRow;  // -1: the passer's own cell lies outside the table
  };
  // A passer's completion row is his index plus 3: 14 gives 17, while 22 gives 25, one past the
  // last row 24. For 22 the completion shows in the team's row 2 alone.
  for (const Case c : {Case{14, 17}, Case{22, -1}}) {
    SCOPED_TRACE(c.passer);
    AnalyzerScene scene;
    const ActionReport& r =
        scene.Play({100, 0.0, 0.0, -2.0, 0.0, {{c.passer, {kKick, 2.5, 0.0}}, {16, {kIn, -20.0, 1.0}}}});
    ASSERT_EQ(r.action, ActionPass);
    EXPECT_EQ(r.param1, 16);
    EXPECT_EQ(r.param2, 1);
    scene.Play({110, -20.0, 1.0, 0, 0, {{16, {kKick, -20.0, 1.0}}}});
    EXPECT_EQ(scene.Cell(2, 3), 1);
    EXPECT_EQ(scene.Cell(1, 3), 0);
    if (c.passerRow > 0) {
      EXPECT_EQ(scene.Cell(c.passerRow, 3), 1);
    }
    for (int row = 18; row < StatsTable::kRows; ++row)
      if (row != c.passerRow) {
        EXPECT_EQ(scene.Cell(row, 3), 0) << row;
      }
  }
}

// The ball runs along y = 0, so a candidate's distance from the path is the size of his y. In the
// second case 4 is off by 2.0 and 5 by 1.0, so 5 is chosen although he stands farther away. The
// players not listed stay at x = -50, behind the ball, or at x = 50 as opponents, and do not
// qualify.
TEST(ActionAnalyzer, ReceiverChoice) {
  struct Case {
    const char* what;
    std::map<int, test::PlayerAt> mates;
    int receiver;  // 0: no pass
  };
  const Case cases[] = {
      {"equal distance: the lower index", {{4, {kIn, 15.0, 1.0}}, {5, {kIn, 20.0, -1.0}}}, 4},
      {"nearer to the path wins", {{4, {kIn, 15.0, 2.0}}, {5, {kIn, 20.0, -1.0}}}, 5},
      {"3.0 m from the path qualifies", {{5, {kIn, 20.0, 3.0}}}, 5},
      {"3.01 m does not", {{5, {kIn, 20.0, 3.01}}}, 0},
      {"behind the ball is left out", {{5, {kIn, -1.0, 0.0}}}, 0},
      {"farther than 35 m", {{5, {kIn, 35.5, 0.0}}}, 0},
      {"an opponent is no receiver", {{15, {kIn, 20.0, 0.0}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnalyzerScene scene;
    const ActionReport& r = scene.Play(LeftPass(100, c.mates));
    if (c.receiver == 0) {
      EXPECT_EQ(r.action, ActionNone);
    } else {
      EXPECT_EQ(r.action, ActionPass);
      EXPECT_EQ(r.param1, c.receiver);
    }
  }
}

TEST(ActionAnalyzer, PassNeedsSpeedAndDistanceFromTheKicker) {
  struct Case {
    const char* what;
    double kickerX, ballVx;
    bool pass;
  };
  const Case cases[] = {
      // 0.1 x ball_speed_max = 0.3; 3 x kickable_margin = 2.1 m.
      {"ball just faster than 0.3", -2.5, 0.31, true},
      {"ball just slower", -2.5, 0.29, false},
      {"ball just beyond 2.1 m from the kicker", -2.11, 2.0, true},
      {"ball just within 2.1 m", -2.09, 2.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnalyzerScene scene;
    const ActionReport& r =
        scene.Play({100, 0.0, 0.0, c.ballVx, 0.0, {{3, {kKick, c.kickerX, 0.0}}, {5, {kIn, 20.0, 1.0}}}});
    EXPECT_EQ(r.action == ActionPass, c.pass);
  }
}

TEST(ActionAnalyzer, CatchOnlyInTheFirstFrameOfTheCatchRun) {
  AnalyzerScene scene;
  const ActionReport& r = scene.Play({100, -50, 0, 0, 0, {{1, {kCatch, -50, 0}}}});
  EXPECT_EQ(r.action, ActionCatch);
  EXPECT_EQ(FormatActionText(r, r.cycle), "Action catch at cycle 100:\r\nplayer1, team -1");
  // The run goes on for 25 more cycles, well past the ten that separate two actions, so the wait
  // alone would not keep the catch from being reported again.
  for (int cycle = 101; cycle <= 125; ++cycle)
    EXPECT_EQ(scene.Play({cycle, -50, 0, 0, 0, {{1, {kCatch, -50, 0}}}}).action, ActionNone) << cycle;
  EXPECT_EQ(scene.Cell(1, 4), 1);
}

TEST(ActionAnalyzer, ActionsWaitTenCyclesButAShotMayFollowAtOnce) {
  AnalyzerScene scene;
  ASSERT_EQ(scene.Play(LeftPass(100, {{5, {kIn, 20.0, 1.0}}})).action, ActionPass);
  // The keeper's catch five cycles later is not recognised ...
  EXPECT_EQ(scene.Play({105, 45, 0, 0, 0, {{12, {kCatch, 45, 0}}}}).action, ActionNone);
  // ... one in a new catch run ten cycles after the pass is.
  EXPECT_EQ(scene.Play({115, 45, 0, 0, 0, {{12, {kCatch, 45, 0}}}}).action, ActionCatch);

  AnalyzerScene shots;
  ASSERT_EQ(shots.Play({100, 10, 0, 2.0, 0, {{9, {kKick, 7.5, 0}}, {10, {kIn, 20, 1}}}}).action,
            ActionPass);
  // The shot comes 3 cycles after the pass and is still recognised. The attempt at 108 is 5 cycles
  // after that shot and is refused; the one at 113 is exactly 10 after it and counts, so a refused
  // attempt does not restart the wait.
  EXPECT_EQ(shots.Play({103, 36, 0, 2.5, 0, {{9, {kKick, 33, 0}}}}).action, ActionShoot);
  EXPECT_EQ(shots.Play({108, 36, 0, 2.5, 0, {{9, {kKick, 33, 0}}}}).action, ActionNone);
  EXPECT_EQ(shots.Play({113, 36, 0, 2.5, 0, {{9, {kKick, 33, 0}}}}).action, ActionShoot);
  EXPECT_EQ(shots.Cell(9, 4), 2);
  EXPECT_EQ(shots.Cell(9, 2), 1);
}

// The speed 2.5 is 83 percent of a ball_speed_max of 3.0, which gives param2 = 83; the limit of
// 0.25 x 3.0 = 0.75 turns down 0.7. In the second case the kicker moves back with the ball, so the
// distance between them stays 3.0 and the position alone decides. With vy equal to vx the ball
// would be 17.5 m off the middle at the goal line, far beside the goal.
TEST(ActionAnalyzer, ShotRules) {
  struct Case {
    const char* what;
    int holder;
    double holderX, ballX, vx, vy;
    bool shot;
    int param1, param2;
  };
  const Case cases[] = {
      {"35.0 toward the right goal", 9, 32.0, 35.0, 2.5, 0.0, true, 16, 83},
      {"34.9 is never a shot", 9, 31.9, 34.9, 2.5, 0.0, false, 0, 0},
      {"right team toward the left goal", 20, -37.0, -40.0, -2.5, 0.0, true, 11, 83},
      {"left team in its own half", 9, -37.0, -40.0, -2.5, 0.0, false, 0, 0},
      {"path beside the goal mouth", 9, 32.0, 35.0, 2.5, 2.5, false, 0, 0},
      {"slower than 0.25 x ball_speed_max", 9, 32.0, 35.0, 0.7, 0.0, false, 0, 0},
      {"kicker closer than 3 x kickable_margin", 9, 33.0, 35.0, 2.5, 0.0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnalyzerScene scene;
    const ActionReport& r =
        scene.Play({100, c.ballX, 0.0, c.vx, c.vy, {{c.holder, {kKick, c.holderX, 0.0}}}});
    if (!c.shot) {
      // A refused shot may still be reported as another action, so the check excludes a shot and
      // nothing more.
      EXPECT_NE(r.action, ActionShoot);
      continue;
    }
    EXPECT_EQ(r.action, ActionShoot);
    EXPECT_EQ(r.param1, c.param1);
    EXPECT_EQ(r.param2, c.param2);
    EXPECT_EQ(FormatActionText(r, r.cycle),
              "Action shoot at cycle 100:\r\nplayer " + std::to_string(r.unum) + " ,team " +
                  std::to_string(r.side));
  }
}

TEST(ActionAnalyzer, ShotStrengthIsZeroWithoutServerParameters) {
  // With both parameters at 0 the limits derived from them are 0 as well, so a kicker 0.1 m from
  // the ball is far enough away. The strength has no maximum to be measured against and is
  // reported as 0.
  AnalyzerScene scene(false);
  const ActionReport& r = scene.Play({100, 40.0, 0.0, 1.0, 0.0, {{9, {kKick, 39.9, 0.0}}}});
  EXPECT_EQ(r.action, ActionShoot);
  EXPECT_EQ(r.param2, 0);
  EXPECT_EQ(r.param1, 11);
}

TEST(ActionAnalyzer, DribbleLengths) {
  struct Case {
    int frames;
    double metres;
    bool dribble;
  };
  const Case cases[] = {{10, 8.0, true}, {10, 15.0, true}, {10, 15.01, false},
                        {10, 7.99, false}, {9, 10.0, false}, {14, 12.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.metres << " m");
    AnalyzerScene scene;
    int dribbles = 0;
    ActionReport last{};
    for (int k = 0; k < c.frames; ++k) {
      // Spreads the run over frames - 1 steps, so the ball starts at 0 and ends at metres; ten
      // frames cover cycles 100 to 109.
      const double x = c.metres * k / (c.frames - 1);
      const ActionReport& r = scene.Play({100 + k, x, 0.0, 0.1, 0.0, {{7, {kKick, x, 0.5}}}});
      if (r.action == ActionDribble) {
        ++dribbles;
        // Copied because r refers to the scene's report, which the next frame overwrites.
        last = r;
      }
    }
    EXPECT_EQ(dribbles, c.dribble ? 1 : 0);
    // The 14-frame run has already covered 12 x 9 / 13 = 8.3 m by its tenth frame, so its report
    // may hold less than the full length; the length is compared just for runs of ten.
    if (c.dribble && c.frames == 10) {
      EXPECT_FLOAT_EQ(last.dx, static_cast<float>(c.metres));
      EXPECT_FLOAT_EQ(last.dy, 0.0f);
      EXPECT_EQ(FormatActionText(last, last.cycle), "Action dribble at cycle 109:\r\nplayer 7, team -1");
    }
  }
}

TEST(ActionAnalyzer, ReportKeepsTheCallersBytesWhereNothingIsWritten) {
  AnalyzerScene scene;
  ActionReport out;
  std::memset(&out, 0xab, sizeof out);
  scene.Add({100, 3.7, -2.2, 0, 0, {}});
  ASSERT_TRUE(scene.Analyzer().Analyze(1, out));
  EXPECT_EQ(out.action, ActionNone);
  for (std::uint8_t b : out.untouched) ASSERT_EQ(b, 0xab);
  EXPECT_EQ(out.unum, static_cast<std::int32_t>(0xabababab));
  EXPECT_EQ(out.param1, static_cast<std::int32_t>(0xabababab));
  // Positions are cut toward zero: 3.7 becomes 3, and -2.2 becomes -2, not -3.
  EXPECT_EQ(ReportCell(out, 0, 0), 3);
  EXPECT_EQ(ReportCell(out, 0, 1), -2);
  EXPECT_EQ(ReportCell(out, 3, 0), -50);  // player 1's position, two rows below his counters
  // The report ends inside row 22's first cell (player 20's x = 50): its low three bytes.
  EXPECT_EQ(out.stats[kReportedStatsBytes - 3], 50);
  EXPECT_EQ(out.stats[kReportedStatsBytes - 2], 0);
  EXPECT_EQ(out.stats[kReportedStatsBytes - 1], 0);
}

TEST(ActionAnalyzer, StatisticsTravelCellByCellLittleEndian) {
  // A cell's value holds its row in the top byte and its column in the next, so a cell copied to
  // the wrong place or in the wrong byte order shows. Cell (2, 4) starts at byte 4 x (2 x 9 + 4) =
  // 88.
  StatsTable table;
  for (int row = 0; row < StatsTable::kRows; ++row)
    for (int column = 0; column < StatsTable::kColumns; ++column)
      table.cells[row][column] = (row << 24) | (column << 16) | 0x0180 | (row * 9 + column) % 2;
  table.cells[0][1] = -2;
  std::uint8_t out[kReportedStatsBytes + 4];
  std::memset(out, 0xab, sizeof out);
  table.CopyBytes(out, kReportedStatsBytes);
  // Cell (0, 0): 0x00000180; cell (0, 1): -2; cell (2, 4) at byte 88: 0x02040180.
  const std::uint8_t first[] = {0x80, 0x01, 0x00, 0x00, 0xfe, 0xff, 0xff, 0xff};
  EXPECT_EQ(std::memcmp(out, first, sizeof first), 0);
  const std::uint8_t cell24[] = {0x80, 0x01, 0x04, 0x02};
  EXPECT_EQ(std::memcmp(out + 88, cell24, sizeof cell24), 0);
  // The last three bytes are the low bytes of cell (22, 0) = 0x16000180; no byte past them.
  EXPECT_EQ(out[kReportedStatsBytes - 3], 0x80);
  EXPECT_EQ(out[kReportedStatsBytes - 2], 0x01);
  EXPECT_EQ(out[kReportedStatsBytes - 1], 0x00);
  EXPECT_EQ(out[kReportedStatsBytes], 0xab);
  // Asked for more than the table holds, it gives the table and nothing more.
  std::uint8_t whole[sizeof(StatsTable) + 4];
  std::memset(whole, 0xab, sizeof whole);
  table.CopyBytes(whole, sizeof whole);
  const std::uint8_t last[] = {0x80, 0x01, 0x08, 0x18, 0xab};  // cell (24, 8), then untouched
  EXPECT_EQ(std::memcmp(whole + sizeof(StatsTable) - 4, last, sizeof last), 0);
}

TEST(ActionAnalyzer, ResetClearsEverythingButThePositions) {
  AnalyzerScene scene;
  scene.Play(LeftPass(100, {{5, {kIn, 20.0, 1.0}}}));
  scene.Play({110, 20.0, 1.0, 0, 0, {{5, {kKick, 20.0, 1.0}}}});
  ASSERT_EQ(scene.Cell(1, 3), 1);
  scene.Analyzer().Reset();
  // Analyses the same last frame again. With the earlier holder forgotten, player 5's touch is a
  // new possession, and the completed pass is not credited a second time.
  ASSERT_TRUE(scene.Again());
  const ActionReport& r = scene.Report();
  EXPECT_EQ(r.eventKind, EventPossession) << "after a reset the toucher is a new holder";
  for (int row = 0; row < StatsTable::kRows; ++row)
    for (int column = 0; column < StatsTable::kColumns; ++column) {
      // Columns 0 and 1 hold the ball's position in row 0 and the players' positions from row 3
      // on. The analysis fills them again, so they are exempt.
      const bool position = (row == 0 || row >= 3) && column < 2;
      if (!position) {
        EXPECT_EQ(scene.Cell(row, column), 0) << row << "," << column;
      }
    }
  // Repeats the check on the report's bytes. Byte 100, for example, belongs to cell 25, which is
  // row 2, column 7.
  for (std::size_t i = 0; i < kReportedStatsBytes; ++i) {
    const std::size_t cell = i / 4, row = cell / 9, column = cell % 9;
    if (!((row == 0 || row >= 3) && column < 2)) {
      ASSERT_EQ(r.stats[i], 0) << i;
    }
  }
}
