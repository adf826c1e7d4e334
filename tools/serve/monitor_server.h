#pragma once
// Plays the soccer server's part towards one monitor: greeting on the init port, display
// datagrams from a port of its own, commands printed as they arrive.

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "serve_source.h"

struct ServeOptions {
  std::string bindAddress = "127.0.0.1";
  std::uint16_t port = 6000;
  int intervalMs = 100;
  long silentAfter = -1;  // datagrams per monitor before falling silent; -1: never
};

class CMonitorServer {
 public:
  CMonitorServer(const CServeSource& source, const ServeOptions& options);
  ~CMonitorServer();
  CMonitorServer(const CMonitorServer&) = delete;
  CMonitorServer& operator=(const CMonitorServer&) = delete;

  // Binds the init port; false with a message when it cannot.
  bool Open(std::string& error);
  std::uint16_t BoundPort() const;
  // Serves until kStopByte arrives on controlFd (written by the signal handlers);
  // kResumeByte lets a monitor that got its --silent-after allowance have another.
  void Run(int controlFd);

  static constexpr char kStopByte = 's';
  static constexpr char kResumeByte = 'r';

 private:
  bool OnControl(int controlFd);  // false when asked to stop
  void OnInitDatagram();
  void OnMonitorDatagram();
  // A command from the monitor, printed on stdout.
  void PrintCommand(std::string_view text);
  void SendDue(std::chrono::steady_clock::time_point now);
  bool Sending() const;
  int MakeSocket(std::uint16_t port);

  const CServeSource& m_source;
  ServeOptions m_options;
  in_addr m_bindAddress{};
  int m_initFd = -1;
  int m_monitorFd = -1;  // the port of our own that answers the current monitor
  bool m_monitorOnInitPort = false;  // protocol 1: answered from the init port (a copy of it)
  sockaddr_in m_monitor{};
  std::size_t m_next = 0;  // the match goes on across monitors, as a live one does
  std::size_t m_nextParameter = 0;  // the parameter records sent to the current monitor
  long m_sentToMonitor = 0;
  std::chrono::steady_clock::time_point m_nextSend;
};
