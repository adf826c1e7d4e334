/*
 * Probes the paths in order on a worker thread and ends at the first that passes, collecting the
 * reasons of those before it. Run reports through Deliver, and a stop reaches a probe both as a
 * flag to ask and as a descriptor to wait on.
 */
#include "sources/log_check.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

std::shared_ptr<CLogCheck> CLogCheck::Launch(std::vector<std::string> paths, Probe probe, Report report) {
  auto check = std::make_shared<CLogCheck>(std::move(paths), std::move(probe), std::move(report));
  if (!check->Start({})) return nullptr;
  return check;
}

CLogCheck::CLogCheck(std::vector<std::string> paths, Probe probe, Report report)
    : CWorkerThread(std::chrono::milliseconds(0)),
      m_paths(std::move(paths)),
      m_probe(std::move(probe)),
      m_report(std::move(report)),
      m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CLogCheck::~CLogCheck() {
  if (m_wake >= 0) ::close(m_wake);
}

bool CLogCheck::Run(const std::string&) {
  const ProbeStop stop{[this] { return StopRequested(); }, m_wake};
  Outcome outcome;
  for (std::size_t index = 0; index < m_paths.size() && !StopRequested(); ++index) {
    if (!Deliver([&] { m_report.checking(index); })) return false;
    Expected<CHeldFile> probed = m_probe(m_paths[index], stop);
    // A probe cut short by the stop also returns a failure, which must not be recorded as the
    // file's own.
    if (StopRequested()) return false;
    if (probed) {
      outcome.passed = static_cast<int>(index);
      outcome.held = std::move(probed).Value();
      break;
    }
    outcome.failures.emplace_back(index, probed.Why());
  }
  // Also reported when no path passed; passed is then still -1.
  return !StopRequested() && Deliver([&] { m_report.finished(outcome); });
}

// Nothing here reads the counter back, so the descriptor stays readable for a wait that begins
// later.
void CLogCheck::WakeForStop() {
  if (m_wake < 0) return;
  const std::uint64_t one = 1;
  // Nothing to do when it fails: the counter is already past zero.
  [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}
