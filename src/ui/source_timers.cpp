#include "ui/source_timers.h"

#include <utility>

#include "ui/play_list.h"

CSourceTimers::CSourceTimers(std::function<LinkState()> linkState, std::function<bool()> playedOut,
                             QObject* parent)
    : QObject(parent), m_linkState(std::move(linkState)), m_playedOut(std::move(playedOut)) {
  m_nextLog.setInterval(kNextLogPeriodMs);
  m_reconnect.setInterval(kReconnectPeriodMs);
  m_goneWatch.setInterval(kGoneWatchPeriodMs);
  connect(&m_nextLog, &QTimer::timeout, this, &CSourceTimers::OnNextLogTick);
  connect(&m_reconnect, &QTimer::timeout, this, &CSourceTimers::OnReconnectTick);
  connect(&m_goneWatch, &QTimer::timeout, this, &CSourceTimers::OnGoneWatchTick);
}

void CSourceTimers::PlayListStarted() {
  m_reconnect.stop();
  m_goneWatch.stop();
  m_nextLog.start();
}

void CSourceTimers::Connected(const ServerAddress& server) {
  m_server = server;
  m_nextLog.stop();
  m_reconnect.start();
  m_goneWatch.start();
}

void CSourceTimers::Disconnected() {
  m_reconnect.stop();
  m_goneWatch.stop();
}

void CSourceTimers::OnNextLogTick() {
  if (CPlayList::MovesOn(m_playedOut(), m_linkState())) emit NextLogDue();
}

// A link lost or refused after the match's end is the server gone: nothing to reconnect to.
bool CSourceTimers::EndsTheMatch() {
  if (!m_matchOver || !m_matchOver()) return false;
  m_reconnect.stop();
  m_goneWatch.stop();
  emit MatchOver();
  return true;
}

void CSourceTimers::OnReconnectTick() {
  // A refused port before the match's end is a server stopped during the match: it is tried
  // again, as a silent one is, in case it is started again.
  const LinkState state = m_linkState();
  if (state != LinkNoResponse && state != LinkRefused) return;
  if (!EndsTheMatch()) emit ReconnectDue(m_server);
}

void CSourceTimers::OnGoneWatchTick() {
  if (m_linkState() == LinkRefused) EndsTheMatch();
}
