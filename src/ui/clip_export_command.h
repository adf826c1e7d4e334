#pragma once
// File > Export Clip as the main window runs it: whether a clip can be made now, the range
// and file dialogs, and the render (CClipExport) with its progress dialog and the message of
// a failure, or the status text of a clip saved. It owns the render of the clip being made,
// or of the last one. GUI thread; the store and the window (the parent of its dialogs)
// outlive it.

#include <QByteArray>

#include <functional>
#include <memory>

#include <QString>

class CClipExport;
class CMatchStore;
class QWidget;
struct ClipRequest;

class CClipExportCommand {
 public:
  using StatusText = std::function<void(const QString& text)>;
  CClipExportCommand(CMatchStore& store, QWidget* window, StatusText status = {});
  ~CClipExportCommand();
  CClipExportCommand(const CClipExportCommand&) = delete;
  CClipExportCommand& operator=(const CClipExportCommand&) = delete;

  // The log a clip would be made of.
  void LogOpened(const QByteArray& path) { m_logPath = path; }
  // A log file is open and fully read, no clip is being made, and the renderer is installed.
  bool CanRun() const;
  // Asks for the cycle range (around the cycle on screen), the look and the file, then
  // renders.
  void Run(int cycleOnScreen);
  // Renders the request, as Run does once everything is chosen.
  void Start(const ClipRequest& request);

 private:
  CMatchStore& m_store;
  QWidget* m_window;
  StatusText m_status;
  QByteArray m_logPath;
  std::unique_ptr<CClipExport> m_export;
};
