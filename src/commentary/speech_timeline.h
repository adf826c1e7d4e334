#pragma once
// Later, optional entry points of the speech library for clips: commentary on a match's own
// time line instead of the sound device. A library without them still speaks live; the host
// then renders clips without commentary.

#include <cstdint>

#include "commentary/action_report.h"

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
