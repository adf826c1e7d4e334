/*
 * Runs the server as a child process and turns its two output streams into lines a test can wait
 * for. Start launches it and polls stderr until the port appears; afterwards NextCommand takes
 * lines from stdout and NextGreeting from stderr. Start and NextGreeting share the stderr buffer,
 * and an unfinished line stays in its stream's buffer for the next call.
 */
#include "serve_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

ServeProcess::~ServeProcess() {
  if (m_process.state() != QProcess::NotRunning) {
    m_process.terminate();
    // After three seconds without an exit the process is killed, and the second wait lets it end
    // before QProcess is destroyed.
    if (!m_process.waitForFinished(3000)) m_process.kill();
    m_process.waitForFinished(3000);
  }
}

bool ServeProcess::Start(const QStringList& args, QString& error) {
  m_process.setProgram(QStringLiteral(CORVANE_BIN_DIR "/corvane-serve"));
  m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + args);
  m_process.start();
  if (!m_process.waitForStarted(5000)) {
    error = QStringLiteral("corvane-serve did not start");
    return false;
  }
  static const QRegularExpression listening(QStringLiteral("listening on [0-9.]+:([0-9]+)"));
  QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    m_process.waitForReadyRead(100);
    m_status += m_process.readAllStandardError();
    const QRegularExpressionMatch match = listening.match(QString::fromLatin1(m_status));
    if (match.hasMatch()) {
      m_port = static_cast<std::uint16_t>(match.captured(1).toUInt());
      // Latin-1 maps one byte to one character, so the match's end is also a byte offset here;
      // what follows the port stays for NextGreeting.
      m_status.remove(0, match.capturedEnd(0));
      return true;
    }
    if (m_process.state() == QProcess::NotRunning) break;
  }
  error = QStringLiteral("corvane-serve reported no port: ") + QString::fromLocal8Bit(m_status);
  return false;
}

QString ServeProcess::NextCommand(int waitMs) {
  QDeadlineTimer deadline(waitMs);
  while (true) {
    m_pending += m_process.readAllStandardOutput();
    const qsizetype end = m_pending.indexOf('\n');
    if (end >= 0) {
      const QString line = QString::fromLatin1(m_pending.left(end));
      m_pending.remove(0, end + 1);
      return line;
    }
    // Checked after the read, so a wait of 0 still returns a line that is already buffered.
    if (deadline.hasExpired()) return {};
    m_process.waitForReadyRead(50);
  }
}

QString ServeProcess::NextGreeting(int waitMs) {
  static const QByteArray kGreeted("greeted with ");
  QDeadlineTimer deadline(waitMs);
  while (true) {
    m_status += m_process.readAllStandardError();
    qsizetype end;
    while ((end = m_status.indexOf('\n')) >= 0) {
      const QByteArray line = m_status.left(end);
      m_status.remove(0, end + 1);
      const qsizetype at = line.indexOf(kGreeted);
      if (at >= 0) return QString::fromLatin1(line.mid(at + kGreeted.size()));
    }
    if (deadline.hasExpired()) return {};
    m_process.waitForReadyRead(50);
  }
}
