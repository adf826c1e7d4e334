#pragma once
// What the host and the view library share: the scene record the library draws from,
// rewritten in place on every playback tick, and the library's entry points. Its layout
// crosses into the library and is fixed to the byte (64-bit natural layout). The library is
// built against this header alone.

#include <cstddef>
#include <cstdint>

struct SceneObject {
  std::int32_t unum;  // 1..11 for players, 0 for the ball
  std::int32_t side;  // -1 left, +1 right, 0 for the ball
  float x;            // metres; y points the opposite way of the server's
  float y;
  float z;
  float bodyDir;
  float headDir;
  float speed;
  std::int32_t stamina;
  std::int32_t viewWidth;
  std::int32_t viewQuality;
  std::int32_t effort;
  std::int32_t recovery;
  std::int32_t motionClass;
  std::uint8_t present;
  std::uint8_t fill[3];
};

struct SceneRecord {
  SceneObject* entries;  // the record's own objects array
  std::int32_t cycle;
  std::int32_t scoreLeft;
  std::int32_t scoreRight;
  SceneObject objects[23];
};

static_assert(offsetof(SceneObject, x) == 8);
static_assert(offsetof(SceneObject, bodyDir) == 20);
static_assert(offsetof(SceneObject, speed) == 28);
static_assert(offsetof(SceneObject, stamina) == 32);
static_assert(offsetof(SceneObject, recovery) == 48);
static_assert(offsetof(SceneObject, motionClass) == 52);
static_assert(offsetof(SceneObject, present) == 56);
static_assert(sizeof(SceneObject) == 60);
static_assert(offsetof(SceneRecord, cycle) == 8);
static_assert(offsetof(SceneRecord, scoreLeft) == 12);
static_assert(offsetof(SceneRecord, scoreRight) == 16);
static_assert(offsetof(SceneRecord, objects) == 20);
static_assert(sizeof(SceneRecord) == 20 + 23 * 60);

// What the record carries beyond its named fields travels in the objects' fill bytes, which
// a host that knows nothing of them leaves 0; the library then falls back to what the named
// fields tell (goalkeeper by number 1, no play mode, no holder, no cards).
//   ball entry   fill[0]: kSceneExtrasVersion when the bytes below are filled, else 0
//                fill[1]: the server's play-mode number (0..255; 0 unknown)
//                fill[2]: the ball holder's object index (1..22; 0 none)
//   player entry fill[0]: kPlayerMark... bits
//   player entries 1 to 4, fill[1] and fill[2] (version 3, written whether or not the
//                player is present): the match's clock, two numbers of 32 bits, each
//                little-endian over the two bytes of two entries: entries 1 and 2 the cycle
//                that ends the first half, entries 3 and 4 a cycle's length in milliseconds
// Version 2 adds the selected player's mark, version 3 the clock; a library reads what its
// version knows and takes a host's older version for what it holds (a host of version 2
// plays halves of 3000 cycles of 100 ms).
inline constexpr std::uint8_t kSceneExtrasVersion = 3;
inline constexpr std::uint8_t kSceneExtrasMarksVersion = 2;
inline constexpr std::uint8_t kSceneExtrasClockVersion = 3;
inline constexpr int kBallFillVersion = 0;
inline constexpr int kBallFillPlayMode = 1;
inline constexpr int kBallFillHolder = 2;
inline constexpr int kPlayerFillMarks = 0;
inline constexpr int kPlayerFillClock = 1;  // fill[1] and fill[2]
inline constexpr int kClockHalfEntry = 1;   // entries 1 and 2
inline constexpr int kClockCycleMsEntry = 3;  // entries 3 and 4

static_assert(sizeof(SceneObject::fill) == 3 && kPlayerFillClock + 1 < 3);
static_assert(kClockHalfEntry + 1 < kClockCycleMsEntry && kClockCycleMsEntry + 1 <= 22);

// The clock's numbers as the record carries them, for the host to write and the library to
// read alike.
inline void PutSceneClockNumber(SceneRecord& scene, int entry, std::uint32_t value) {
  for (int byte = 0; byte < 4; ++byte) {
    scene.objects[entry + byte / 2].fill[kPlayerFillClock + byte % 2] =
        static_cast<std::uint8_t>(value >> (8 * byte));
  }
}
inline std::uint32_t SceneClockNumber(const SceneRecord& scene, int entry) {
  std::uint32_t value = 0;
  for (int byte = 0; byte < 4; ++byte) {
    value |= std::uint32_t{scene.objects[entry + byte / 2].fill[kPlayerFillClock + byte % 2]} << (8 * byte);
  }
  return value;
}
inline constexpr std::uint8_t kPlayerMarkGoalkeeper = 0x01;
inline constexpr std::uint8_t kPlayerMarkYellowCard = 0x02;
inline constexpr std::uint8_t kPlayerMarkRedCard = 0x04;
inline constexpr std::uint8_t kPlayerMarkSelected = 0x08;  // the player the user selected

