/*
 * Turns a clip request into a command line, runs the render program with it and translates its
 * stderr into signals. OnOutput emits the percentages and remembers the last other line;
 * OnFinished reads what is left and reports success, cancellation or that line as the reason.
 */
#include "ui/clip_export.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

CycleRange RangeAround(int cycle, int seconds, int firstCycle, int lastCycle) {
  const int reach = std::max(0, seconds) * 10;
  // The reach is cut to the room on each side. For cycle 100 and 20 seconds in a match of 0 to
  // 6000, reach is 200, from is 100 - 100 = 0 and to is 100 + 200 = 300.
  const int from = std::max(firstCycle, cycle - std::min(reach, cycle - firstCycle));
  const int to = std::min(lastCycle, cycle + std::min(reach, lastCycle - cycle));
  return {std::min(from, to), std::max(from, to)};
}

QString RenderProgramPath() {
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvane-render"));
  return QFileInfo(path).isExecutable() ? path : QString();
}

QStringList RenderArguments(const ClipRequest& request) {
  return {request.logPath,
          QStringLiteral("--from"), QString::number(request.fromCycle),
          QStringLiteral("--to"), QString::number(request.toCycle),
          QStringLiteral("--camera"), QString::number(request.camera),
          QStringLiteral("--size"), QStringLiteral("%1x%2").arg(request.width).arg(request.height),
          QStringLiteral("--fps"), QString::number(request.fps),
          QStringLiteral("-o"), request.outputPath};
}

CClipExport::CClipExport(QString program, QObject* parent)
    : QObject(parent), m_program(std::move(program)) {
  m_process.setProcessChannelMode(QProcess::SeparateChannels);
  m_process.setStandardOutputFile(QProcess::nullDevice());
  connect(&m_process, &QProcess::readyReadStandardError, this, &CClipExport::OnOutput);
  connect(&m_process, &QProcess::finished, this, &CClipExport::OnFinished);
  // QProcess emits no finished signal for a program that never started, so that case must be
  // reported here.
  connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      emit Finished(false, false, QStringLiteral("Cannot start %1").arg(m_program));
  });
}

// A render still running when the viewer goes is stopped, and its file with it.
CClipExport::~CClipExport() {
  if (IsRunning()) {
    // Disconnected first, so that the ending process does not call slots of an object being
    // destroyed.
    m_process.disconnect(this);
    m_process.terminate();
    m_process.waitForFinished(5000);
  }
}

bool CClipExport::Start(const ClipRequest& request) {
  if (IsRunning()) return false;
  m_pending.clear();
  m_lastLine.clear();
  m_cancelled = false;
  m_process.start(m_program, RenderArguments(request));
  return true;
}

void CClipExport::Cancel() {
  if (!IsRunning()) return;
  // Set before the process ends, so that OnFinished reports a cancellation whatever the exit code.
  m_cancelled = true;
  m_process.terminate();
}

void CClipExport::OnOutput() {
  m_pending += m_process.readAllStandardError();
  static const QRegularExpression progress(QStringLiteral("^corvane-render: +(\\d+)%$"));
  // Output may arrive cut inside a line, and the rest waits in m_pending: "corvane-render: 4"
  // followed by "2%" and a newline gives one Progress of 42.
  for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0;) {
    const QString line = QString::fromLocal8Bit(m_pending.left(end)).trimmed();
    m_pending.remove(0, end + 1);
    const QRegularExpressionMatch match = progress.match(line);
    if (match.hasMatch()) {
      emit Progress(match.captured(1).toInt());
    } else if (!line.isEmpty()) {
      m_lastLine = line;
    }
  }
}

void CClipExport::OnFinished(int exitCode, QProcess::ExitStatus status) {
  // Takes stderr not read so far; a last line without a newline stays in m_pending and is picked
  // up below.
  OnOutput();
  if (!m_pending.trimmed().isEmpty()) m_lastLine = QString::fromLocal8Bit(m_pending).trimmed();
  const bool ok = status == QProcess::NormalExit && exitCode == 0 && !m_cancelled;
  QString message;
  if (!ok && !m_cancelled) {
    message = m_lastLine;
    message.remove(QRegularExpression(QStringLiteral("^corvane-render: ")));
    if (message.isEmpty()) message = QStringLiteral("The clip could not be made.");
  }
  emit Finished(ok, m_cancelled, message);
}
