#pragma once
// What the host and the speech library share: the records handed to it (little-endian,
// fixed layouts) and its entry points. The library is built against this header alone.

#include <cstddef>
#include <cstdint>

#include "corvane/match_numbers.h"

enum ActionKind : std::int32_t {
  ActionNone = 0,
  ActionDribble = 1,
  ActionPass = 2,
  ActionShoot = 3,
  ActionCatch = 4,
};

inline constexpr std::size_t kReportedStatsBytes = 795;

struct ActionReport {
  std::int32_t cycle;
  std::int32_t scoreLeft;
  std::int32_t scoreRight;
  std::int32_t matchMode;
  std::uint8_t stats[kReportedStatsBytes];  // first bytes of the statistics table
  std::uint8_t untouched[189];              // never written by the analyzer
  // The frame's own event, which eventKind below hides when the holder changed in the frame.
  // These bytes were spare: a host that knows nothing of them leaves them 0, and the library
  // then works the event out from the reports' modes and cycles as it always did.
  std::uint8_t frameEventVersion;  // kFrameEventVersion when the three below are filled, else 0
  std::uint8_t frameEventFill[3];  // 0
  std::int32_t frameEventKind;
  std::int32_t frameEventSide;
  std::int32_t frameEventPlayer;
  std::int32_t unum;    // uniform number of the holder who acted
  std::int32_t side;    // -1 left, +1 right
  std::int32_t action;  // ActionKind recognised in this frame, 0 if none
  std::int32_t param1;
  std::int32_t param2;
  float dx;
  float dy;
  std::int32_t eventKind;
  std::int32_t eventSide;
  std::int32_t eventPlayer;
};

static_assert(offsetof(ActionReport, stats) == 16);
static_assert(offsetof(ActionReport, untouched) == 811);
static_assert(offsetof(ActionReport, frameEventVersion) == 1000);
static_assert(offsetof(ActionReport, frameEventFill) == 1001);
static_assert(offsetof(ActionReport, frameEventKind) == 1004);
static_assert(offsetof(ActionReport, frameEventSide) == 1008);
static_assert(offsetof(ActionReport, frameEventPlayer) == 1012);
static_assert(offsetof(ActionReport, unum) == 1016);
static_assert(offsetof(ActionReport, side) == 1020);
static_assert(offsetof(ActionReport, action) == 1024);
static_assert(offsetof(ActionReport, param1) == 1028);
static_assert(offsetof(ActionReport, param2) == 1032);
static_assert(offsetof(ActionReport, dx) == 1036);
static_assert(offsetof(ActionReport, dy) == 1040);
static_assert(offsetof(ActionReport, eventKind) == 1044);
static_assert(offsetof(ActionReport, eventSide) == 1048);
static_assert(offsetof(ActionReport, eventPlayer) == 1052);
static_assert(sizeof(ActionReport) == 1056);

inline constexpr std::uint8_t kFrameEventVersion = 1;

// The frame's own event kind, side and player when the report carries them.
inline bool HasFrameEvent(const ActionReport& report) {
  return report.frameEventVersion >= kFrameEventVersion;
}

// Handed to MatchInit at every match start.
struct MatchStartRecord {
  std::int32_t first;   // 1234
  std::int32_t second;  // 5678
};
static_assert(sizeof(MatchStartRecord) == 8);

// The speech library's entry points.
extern "C" {
using MatchInitFn = void (*)(const MatchStartRecord*);
using MatchDataFn = void (*)(const ActionReport*);
using CreateSoundFn = void (*)();
using DestroySoundFn = void (*)();
}

// Later, optional entry points for clips: commentary on a match's own time line instead of
// the sound device. A library without them still speaks live; the host then renders clips
// without commentary.
extern "C" {
// One spoken sentence: mono 16-bit samples at the time line's rate, starting startMs into it.
// The samples are valid during the call only.
using SpeechSentenceFn = void (*)(void* user, std::int64_t startMs, const std::int16_t* samples,
                                  std::int32_t count);
// A new time line whose sentences go to sentence(user, ...); its sample rate goes to
// *sampleRate. Null when no voice can be used.
using SpeechTimelineCreateFn = void* (*)(SpeechSentenceFn sentence, void* user,
                                         std::int32_t* sampleRate);
using SpeechTimelineMatchInitFn = void (*)(void* timeline);
// A report arriving nowMs into the time line; times never go back.
using SpeechTimelineMatchDataFn = void (*)(void* timeline, const ActionReport* report,
                                           std::int64_t nowMs);
// Speaks what is due up to endMs and hands over the last sentence.
using SpeechTimelineFinishFn = void (*)(void* timeline, std::int64_t endMs);
using SpeechTimelineDestroyFn = void (*)(void* timeline);
}
