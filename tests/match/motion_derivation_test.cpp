/*
 * Gives DeriveMotion two frames and checks what it fills in on the second: speed, facing, turn
 * rates and motion class. A turn rate is the previous angle minus the current one, divided by the
 * cycles between the frames. The holdoff counter belongs to the caller and is changed through a
 * reference, so it carries over from one call to the next.
 */
#include "match/motion_derivation.h"

#include <gtest/gtest.h>

namespace {

struct ClassCase {
  const char* what;
  double speed;
  double previousBody;
  double body;
  int flags;
  int expected;
};

class MotionClassTest : public testing::TestWithParam<ClassCase> {};

TEST_P(MotionClassTest, ClassifiesAPlayer) {
  const ClassCase& c = GetParam();
  MatchFrame previous{};
  MatchFrame current{};
  previous.cycle = 10;
  current.cycle = 11;
  previous.objects[3].bodyAngle = c.previousBody;
  current.objects[3].bodyAngle = c.body;
  // With vy at zero the speed equals vx, and with one cycle between the frames the angle
  // difference is the turn rate.
  current.objects[3].vx = c.speed;
  current.objects[3].modeFlags = c.flags;
  // Above zero, so the 0x1000 rule must not fire; the last row relies on this to get class 0.
  std::int32_t holdoff = 5;
  DeriveMotion(previous, current, holdoff);
  EXPECT_EQ(current.objects[3].motionClass, c.expected) << c.what;
}

// A turn counts whatever its sign, so 5 and -3 both give class 1. Flags 0x0003 give class 5 at
// speed 0.03 but not at 0.2, while 0x0011 gives class 4 even at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Rules, MotionClassTest,
    testing::Values(ClassCase{"at rest, turning 5 per cycle", 0.0, 5.0, 0.0, 1, 1},
                    ClassCase{"at rest, turning 1.9 per cycle", 0.0, 1.9, 0.0, 1, 0},
                    ClassCase{"at rest, turning -3 per cycle", 0.0, -3.0, 0.0, 1, 1},
                    ClassCase{"slow", 0.05, 0.0, 0.0, 1, 1},
                    ClassCase{"walking", 0.2, 0.0, 0.0, 1, 2},
                    ClassCase{"running", 0.5, 0.0, 0.0, 1, 3},
                    ClassCase{"kicking while still", 0.03, 0.0, 0.0, 0x0003, 5},
                    ClassCase{"kicking while moving", 0.2, 0.0, 0.0, 0x0003, 2},
                    ClassCase{"catching", 0.5, 0.0, 0.0, 0x0011, 4},
                    ClassCase{"0x1000 with holdoff left", 0.0, 0.0, 0.0, 0x1001, 0}));

TEST(MotionDerivation, FillsDisplayFieldsTurnRatesAndSpeed) {
  MatchFrame previous{};
  MatchFrame current{};
  previous.cycle = 100;
  current.cycle = 102;
  previous.objects[4].bodyAngle = 10.0;
  current.objects[4].bodyAngle = 30.0;
  previous.objects[4].headAngle = -50.0;
  current.objects[4].headAngle = 250.0;
  current.objects[4].vx = 0.3;
  current.objects[4].vy = 0.4;
  std::int32_t holdoff = 0;
  DeriveMotion(previous, current, holdoff);
  const ObjectState& o = current.objects[4];
  EXPECT_EQ(o.facing, 30.0);
  EXPECT_EQ(o.headFacing, 250.0);
  EXPECT_DOUBLE_EQ(o.speed, 0.5);
  EXPECT_DOUBLE_EQ(o.bodyTurnRate, -10.0);
  EXPECT_DOUBLE_EQ(o.headTurnRate, -150.0);  // not clamped
}

TEST(MotionDerivation, ClampsBodyTurnAndTreatsARepeatedCycleAsOne) {
  MatchFrame previous{};
  MatchFrame current{};
  previous.cycle = current.cycle = 50;
  previous.objects[1].bodyAngle = 100.0;
  current.objects[1].bodyAngle = -100.0;
  previous.objects[2].bodyAngle = -100.0;
  current.objects[2].bodyAngle = 100.0;
  previous.objects[3].headAngle = 4.0;
  std::int32_t holdoff = 0;
  DeriveMotion(previous, current, holdoff);
  // 100 minus -100 is 200, which is clamped to 90 and not wrapped to -160.
  EXPECT_EQ(current.objects[1].bodyTurnRate, 90.0);
  EXPECT_EQ(current.objects[2].bodyTurnRate, -90.0);
  EXPECT_EQ(current.objects[3].headTurnRate, 4.0);
}

TEST(MotionDerivation, BallFacesItsDirectionOfTravel) {
  MatchFrame previous{};
  MatchFrame current{};
  current.objects[0].vx = 0.0;
  current.objects[0].vy = -1.0;
  // A player would face this angle; the ball must ignore it and follow its velocity.
  current.objects[0].bodyAngle = 33.0;
  std::int32_t holdoff = 0;
  DeriveMotion(previous, current, holdoff);
  EXPECT_NEAR(current.objects[0].facing, -90.0, 1e-5);
  MatchFrame still{};
  DeriveMotion(previous, still, holdoff);
  EXPECT_EQ(still.objects[0].facing, 0.0);
}

TEST(MotionDerivation, The0x1000RuleFiresForTheLowestIndexThenHoldsOff) {
  MatchFrame previous{};
  MatchFrame current{};
  current.objects[2].modeFlags = 0x1001;
  current.objects[7].modeFlags = 0x1001;
  std::int32_t holdoff = 0;
  DeriveMotion(previous, current, holdoff);
  // Both players qualify, but index 2 sets the holdoff to 10, so index 7 is passed over in the
  // same call.
  EXPECT_EQ(current.objects[2].motionClass, 4);
  EXPECT_EQ(current.objects[7].motionClass, 0);
  EXPECT_EQ(holdoff, 10);
}

}  // namespace
