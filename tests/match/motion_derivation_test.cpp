/*
 * Checks motion derivation along two routes that have to agree. DeriveMotion is driven directly
 * with small hand-made frame pairs, which pin its classes, turn rates, speed and facing.
 * DeriveShowMotion works on the shows themselves, so its answers are held against a reference made
 * by decoding both shows and running DeriveMotion on the resulting frames. It may also decline,
 * and the helper hands that outcome back to the tests. The holdoff counter is in and out state on
 * both routes, so each comparison starts them from separate copies of the same value.
 */
#include "match/motion_derivation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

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
  // Consecutive cycles make the elapsed time one, so the body angle difference is the turn rate
  // per cycle.
  previous.cycle = 10;
  current.cycle = 11;
  previous.objects[3].bodyAngle = c.previousBody;
  current.objects[3].bodyAngle = c.body;
  current.objects[3].vx = c.speed;
  current.objects[3].modeFlags = c.flags;
  // A holdoff still running keeps the 0x1000 rule from firing, which is why the last case expects
  // class 0 rather than 4.
  std::int32_t holdoff = 5;
  DeriveMotion(previous, current, holdoff);
  EXPECT_EQ(current.objects[3].motionClass, c.expected) << c.what;
}

// The rate is previous minus current and its magnitude counts: 5 - 0 = 5 and 0 - 3 style turns of
// -3 both give class 1, while 1.9 stays at 0. Speeds 0.05, 0.2 and 0.5 give 1, 2 and 3. With
// 0x0002 set, speed 0.03 gives 5 but 0.2 falls back to the speed class 2; with 0x0010 set, class 4
// wins even at 0.5.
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
  // Two cycles apart, so differences are halved: body (10 - 30) / 2 = -10, head (-50 - 250) / 2 =
  // -150.
  current.cycle = 102;
  previous.objects[4].bodyAngle = 10.0;
  current.objects[4].bodyAngle = 30.0;
  previous.objects[4].headAngle = -50.0;
  current.objects[4].headAngle = 250.0;
  // Components 0.3 and 0.4 have length 0.5, so the expected speed is easy to check by hand.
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
  // Equal cycles would otherwise mean dividing by zero; the elapsed time counts as one.
  previous.cycle = current.cycle = 50;
  // The difference is 100 - (-100) = 200, clamped to 90. It is not wrapped first: the short way
  // round would be -160 and clamp to the opposite sign. Object 2 mirrors this with -200 and -90.
  previous.objects[1].bodyAngle = 100.0;
  current.objects[1].bodyAngle = -100.0;
  previous.objects[2].bodyAngle = -100.0;
  current.objects[2].bodyAngle = 100.0;
  previous.objects[3].headAngle = 4.0;
  std::int32_t holdoff = 0;
  DeriveMotion(previous, current, holdoff);
  EXPECT_EQ(current.objects[1].bodyTurnRate, 90.0);
  EXPECT_EQ(current.objects[2].bodyTurnRate, -90.0);
  EXPECT_EQ(current.objects[3].headTurnRate, 4.0);
}

TEST(MotionDerivation, BallFacesItsDirectionOfTravel) {
  MatchFrame previous{};
  MatchFrame current{};
  current.objects[0].vx = 0.0;
  current.objects[0].vy = -1.0;
  // A body angle unlike the direction of travel shows that the ball's facing comes from its
  // velocity (0, -1), which points to -90 degrees.
  current.objects[0].bodyAngle = 33.0;
  std::int32_t holdoff = 0;
  DeriveMotion(previous, current, holdoff);
  EXPECT_NEAR(current.objects[0].facing, -90.0, 1e-5);
  // A ball without velocity has no direction; its facing must come out as exactly 0.
  MatchFrame still{};
  DeriveMotion(previous, still, holdoff);
  EXPECT_EQ(still.objects[0].facing, 0.0);
}

