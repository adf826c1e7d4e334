/*
 * Checks how BlendFrames mixes two frames into a third: position and speed move linearly from the
 * lower frame to the higher one by the fraction, while cycle, mode, flags and similar fields come
 * from the frame passed first. Frame gives every object the same values, so a test can look at one
 * object or loop over them. The later tests take plain angles, a frame mixed with itself, and an
 * output that is also an input.
 */
#include "match/frame_blend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

MatchFrame Frame(int cycle, double x, double angle, int flags) {
  MatchFrame f{};
  f.cycle = cycle;
  f.matchMode = cycle % 7;
  f.eventKind = cycle;
  for (ObjectState& o : f.objects) {
    o.x = x;
    o.y = -x;
    o.speed = x / 10;
    o.bodyAngle = angle;
    o.modeFlags = flags;
    o.motionClass = flags % 6;
    o.stamina = static_cast<std::int16_t>(cycle);
  }
  return f;
}

struct BlendCase {
  // Picks the frame passed first; x is 10 + 10 * fraction either way, so 0.25 gives 12.5 even with
  // the high frame first.
  bool firstIsLow;
  float fraction;
  double x;
};

class FrameBlendTest : public testing::TestWithParam<BlendCase> {};

TEST_P(FrameBlendTest, BlendsFromTheLowerFrameAndKeepsTheFirstFramesOtherFields) {
  const BlendCase& c = GetParam();
  const MatchFrame low = Frame(4, 10.0, 170.0, 1);
  const MatchFrame high = Frame(5, 20.0, -170.0, 3);
  const MatchFrame& first = c.firstIsLow ? low : high;
  MatchFrame out{};
  BlendFrames(first, low, high, c.fraction, out);
  for (const ObjectState& o : out.objects) {
    EXPECT_DOUBLE_EQ(o.x, c.x);
    EXPECT_DOUBLE_EQ(o.y, -c.x);
    EXPECT_DOUBLE_EQ(o.speed, c.x / 10);
    EXPECT_EQ(o.modeFlags, first.objects[0].modeFlags);
    EXPECT_EQ(o.motionClass, first.objects[0].motionClass);
    EXPECT_EQ(o.stamina, first.objects[0].stamina);
  }
  EXPECT_EQ(out.cycle, first.cycle);
  EXPECT_EQ(out.matchMode, first.matchMode);
  EXPECT_EQ(out.eventKind, first.eventKind);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameBlendTest,
                         testing::Values(BlendCase{true, 0.5f, 15.0}, BlendCase{false, 0.5f, 15.0},
                                         BlendCase{true, 1.0f, 20.0}, BlendCase{false, 0.25f, 12.5},
                                         BlendCase{true, 0.0f, 10.0}));

TEST(FrameBlend, AnglesBlendAsPlainNumbers) {
  const MatchFrame low = Frame(4, 0.0, 170.0, 1);
  const MatchFrame high = Frame(5, 0.0, -170.0, 1);
  MatchFrame out{};
  BlendFrames(low, low, high, 0.5f, out);
  // Halfway from 170 to -170 is 0 here, not the 180 that the short way round would give.
  EXPECT_DOUBLE_EQ(out.objects[9].bodyAngle, 0.0);
}

TEST(FrameBlend, AFrameWithItselfIsThatFrameByteForByte) {
  MatchFrame frame = Frame(4, 10.0, 170.0, 1);
  frame.objects[3].x = std::numeric_limits<double>::infinity();  // mixing would make it NaN
  MatchFrame out{};
  BlendFrames(frame, frame, frame, 0.5f, out);
  EXPECT_EQ(std::memcmp(&out, &frame, sizeof frame), 0);
}

TEST(FrameBlend, TheResultMayReplaceOneOfItsFrames) {
  const MatchFrame low = Frame(4, 10.0, 0.0, 1);
  MatchFrame high = Frame(5, 20.0, 0.0, 3);
  // Frame high is input and output at once, so its values must be read before they are
  // overwritten.
  BlendFrames(low, low, high, 0.5f, high);
  EXPECT_DOUBLE_EQ(high.objects[7].x, 15.0);
  EXPECT_EQ(high.cycle, 4);
}

}  // namespace
