/*
 * Checks what DetectEvent writes into a frame when it is set against the frame before: a kind, a
 * side and a text. The parameterized test builds both frames from a row of numbers, runs the
 * detector once and compares. Two more tests vary what those rows hold fixed, the cycle that ends
 * the half and the presence of a previous frame.
 */
#include "match/event_detection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// In side, -1 stands for red, 1 for yellow and 0 for neither, but with EventBallKicked the field
// carries the strength: speeds 0.25 and 1.5 give (1.5 - 0.25) * 10 = 12.5, kept as 12.
struct EventCase {
  int previousMode;
  int previousCycle;
  double previousBallSpeed;
  int mode;
  int cycle;
  double ballSpeed;
  bool startAnnounced;
  int kind;
  int side;
  const char* text;
};

class EventDetectionTest : public testing::TestWithParam<EventCase> {};

TEST_P(EventDetectionTest, AnnouncesTheFrame) {
  const EventCase& c = GetParam();
  MatchFrame previous{};
  previous.matchMode = c.previousMode;
  previous.cycle = c.previousCycle;
  previous.objects[0].speed = c.previousBallSpeed;
  MatchFrame current{};
  current.matchMode = c.mode;
  current.cycle = c.cycle;
  current.objects[0].speed = c.ballSpeed;
  bool started = c.startAnnounced;
  DetectEvent(&previous, current, started, kHalfTimeCycle);
  EXPECT_EQ(current.eventKind, c.kind);
  EXPECT_EQ(current.eventSide, c.side);
  EXPECT_EQ(std::string(current.eventText), c.text);
  // The flag may turn true only together with EventStart and is not reset once true, so a later
  // kick-off does not announce the start again.
  EXPECT_EQ(started, c.startAnnounced || c.kind == EventStart);
}

// Modes 4 to 15 pair up, even for red and odd for yellow; 16 announces nothing, and 17 and 18 are
// red and yellow again. In the half time rows, modes 14 and 5 would otherwise mean a goal and a
// kick-off, so the end of the half goes first.
INSTANTIATE_TEST_SUITE_P(
    Rules, EventDetectionTest,
    testing::Values(
        // "Start" lands on the frame after the first kick-off, whatever its own mode.
        EventCase{4, 1, 0, 3, 2, 0, false, EventStart, 0, "Start"},
        EventCase{5, 1, 0, 5, 1, 0, false, EventStart, 0, "Start"},
        EventCase{4, 1, 0, 3, 2, 0, true, EventNone, 0, ""},
        EventCase{3, 2999, 0, 14, 3000, 0, true, EventHalfTime, 0, "First Half Time Over"},
        EventCase{3, 2999, 0, 5, 3001, 0, true, EventHalfTime, 0, "First Half Time Over"},
        EventCase{3, 10, 0, 4, 11, 0, true, EventKickOff, -1, "Red Team Kick Off"},
        EventCase{3, 10, 0, 5, 11, 0, true, EventKickOff, 1, "Yellow Team Kick Off"},
        EventCase{3, 10, 0, 6, 11, 0, true, EventKickIn, -1, "Red Team Kick In"},
        EventCase{3, 10, 0, 7, 11, 0, true, EventKickIn, 1, "Yellow Team Kick In"},
        EventCase{3, 10, 0, 8, 11, 0, true, EventFreeKick, -1, "Red Team Free Kick"},
        EventCase{3, 10, 0, 9, 11, 0, true, EventFreeKick, 1, "Yellow Team Free Kick"},
        EventCase{3, 10, 0, 10, 11, 0, true, EventCornerKick, -1, "Red Team Corner Kick"},
        EventCase{3, 10, 0, 11, 11, 0, true, EventCornerKick, 1, "Yellow Team Corner Kick"},
        EventCase{3, 10, 0, 12, 11, 0, true, EventGoalKick, -1, "Red Team Goal Kick"},
        EventCase{3, 10, 0, 13, 11, 0, true, EventGoalKick, 1, "Yellow Team Goal Kick"},
        EventCase{3, 10, 0, 14, 11, 0, true, EventGoal, -1, "Red Team GOAL"},
        EventCase{3, 10, 0, 15, 11, 0, true, EventGoal, 1, "Yellow Team GOAL "},
        EventCase{3, 10, 0, 17, 11, 0, true, EventOffside, -1, "Red Team Offside"},
        EventCase{3, 10, 0, 18, 11, 0, true, EventOffside, 1, "Yellow Team Offside"},
        EventCase{3, 10, 0, 16, 11, 0, true, EventNone, 0, ""},
        EventCase{3, 10, 0, 25, 11, 0, true, EventNone, 0, ""},
        // A set play that is not preceded by play on announces nothing.
        EventCase{6, 10, 0, 10, 11, 0, true, EventNone, 0, ""},
        // A hard kick: the rise in ball speed, times ten, is the strength.
        EventCase{3, 10, 0.25, 3, 11, 1.5, true, EventBallKicked, 12, ""},
        EventCase{3, 10, 0.25, 3, 11, 0.35, true, EventNone, 0, ""},
        EventCase{3, 10, 1.5, 3, 11, 0.25, true, EventNone, 0, ""},
        // An announcement wins over a kick in the same frame.
        EventCase{3, 10, 0.0, 14, 11, 2.0, true, EventGoal, -1, "Red Team GOAL"}));

// The first half ends where the source's parameters end it, not at the defaults' cycle.
TEST(EventDetection, TheHalfEndsAtTheCycleGiven) {
  // The end is a crossing: the previous cycle lies below halfCycles, the current one at it or
  // beyond. From 999 to 1001 counts; from 1000 to 1001 does not.
  const struct {
    const char* name;
    std::int32_t halfCycles;
    int previousCycle;
    int cycle;
    bool halfTime;
  } rows[] = {
      {"halves of 1000, onto their last cycle", 1000, 999, 1000, true},
      {"halves of 1000, past their last cycle", 1000, 999, 1001, true},
      {"halves of 1000, after it", 1000, 1000, 1001, false},
      {"halves of 1000, the end of the second", 1000, 1999, 2000, false},
      {"halves of 1000, at the defaults' cycle", 1000, 2999, 3000, false},
      {"the defaults", kHalfTimeCycle, 2999, 3000, true},
  };
  for (const auto& row : rows) {
    MatchFrame previous{};
    previous.matchMode = ModePlayOn;
    previous.cycle = row.previousCycle;
    MatchFrame current = previous;
    current.cycle = row.cycle;
    bool started = true;
    DetectEvent(&previous, current, started, row.halfCycles);
    EXPECT_EQ(current.eventKind == EventHalfTime, row.halfTime) << row.name;
  }
}

// Mode 4 is a kick-off, yet with no previous frame the kind is EventFirstFrame. Old text must be
// emptied, and the flag stays false so that the next frame can still announce the start.
TEST(EventDetection, FirstFrameOfASequence) {
  MatchFrame first{};
  first.matchMode = 4;
  std::snprintf(first.eventText, sizeof first.eventText, "stale");
  bool started = false;
  DetectEvent(nullptr, first, started, kHalfTimeCycle);
  EXPECT_EQ(first.eventKind, EventFirstFrame);
  EXPECT_STREQ(first.eventText, "");
  EXPECT_FALSE(started);
}

}  // namespace
