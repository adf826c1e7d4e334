/*
 * Turns match reports into speech across two threads. The caller's thread composes the sentences,
 * writes them to the optional transcript and queues them; the worker opens the voice and the sink,
 * then takes one queued sentence at a time, synthesizes it and plays it. Both share the queue, the
 * newest cycle and the speaking state under one mutex, which the worker releases while it
 * synthesizes and plays, so reports are not held up by speech. A goal or the destructor interrupts
 * a sentence through the atomic cut flag.
 */
#include "commentator.h"

#include <chrono>
#include <cstdlib>

#include "alsa_sink.h"
#include "synthesizer.h"
#include "wav_file_sink.h"

CommentatorSettings CommentatorSettings::FromEnvironment() {
  CommentatorSettings settings;
  if (const char* wav = std::getenv("CORVANE_SPEECH_WAV")) settings.wavPath = wav;
  if (const char* text = std::getenv("CORVANE_SPEECH_TEXT")) settings.transcriptPath = text;
  return settings;
}

CCommentator::CCommentator(CommentatorSettings settings, Clock clock, SinkFactory sinkFactory)
    : m_settings(std::move(settings)), m_clock(std::move(clock)),
      m_sinkFactory(std::move(sinkFactory)) {
  if (!m_sinkFactory) {
    const std::string wav = m_settings.wavPath;
    m_sinkFactory = [wav]() -> std::unique_ptr<IAudioSink> {
      if (!wav.empty()) return std::make_unique<CWavFileSink>(wav);
      return std::make_unique<CAlsaSink>();
    };
  }
  // A transcript that cannot be opened leaves the pointer null, and MatchData then skips it.
  if (!m_settings.transcriptPath.empty())
    m_transcript = std::fopen(m_settings.transcriptPath.c_str(), "w");
  // Started last because Run uses the sink factory chosen above.
  m_worker = std::thread([this] { Run(); });
}

CCommentator::~CCommentator() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    m_cut = true;
  }
  m_wake.notify_all();
  m_worker.join();
  if (m_transcript != nullptr) std::fclose(m_transcript);
}

// Both threads call this, the caller without holding the mutex, so a clock passed in must allow
// concurrent calls.
std::int64_t CCommentator::Now() const {
  if (m_clock) return m_clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void CCommentator::MatchInit() {
  m_composer.Start();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_queue.Clear();
  m_newestCycle = 0;
}

void CCommentator::MatchData(const ActionReport& report) {
  const std::vector<Utterance> sentences = m_composer.Compose(report);
  if (m_transcript != nullptr && !sentences.empty()) {
    for (const Utterance& u : sentences) std::fprintf(m_transcript, "cycle %d: %s\n", u.cycle, u.text.c_str());
    std::fflush(m_transcript);
  }
  const std::int64_t now = Now();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_newestCycle = report.cycle;
    for (const Utterance& u : sentences) {
      // A goal cuts short whatever less important sentence is being said.
      if (u.priority == Priority::Goal && m_speaking && m_speakingPriority < Priority::Goal)
        m_cut = true;
      Utterance queued = u;
      queued.queuedAtMs = now;
      m_queue.Push(std::move(queued));
    }
  }
  if (!sentences.empty()) m_wake.notify_one();
}

void CCommentator::Run() {
  CSynthesizer synthesizer;
  const bool voice = synthesizer.Open();
  std::unique_ptr<IAudioSink> sink = m_sinkFactory();
  const bool audible = voice && sink != nullptr && sink->Open(synthesizer.SampleRate());
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stop) {
    m_wake.wait(lock, [this] { return m_stop || m_queue.Size() > 0; });
    if (m_stop) break;
    std::optional<Utterance> next = m_queue.Pop(Now(), m_newestCycle);
    // Without a voice or sink the sentence is still popped, so the queue drains.
    if (!next || !audible) continue;
    m_speaking = true;
    m_speakingPriority = next->priority;
    // Cleared under the same lock that saw m_stop false, so a cut set by the destructor cannot be
    // lost here.
    m_cut = false;
    lock.unlock();
    const std::vector<std::int16_t> samples = synthesizer.Speak(next->text, m_cut);
    // A cut during synthesis can leave partial samples; they are neither counted nor played.
    if (!samples.empty() && !m_cut) {
      ++m_spoken;
      sink->Play(samples.data(), samples.size(), m_cut);
    }
    lock.lock();
    m_speaking = false;
  }
}
