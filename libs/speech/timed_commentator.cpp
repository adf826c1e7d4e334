#include "timed_commentator.h"

#include <algorithm>
#include <atomic>

CTimedCommentator::CTimedCommentator(const CommentatorSettings& settings, SentenceSink sink)
    : m_sink(std::move(sink)) {
  if (!settings.transcriptPath.empty())
    m_transcript = std::fopen(settings.transcriptPath.c_str(), "w");
}

CTimedCommentator::~CTimedCommentator() {
  if (m_transcript != nullptr) std::fclose(m_transcript);
}

bool CTimedCommentator::Open() { return m_synthesizer.Open(); }

void CTimedCommentator::MatchInit() {
  m_composer.Start();
  m_queue.Clear();
  m_newestCycle = 0;
}

void CTimedCommentator::MatchData(const ActionReport& report, std::int64_t nowMs) {
  SpeakUntil(nowMs);
  const std::vector<Utterance> sentences = m_composer.Compose(report);
  m_newestCycle = report.cycle;
  for (const Utterance& u : sentences) {
    // A goal cuts short whatever less important sentence is being said, as live.
    if (u.priority == Priority::Goal && m_speaking && m_speaking->priority < Priority::Goal)
      HandOver(nowMs);
    Utterance queued = u;
    queued.queuedAtMs = nowMs;
    m_queue.Push(std::move(queued));
  }
  if (!sentences.empty()) m_queuedAtMs = nowMs;
  SpeakUntil(nowMs);
}

void CTimedCommentator::Finish(std::int64_t endMs) {
  SpeakUntil(endMs);
  if (m_speaking) HandOver(m_speaking->endMs);
}

// The speaker takes the next sentence when it falls silent, or when a sentence arrives
// while it is silent; every sentence waiting then was queued before that moment.
void CTimedCommentator::SpeakUntil(std::int64_t nowMs) {
  static const std::atomic<bool> kNeverStop{false};
  for (;;) {
    if (m_speaking) {
      if (m_speaking->endMs > nowMs) return;
      HandOver(m_speaking->endMs);
    }
    if (m_queue.Size() == 0 || m_synthesizer.SampleRate() <= 0) return;
    const std::int64_t startMs = std::max(m_freeAtMs, m_queuedAtMs);
    std::optional<Utterance> next = m_queue.Pop(startMs, m_newestCycle);
    if (!next) return;
    std::vector<std::int16_t> samples = m_synthesizer.Speak(next->text, kNeverStop);
    if (samples.empty()) continue;
    const auto lengthMs =
        static_cast<std::int64_t>(samples.size() * 1000 / static_cast<std::size_t>(SampleRate()));
    if (m_transcript != nullptr) {
      std::fprintf(m_transcript, "cycle %d at %lld ms: %s\n", next->cycle,
                   static_cast<long long>(startMs), next->text.c_str());
      std::fflush(m_transcript);
    }
    m_speaking = Speaking{startMs, startMs + lengthMs, next->priority, std::move(samples)};
  }
}

// The sentence being said ends at endMs (its own end, or earlier when it is cut short).
void CTimedCommentator::HandOver(std::int64_t endMs) {
  Speaking& s = *m_speaking;
  const std::int64_t keptMs = std::max<std::int64_t>(0, endMs - s.startMs);
  const auto kept = static_cast<std::size_t>(keptMs * SampleRate() / 1000);
  if (kept < s.samples.size()) s.samples.resize(kept);
  if (!s.samples.empty()) m_sink(s.startMs, s.samples);
  m_freeAtMs = std::min(endMs, s.endMs);
  m_speaking.reset();
}
