#pragma once
// What the window's regular update (every 100 ms) says about the source: a log that loaded
// no frame (on stderr); a log cut at the frame limit, cut short or with damaged records
// dropped (once per log: the debug output and the status pane, "damaged: 2 records
// dropped", and for a log the user opened one message naming the file and the frames read);
// and frames dropped for values no server sends (the debug output, whenever their count
// grew). GUI thread only; the store and the output outlive it.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class CMatchStore;
class IDebugOutput;

class CSourceReporter {
 public:
  using StatusText = std::function<void(const QString& text)>;
  // message may be empty: nothing is shown then.
  CSourceReporter(CMatchStore& store, IDebugOutput& debug, StatusText status, StatusText message = {});

  // A log was opened (byUser: picked, dropped or named by the user, not the play list
  // going on): how its loading ends is said once it has.
  void LogOpened(const QByteArray& path, bool byUser = true) {
    m_loadingLog = path;
    m_openedByUser = byUser;
  }
  void Poll();

 private:
  void CheckLoadedLog();
  void CheckRejectedFrames();

  CMatchStore& m_store;
  IDebugOutput& m_debug;
  StatusText m_status;
  StatusText m_message;
  QByteArray m_loadingLog;  // a log whose loader has not finished yet
  bool m_openedByUser = false;
  std::uint64_t m_reportedRejected = 0;
};
