/*
 * Queues commentary reports with their time line position and has one worker thread pass them to
 * the speech library, which returns sentences through OnSentence. Open loads the library, creates
 * the time line and starts the worker; Finish queues the last job and waits for the thread. The
 * mutex covers only the queue and the stop flag, while the time line and entry points stay
 * unchanged as long as the worker runs.
 */
#include "commentary/timed_speech.h"

#include <cstdlib>

namespace {
// The same variable that CSpeechBridge::Load reads, so one setting names the file for both.
constexpr const char* kSpeechLibraryVariable = "CORVANE_SPEECH_LIBRARY";
}  // namespace

bool CTimedSpeech::Open(const char* path) {
  Close();
  const char* chosen = path != nullptr ? path : std::getenv(kSpeechLibraryVariable);
  if (!m_library.Open(LocateLibrary(kSpeechLibraryName, chosen))) return false;
  const auto create =
      reinterpret_cast<SpeechTimelineCreateFn>(m_library.Symbol("SpeechTimelineCreate"));
  m_matchInit = reinterpret_cast<SpeechTimelineMatchInitFn>(m_library.Symbol("SpeechTimelineMatchInit"));
  m_matchData = reinterpret_cast<SpeechTimelineMatchDataFn>(m_library.Symbol("SpeechTimelineMatchData"));
  m_finish = reinterpret_cast<SpeechTimelineFinishFn>(m_library.Symbol("SpeechTimelineFinish"));
  m_destroy = reinterpret_cast<SpeechTimelineDestroyFn>(m_library.Symbol("SpeechTimelineDestroy"));
  if (create != nullptr && m_matchInit != nullptr && m_matchData != nullptr &&
      m_finish != nullptr && m_destroy != nullptr)
    m_timeline = create(&CTimedSpeech::OnSentence, this, &m_sampleRate);
  // A time line with an unusable sample rate also ends here, and Close destroys it.
  if (m_timeline == nullptr || m_sampleRate <= 0) {
    Close();
    return false;
  }
  m_stop = false;
  m_worker = std::thread([this] { Run(); });
  return true;
}

void CTimedSpeech::StopWorker() {
  if (!m_worker.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_one();
  m_worker.join();
  // The worker has been joined, so the queue needs no lock here.
  m_jobs.clear();
}

void CTimedSpeech::Post(const Job& job) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.push_back(job);
  }
  m_wake.notify_one();
}

// Runs the jobs in order until a Finish job or a stop.
void CTimedSpeech::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      // The condition is tested under the lock before sleeping, so a job posted earlier is not
      // missed and a spurious wake-up goes back to waiting.
      m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
      if (m_stop) return;  // closing early: what waits is not said
      // The job is copied out and run after the lock is released, so Post does not wait for a
      // sentence to be synthesised.
      job = m_jobs.front();
      m_jobs.pop_front();
    }
    switch (job.kind) {
      case Job::Kind::MatchInit: m_matchInit(m_timeline); break;
      case Job::Kind::MatchData: m_matchData(m_timeline, &job.report, job.ms); break;
      case Job::Kind::Finish: m_finish(m_timeline, job.ms); return;
    }
  }
}

void CTimedSpeech::Close() {
  // The order matters: the worker may be inside the library, and m_destroy is library code, so the
  // thread ends first, then the time line, then the library.
  StopWorker();
  if (m_timeline != nullptr) m_destroy(m_timeline);
  m_timeline = nullptr;
  m_matchInit = nullptr;
  m_matchData = nullptr;
  m_finish = nullptr;
  m_destroy = nullptr;
  m_sampleRate = 0;
  m_library.Close();
}

void CTimedSpeech::MatchInit(const MatchStartRecord*) {
  if (m_timeline != nullptr) Post(Job{Job::Kind::MatchInit, {}, m_nowMs});
}

void CTimedSpeech::MatchData(const ActionReport* report) {
  // The report is copied into the job because the worker reads it after this call may have
  // returned; the time is also fixed now, so a later SetTime does not move it.
  if (m_timeline != nullptr && report != nullptr) Post(Job{Job::Kind::MatchData, *report, m_nowMs});
}

const std::vector<SpokenSentence>& CTimedSpeech::Finish(std::int64_t endMs) {
  if (m_timeline != nullptr && m_worker.joinable()) {
    Post(Job{Job::Kind::Finish, {}, endMs});
    // The Finish job ends Run after everything queued before it. A second call finds no joinable
    // worker and returns the same sentences.
    m_worker.join();
  }
  return m_sentences;
}

void CTimedSpeech::OnSentence(void* user, std::int64_t startMs, const std::int16_t* samples,
                              std::int32_t count) {
  auto* self = static_cast<CTimedSpeech*>(user);
  if (samples == nullptr || count <= 0) return;
  // No lock is needed for the list: the join in Finish comes before the caller reads it.
  self->m_sentences.push_back(SpokenSentence{startMs, std::vector<std::int16_t>(samples, samples + count)});
}
