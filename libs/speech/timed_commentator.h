#pragma once
// Commentary laid on a match's own time line, for clips: the sentences the live commentator
// composes, queued and dropped by the same rules, synthesised one at a time and each placed
// at the match time the speaker starts it (when its report arrives, or when the sentence
// before it ends). Synchronous, no thread, no device: the caller hands in the time.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "corvane/speech_contract.h"
#include "commentator.h"
#include "sentence_composer.h"
#include "synthesizer.h"
#include "utterance_queue.h"

class CTimedCommentator {
 public:
  // One finished sentence: its start on the time line and its mono 16-bit samples.
  using SentenceSink = std::function<void(std::int64_t startMs, const std::vector<std::int16_t>&)>;

  // The transcript of the settings, when named, lists every sentence as it is spoken.
  CTimedCommentator(const CommentatorSettings& settings, SentenceSink sink);
  ~CTimedCommentator();
  CTimedCommentator(const CTimedCommentator&) = delete;
  CTimedCommentator& operator=(const CTimedCommentator&) = delete;

  // False when no voice can be used; nothing is spoken then.
  bool Open();
  int SampleRate() const { return m_synthesizer.SampleRate(); }

  void MatchInit();
  // A report arriving at nowMs; times never go back.
  void MatchData(const ActionReport& report, std::int64_t nowMs);
  // Speaks what is due up to endMs and hands over the sentence still being said.
  void Finish(std::int64_t endMs);

 private:
  struct Speaking {
    std::int64_t startMs;
    std::int64_t endMs;
    Priority priority;
    std::vector<std::int16_t> samples;
  };

  void SpeakUntil(std::int64_t nowMs);
  void HandOver(std::int64_t endMs);

  SentenceSink m_sink;
  CSentenceComposer m_composer;
  CUtteranceQueue m_queue;
  CSynthesizer m_synthesizer;
  std::FILE* m_transcript = nullptr;
  std::optional<Speaking> m_speaking;
  std::int64_t m_freeAtMs = 0;   // when the speaker last fell silent
  std::int64_t m_queuedAtMs = 0;  // when the latest sentence was queued
  std::int32_t m_newestCycle = 0;
};
