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
  if (m_store.GetLoadResult() == LoadFrameLimit) {
    // The log holds more than the store keeps: say that the rest is missing.
    const QString notice = QStringLiteral("%1: %2, %3 frames kept")
                               .arg(QFile::decodeName(m_loadingLog), QString::fromLatin1(LoadResultText(LoadFrameLimit)))
                               .arg(m_store.GetFrameCount());
    m_debug.Print(notice.toUtf8().constData());
    if (m_status) m_status(QString::fromLatin1(LoadResultText(LoadFrameLimit)));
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
