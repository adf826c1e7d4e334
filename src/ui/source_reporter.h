#pragma once
// What the window's regular update (every 100 ms) says about the source: a log that loaded
// no frame (on stderr), a log cut at the frame limit or with damaged records dropped (the
// debug output and the status pane, once per log: "damaged: 2 records dropped"), and frames
// dropped as damaged (the debug output, whenever their count grew). GUI thread only; the store and the output outlive it.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class CMatchStore;
class IDebugOutput;

class CSourceReporter {
 public:
  using StatusText = std::function<void(const QString& text)>;
  CSourceReporter(CMatchStore& store, IDebugOutput& debug, StatusText status);

  // A log was opened: how its loading ends is said once it has.
  void LogOpened(const QByteArray& path) { m_loadingLog = path; }
  void Poll();

 private:
  void CheckLoadedLog();
  void CheckRejectedFrames();

  CMatchStore& m_store;
  IDebugOutput& m_debug;
  StatusText m_status;
  QByteArray m_loadingLog;  // a log whose loader has not finished yet
  std::uint64_t m_reportedRejected = 0;
};
