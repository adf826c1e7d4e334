// The speech library's entry points for commentary on a match's time line (see
// corvane/speech_contract.h). Each time line is used by one thread at a time.

#include <memory>

#include "corvane/speech_contract.h"
#include "timed_commentator.h"

// C linkage keeps the names unmangled, and default visibility exports them even when the library
// is built with hidden symbols.
#define SPEECH_EXPORT extern "C" __attribute__((visibility("default")))

// Returns null, leaving *sampleRate untouched, when there is no callback or Open fails. Otherwise
// the caller owns the result and must pass it to SpeechTimelineDestroy. The user pointer is kept
// for later callbacks, so it must stay usable as long as sentences can arrive.
SPEECH_EXPORT void* SpeechTimelineCreate(SpeechSentenceFn sentence, void* user,
                                         std::int32_t* sampleRate) {
  if (sentence == nullptr) return nullptr;
  auto timeline = std::make_unique<CTimedCommentator>(
      CommentatorSettings::FromEnvironment(),
      [sentence, user](std::int64_t startMs, const std::vector<std::int16_t>& samples) {
        sentence(user, startMs, samples.data(), static_cast<std::int32_t>(samples.size()));
      });
  if (!timeline->Open()) return nullptr;
  if (sampleRate != nullptr) *sampleRate = timeline->SampleRate();
  // The first match is already started here; SpeechTimelineMatchInit is needed only for a further
  // one.
  timeline->MatchInit();
  return timeline.release();
}

SPEECH_EXPORT void SpeechTimelineMatchInit(void* timeline) {
  if (timeline != nullptr) static_cast<CTimedCommentator*>(timeline)->MatchInit();
}

SPEECH_EXPORT void SpeechTimelineMatchData(void* timeline, const ActionReport* report,
                                           std::int64_t nowMs) {
  if (timeline != nullptr && report != nullptr)
    static_cast<CTimedCommentator*>(timeline)->MatchData(*report, nowMs);
}

// Does not free the time line.
SPEECH_EXPORT void SpeechTimelineFinish(void* timeline, std::int64_t endMs) {
  if (timeline != nullptr) static_cast<CTimedCommentator*>(timeline)->Finish(endMs);
}

SPEECH_EXPORT void SpeechTimelineDestroy(void* timeline) {
  // The cast back to the real type is what lets delete run the destructor; null is allowed.
  delete static_cast<CTimedCommentator*>(timeline);
}
