#include "ui/play_list.h"

#include <utility>

CPlayList::CPlayList(Probe probe) : m_probe(std::move(probe)) {}

PlayListPick CPlayList::Start(const QList<QByteArray>& paths) {
  for (const QByteArray& path : paths) m_failed.remove(path);
  QList<QByteArray> previous = std::exchange(m_files, paths);
  const int previousNext = m_next;
  PlayListPick pick = PickFrom(0);
  if (pick.path.isEmpty()) {
    m_files = std::move(previous);
    m_next = previousNext;
  }
  return pick;
}

PlayListPick CPlayList::Next() { return PickFrom(m_next < 0 ? 0 : m_next); }

bool CPlayList::MovesOn(bool playbackStalled, LinkState link) {
  return playbackStalled && link == LinkLogReady;
}

void CPlayList::Clear() {
  m_files.clear();
  m_next = -1;
}

PlayListPick CPlayList::PickFrom(int index) {
  PlayListPick pick;
  for (int n = 0; n < m_files.size() && pick.path.isEmpty(); ++n) {
    const int at = (index + n) % m_files.size();
    const QByteArray& path = m_files.at(at);
    if (m_failed.contains(path)) continue;
    const Expected<void> probe = m_probe(path.toStdString());
    if (!probe) {
      m_failed.insert(path);
      pick.failures.push_back({path, probe.Why()});
      continue;
    }
    pick.path = path;
    m_next = at + 1 < m_files.size() ? at + 1 : -1;
  }
  return pick;
}