TEST(MotionDerivation, The0x1000RuleFiresForTheLowestIndexThenHoldsOff) {
  MatchFrame previous{};
  MatchFrame current{};
  current.objects[2].modeFlags = 0x1001;
  current.objects[7].modeFlags = 0x1001;
  // With the holdoff at zero the rule may fire. Object 2 takes it and gets class 4; the holdoff
  // becomes 10 within the same pass, so object 7 with the same flags stays at 0.
  std::int32_t holdoff = 0;
  DeriveMotion(previous, current, holdoff);
  EXPECT_EQ(current.objects[2].motionClass, 4);
  EXPECT_EQ(current.objects[7].motionClass, 0);
  EXPECT_EQ(holdoff, 10);
}

}  // namespace

namespace {

// A show of the protocol at cycle, every object at rest facing 0 unless a row sets it.
BinaryShow Show(std::uint8_t protocol, std::int32_t cycle) {
  BinaryShow show{};
  show.protocol = protocol;
  show.cycle = cycle;
  show.matchMode = 2;
  return show;
}

// What the store derives for the frames the shows decode to.
struct Derived {
  std::int32_t classes[kObjectCount];
  double ballSpeed;
  std::int32_t holdoff;
};

// The holdoff comes in by value, so the caller's counter is untouched and the updated one travels
// back in the result.
Derived FromFrames(const BinaryShow& previous, const BinaryShow& current, std::int32_t holdoff) {
  // Both frames start uninitialised, which relies on DecodeShow writing every field.
  MatchFrame before;
  MatchFrame now;
  DecodeShow(previous, before);
  DecodeShow(current, now);
  DeriveMotion(before, now, holdoff);
  Derived d{};
  for (int i = 0; i < kObjectCount; ++i) d.classes[i] = now.objects[i].motionClass;
  // Read after DeriveMotion, because decoding alone does not give the ball its speed.
  d.ballSpeed = now.objects[0].speed;
  d.holdoff = holdoff;
  return d;
}

// DeriveShowMotion either gives what the frames give, bit for bit, or declines; returns
// whether it told.
bool ExpectSameAsFrames(const BinaryShow& previous, const BinaryShow& current, std::int32_t holdoff) {
  const Derived expected = FromFrames(previous, current, holdoff);
  ShowMotion motion{};
  // A separate counter lets the untouched original serve as the reference when the show is
  // declined.
  std::int32_t left = holdoff;
  // On a refusal the holdoff must be as it was, so that a caller can still derive the same step
  // from frames. The contents of motion are not checked then.
  if (!DeriveShowMotion(previous, current, left, motion)) {
    EXPECT_EQ(left, holdoff) << "a show not told leaves the holdoff";
    return false;
  }
  for (int i = 0; i < kObjectCount; ++i) EXPECT_EQ(motion.classes[i], expected.classes[i]) << "object " << i;
  // Comparing bytes is stricter than ==, which would accept 0.0 for -0.0.
  EXPECT_EQ(std::memcmp(&motion.ballSpeed, &expected.ballSpeed, sizeof(double)), 0)
      << motion.ballSpeed << " against " << expected.ballSpeed;
  EXPECT_EQ(left, expected.holdoff);
  return true;
}

struct ShowCase {
  const char* what;
  // The two shows may differ in protocol, and with it in angle unit: whole degrees in protocol 1,
  // 65535ths of a radian in protocol 2.
  std::uint8_t previousProtocol;
  std::uint8_t protocol;
  std::int32_t step;  // cycles from the previous show
  std::int32_t vx;    // object 3's velocity and angles in the show's own integers
  std::int32_t vy;
  std::int32_t previousBody;
  std::int32_t body;
  std::uint16_t flags;
  bool surelyTold;  // far from every bound
};

class ShowMotionTest : public testing::TestWithParam<ShowCase> {};

TEST_P(ShowMotionTest, GivesWhatTheDecodedFramesGive) {
  const ShowCase& c = GetParam();
  BinaryShow previous = Show(c.previousProtocol, 100);
  BinaryShow current = Show(c.protocol, 100 + c.step);
  previous.objects[3].bodyAngle = c.previousBody;
  current.objects[3].bodyAngle = c.body;
  current.objects[3].vx = c.vx;
  current.objects[3].vy = c.vy;
  current.objects[3].modeFlags = c.flags;
  // The ball rolls, another player tackles: the holdoff rule runs beside the case.
  current.objects[0].vx = c.protocol == 1 ? 20 : 70000;
  current.objects[0].vy = c.protocol == 1 ? -3 : -9000;
  current.objects[9].modeFlags = 0x1001;
  // The same pair is run with a negative, a zero and a running holdoff, as object 9's 0x1001
  // depends on it.
  for (const std::int32_t holdoff : {-1, 0, 4}) {
    SCOPED_TRACE(testing::Message() << c.what << ", holdoff " << holdoff);
    const bool told = ExpectSameAsFrames(previous, current, holdoff);
    // A case on a bound may be declined; if it was told, the helper has already compared the
    // values.
    if (c.surelyTold) {
      EXPECT_TRUE(told);
    }
  }
}

// 65535ths of a metre: the bounds are 655.35 (still), 3276.75 (a kick at rest), 6553.5 (slow)
// and 26214 (walking); two degrees a cycle are 2287.6 65535ths of a radian.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ShowMotionTest,
    testing::Values(
        ShowCase{"protocol 2 at rest", 2, 2, 1, 0, 0, 500, 500, 1, true},
        ShowCase{"protocol 2 at rest, turning", 2, 2, 1, 10, -10, 0, 5000, 1, true},
        ShowCase{"protocol 2 at rest, turning just under 2 a cycle", 2, 2, 1, 0, 0, 0, 2287, 1, true},
        ShowCase{"protocol 2 at rest, turning just over 2 a cycle", 2, 2, 1, 0, 0, 0, 2288, 1, true},
        ShowCase{"protocol 2 at rest, turning over 2 cycles", 2, 2, 2, 0, 0, 4576, 0, 1, true},
        ShowCase{"protocol 2 just under the still bound", 2, 2, 1, 655, 0, 0, 9000, 1, true},
        ShowCase{"protocol 2 just over the still bound", 2, 2, 1, 0, 656, 0, 9000, 1, true},
        ShowCase{"protocol 2 slow", 2, 2, 1, 3000, 3000, 0, 0, 1, true},
        ShowCase{"protocol 2 on the walking bound", 2, 2, 1, 26214, 0, 0, 0, 1, false},
        ShowCase{"protocol 2 just over the walking bound", 2, 2, 1, 26215, 0, 0, 0, 1, true},
        ShowCase{"protocol 2 just under the slow bound, diagonally", 2, 2, 1, 4634, -4634, 0, 0, 1, true},
        ShowCase{"protocol 2 running", 2, 2, 1, -40000, 12000, 0, 0, 1, true},
        ShowCase{"protocol 2 kicking at rest", 2, 2, 1, 3276, 0, 0, 0, 0x0003, true},
        ShowCase{"protocol 2 kicking just too fast", 2, 2, 1, 3277, 0, 0, 0, 0x0003, true},
        ShowCase{"protocol 2 catching", 2, 2, 1, 30000, 0, 0, 0, 0x0011, true},
        ShowCase{"protocol 2 tackling", 2, 2, 1, 0, 0, 0, 0, 0x1001, true},
        ShowCase{"protocol 2 in a repeated cycle", 2, 2, 0, 0, 0, 3000, 0, 1, true},
        ShowCase{"protocol 2 a cycle back", 2, 2, -1, 0, 0, 3000, 0, 1, true},
        ShowCase{"protocol 1 turning exactly 2 a cycle", 1, 1, 1, 0, 0, 10, 8, 1, true},
        ShowCase{"protocol 1 turning 1 a cycle", 1, 1, 1, 0, 0, 10, 9, 1, true},
        ShowCase{"protocol 1 turning 3 over 2 cycles", 1, 1, 2, 0, 0, 0, 3, 1, true},
        ShowCase{"protocol 1 kicking at rest", 1, 1, 1, 0, 0, 0, 0, 0x0003, true},
        ShowCase{"protocol 1 kicking while moving", 1, 1, 1, 1, 0, 0, 0, 0x0003, true},
        ShowCase{"protocol 1 slow", 1, 1, 1, 1, 1, 0, 0, 1, true},
        ShowCase{"protocol 1 after protocol 2, turning", 2, 1, 1, 0, 0, 5000, 2, 1, true},
        ShowCase{"protocol 2 after protocol 1, turning", 1, 2, 1, 0, 0, 2, 5000, 1, true}),
    [](const testing::TestParamInfo<ShowCase>& named) {
      // Test names may hold letters, digits and underscores, so other characters are replaced.
      // Descriptions must stay distinct after that, or registration fails.
      std::string name = named.param.what;
      for (char& ch : name) {
        // The cast matters because isalnum is undefined for negative char values.
        if (std::isalnum(static_cast<unsigned char>(ch)) == 0) ch = '_';
      }
      return name;
    });