// gcSetGame's team names are text: UTF-8, at most kGameTeamNameBytes bytes with the
// terminator. The host decodes the bytes a log or a server names a team with (valid UTF-8
// kept, any other byte as Latin-1, control characters written as \xNN), so that every view
// shows a name alike. The logo paths are file names as the file system holds them.
inline constexpr std::size_t kGameTeamNameBytes = 128;

// The view library's entry points.
extern "C" {
using GcInitFn = void* (*)();
using GcSetGameFn = void (*)(const char* leftTeam, const char* rightTeam, const char* leftLogo,
                             const char* rightLogo);
using GcCreatePlayFieldFn = void (*)();
using GcRenderSceneFn = void (*)(const SceneRecord* scene);
using GcAddMessageFn = void (*)(const char* text);
using GcSetCameraFn = void (*)(int camera);
using GcLocatingModeFn = void (*)(int on);
using GcGetLocationFn = void (*)(float* x, float* y);
}

// Later, optional entry points for pictures and clips. A library without them still draws;
// the host then offers neither Save Picture nor rendering.
extern "C" {
// From this call on the view's animations and banners run on the host's time (seconds,
// never going back), so that a picture depends on the match, not on how fast it was drawn.
using GcSetTimeFn = void (*)(double seconds);
// Draws the current scene at width x height pixels off screen and copies it to rgba (width *
// height * 4 bytes, 8-bit RGBA, top row first). A window on screen is drawn only at its own
// size; a hidden one takes the size asked for. 1 on success, 0 when nothing was drawn.
using GcCaptureFrameFn = int (*)(int width, int height, unsigned char* rgba);
}

inline constexpr int kMinCaptureSide = 16;
inline constexpr int kMaxCaptureSide = 8192;

// The analysis overlays, handed over whenever they change. Points are in the view's pitch
// coordinates (y the other way of the server's). The record is valid during the call only;
// the library keeps a copy. A library reads no further than the version it knows.
inline constexpr std::uint32_t kViewOverlaysVersion = 1;
inline constexpr int kOverlayPathPoints = 64;
inline constexpr int kOverlayTrailPoints = 51;
inline constexpr int kOverlayPassCount = 5;
// Bits of ViewOverlays::shown.
inline constexpr std::uint32_t kViewOverlayOffside = 0x01;
inline constexpr std::uint32_t kViewOverlayBallTrail = 0x02;
inline constexpr std::uint32_t kViewOverlaySelectedTrail = 0x04;
inline constexpr std::uint32_t kViewOverlayAllTrails = 0x08;
inline constexpr std::uint32_t kViewOverlayBallPath = 0x10;
inline constexpr std::uint32_t kViewOverlaySelectedCone = 0x20;
inline constexpr std::uint32_t kViewOverlayAllCones = 0x40;
inline constexpr std::uint32_t kViewOverlayPasses = 0x80;

struct ViewPoint {
  float x;
  float y;
};

struct ViewPass {
  ViewPoint from;
  ViewPoint to;
  std::int32_t side;       // -1 left, +1 right
  std::int32_t completed;  // 1: reached a teammate
};

struct ViewTrail {
  std::int32_t count;  // points used, oldest first
  ViewPoint points[kOverlayTrailPoints];
};

struct ViewOverlays {
  std::uint32_t version;  // kViewOverlaysVersion
  std::uint32_t shown;    // kViewOverlay... bits
  std::int32_t selected;  // object index 1..22 of the selected player; 0 none
  std::int32_t follow;    // 1: the camera follows the selected player
  float offsideLeft;      // x of the line of the team defending the left goal
  float offsideRight;     // and of the one defending the right goal
  std::int32_t pathCount;  // the ball's path ahead, from the ball on
  ViewPoint path[kOverlayPathPoints];
  ViewTrail trails[23];  // by object index: 0 the ball, 1..22 the players
  std::int32_t passCount;  // the last passes, oldest first
  ViewPass passes[kOverlayPassCount];
};

static_assert(sizeof(ViewPoint) == 8);
static_assert(sizeof(ViewPass) == 24);
static_assert(sizeof(ViewTrail) == 4 + kOverlayTrailPoints * 8);
static_assert(offsetof(ViewOverlays, offsideLeft) == 16);
static_assert(offsetof(ViewOverlays, pathCount) == 24);
static_assert(offsetof(ViewOverlays, trails) == 28 + kOverlayPathPoints * 8);
static_assert(offsetof(ViewOverlays, passCount) == 28 + kOverlayPathPoints * 8 + 23 * sizeof(ViewTrail));
static_assert(sizeof(ViewOverlays) == 32 + kOverlayPathPoints * 8 + 23 * sizeof(ViewTrail) + kOverlayPassCount * 24);

// Later, optional entry points for the analysis. A library without them shows no overlays
// and no selection by click; the host's 2D view still does.
extern "C" {
// Shows the overlays until the next call; null clears them.
using GcSetOverlaysFn = void (*)(const ViewOverlays* overlays);
// The player drawn under the window's pixel x, y (logical pixels, from the top left): his
// object index 1..22, or 0 for none.
using GcPickPlayerFn = int (*)(float x, float y);
}
