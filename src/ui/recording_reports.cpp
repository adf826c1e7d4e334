/*
 * Turns save outcomes into one sentence that goes to the debug output and, when a status callback
 * was given, to that too. Save and SaveUnsaved let the store write, then return the sentence
 * Report built as the reason of their failure. Saves the store makes on its own are found by
 * comparing its save count with the count last reported.
 */
#include "ui/recording_reports.h"

#include <QFile>

#include <filesystem>
#include <utility>

#include "present/debug_output.h"
#include "sources/log_writer.h"
#include "sources/match_store.h"

CRecordingReports::CRecordingReports(CMatchStore& store, IDebugOutput& debug, StatusText status)
    : m_store(store), m_debug(debug), m_status(std::move(status)) {}

Expected<void> CRecordingReports::Save(const QByteArray& path, LogFormat format) {
  const std::string file = path.toStdString();
  const Expected<void> saved = m_store.SaveFrames(file, format);
  const QString text = Report(file, saved.Why());
  if (!saved) return Failure{text.toStdString()};
  return {};
}

QByteArray CRecordingReports::SuggestedPath(std::time_t now) {
  TeamSnapshot teams{};
  m_store.Frames().GetTeams(teams);
  const std::string folder = RecordingsFolder();
  if (!folder.empty()) {
    // The error is dropped on purpose: a path is suggested even when the folder could not be made.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
  }
  const std::string path = (folder.empty() ? std::string() : folder + "/") +
                           RecordingFileName(now, teams.leftTeam, teams.rightTeam);
  return QByteArray::fromStdString(path);
}

void CRecordingReports::SaveReceived() {
  m_store.SaveReceivedRecording();
  ReportAutomaticSaves();
}

void CRecordingReports::ReportAutomaticSaves() {
  const SavedRecording saved = m_store.LastSaved();
  // The count, not the path, tells a new save from one already said.
  if (saved.count == m_reportedSaves) return;
  Report(saved.path, saved.why);
  // Stored before m_failed runs, so a call that comes back in here from the callback finds nothing
  // new.
  m_reportedSaves = saved.count;
  if (!saved.why.empty() && m_failed) {
    m_failed(QFile::decodeName(RecordingsFolder().c_str()), QString::fromStdString(saved.why));
  }
}

Expected<void> CRecordingReports::SaveUnsaved(const QByteArray& path, LogFormat format) {
  const std::string file = path.toStdString();
  const Expected<void> saved = m_store.Recordings().SaveUnsavedTo(file, format);
  const QString text = Report(file, saved.Why());
  if (!saved) return Failure{text.toStdString()};
  return {};
}

// An empty error means success, so callers pass Why() unchecked.
QString CRecordingReports::Report(const std::string& path, const std::string& error) {
  const QString text =
      error.empty() ? QStringLiteral("Recording saved: %1").arg(QFile::decodeName(path.c_str()))
                    : QStringLiteral("Recording not saved: %1").arg(QString::fromStdString(error));
  m_debug.Print(text.toUtf8().constData());
  if (m_status) m_status(text);
  return text;
}
