#include "ui/source_reporter.h"

#include <QFile>

#include <cstdio>
#include <utility>

#include "present/debug_output.h"
#include "sources/match_store.h"

CSourceReporter::CSourceReporter(CMatchStore& store, IDebugOutput& debug, StatusText status)
    : m_store(store), m_debug(debug), m_status(std::move(status)) {}

void CSourceReporter::Poll() {
  CheckLoadedLog();
  CheckRejectedFrames();
}

void CSourceReporter::CheckLoadedLog() {
  if (m_loadingLog.isEmpty() || m_store.IsLoading()) return;
  if (m_store.GetSourceMode() == SourceLogFile && m_store.GetFrameCount() == 0) {
    std::fprintf(stderr, "corvane: no match frames in %s\n", m_loadingLog.constData());
  }
  const LoadOutcome outcome = m_store.GetLoadOutcome();
  if (outcome.result == LoadFrameLimit || outcome.dropped > 0) {
    // Frames are missing: the log holds more than the store keeps, or damaged records.
    const QString said = QString::fromLatin1(LoadOutcomeText(outcome).c_str());
    QString notice = QStringLiteral("%1: %2").arg(QFile::decodeName(m_loadingLog), said);
    if (outcome.result == LoadFrameLimit) {
      notice += QStringLiteral(", %1 frames kept").arg(m_store.GetFrameCount());
    }
    m_debug.Print(notice.toUtf8().constData());
    if (m_status) m_status(said);
  }
  m_loadingLog.clear();
}

void CSourceReporter::CheckRejectedFrames() {
  const std::uint64_t rejected = m_store.GetRejectedCount();
  if (rejected > m_reportedRejected) {
    DebugPrint(m_debug, "Frames dropped for values no server sends: %llu",
               static_cast<unsigned long long>(rejected));
  }
  m_reportedRejected = rejected;
}
