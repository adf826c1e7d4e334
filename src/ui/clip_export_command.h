#pragma once
// File > Export Clip as the main window runs it: whether a clip can be made now, the range
// and file dialogs, and the render (CClipExport) with its progress dialog and the message of
// a failure. It owns the render of the clip being made, or of the last one. GUI thread; the
// store and the window (the parent of its dialogs) outlive it.

#include <QByteArray>

#include <memory>

class CClipExport;
class CMatchStore;
class QWidget;
struct ClipRequest;

class CClipExportCommand {
 public:
  CClipExportCommand(CMatchStore& store, QWidget* window);
  ~CClipExportCommand();
  CClipExportCommand(const CClipExportCommand&) = delete;
  CClipExportCommand& operator=(const CClipExportCommand&) = delete;

  // The log a clip would be made of.
  void LogOpened(const QByteArray& path) { m_logPath = path; }
  // A log file is open and fully read, no clip is being made, and the renderer is installed.
  bool CanRun() const;
  // Asks for the cycle range (around the cycle on screen) and the file, then renders.
  void Run(int cycleOnScreen);

 private:
  void Start(const ClipRequest& request);

  CMatchStore& m_store;
  QWidget* m_window;
  QByteArray m_logPath;
  std::unique_ptr<CClipExport> m_export;
};
