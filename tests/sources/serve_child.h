#pragma once
// corvane-serve as a child process of a test or a benchmark: started on a free loopback
// port, its stdout (commands) and stderr (status) read line by line with bounded waits.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class CServeChild {
 public:
  CServeChild() = default;
  ~CServeChild();
  CServeChild(const CServeChild&) = delete;
  CServeChild& operator=(const CServeChild&) = delete;

  // Runs binDir/corvane-serve --port 0 args... and waits for the port it reports.
  bool Start(const std::string& binDir, const std::vector<std::string>& args,
             std::string& error);
  std::uint16_t Port() const { return m_port; }

  // The next command it printed on stdout; false when none came within the wait.
  bool ReadCommand(std::string& line, std::chrono::milliseconds wait);
  // The next status line from stderr whose text contains part.
  bool ReadStatus(const std::string& part, std::string& line, std::chrono::milliseconds wait);
  // The monitor port from the latest "monitor ADDR:PORT greeted with TEXT" line.
  bool ReadMonitor(std::uint16_t& port, std::string& greeting, std::chrono::milliseconds wait);

  void Resume();       // SIGUSR1: a silent server sends again
  int Terminate();     // SIGTERM and wait; the exit status, or -1 when it had to be killed

 private:
  static bool ReadLine(int fd, std::string& pending, std::string& line,
                       std::chrono::steady_clock::time_point deadline);

  pid_t m_pid = -1;
  int m_out = -1;
  int m_err = -1;
  std::string m_outPending;
  std::string m_errPending;
  std::uint16_t m_port = 0;
};
