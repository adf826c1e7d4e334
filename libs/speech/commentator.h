#pragma once
// The speech library's working object: composes sentences from reports on the caller's
// thread, which never waits, and speaks them one at a time on a worker thread of its own.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "audio_sink.h"
#include "corvane/speech_contract.h"
#include "sentence_composer.h"
#include "utterance_queue.h"

struct CommentatorSettings {
  std::string wavPath;         // write the audio here instead of the sound device
  std::string transcriptPath;  // write every sentence here as it is composed
  // Reads CORVANE_SPEECH_WAV and CORVANE_SPEECH_TEXT.
  static CommentatorSettings FromEnvironment();
};

class CCommentator {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds
  using SinkFactory = std::function<std::unique_ptr<IAudioSink>()>;

  // sinkFactory runs on the worker; by default a WAV file when the settings name one,
  // else the sound device.
  explicit CCommentator(CommentatorSettings settings, Clock clock = {},
                        SinkFactory sinkFactory = {});
  ~CCommentator();
  CCommentator(const CCommentator&) = delete;
  CCommentator& operator=(const CCommentator&) = delete;

  void MatchInit();
  void MatchData(const ActionReport& report);

  // Utterances handed to the sound device or file so far.
  std::uint64_t SpokenCount() const { return m_spoken.load(); }

 private:
  void Run();
  std::int64_t Now() const;

  CommentatorSettings m_settings;
  Clock m_clock;
  SinkFactory m_sinkFactory;
  CSentenceComposer m_composer;
  std::FILE* m_transcript = nullptr;

  std::mutex m_mutex;  // guards the queue, the newest cycle and what is being said
  std::condition_variable m_wake;
  CUtteranceQueue m_queue;
  std::int32_t m_newestCycle = 0;
  bool m_speaking = false;
  Priority m_speakingPriority = Priority::Play;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_cut{false};  // ends the sentence being said: stopping, or a goal
  std::atomic<std::uint64_t> m_spoken{0};
  std::thread m_worker;
};
