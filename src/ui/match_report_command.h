#pragma once
// File > Save Match Report as the main window runs it: the file dialog, the report of the
// match held (loaded or received) built with a progress dialog when it takes more than a
// moment, the page written whole or not at all, and a status text for a page saved or a
// message for one that could not be. GUI thread; the store, the timeline (whose text log and
// server parameters the report shares) and the window outlive it.

#include <QByteArray>
#include <QString>

#include <functional>

#include "base/expected.h"

class CMatchStore;
class CMatchTimeline;
class QWidget;

class CMatchReportCommand {
 public:
  using StatusText = std::function<void(const QString& text)>;
  CMatchReportCommand(CMatchStore& store, CMatchTimeline& timeline, QWidget* window, StatusText status = {});

  // The log the frames come from; a live match has none.
  void LogOpened(const QByteArray& path) { m_logPath = path; }
  void LiveStarted() { m_logPath.clear(); }
  // Frames are held, no log is being read, and a log's analysis has finished.
  bool CanRun() const;
  // Asks for the file, saves the report there with a progress dialog, and says how it went.
  void Run();
  // Builds the report of the frames held and writes it to path whole; progress, when given,
  // hears the percentage done. Fails saying why the page could not be written.
  Expected<void> Save(const QString& path, const std::function<void(int percent)>& progress = {});

 private:
  CMatchStore& m_store;
  CMatchTimeline& m_timeline;
  QWidget* m_window;
  StatusText m_status;
  QByteArray m_logPath;
};
