#pragma once
// The numbers the host and both libraries share: object addressing, the soccer server's
// play modes the viewer interprets, the event kinds of a frame (they travel in the speech
// library's report), the pitch's measures, the half-time cycle and pi. Plain values, no code.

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

// The soccer server's pitch in metres, for everything that draws or measures it to scale.
namespace server_pitch {
inline constexpr double kHalfLength = 52.5;
inline constexpr double kHalfWidth = 34.0;
inline constexpr double kCentreCircleRadius = 9.15;
inline constexpr double kPenaltyAreaLength = 16.5;
inline constexpr double kPenaltyAreaHalfWidth = 20.16;
inline constexpr double kGoalAreaLength = 5.5;
inline constexpr double kGoalAreaHalfWidth = 9.16;
inline constexpr double kPenaltySpotDistance = 11.0;
inline constexpr double kCornerArcRadius = 1.0;
inline constexpr double kGoalHalfWidth = 7.01;
inline constexpr double kGoalHeight = 2.44;
inline constexpr double kGoalDepth = 2.0;
}  // namespace server_pitch

// The cycle that ends the first half with the server's defaults (half_time 300 s of 100 ms
// cycles); a source that carries its parameters tells its own (corvane/match_clock.h).
inline constexpr std::int32_t kHalfTimeCycle = 3000;

// Pi as a float constant gives it; directions of stored frames are computed with this value,
// so that they come out as they always have, and the view draws with it.
inline constexpr float kPiFloat = 3.1415925f;
inline constexpr double kPi = static_cast<double>(kPiFloat);
