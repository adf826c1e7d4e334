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
inline constexpr std::uint8_t kSceneExtrasVersion = 1;
inline constexpr int kBallFillVersion = 0;
inline constexpr int kBallFillPlayMode = 1;
inline constexpr int kBallFillHolder = 2;
inline constexpr int kPlayerFillMarks = 0;
inline constexpr std::uint8_t kPlayerMarkGoalkeeper = 0x01;
inline constexpr std::uint8_t kPlayerMarkYellowCard = 0x02;
inline constexpr std::uint8_t kPlayerMarkRedCard = 0x04;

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
