#pragma once
// Recordings written and said: File > Save Recording's save of the frames held, the save of
// what was received when the program ends, and the saves the store makes on its own, each
// said once. Every outcome goes to the debug output and the status pane ("Recording saved:
// PATH", "Recording not saved: WHY"). GUI thread only; the store and the output outlive it.

#include <QByteArray>
#include <QString>

#include <ctime>
#include <functional>
#include <string>
#include <utility>

#include "base/expected.h"
#include "sources/log_writer.h"

class CMatchStore;
class IDebugOutput;

class CRecordingReports {
 public:
  using StatusText = std::function<void(const QString& text)>;
  CRecordingReports(CMatchStore& store, IDebugOutput& debug, StatusText status);

  // Where File > Save Recording offers to write at time now: in the recordings folder (made
  // when missing), named by date, time and teams.
  QByteArray SuggestedPath(std::time_t now);
  // Writes the frames held (received or loaded) at path (any bytes) as a game log of the
  // format, gzip when the name ends in ".gz". Fails, with the text said as its reason, when
  // nothing was written.
  Expected<void> Save(const QByteArray& path, LogFormat format);
  // At the end of the program, after the link stopped: what was received and is not on disk
  // yet is saved, and said.
  void SaveReceived();
  // Says the saves the store made on its own since the last call; one that failed is also
  // handed to failed with the folder it was for and why (the match is kept meanwhile).
  void ReportAutomaticSaves();
  using SaveFailed = std::function<void(const QString& folder, const QString& why)>;
  void OnSaveFailed(SaveFailed failed) { m_failed = std::move(failed); }
  // Writes the oldest match whose automatic save failed at path; said as Save is.
  Expected<void> SaveUnsaved(const QByteArray& path, LogFormat format);

 private:
  QString Report(const std::string& path, const std::string& error);

  CMatchStore& m_store;
  IDebugOutput& m_debug;
  StatusText m_status;
  int m_reportedSaves = 0;
  SaveFailed m_failed;
};
