#include "ui/source_timers.h"

#include <utility>

#include "ui/play_list.h"

CSourceTimers::CSourceTimers(std::function<LinkState()> linkState, std::function<bool()> playedOut,
                             QObject* parent)
    : QObject(parent), m_linkState(std::move(linkState)), m_playedOut(std::move(playedOut)) {
  m_nextLog.setInterval(kNextLogPeriodMs);
  m_reconnect.setInterval(kReconnectPeriodMs);
  connect(&m_nextLog, &QTimer::timeout, this, &CSourceTimers::OnNextLogTick);
  connect(&m_reconnect, &QTimer::timeout, this, &CSourceTimers::OnReconnectTick);
}

void CSourceTimers::PlayListStarted() {
  m_reconnect.stop();
  m_nextLog.start();
}

void CSourceTimers::Connected(const ServerAddress& server) {
  m_server = server;
  m_nextLog.stop();
  m_reconnect.start();
}

void CSourceTimers::OnNextLogTick() {
  if (CPlayList::MovesOn(m_playedOut(), m_linkState())) emit NextLogDue();
}

void CSourceTimers::OnReconnectTick() {
  if (m_linkState() != LinkNoResponse) return;
  if (m_matchOver && m_matchOver()) {
    m_reconnect.stop();
    emit MatchOver();
    return;
  }
  emit ReconnectDue(m_server);
}
