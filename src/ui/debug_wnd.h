#pragma once
// The "Debug output" window: the running commentary texts with the newest on top, a bounded
// amount of them, and every text copied into the log file. Closing it only hides it. Keys
// pressed in it are its own: the main window's shortcuts do not fire here (Ctrl+C copies).

#include <QDialog>

#include "present/debug_log_file.h"
#include "present/debug_output.h"

class QPlainTextEdit;

// Above this many lines the window drops old lines before it adds a text.
inline constexpr int kDebugMaxLines = 300;

class CDebugWnd : public QDialog, public IDebugOutput {
  Q_OBJECT

 public:
  // Creates (or empties) the log file at logPath; the window works without it.
  explicit CDebugWnd(const char* logPath = kDebugLogName, QWidget* parent = nullptr);
  CDebugWnd(const CDebugWnd&) = delete;
  CDebugWnd& operator=(const CDebugWnd&) = delete;

  void Print(const char* text) override;

  // The text as the window shows it, lines separated by "\n".
  QString Text() const;
  int LineCount() const;
  bool IsLogOpen() const { return m_logFile.IsOpen(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TrimLines();

  CDebugLogFile m_logFile;
  QPlainTextEdit* m_text;
};
