/*
 * Runs one thread per object and tells others of its end. Start gives the thread a shared
 * reference to the object, Finish publishes Run's result under m_doneMutex, and Stop waits for
 * that signal, then either joins the thread or closes the gate and detaches it.
 */
#include "sources/worker_thread.h"

#include <system_error>

CWorkerThread::CWorkerThread(std::chrono::milliseconds stopWait) : m_stopWait(stopWait) {}

CWorkerThread::~CWorkerThread() {
  // The last owner may be the thread itself when it was left behind by Stop.
  if (m_thread.joinable()) {
    if (m_thread.get_id() == std::this_thread::get_id()) {
      m_thread.detach();
    } else {
      m_stopRequested = true;
      m_thread.join();
    }
  }
}

bool CWorkerThread::Start(std::string argument) {
  std::shared_ptr<CWorkerThread> self;
  {
    std::lock_guard<std::mutex> lock(m_doneMutex);
    if (m_started) return false;
    // Empty when no shared_ptr owns the object; m_started is still false then, so a later Start
    // can succeed.
    self = weak_from_this().lock();
    if (!self) return false;
    m_started = true;
  }
  try {
    m_thread = std::thread([self, argument = std::move(argument)]() mutable {
      const bool result = self->Run(argument);
      self->Finish(result);
    });
  } catch (const std::system_error&) {
    // m_started is already set, so without this IsFinished would stay false for a thread that
    // never ran.
    Finish(false);
    return false;
  }
  return true;
}

void CWorkerThread::Finish(bool result) {
  std::lock_guard<std::mutex> lock(m_doneMutex);
  m_result = result;
  m_finished = true;
  m_done.notify_all();
}

bool CWorkerThread::Stop() {
  m_stopRequested = true;
  if (!m_thread.joinable()) return true;
  WakeForStop();
  bool ended;
  {
    std::unique_lock<std::mutex> lock(m_doneMutex);
    ended = m_done.wait_for(lock, m_stopWait, [this] { return m_finished.load(); });
  }
  if (ended) {
    m_thread.join();
    return true;
  }
  {
    // Taking this mutex waits out a Deliver in progress, so no work is still running when Stop
    // returns false.
    std::lock_guard<std::mutex> gate(m_gateMutex);
    m_gateOpen = false;
  }
  m_thread.detach();
  return false;
}

bool CWorkerThread::IsFinished() const {
  if (m_finished.load()) return true;
  std::lock_guard<std::mutex> lock(m_doneMutex);
  return !m_started || m_finished.load();
}

bool CWorkerThread::RunResult() const {
  std::lock_guard<std::mutex> lock(m_doneMutex);
  return m_finished.load() && m_result;
}
