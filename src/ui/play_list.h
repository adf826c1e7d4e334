#pragma once
// The play list: files played one after the other and again from the first. It knows which
// file comes next and which are no game log this program can show (skipped until the user
// gives them again); the main window opens what it picks and reports what failed. It owns no
// window and no timer; probing a file is its only outside call, replaceable for tests.

#include <QByteArray>
#include <QList>
#include <QSet>

#include <functional>
#include <string>
#include <vector>

#include "sources/log_probe.h"
#include "sources/match_store.h"

struct PlayListFailure {
  QByteArray path;
  std::string reason;  // as the probe gives it, in a few words for the user
};

struct PlayListPick {
  QByteArray path;                        // the file to open now; empty: none can be shown
  std::vector<PlayListFailure> failures;  // found on the way, each to be reported once
};

class CPlayList {
 public:
  using Probe = std::function<Expected<void>(const std::string& path)>;
  explicit CPlayList(Probe probe = ProbeLog);

  // A list given by the user: each of its files is tried again. The first that can be shown
  // is picked; when none can, the list and its position stay as they were.
  PlayListPick Start(const QList<QByteArray>& paths);
  // The file after the one picked last, round the list once, skipping those known to fail.
  PlayListPick Next();
  // Whether the list moves on now: the log on screen is ready and has played out.
  static bool MovesOn(bool playbackStalled, LinkState link);
  // A connection takes the place of the list.
  void Clear();

  const QList<QByteArray>& Files() const { return m_files; }
  // Index of the file Next tries first; -1 when the next move wraps to the first.
  int NextIndex() const { return m_next; }

 private:
  PlayListPick PickFrom(int index);

  Probe m_probe;
  QList<QByteArray> m_files;
  int m_next = -1;
  QSet<QByteArray> m_failed;
};
