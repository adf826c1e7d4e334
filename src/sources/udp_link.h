#pragma once
// The store's connection to a running soccer server: one IPv4 UDP socket and one receive
// thread that hands the server's datagrams to the link's sink. The link locks onto the
// server at its first answer (the sink tells which datagram from the server's address is
// it): nothing before it is handed on, and afterwards only datagrams from that answer's
// address and port, where commands then go.
// A closed server port is told to the sink (OnRefused): the machine answers the greeting, a
// command or a probe with "port unreachable". While the server, having answered, sends
// nothing for kProbeAfter, the receive thread probes it with an empty datagram to the port
// the greeting went to, once every kProbeAfter, so that a server whose process has gone is
// known at once rather than by its silence. An empty datagram carries no command; what a
// server answers to it on its greeting port comes from a port the link does not take unless
// the server answers the monitor from there (protocol 1), where it is a sign of life.
// The receive thread is a CWorkerThread: it hands datagrams on through its gate, and one
// that overstays Stop's wait is left behind the closed gate (see worker_thread.h).

#include <chrono>
#include <cstdint>
#include <memory>

#include "sources/monitor_link.h"

class CUdpLink : public IMonitorLink {
 public:
  static constexpr std::chrono::milliseconds kStopWait{3000};
  static constexpr std::chrono::milliseconds kProbeAfter{1000};

  // stopWait: how long Stop waits for the receive thread before leaving it behind.
  explicit CUdpLink(IDatagramSink& sink, std::chrono::milliseconds stopWait = kStopWait);
  ~CUdpLink() override;
  CUdpLink(const CUdpLink&) = delete;
  CUdpLink& operator=(const CUdpLink&) = delete;

  Expected<void> Open(const char* host, std::uint16_t port) override;
  // Before the server has answered, to the configured port; afterwards to the port its
  // first answer came from (the server accepts only the greeting on the configured one).
  bool Send(const char* text) override;
  bool Start() override;
  // True when the receive thread ended within the wait; false when it was left behind,
  // after which it hands on nothing more.
  bool Stop() override;
  void Close() override;

  static constexpr const char* kReceiveThreadName = "corvane-udp";

 private:
  struct Socket;
  struct SocketSlot;
  class CReceiveThread;

  IDatagramSink& m_sink;
  const std::chrono::milliseconds m_stopWait;
  // The receive thread holds its own reference to the slot (and its thread to itself), so a
  // thread left behind by Stop never reaches into the link, and a socket replaced by Open
  // is closed only once the thread has stopped waiting on it.
  std::shared_ptr<SocketSlot> m_slot;
  std::shared_ptr<CReceiveThread> m_receiver;  // from Start to Stop
};
