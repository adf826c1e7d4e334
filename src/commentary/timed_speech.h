#pragma once
// The presentation's commentary laid on a clip's time line: the speech library's time line
// entry points take the reports at the time the caller sets, and the spoken sentences are
// kept with their start times for the clip's sound track. Without the library or its time
// line entry points nothing is spoken and no sentence is kept.
// Synthesis takes time: the library is called on a worker thread of this object, in the
// order the reports came, so that the caller's drawing does not wait for the voice.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "commentary/speech_bridge.h"
#include "corvane/speech_contract.h"
#include "platform/shared_library.h"

struct SpokenSentence {
  std::int64_t startMs;
  std::vector<std::int16_t> samples;  // mono 16-bit at SampleRate()
};

class CTimedSpeech final : public CSpeechBridge {
 public:
  CTimedSpeech() = default;
  ~CTimedSpeech() override { Close(); }

  // Loads the library (beside the executable unless path names another file) and starts a
  // time line. False when there is no library, no time line entry point or no voice.
  bool Open(const char* path = nullptr);
  void Close();
  bool IsOpen() const { return m_timeline != nullptr; }
  int SampleRate() const { return m_sampleRate; }

  // The time line position the next reports arrive at.
  void SetTime(std::int64_t ms) { m_nowMs = ms; }
  void MatchInit(const MatchStartRecord* record) override;
  void MatchData(const ActionReport* report) override;
  // Speaks what is due up to endMs and waits for the worker; the sentences spoken, in time
  // order.
  const std::vector<SpokenSentence>& Finish(std::int64_t endMs);

 private:
  struct Job {
    enum class Kind { MatchInit, MatchData, Finish } kind;
    ActionReport report;
    std::int64_t ms;
  };

  static void OnSentence(void* user, std::int64_t startMs, const std::int16_t* samples,
                         std::int32_t count);
  void Post(const Job& job);
  void Run();
  void StopWorker();

  CSharedLibrary m_library;
  SpeechTimelineMatchInitFn m_matchInit = nullptr;
  SpeechTimelineMatchDataFn m_matchData = nullptr;
  SpeechTimelineFinishFn m_finish = nullptr;
  SpeechTimelineDestroyFn m_destroy = nullptr;
  void* m_timeline = nullptr;
  std::int32_t m_sampleRate = 0;
  std::int64_t m_nowMs = 0;
  std::vector<SpokenSentence> m_sentences;  // the worker's until Finish returns

  std::mutex m_mutex;  // guards the jobs and the stop flag
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  bool m_stop = false;
  std::thread m_worker;
};
