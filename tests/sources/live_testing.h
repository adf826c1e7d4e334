#pragma once
// Shared pieces of the live-source tests: a clock the test moves, which also counts the
// datagrams the store was handed, and a bounded wait for a condition.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sources/udp_link.h"

// The store reads the clock on the test's thread (Connect, GetLinkState) and once per
// datagram on the link's thread, so calls from other threads count delivered datagrams.
class CTestClock {
 public:
  CTestClock() : m_testThread(std::this_thread::get_id()) {}
  CTestClock(const CTestClock&) = delete;
  CTestClock& operator=(const CTestClock&) = delete;

  std::function<std::int64_t()> Function() {
    return [this] {
      if (std::this_thread::get_id() != m_testThread) m_delivered.fetch_add(1);
      return m_now.load();
    };
  }
  void Advance(std::int64_t seconds) { m_now.fetch_add(seconds); }
  int Delivered() const { return m_delivered.load(); }

 private:
  const std::thread::id m_testThread;
  std::atomic<std::int64_t> m_now{1000000};
  std::atomic<int> m_delivered{0};
};

// Stands between a link and the store: the link's thread waits inside it, as it would on a
// busy store, until the test lets datagrams through.
class CHeldSink : public IDatagramSink {
 public:
  explicit CHeldSink(IDatagramSink* to = nullptr) : m_to(to) {}
  void Attach(IDatagramSink& to) { m_to = &to; }
  void Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
  }
  bool IsFirstAnswer(const std::uint8_t* data, std::size_t length, bool fromGreetingPort) override {
    return m_to != nullptr && m_to->IsFirstAnswer(data, length, fromGreetingPort);
  }
  void OnRefused() override {
    if (m_to != nullptr) m_to->OnRefused();
  }
  bool OnDatagram(const std::uint8_t* data, std::size_t length) override {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return m_released; });
    }
    return m_to != nullptr && m_to->OnDatagram(data, length);
  }

 private:
  IDatagramSink* m_to;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_released = false;
};

// Polls until done() holds; false when it still does not after the wait.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds wait = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Receive threads of links, found by the name the link gives them.
inline int ReceiveThreadCount() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == CUdpLink::kReceiveThreadName) ++count;
  }
  return count;
}
