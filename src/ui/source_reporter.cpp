/*
 * Reports, from a regular Poll, how the loading of a log ended and whether the store has rejected
 * more frames since the last look. LogOpened leaves a path in m_loadingLog; CheckLoadedLog waits
 * until the store has finished loading, says what went wrong, if anything, and clears the path so
 * that the log is judged once. The message callback is used only for logs the user opened, while
 * the debug output and status do not depend on that.
 */
#include "ui/source_reporter.h"

#include <QFile>

#include <cstdio>
#include <utility>

#include "present/debug_output.h"
#include "sources/match_store.h"
#include "ui/name_qtext.h"

CSourceReporter::CSourceReporter(CMatchStore& store, IDebugOutput& debug, StatusText status,
                                 StatusText message)
    : m_store(store), m_debug(debug), m_status(std::move(status)), m_message(std::move(message)) {}

void CSourceReporter::Poll() {
  CheckLoadedLog();
  CheckRejectedFrames();
}

void CSourceReporter::CheckLoadedLog() {
  // An empty path means there is no log left to judge. While the loader runs the path is kept for
  // a later poll.
  if (m_loadingLog.isEmpty() || m_store.IsLoading()) return;
  const LoadOutcome outcome = m_store.GetLoadOutcome();
  // The mode is checked too, because an empty store says nothing about this log once the source is
  // no longer a log file.
  if (m_store.GetSourceMode() == SourceLogFile && m_store.Frames().GetFrameCount() == 0) {
    std::fprintf(stderr, "corvane: no match frames in %s\n", PrintablePath(m_loadingLog).c_str());
    // A file its check could not read ahead (a pipe) is found to hold no match only now.
    if (outcome.result == LoadNotALog) {
      const QString said = QStringLiteral("not a game log (no match frames)");
      const QString notice = QFile::decodeName(m_loadingLog) + QStringLiteral(": ") + said;
      m_debug.Print(notice.toUtf8().constData());
      if (m_status) m_status(said);
      if (m_message && m_openedByUser) m_message(notice);
    }
  }
  if (outcome.result == LoadFrameLimit || outcome.result == LoadTruncated || outcome.dropped > 0) {
    // Frames are missing: the log holds more than the store keeps, ends before its end, or
    // has damaged records. Say what was read.
    const QString file = QFile::decodeName(m_loadingLog);
    const int frames = m_store.Frames().GetFrameCount();
    const QString said = QString::fromLatin1(LoadOutcomeText(outcome).c_str());
    // Reads for example "game.log: damaged: 2 records dropped, 6000 frames read".
    const QString notice = QStringLiteral("%1: %2, %3 frames %4")
                               .arg(file, said)
                               .arg(frames)
                               .arg(outcome.result == LoadFrameLimit ? QStringLiteral("kept") : QStringLiteral("read"));
    m_debug.Print(notice.toUtf8().constData());
    if (m_status) m_status(said);
    if (m_message && m_openedByUser) {
      // The last case needs no test: with neither the limit nor a truncation, only dropped > 0 can
      // have led here.
      const QString rest = outcome.result == LoadFrameLimit
                               ? QStringLiteral("The viewer keeps no more: the rest is not shown.")
                           : outcome.result == LoadTruncated
                               ? QStringLiteral("The file ends early or breaks off: the rest is missing.")
                               : QStringLiteral("The damaged records are left out.");
      m_message(QStringLiteral("%1: %2.\n%3 frames were read. %4").arg(file, said).arg(frames).arg(rest));
    }
  }
  m_loadingLog.clear();
}

void CSourceReporter::CheckRejectedFrames() {
  const std::uint64_t rejected = m_store.Frames().GetRejectedCount();
  if (rejected > m_reportedRejected) {
    DebugPrint(m_debug, "Frames dropped for values no server sends: %llu",
               static_cast<unsigned long long>(rejected));
  }
  // Stored even when the count fell. If it goes from 5 to 0 and then to 2, the 2 are reported.
  m_reportedRejected = rejected;
}
