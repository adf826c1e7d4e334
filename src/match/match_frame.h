#pragma once
// One stored cycle of a match: the header, the ball and the 22 players, and the event
// found when the frame entered the store. A plain value, zero-filled at creation and
// copied whole.

#include <cstddef>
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

// Bits of the server's mode word that the viewer tests.
inline constexpr std::int32_t kModeKick = 0x0002;
inline constexpr std::int32_t kModeCatch = 0x0010;
inline constexpr std::int32_t kModeClass4 = 0x1000;

struct ObjectState {
  double x;             // metres, server coordinates
  double y;
  double z;             // always 0
  double facing;        // display direction, set at append
  double bodyAngle;     // degrees, as received
  double bodyTurnRate;  // degrees per cycle, clamped to [-90, 90]
  double headFacing;    // display copy of headAngle
  double headAngle;     // degrees, protocol 2 only
  double headTurnRate;  // degrees per cycle
  double vx;            // metres per cycle
  double vy;
  double vz;            // always 0
  double speed;
  std::int16_t stamina;
  std::int16_t effort;
  std::int16_t recovery;
  std::int16_t viewWidth;
  std::int16_t viewQuality;
  std::int32_t modeFlags;    // 0: not in the match, not drawn
  std::int32_t motionClass;  // 0..5
};

struct MatchFrame {
  std::int32_t cycle;
  std::int32_t matchMode;
  std::int32_t scoreLeft;
  std::int32_t scoreRight;
  ObjectState objects[kObjectCount];
  std::int32_t eventKind;
  std::int32_t eventSide;
  std::int32_t eventPlayer;
  char eventText[64];
};

static_assert(offsetof(ObjectState, speed) == 96);
static_assert(offsetof(ObjectState, stamina) == 104);
static_assert(offsetof(ObjectState, viewQuality) == 112);
static_assert(offsetof(ObjectState, modeFlags) == 116);
static_assert(offsetof(ObjectState, motionClass) == 120);
static_assert(sizeof(ObjectState) == 128);
static_assert(offsetof(MatchFrame, objects) == 16);
static_assert(offsetof(MatchFrame, eventKind) == 16 + 23 * 128);
static_assert(offsetof(MatchFrame, eventText) == 2972);
static_assert(sizeof(MatchFrame) == 3040);
