#pragma once
// The store's connection to a running soccer server: one IPv4 UDP socket and one receive
// thread that hands every datagram from the server to the link's sink. The server answers
// from a port of its own for the whole connection: once the sink took a datagram as its
// answer, only datagrams from that address and port are handed on, and commands go there.

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "sources/monitor_link.h"

class CUdpLink : public IMonitorLink {
 public:
  static constexpr std::chrono::milliseconds kStopWait{3000};

  // stopWait: how long Stop waits for the receive thread before leaving it behind.
  explicit CUdpLink(IDatagramSink& sink, std::chrono::milliseconds stopWait = kStopWait);
  ~CUdpLink() override;
  CUdpLink(const CUdpLink&) = delete;
  CUdpLink& operator=(const CUdpLink&) = delete;

  bool Open(const char* host, std::uint16_t port) override;
  // Before the server has answered, to the configured port; afterwards to the port its
  // first answer came from (the server accepts only the greeting on the configured one).
  bool Send(const char* text) override;
  bool Start() override;
  bool Stop() override;
  void Close() override;

  static constexpr const char* kReceiveThreadName = "corvane-udp";

 private:
  struct Socket;
  struct SocketSlot;
  struct Run;

  static void ReceiveLoop(std::shared_ptr<SocketSlot> slot, std::shared_ptr<Run> run,
                          IDatagramSink* sink);

  IDatagramSink& m_sink;
  const std::chrono::milliseconds m_stopWait;
  // The receive thread holds its own references to the slot and to its run, so a thread
  // detached by Stop never reaches into the link, and a socket replaced by Open is closed
  // only once the thread has stopped waiting on it.
  std::shared_ptr<SocketSlot> m_slot;
  std::shared_ptr<Run> m_run;
  std::thread m_thread;
};
