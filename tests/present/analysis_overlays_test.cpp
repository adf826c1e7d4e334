#include "present/analysis_overlays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "config/server_params.h"

namespace {

// The soccer server's default ball decay.
const double kBallDecay = ServerParams{}.ballDecay;

struct Placed {
  int index;  // 1..11 left, 12..22 right
  double x;
};

MatchFrame FrameWith(double ballX, const std::vector<Placed>& players) {
  MatchFrame frame{};
  frame.objects[0].x = ballX;
  frame.objects[0].modeFlags = 1;
  for (const Placed& p : players) {
    frame.objects[p.index].x = p.x;
    frame.objects[p.index].y = 3.0 * p.index - 30.0;
    frame.objects[p.index].modeFlags = 1;
  }
  return frame;
}

struct OffsideCase {
  const char* name;
  int defendingSide;
  double ballX;
  std::vector<Placed> players;
  double line;
};

class OffsideLine : public testing::TestWithParam<OffsideCase> {};

TEST_P(OffsideLine, StandsAtTheSecondLastDefenderOrTheBallNeverPastHalfWay) {
  const OffsideCase& c = GetParam();
  EXPECT_DOUBLE_EQ(OffsideLineX(FrameWith(c.ballX, c.players), c.defendingSide), c.line);
}

// The left team defends x = -52.5, the right team x = +52.5; players of the other team and
// players off the pitch never count.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffsideLine,
    testing::Values(
        OffsideCase{"LeftSecondLastDefender", -1, 10.0, {{1, -50}, {2, -30}, {3, -20}, {4, -5}, {12, -40}}, -30.0},
        OffsideCase{"RightSecondLastDefender", +1, -10.0, {{12, 50}, {13, 35}, {14, 20}, {2, 45}}, 35.0},
        OffsideCase{"LeftBallBehindTheDefenders", -1, -40.0, {{1, -50}, {2, -30}, {3, -20}}, -40.0},
        OffsideCase{"RightBallBehindTheDefenders", +1, 44.0, {{12, 50}, {13, 35}, {14, 20}}, 44.0},
        OffsideCase{"LeftDefendersBeyondHalfWay", -1, 30.0, {{1, 10}, {2, 15}, {3, 20}}, 0.0},
        OffsideCase{"RightDefendersBeyondHalfWay", +1, -30.0, {{12, -5}, {13, -12}, {14, -20}}, 0.0},
        // The goalkeeper out of his goal: the last defender is an outfield player and the
        // keeper is the second-last.
        OffsideCase{"LeftGoalkeeperAmongTheLastTwo", -1, 0.0, {{1, -20}, {2, -35}, {3, -10}, {4, -8}}, -20.0},
        OffsideCase{"RightGoalkeeperAmongTheLastTwo", +1, 0.0, {{12, 30}, {13, 42}, {14, 12}}, 30.0},
        OffsideCase{"LeftOneDefenderOnThePitch", -1, -25.0, {{1, -50}}, -25.0},
        OffsideCase{"RightNoDefenderOnThePitch", +1, 12.0, {}, 12.0},
        OffsideCase{"LeftOneDefenderBallInTheOtherHalf", -1, 20.0, {{1, -50}}, 0.0},
        OffsideCase{"LeftLevelDefenders", -1, 5.0, {{1, -50}, {2, -20}, {3, -20}, {4, -3}}, -20.0}),
    [](const testing::TestParamInfo<OffsideCase>& named) { return std::string(named.param.name); });

TEST(OffsideLine, PlayersOffThePitchDoNotCount) {
  MatchFrame frame = FrameWith(10.0, {{1, -50}, {2, -30}, {3, -20}});
  frame.objects[1].modeFlags = 0;  // the goalkeeper sent off: -30 is the last, -20 the second-last
  EXPECT_DOUBLE_EQ(OffsideLineX(frame, -1), -20.0);
}

ObjectState Ball(double x, double y, double vx, double vy) {
  ObjectState ball{};
  ball.x = x;
  ball.y = y;
  ball.vx = vx;
  ball.vy = vy;
  return ball;
}

TEST(BallPathAhead, SlowsByTheDecayUntilTheBallRests) {
  const std::vector<PitchPoint> path = BallPathAhead(Ball(0, 0, 2.0, 0), 0.5);
  // 2, 1, 0.5, ... a cycle: the ball rests short of 4 m ahead.
  ASSERT_GE(path.size(), 4u);
  EXPECT_EQ(path[0], (PitchPoint{0, 0}));
  EXPECT_DOUBLE_EQ(path[1].x, 2.0);
  EXPECT_DOUBLE_EQ(path[2].x, 3.0);
  EXPECT_DOUBLE_EQ(path[3].x, 3.5);
  EXPECT_LT(path.back().x, 4.0);
  EXPECT_GT(path.back().x, 3.98);
  // The server's decay carries a 2 m/cycle kick to 2 / (1 - 0.94) = 33 m.
  const std::vector<PitchPoint> served = BallPathAhead(Ball(-40, 0, 2.0, 0), kBallDecay);
  EXPECT_NEAR(served.back().x, -40.0 + 2.0 / (1.0 - kBallDecay), 0.2);
}

