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

void SetText(MatchFrame& frame, const char* text) {
  std::memset(frame.eventText, 0, sizeof frame.eventText);
  std::memcpy(frame.eventText, text, strnlen(text, sizeof frame.eventText - 1));
}

}  // namespace

void DetectEvent(const MatchFrame* previous, MatchFrame& current, bool& startAnnounced,
                 std::int32_t halfCycles) {
  std::memset(current.eventText, 0, sizeof current.eventText);
  if (previous == nullptr) {
    current.eventKind = EventFirstFrame;
    return;
  }
  if (!startAnnounced &&
      (previous->matchMode == ModeKickOffLeft || previous->matchMode == ModeKickOffRight)) {
    current.eventKind = EventStart;
    SetText(current, "Start");
    startAnnounced = true;
    return;
  }
  if (current.cycle >= halfCycles && previous->cycle < halfCycles) {
    current.eventKind = EventHalfTime;
    SetText(current, "First Half Time Over");
    return;
  }
  if (previous->matchMode == ModePlayOn) {
    for (const Announcement& a : kAfterPlayOn) {
      if (a.mode == current.matchMode) {
        current.eventKind = a.kind;
        current.eventSide = a.side;
        SetText(current, a.text);
        return;
      }
    }
  }
  const double rise = current.objects[0].speed - previous->objects[0].speed;
  if (rise > kKickSpeedRise) {
    current.eventKind = EventBallKicked;
    current.eventSide = static_cast<std::int32_t>(rise * kKickStrengthFactor);
  }
}
