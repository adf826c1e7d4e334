/*
 * Walks a list of files in search of the next one that can be shown, with the judging done on a
 * worker thread. Check launches the worker, which writes to a locked inbox; a timer calls
 * TakeReports, which hands the reports to OnChecking and OnFinished, and the result leaves through
 * Picked. GiveUp is the one way out of a check.
 */
#include "ui/play_list.h"

#include <mutex>
#include <optional>
#include <utility>

namespace {
// How often the window's thread looks for the reports of a check running.
constexpr int kReportPollMs = 10;
}  // namespace

struct CPlayList::Inbox {
  std::mutex lock;
  std::optional<std::size_t> checking;  // the path whose check began last
  std::optional<CLogCheck::Outcome> finished;
};

CPlayList::CPlayList(Probe probe, QObject* parent) : QObject(parent), m_probe(std::move(probe)) {
  m_reports.setInterval(kReportPollMs);
  connect(&m_reports, &QTimer::timeout, this, &CPlayList::TakeReports);
}

// No signal from a list being destroyed.
CPlayList::~CPlayList() { GiveUp(false); }

void CPlayList::Start(const QList<QByteArray>& paths) {
  for (const QByteArray& path : paths) m_failed.remove(path);
  Check(paths, 0, true);
}

void CPlayList::Next() {
  if (m_check) return;
  Check(m_files, m_next < 0 ? 0 : m_next, false);
}

bool CPlayList::MovesOn(bool playbackStalled, LinkState link) {
  return playbackStalled && link == LinkLogReady;
}

void CPlayList::Clear() {
  GiveUp(true);
  m_files.clear();
  m_next = -1;
  m_held = {};
}

void CPlayList::Check(const QList<QByteArray>& list, int from, bool byUser) {
  GiveUp(true);
  std::vector<int> tried;
  std::vector<std::string> paths;
  for (int n = 0; n < list.size(); ++n) {
    // Wraps round once: three files from index 2 are visited as 2, 0, 1.
    const int at = (from + n) % list.size();
    if (m_failed.contains(list.at(at))) continue;
    tried.push_back(at);
    paths.push_back(list.at(at).toStdString());
  }
  if (tried.empty()) return;
  // The checked list stays apart from m_files, so a user's list of which nothing passes leaves the
  // current one alone.
  m_checkedList = list;
  // The worker counts in paths; m_tried turns its index back into a list index. With four files
  // from 2 and file 3 known to fail, it holds 2, 0, 1, so worker index 1 means file 0.
  m_tried = std::move(tried);
  m_byUser = byUser;
  // The reports wait in the inbox, which the check's thread keeps alive as long as it runs.
  m_inbox = std::make_shared<Inbox>();
  CLogCheck::Report report{[inbox = m_inbox](std::size_t index) {
                             std::lock_guard<std::mutex> hold(inbox->lock);
                             inbox->checking = index;
                           },
                           [inbox = m_inbox](const CLogCheck::Outcome& outcome) {
                             std::lock_guard<std::mutex> hold(inbox->lock);
                             inbox->finished = outcome;
                           }};
  m_check = CLogCheck::Launch(std::move(paths), m_probe, std::move(report));
  if (!m_check) {
    // No thread: every file counts as unchecked this time, and none is marked failed.
    m_inbox.reset();
    PlayListPick none;
    none.byUser = byUser;
    for (const int at : m_tried) none.failures.push_back({list.at(at), "cannot be checked: no thread"});
    emit Picked(none);
    return;
  }
  m_reports.start();
}

void CPlayList::GiveUp(bool say) {
  m_reports.stop();
  m_inbox.reset();
  if (m_check) {
    m_check->Stop();
    m_check.reset();
  }
  if (!m_checking.isEmpty()) {
    m_checking.clear();
    if (say) emit CheckingChanged(m_checking);
  }
}

void CPlayList::TakeReports() {
  if (!m_inbox) return;
  std::optional<std::size_t> checking;
  std::optional<CLogCheck::Outcome> finished;
  {
    std::lock_guard<std::mutex> hold(m_inbox->lock);
    // Taking empties the slot, so a report is handled once. The lock ends before the signals go
    // out, so a slow receiver cannot hold up the worker.
    checking = std::exchange(m_inbox->checking, std::nullopt);
    finished = std::exchange(m_inbox->finished, std::nullopt);
  }
  if (checking) OnChecking(*checking);
  if (finished) OnFinished(*finished);
}

void CPlayList::OnChecking(std::size_t index) {
  if (index >= m_tried.size()) return;
  m_checking = m_checkedList.at(m_tried[index]);
  emit CheckingChanged(m_checking);
}

void CPlayList::OnFinished(const CLogCheck::Outcome& outcome) {
  // Ends the check before Picked goes out, so a receiver finds IsChecking false and may call Next
  // at once.
  GiveUp(true);
  PlayListPick pick;
  pick.byUser = m_byUser;
  for (const auto& [index, why] : outcome.failures) {
    const QByteArray& path = m_checkedList.at(m_tried[index]);
    m_failed.insert(path);
    pick.failures.push_back({path, why});
  }
  if (outcome.passed >= 0) {
    const int at = m_tried[static_cast<std::size_t>(outcome.passed)];
    if (m_byUser) m_files = m_checkedList;
    // Must follow the change of m_files. In a list of three, picking 0 gives 1, and picking 2
    // gives -1, which Next turns into 0.
    m_next = at + 1 < m_files.size() ? at + 1 : -1;
    m_held = outcome.held;
    pick.path = m_checkedList.at(at);
  }
  emit Picked(pick);
}
