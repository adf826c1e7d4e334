#pragma once
// corvane-serve as a child process: started on a free loopback port; the commands it
// prints on stdout are read line by line with bounded waits.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>

class ServeProcess {
 public:
  ServeProcess() = default;
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  // Runs corvane-serve --port 0 args... and waits for the port it reports.
  bool Start(const QStringList& args, QString& error);
  std::uint16_t Port() const { return m_port; }
  // The next command line printed; empty when none came within waitMs.
  QString NextCommand(int waitMs = 10000);
  // The text of the next greeting a monitor sent, as reported on stderr.
  QString NextGreeting(int waitMs = 10000);

 private:
  QProcess m_process;
  QByteArray m_pending;
  QByteArray m_status;
  std::uint16_t m_port = 0;
};