TEST(BallPathAhead, EndsWhereTheBallCrossesALine) {
  const std::vector<PitchPoint> path = BallPathAhead(Ball(50, 30, 1.0, 1.0), kBallDecay);
  ASSERT_GE(path.size(), 2u);
  // Heading for the corner, it reaches the goal line (x = 52.5) before the touch line.
  EXPECT_DOUBLE_EQ(path.back().x, 52.5);
  EXPECT_NEAR(path.back().y, 32.5, 1e-9);
  for (const PitchPoint& p : path) EXPECT_LE(std::abs(p.y), 34.0);
}

TEST(BallPathAhead, IsEmptyForABallAtRestOrABadDecay) {
  EXPECT_TRUE(BallPathAhead(Ball(0, 0, 0.001, 0), kBallDecay).empty());
  EXPECT_TRUE(BallPathAhead(Ball(0, 0, 1.0, 0), 0.0).empty());
  EXPECT_TRUE(BallPathAhead(Ball(0, 0, 1.0, 0), 1.0).empty());
  EXPECT_TRUE(BallPathAhead(Ball(0, 0, NAN, 0), kBallDecay).empty());
}

MatchEvent Pass(int cycle, int endCycle, int side, bool completed, double x) {
  MatchEvent e{};
  e.cycle = cycle;
  e.endCycle = endCycle;
  e.type = MatchEventType::Pass;
  e.side = static_cast<std::int8_t>(side);
  e.completed = completed;
  e.x = x;
  e.endX = x + 10;
  return e;
}

TEST(LastPasses, TakesTheNewestPassesEndedByTheCycleOldestFirst) {
  MatchEvent shot{};
  shot.type = MatchEventType::Shot;
  shot.cycle = shot.endCycle = 35;
  const std::vector<MatchEvent> events = {Pass(10, 12, -1, true, 1), Pass(20, 24, -1, false, 2), shot,
                                          Pass(40, 45, +1, true, 3), Pass(50, 60, +1, true, 4)};
  const std::vector<PassArrow> arrows = LastPasses(events, 50, 2);
  ASSERT_EQ(arrows.size(), 2u);
  EXPECT_EQ(arrows[0].from.x, 2);  // the pass still under way at 50 is left out
  EXPECT_FALSE(arrows[0].completed);
  EXPECT_EQ(arrows[1].from.x, 3);
  EXPECT_EQ(arrows[1].to.x, 13);
  EXPECT_EQ(arrows[1].side, +1);
}

// Frames by index, one cycle each, with the ball at x = cycle.
class CycleFrames final : public IFrameSource {
 public:
  explicit CycleFrames(std::vector<int> cycles) : m_cycles(std::move(cycles)) {}
  int GetFrameCount() override { return static_cast<int>(m_cycles.size()); }
  bool CopyFrame(int index, MatchFrame& out) override {
    if (index < 0 || index >= GetFrameCount()) return false;
    out = MatchFrame{};
    out.cycle = m_cycles[static_cast<std::size_t>(index)];
    out.objects[0].x = out.cycle;
    out.objects[5].x = -out.cycle;
    out.objects[5].modeFlags = index == 3 ? 0 : 1;  // off the pitch in frame 3
    return true;
  }
  std::optional<ServerParams> GetSourceParamsAt(int) override { return std::nullopt; }

 private:
  std::vector<int> m_cycles;
};

TEST(Trails, HoldTheLastFramesUpToThePictureAndRestartAfterACycleGoesBack) {
  CycleFrames frames({1, 2, 3, 4, 5, 6, 1, 2, 3});
  Trails trails = CollectTrails(frames, 5, 4);
  ASSERT_EQ(trails.points[0].size(), 4u);
  EXPECT_EQ(trails.points[0].front().x, 3);
  EXPECT_EQ(trails.points[0].back().x, 6);
  EXPECT_EQ(trails.points[5].size(), 3u);  // absent in one of them
  EXPECT_TRUE(trails.points[7].empty());   // never on the pitch
  // A new match from index 6 on: nothing of the one before.
  trails = CollectTrails(frames, 8, 6);
  ASSERT_EQ(trails.points[0].size(), 3u);
  EXPECT_EQ(trails.points[0].front().x, 1);
}

}  // namespace
