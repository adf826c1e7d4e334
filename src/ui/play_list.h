#pragma once
// The play list: files played one after the other and again from the first. It knows which
// file comes next and which are no game log this program can show (skipped until the user
// gives them again); the main window opens what it picks and reports what failed. It owns no
// window and no timer. Judging a file (sources/log_probe.h, replaceable for tests) runs on a
// worker (sources/log_check.h), never on the window's thread: Start and Next return at once,
// and the pick comes later through Picked.
//
// Threads: used on the window's thread only; its signals are emitted there, from the event
// loop. The check's thread leaves its reports in an inbox of that check, under the inbox's
// lock, and a timer of the window's thread takes them while the check runs; a check given up
// (by Start, Clear or the end of the list) keeps its inbox, which nobody reads again.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "sources/log_check.h"
#include "sources/log_probe.h"
#include "sources/match_store.h"

struct PlayListFailure {
  QByteArray path;
  std::string reason;  // as the probe gives it, in a few words for the user
};

struct PlayListPick {
  QByteArray path;                        // the file to open now; empty: none can be shown
  std::vector<PlayListFailure> failures;  // found on the way, each to be reported once
  bool byUser = false;                    // picked from a list the user gave (Start)
};

class CPlayList : public QObject {
  Q_OBJECT

 public:
  using Probe = CLogCheck::Probe;
  explicit CPlayList(Probe probe = ProbeLog, QObject* parent = nullptr);
  ~CPlayList() override;
  CPlayList(const CPlayList&) = delete;
  CPlayList& operator=(const CPlayList&) = delete;

  // A list given by the user: each of its files is tried again, and a check still running is
  // given up. The first that can be shown is picked; when none can, the list and its
  // position stay as they were.
  void Start(const QList<QByteArray>& paths);
  // The file after the one picked last, round the list once, skipping those known to fail.
  // Nothing happens while a check runs or when no file is left to try.
  void Next();
  // Whether the list moves on now: the log on screen is ready and has played out.
  static bool MovesOn(bool playbackStalled, LinkState link);
  // A connection takes the place of the list; a check running is given up.
  void Clear();

  const QList<QByteArray>& Files() const { return m_files; }
  // Index of the file Next tries first; -1 when the next move wraps to the first.
  int NextIndex() const { return m_next; }
  // Whether a check runs (its pick is still to come), and the file it checks now (empty
  // before its first file is reached, and when no check runs).
  bool IsChecking() const { return m_check != nullptr; }
  const QByteArray& Checking() const { return m_checking; }

 signals:
  // A file's check begins; an empty path: no check runs any more (it ended or was given up).
  void CheckingChanged(const QByteArray& path);
  // A check ended: the file to open (or none) and the files found unshowable on the way.
  void Picked(const PlayListPick& pick);

 private:
  // Checks files of list from index on, round it once.
  void Check(const QList<QByteArray>& list, int from, bool byUser);
  void GiveUp(bool say);
  // Takes what the check running reported since the last time.
  void TakeReports();
  void OnChecking(std::size_t index);
  void OnFinished(const CLogCheck::Outcome& outcome);

  Probe m_probe;
  QList<QByteArray> m_files;
  int m_next = -1;
  QSet<QByteArray> m_failed;
  // The check running: its inbox (the ticket to its reports: that of any other check is
  // stale), the list it walks, the indexes it tries in turn, and whether the user gave the
  // list.
  struct Inbox;
  std::shared_ptr<CLogCheck> m_check;
  std::shared_ptr<Inbox> m_inbox;
  QTimer m_reports;
  QList<QByteArray> m_checkedList;
  std::vector<int> m_tried;
  bool m_byUser = false;
  QByteArray m_checking;
  // What the check of the file picked last holds open, until the next pick.
  CHeldFile m_held;
};
