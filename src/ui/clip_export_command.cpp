/*
 * Turns the user's choices into a ClipRequest and runs the render behind a progress dialog. Run
 * collects the cycle range, the look and the output path in modal dialogs, and leaving the range
 * or the file dialog without a choice ends it with nothing started. Start then connects the
 * render's signals to the dialog before it launches the render, and the outcome comes back later
 * through Finished.
 */
#include "ui/clip_export_command.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>

#include <algorithm>
#include <utility>

#include "sources/match_store.h"
#include "ui/app_texts.h"
#include "ui/clip_export.h"
#include "ui/export_clip_dlg.h"

CClipExportCommand::CClipExportCommand(CMatchStore& store, QWidget* window, StatusText status)
    : m_store(store), m_window(window), m_status(std::move(status)) {}

CClipExportCommand::~CClipExportCommand() = default;

// m_export is kept after a render has ended, so IsRunning, not the pointer alone, tells whether
// one is under way.
bool CClipExportCommand::CanRun() const {
  return m_store.GetLinkState() == LinkLogReady && m_store.GetSourceMode() == SourceLogFile &&
         !m_store.IsLoading() && !m_logPath.isEmpty() && m_store.Frames().GetFrameCount() > 0 &&
         !(m_export && m_export->IsRunning()) && !RenderProgramPath().isEmpty();
}

void CClipExportCommand::Run(int cycleOnScreen) {
  MatchFrame first{}, last{};
  if (!m_store.Frames().CopyFrame(0, first) || !m_store.Frames().CopyLastFrame(last)) return;
  // Keeps the dialog's starting cycle inside the log: with cycles 1 to 6000, 0 becomes 1 and 6500
  // becomes 6000.
  const int current = std::clamp(cycleOnScreen, first.cycle, last.cycle);
  CExportClipDlg range(current, first.cycle, last.cycle, m_window);
  if (range.exec() != QDialog::Accepted) return;
  const QString path = QFileDialog::getSaveFileName(m_window, QStringLiteral("Export Clip"),
                                                    QStringLiteral("clip.mp4"),
                                                    QStringLiteral("MP4 videos (*.mp4)"));
  if (path.isEmpty()) return;
  ClipRequest request;
  request.logPath = QFile::decodeName(m_logPath);
  request.outputPath = path;
  request.fromCycle = range.Range().from;
  request.toCycle = range.Range().to;
  range.ChooseLook(request);
  Start(request);
}

void CClipExportCommand::Start(const ClipRequest& request) {
  m_export = std::make_unique<CClipExport>(RenderProgramPath());
  // The dialog deletes itself on close, which can come before the render ends; the QPointer then
  // reads null and the Finished handler skips it.
  QPointer<QProgressDialog> progress =
      new QProgressDialog(QStringLiteral("Rendering %1...").arg(request.outputPath), QStringLiteral("Cancel"), 0,
                          100, m_window);
  progress->setWindowTitle(QStringLiteral("Export Clip"));
  progress->setAttribute(Qt::WA_DeleteOnClose);
  progress->setMinimumDuration(0);
  // With auto close and auto reset on, the dialog would reset and hide itself at 100, before
  // Finished has told the outcome.
  progress->setAutoClose(false);
  progress->setAutoReset(false);
  progress->setValue(0);
  QObject::connect(m_export.get(), &CClipExport::Progress, progress.data(), &QProgressDialog::setValue);
  QObject::connect(progress.data(), &QProgressDialog::canceled, m_export.get(), &CClipExport::Cancel);
  QObject::connect(m_export.get(), &CClipExport::Finished, m_export.get(),
                   [this, progress, output = request.outputPath](bool ok, bool cancelled, const QString& message) {
                     if (progress) progress->close();
                     if (ok && m_status) m_status(QStringLiteral("Clip saved: %1").arg(output));
                     if (!ok && !cancelled) QMessageBox::warning(m_window, QString::fromLatin1(kAppTitle), message);
                   });
  m_export->Start(request);
}
