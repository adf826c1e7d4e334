#pragma once
// An object that owns one thread running its virtual Run. The thread keeps the object alive
// until Run returns, so a thread that overstays its stop can be left behind safely: Stop
// then closes the gate through which the thread hands work to its owner.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CWorkerThread : public std::enable_shared_from_this<CWorkerThread> {
 public:
  static constexpr std::chrono::milliseconds kStopWait{3000};

  virtual ~CWorkerThread();
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // Starts the thread once; Run gets its own copy of the argument. The object must be
  // owned by a shared_ptr. False when already started or the thread cannot be made.
  bool Start(std::string argument);
  // Requests the stop and waits for the thread; one that overstays is left behind the
  // closed gate and never reaches the owner again. True when the thread ended in time.
  // Never call it while holding a lock that Deliver's work takes.
  bool Stop();
  bool IsFinished() const;  // Run has returned, or the thread never started
  bool RunResult() const;   // what Run returned; false while running

 protected:
  explicit CWorkerThread(std::chrono::milliseconds stopWait = kStopWait);
  virtual bool Run(const std::string& argument) = 0;
  bool StopRequested() const { return m_stopRequested.load(std::memory_order_relaxed); }
  // Called by Stop on the stopping thread once the stop is requested, for a Run that waits
  // on more than the flag (a socket, say) and must be woken to see it.
  virtual void WakeForStop() {}

  // Runs work while the gate is open and returns true; once Stop closed the gate, work is
  // not run and the result is false.
  template <typename Work>
  bool Deliver(Work&& work) {
    std::lock_guard<std::mutex> gate(m_gateMutex);
    if (!m_gateOpen) return false;
    work();
    return true;
  }

 private:
  void Finish(bool result);

  const std::chrono::milliseconds m_stopWait;
  std::thread m_thread;
  std::atomic<bool> m_stopRequested{false};
  std::mutex m_gateMutex;
  bool m_gateOpen = true;
  mutable std::mutex m_doneMutex;
  std::condition_variable m_done;
  bool m_started = false;
  // Also read without the lock: a caller polling for the end (IsFinished) never waits on a
  // thread that is handing over its result.
  std::atomic<bool> m_finished{false};
  bool m_result = false;
};
