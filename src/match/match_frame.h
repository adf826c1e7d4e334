#pragma once
// One stored cycle of a match: the header, the ball and the 22 players, and the event
// found when the frame entered the store. A plain value, zero-filled at creation and
// copied whole.

#include <cstddef>
#include <cstdint>

#include "corvane/match_numbers.h"
#include "match/player_state.h"


// The server's play-mode table (0 to 51); its index is the mode number in matchMode.
inline constexpr int kPlayModeCount = 52;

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
