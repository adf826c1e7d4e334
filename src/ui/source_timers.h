#pragma once
// The two timers that keep a source going unattended, and the server watched last. The play
// list's timer moves to the next file once the log on screen has played out; the reconnect
// timer connects again to the last server while its link counts as lost (the store says so
// after 5 seconds without a datagram, so a silent server is tried about every 10 seconds). A
// play list runs the first and stops the second, a connection the other way round. The ticks
// run on the GUI thread and ask through the functions given; what they decide is emitted.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>

#include "sources/match_store.h"

inline constexpr int kNextLogPeriodMs = 5000;
inline constexpr int kReconnectPeriodMs = 5000;
// How soon a server gone after the match's end is noticed.
inline constexpr int kGoneWatchPeriodMs = 200;

struct ServerAddress {
  QString host;
  int port = 0;
  int protocol = 1;  // the network toolbar's index: 0, 1 or 2
};

class CSourceTimers : public QObject {
  Q_OBJECT

 public:
  // linkState: the link's state now; playedOut: the playback waits past the last frame.
  CSourceTimers(std::function<LinkState()> linkState, std::function<bool()> playedOut,
                QObject* parent = nullptr);

  void PlayListStarted();
  // Remembers the server and runs the reconnect timer.
  void Connected(const ServerAddress& server);
  // The link was left (Disconnect, or a Connect that could not open): nothing to watch.
  void Disconnected();
  // The server a Connect without new values uses (the toolbar's at start).
  void SetServer(const ServerAddress& server) { m_server = server; }
  const ServerAddress& Server() const { return m_server; }

  // matchOver: the match held has ended (time over); a lost link then is the server gone
  // for good, and no reconnect follows. A refused port is its goodbye and ends the link at
  // once (the watch timer, running with the reconnect timer); silence ends it at the next
  // reconnect tick.
  void SetMatchOver(std::function<bool()> matchOver) { m_matchOver = std::move(matchOver); }

  // The timers' ticks.
  void OnNextLogTick();
  void OnReconnectTick();
  void OnGoneWatchTick();

  QTimer& NextLogTimer() { return m_nextLog; }
  QTimer& ReconnectTimer() { return m_reconnect; }
  QTimer& GoneWatchTimer() { return m_goneWatch; }

 signals:
  void NextLogDue();
  void ReconnectDue(const ServerAddress& server);
  // The link was lost after the match ended: the reconnect timer has stopped.
  void MatchOver();

 private:
  bool EndsTheMatch();

  std::function<LinkState()> m_linkState;
  std::function<bool()> m_playedOut;
  std::function<bool()> m_matchOver;
  ServerAddress m_server;
  QTimer m_nextLog;
  QTimer m_reconnect;
  QTimer m_goneWatch;
};
