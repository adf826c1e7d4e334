/*
 * Links made by one FakeLinks factory share the caller's FakeLinkLog, so sent texts and counts add
 * up across links and outlast them.
 */
#pragma once
// A monitor link without a network: it records what the store asks of it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sources/match_store.h"
#include "sources/monitor_link.h"

struct FakeLinkLog {
  std::vector<std::string> sent;
  int stops = 0;
  int closes = 0;
  // Runs inside Stop after the count is raised, so it sees its own call counted.
  std::function<void()> onStop;
  std::string openFailure;  // what Open answers; empty: it opens
};

class FakeLink : public IMonitorLink {
 public:
  explicit FakeLink(FakeLinkLog& log) : m_log(log) {}
  Expected<void> Open(const char*, std::uint16_t) override {
    if (!m_log.openFailure.empty()) return Failure{m_log.openFailure};
    return {};
  }
  bool Send(const char* text) override {
    m_log.sent.emplace_back(text);
    return true;
  }
  bool Start() override { return true; }
  bool Stop() override {
    ++m_log.stops;
    if (m_log.onStop) m_log.onStop();
    return true;
  }
  void Close() override { ++m_log.closes; }

 private:
  // A reference, so the log must outlive the factory and its links.
  FakeLinkLog& m_log;
};

inline CMatchStore::LinkFactory FakeLinks(FakeLinkLog& log) {
  // The sink is ignored: this link delivers no datagrams.
  return [&log](IDatagramSink&) { return std::make_unique<FakeLink>(log); };
}
