#pragma once
// File > Export Clip: a cycle range of the open log rendered by corvane-render in a process
// of its own, so that the viewer keeps playing while the clip is made. Progress comes from
// the program's stderr; Cancel ends it with SIGTERM, on which it removes its unfinished file.

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ClipRequest {
  QString logPath;
  QString outputPath;
  int fromCycle = 0;
  int toCycle = 0;
  int camera = 2;  // as the view's keys: 1 overhead ... 5 free orbit
  int width = 1280;
  int height = 720;
  int fps = 25;     // 10, 25 or 50
};

// The cycles within `seconds` of `cycle`, kept inside the match's cycles.
struct CycleRange {
  int from;
  int to;
};
CycleRange RangeAround(int cycle, int seconds, int firstCycle, int lastCycle);

// corvane-render beside the running program; empty when there is none.
QString RenderProgramPath();
// The program's argument vector for a request (no shell: paths go as they are).
QStringList RenderArguments(const ClipRequest& request);

class CClipExport : public QObject {
  Q_OBJECT

 public:
  explicit CClipExport(QString program, QObject* parent = nullptr);
  ~CClipExport() override;
  CClipExport(const CClipExport&) = delete;
  CClipExport& operator=(const CClipExport&) = delete;

  // False when a render is running already.
  bool Start(const ClipRequest& request);
  // Asks the render to stop; Finished follows with cancelled set.
  void Cancel();
  bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }

 signals:
  void Progress(int percent);
  // ok: the clip is in place. Otherwise message is the program's reason (empty when
  // cancelled).
  void Finished(bool ok, bool cancelled, const QString& message);

 private:
  void OnOutput();
  void OnFinished(int exitCode, QProcess::ExitStatus status);

  QString m_program;
  QProcess m_process;
  QByteArray m_pending;   // stderr not yet split into lines
  QString m_lastLine;     // the last line that was no progress
  bool m_cancelled = false;
};
