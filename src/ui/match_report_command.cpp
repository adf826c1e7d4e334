/*
 * Saves the match in the store as one HTML page. Run asks for a path, then hands it to Save with a
 * callback that drives a progress dialog. Save builds the report data from the store's frames,
 * composes the page for a live match or a log, and writes it. An empty m_logPath means a live
 * match throughout, which decides the readiness test, the suggested name and the page's subject.
 */
#include "ui/match_report_command.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSaveFile>

#include <utility>

#include "commentary/match_report.h"
#include "present/match_timeline.h"
#include "sources/match_store.h"
#include "ui/app_texts.h"
#include "ui/match_report_page.h"

namespace {

constexpr int kProgressAfterMs = 400;

}  // namespace

CMatchReportCommand::CMatchReportCommand(CMatchStore& store, CMatchTimeline& timeline, QWidget* window,
                                         StatusText status)
    : m_store(store), m_timeline(timeline), m_window(window), m_status(std::move(status)) {}

bool CMatchReportCommand::CanRun() const {
  // A log's report waits for the timeline's analysis, whose text log it shares.
  return !m_store.IsLoading() && m_store.Frames().GetFrameCount() > 0 && (m_logPath.isEmpty() || m_timeline.IsComplete());
}

void CMatchReportCommand::Run() {
  QString suggested = m_logPath.isEmpty() ? QStringLiteral("report") : QFileInfo(QFile::decodeName(m_logPath)).fileName();
  // The order matters, as each ending is tried once: "final.rcg.gz" loses ".gz" first, then
  // ".rcg", leaving "final".
  for (const QString& ending : {QStringLiteral(".gz"), QStringLiteral(".rcg"), QStringLiteral(".json")})
    if (suggested.endsWith(ending)) suggested.chop(ending.size());
  const QString path = QFileDialog::getSaveFileName(m_window, QStringLiteral("Save Match Report"),
                                                    suggested + QStringLiteral(".html"),
                                                    QStringLiteral("HTML pages (*.html)"));
  if (path.isEmpty()) return;
  // The null button text leaves the dialog without a cancel button, since Save has no way to stop
  // halfway.
  QProgressDialog progress(QStringLiteral("Making the match report..."), QString(), 0, 100, m_window);
  progress.setWindowTitle(QStringLiteral("Save Match Report"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(kProgressAfterMs);
  const Expected<void> saved = Save(path, [&progress](int percent) {
    progress.setValue(percent);
    // Save runs on this thread, so pending events are handled here to keep the windows painted;
    // this call leaves user input queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  // Reaching the maximum closes the dialog, whether or not saving worked, before a message box can
  // open.
  progress.setValue(100);
  if (!saved) {
    QMessageBox::warning(m_window, QString::fromLatin1(kAppTitle),
                         QStringLiteral("The match report could not be saved to %1: %2")
                             .arg(path, QString::fromStdString(saved.Why())));
    return;
  }
  if (m_status) m_status(QStringLiteral("Match report saved: %1").arg(path));
}

Expected<void> CMatchReportCommand::Save(const QString& path, const std::function<void(int percent)>& progress) {
  ReportRequest request{m_timeline.ChosenParams(), MomentCounting{true, m_timeline.CommandsInUse()}, 0, {}};
  // Integer percent, rounded down: 37 of 250 gives 14. A total of zero reports 0 instead of
  // dividing by it.
  if (progress) request.progress = [&progress](int done, int total) { progress(total > 0 ? done * 100 / total : 0); };
  const MatchReportData data = BuildMatchReport(m_store.Frames(), request);

  TeamSnapshot teams{};
  m_store.Frames().GetTeams(teams);
  const ReportSubject subject =
      m_logPath.isEmpty() ? LiveReportSubject(teams)
                          : LogReportSubject(QFileInfo(QFile::decodeName(m_logPath)).fileName(),
                                             m_store.GetLogVersion(), m_store.GetLoadOutcome(), teams);
  const MatchReportPage page = ComposeMatchReportPage(data, subject);

  // QSaveFile replaces the target only on commit, so a failed open or a short write leaves an
  // earlier report at that path intact.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(page.html) != page.html.size() || !file.commit())
    return Failure{file.errorString().toStdString()};
  return {};
}