// Shows whose speeds and turns crowd the bounds, drawn at random: whatever is told is what the
// frames give, and shows with a speed on a bound are declined.
TEST(ShowMotion, ShowsNearTheBoundsGiveWhatTheirFramesGive) {
  std::mt19937 random(28);
  // The second bound is the float 0.05 widened to double, which differs slightly from the double
  // 0.05.
  const double bounds[] = {0.01, static_cast<double>(0.05f), 0.1, 0.4};
  int told = 0;
  int declined = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::uint8_t protocol = round % 5 == 0 ? 1 : 2;
    const double scale = protocol == 1 ? 16.0 : 65535.0;
    // The range takes in a cycle going back (-1) and a repeated one (0) as well as gaps.
    const std::int32_t step = std::uniform_int_distribution<std::int32_t>(-1, 3)(random);
    BinaryShow previous = Show(protocol, 200);
    BinaryShow current = Show(protocol, 200 + step);
    std::uniform_real_distribution<double> turn(0.0, 6.283);
    std::uniform_int_distribution<std::int32_t> nudge(-2, 2);
    for (int i = 0; i < kObjectCount; ++i) {
      BinaryObject& o = current.objects[i];
      // The bound is turned into the show's units, for example 0.1 * 65535 = 6553.5. Rounding the
      // components and nudging them by up to 2 then lands on either side of it.
      const double speed = bounds[random() % 4] * scale;
      const double direction = turn(random);
      o.vx = static_cast<std::int32_t>(std::lround(speed * std::cos(direction))) + nudge(random);
      o.vy = static_cast<std::int32_t>(std::lround(speed * std::sin(direction))) + nudge(random);
      // 26214 65535ths is the walking bound itself, too near to tell from the integers.
      if (protocol == 2 && random() % 64 == 0) {
        // With the other component zero the speed is exactly 26214 / 65535, whatever the direction
        // drawn before.
        o.vx = random() % 2 == 0 ? 26214 : -26214;
        o.vy = 0;
      }
      const double twoDegrees = protocol == 1 ? 2.0 : 2287.6;
      previous.objects[i].bodyAngle = std::uniform_int_distribution<std::int32_t>(-100000, 100000)(random);
      // Aims at a turn of two degrees a cycle in either direction: for step 2 in protocol 2,
      // 2287.6 * 2 is cut to 4575, then nudged. Step 0 counts as one cycle, as in the derivation.
      o.bodyAngle = previous.objects[i].bodyAngle +
                    static_cast<std::int32_t>(twoDegrees * (step == 0 ? 1 : step)) * (random() % 2 == 0 ? 1 : -1) +
                    nudge(random);
      o.modeFlags = static_cast<std::uint16_t>(random() % 8 == 0 ? 0x0003 : 0x0001);
    }
    const std::int32_t holdoff = std::uniform_int_distribution<std::int32_t>(-2, 3)(random);
    if (ExpectSameAsFrames(previous, current, holdoff)) {
      ++told;
    } else {
      ++declined;
    }
    // Stops at the first bad round instead of repeating failures over thousands more.
    if (testing::Test::HasFailure()) break;
  }
  // Both outcomes have to occur; a function that declined every show would otherwise pass
  // unnoticed.
  EXPECT_GT(told, 0);
  EXPECT_GT(declined, 0);
}

}  // namespace
