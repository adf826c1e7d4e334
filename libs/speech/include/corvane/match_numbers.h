#pragma once
// The numbers the speech library's report carries and the host's frames use: object
// addressing, the soccer server's play modes the viewer interprets, and the event kinds of
// a frame. Plain values; included by the host's match records and by the speech library.

#include <cstdint>

// Object addressing: index 0 is the ball, 1..11 the left team, 12..22 the right team.
inline constexpr int kObjectCount = 23;
inline constexpr int kPlayersPerTeam = 11;

constexpr int SideOfIndex(int index) { return index <= kPlayersPerTeam ? -1 : +1; }
constexpr int UniformOfIndex(int index) { return ((index - 1) % kPlayersPerTeam) + 1; }

// The soccer server's play-mode numbers that the viewer interprets.
enum MatchMode : std::int32_t {
  ModePlayOn = 3,
  ModeKickOffLeft = 4,
  ModeKickOffRight = 5,
  ModeKickInLeft = 6,
  ModeKickInRight = 7,
  ModeFreeKickLeft = 8,
  ModeFreeKickRight = 9,
  ModeCornerKickLeft = 10,
  ModeCornerKickRight = 11,
  ModeGoalKickLeft = 12,
  ModeGoalKickRight = 13,
  ModeGoalLeft = 14,
  ModeGoalRight = 15,
  ModeOffsideLeft = 17,
  ModeOffsideRight = 18,
};

enum EventKind : std::int32_t {
  EventNone = 0,
  EventFirstFrame = 1,
  EventStart = 2,
  EventGoal = 4,
  EventOffside = 5,
  EventKickIn = 6,
  EventKickOff = 7,
  EventFreeKick = 8,
  EventCornerKick = 9,
  EventGoalKick = 10,
  EventHalfTime = 12,
  EventBallKicked = 13,
  EventPossession = 14,  // written by the action analyzer only
};
