/*
 * Picks at most one announcement for a frame by comparing it with the frame before. DetectEvent
 * reduces both frames to the few values the tests need, lets FindEvent choose, and writes the
 * result into the current frame. The tests run in order of precedence, so an earlier match hides
 * later ones on the same frame.
 */
#include "match/event_detection.h"

#include <cstring>

namespace {

constexpr double kKickSpeedRise = 0.1;
constexpr double kKickStrengthFactor = static_cast<double>(10.0f);

struct Announcement {
  std::int32_t mode;
  EventKind kind;
  std::int32_t side;
  const char* text;
};

constexpr Announcement kAfterPlayOn[] = {
    {ModeKickOffLeft, EventKickOff, -1, "Red Team Kick Off"},
    {ModeKickOffRight, EventKickOff, +1, "Yellow Team Kick Off"},
    {ModeKickInLeft, EventKickIn, -1, "Red Team Kick In"},
    {ModeKickInRight, EventKickIn, +1, "Yellow Team Kick In"},
    {ModeFreeKickLeft, EventFreeKick, -1, "Red Team Free Kick"},
    {ModeFreeKickRight, EventFreeKick, +1, "Yellow Team Free Kick"},
    {ModeCornerKickLeft, EventCornerKick, -1, "Red Team Corner Kick"},
    {ModeCornerKickRight, EventCornerKick, +1, "Yellow Team Corner Kick"},
    {ModeGoalKickLeft, EventGoalKick, -1, "Red Team Goal Kick"},
    {ModeGoalKickRight, EventGoalKick, +1, "Yellow Team Goal Kick"},
    {ModeGoalLeft, EventGoal, -1, "Red Team GOAL"},
    {ModeGoalRight, EventGoal, +1, "Yellow Team GOAL "},
    {ModeOffsideLeft, EventOffside, -1, "Red Team Offside"},
    {ModeOffsideRight, EventOffside, +1, "Yellow Team Offside"},
};

}  // namespace

void CopyEventText(const char* text, char (&out)[sizeof MatchFrame::eventText]) {
  std::memset(out, 0, sizeof out);
  std::memcpy(out, text, strnlen(text, sizeof out - 1));
}

FoundEvent FindEvent(const EventMoment& previous, const EventMoment& current, bool& startAnnounced,
                     std::int32_t halfCycles) {
  // Tests the previous frame's mode, so the start falls on the frame after the first kick-off
  // frame.
  if (!startAnnounced &&
      (previous.matchMode == ModeKickOffLeft || previous.matchMode == ModeKickOffRight)) {
    startAnnounced = true;
    return {EventStart, 0, "Start"};
  }
  // Tests a crossing, not equality, so skipped cycles don't lose it: with halfCycles 3000, a step
  // from 2998 to 3001 still matches.
  if (current.cycle >= halfCycles && previous.cycle < halfCycles) {
    return {EventHalfTime, 0, "First Half Time Over"};
  }
  // A change between two stopped modes, such as goal to kick-off, finds no entry here and goes on
  // to the speed test.
  if (previous.matchMode == ModePlayOn) {
    for (const Announcement& a : kAfterPlayOn) {
      if (a.mode == current.matchMode) return {a.kind, a.side, a.text};
    }
  }
  const double rise = current.ballSpeed - previous.ballSpeed;
  if (rise > kKickSpeedRise) {
    // For a kick the side field carries its strength, cut to a whole number: a rise of 1.75 gives
    // 17.
    return {EventBallKicked, static_cast<std::int32_t>(rise * kKickStrengthFactor), ""};
  }
  return {EventNone, 0, ""};
}

void DetectEvent(const MatchFrame* previous, MatchFrame& current, bool& startAnnounced,
                 std::int32_t halfCycles) {
  std::memset(current.eventText, 0, sizeof current.eventText);
  if (previous == nullptr) {
    current.eventKind = EventFirstFrame;
    return;
  }
  const auto moment = [](const MatchFrame& frame) {
    // The ball's speed must already be derived in both frames.
    return EventMoment{frame.cycle, frame.matchMode, frame.objects[0].speed};
  };
  const FoundEvent found = FindEvent(moment(*previous), moment(current), startAnnounced, halfCycles);
  // Kind and side stay as the caller set them, so it must reset them first.
  if (found.kind == EventNone) return;
  current.eventKind = found.kind;
  current.eventSide = found.side;
  CopyEventText(found.text, current.eventText);
}
