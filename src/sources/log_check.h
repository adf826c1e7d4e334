#pragma once
// Checks files in turn on a thread of its own until one is a game log this program can show
// (sources/log_probe.h), so that a slow network file, a FIFO without a writer or a huge
// sparse file never holds up the thread that asked.
//
// Threads: the owner launches and stops it on its own thread. The checks run on the worker's
// thread, which hands each step to the owner's report functions, called on the worker's
// thread through the gate (sources/worker_thread.h): never once Stop has returned. Stop never
// waits: a FIFO's wait is woken at once, and a read under way is left to end on its own
// behind the closed gate.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/expected.h"
#include "sources/log_probe.h"
#include "sources/worker_thread.h"

class CLogCheck final : public CWorkerThread {
 public:
  using Probe = std::function<Expected<CHeldFile>(const std::string& path, const ProbeStop& stop)>;

  struct Outcome {
    int passed = -1;  // index of the first path that can be shown; -1 none
    CHeldFile held;   // what the check of that path keeps open for the loader
    std::vector<std::pair<std::size_t, std::string>> failures;  // index and why, in order
  };
  struct Report {
    std::function<void(std::size_t index)> checking;  // the check of that path begins
    std::function<void(const Outcome& outcome)> finished;
  };

  // Starts checking the paths in order; null when no thread could be made.
  static std::shared_ptr<CLogCheck> Launch(std::vector<std::string> paths, Probe probe, Report report);

  CLogCheck(std::vector<std::string> paths, Probe probe, Report report);
  ~CLogCheck() override;

 private:
  bool Run(const std::string& argument) override;
  void WakeForStop() override;

  const std::vector<std::string> m_paths;
  const Probe m_probe;
  const Report m_report;
  const int m_wake;  // an eventfd, readable once the stop is requested; -1 when none was made
};
