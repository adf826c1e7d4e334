#include "ui/moment_commands.h"

#include <QScreen>
#include <QWidget>

#include "present/playback.h"
#include "ui/goto_cycle_dlg.h"
#include "ui/keys_help_dlg.h"
#include "ui/position_bar.h"
#include "ui/statistics_wnd.h"

namespace {

// Goals in the team's colour (the left team is red, the right yellow, as the announcements
// say), the other moments in colours of their own.
PositionMark BarMark(const MomentMark& mark) {
  QColor colour;
  int width = 2;
  switch (mark.kind) {
    case MomentKind::Goal:
      colour = mark.side < 0 ? QColor(210, 30, 30) : QColor(235, 200, 0);
      width = 4;
      break;
    case MomentKind::Shot: colour = QColor(30, 80, 210); break;
    case MomentKind::Catch: colour = QColor(20, 150, 60); break;
    case MomentKind::SetPiece: colour = QColor(120, 120, 120); break;
    case MomentKind::HalfTime:
      colour = Qt::black;
      width = 3;
      break;
  }
  return {mark.frame, colour, width, QString::fromStdString(mark.text)};
}

}  // namespace

CMomentCommands::CMomentCommands(CMatchStore& store, const ServerParamsChoice& serverParams,
                                 CPlayback& playback, QWidget* window)
    : m_store(store), m_playback(playback), m_window(window), m_timeline(store, serverParams),
      m_statisticsWnd(std::make_unique<CStatisticsWnd>()) {}

CMomentCommands::~CMomentCommands() = default;

void CMomentCommands::Attach(CPositionBar* bar, QLabel* pane) {
  m_bar = bar;
  m_pane = pane;
}

void CMomentCommands::SetSpeed(PlaySpeed speed) {
  m_playback.SetSpeed(speed);
  UpdatePane();
}

void CMomentCommands::Restart(bool live, const char* logPath) {
  m_timeline.Restart(live, logPath != nullptr ? logPath : "");
  m_jumps.Forget();
  m_notice.clear();
  SetMarks();
}

void CMomentCommands::Update() {
  if (m_timeline.Update()) SetMarks();
  UpdateStatistics();
}

void CMomentCommands::Jump(MomentJump jump) {
  const int to = m_timeline.Marks().empty() ? -1
                                            : m_jumps.Find(m_timeline.Marks(), m_playback.PlayIndex(), jump);
  if (to < 0) {
    // Nothing happens; the pane says why (the moments of a log may still be counted).
    Notice(m_timeline.IsComplete() || m_store.GetLinkState() != LinkLogReady
               ? QString::fromLatin1(NoMomentText(jump))
               : QStringLiteral("Moments not found yet"));
    return;
  }
  Land(to);
}

bool CMomentCommands::GoToCycle(const QString& text) {
  const CycleLookup found = FindCycleFrame(m_store, text.toStdString());
  if (found.frame < 0) {
    Notice(QString::fromStdString(found.error));
    return false;
  }
  m_jumps.Forget();
  Land(found.frame);
  return true;
}

void CMomentCommands::OpenGoToCycle() {
  CGotoCycleDlg dialog(
      [this](const QString& text) { return FindCycleFrame(m_store, text.toStdString()); }, m_window);
  if (dialog.exec() != QDialog::Accepted) return;
  m_jumps.Forget();
  Land(dialog.Frame());
}

void CMomentCommands::Land(int frame) {
  m_playback.JumpTo(frame);
  m_notice.clear();
  UpdatePane();
}

void CMomentCommands::ToggleStatistics() {
  if (m_statisticsWnd->isVisible()) {
    m_statisticsWnd->hide();
    return;
  }
  UpdateStatistics();
  if (!m_statisticsPlaced && m_window != nullptr) {
    // First shown at the right edge of the screen, just below the main window.
    const QScreen* screen = m_window->screen();
    const QRect work = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    m_statisticsWnd->move(work.right() - m_statisticsWnd->frameGeometry().width(),
                          m_window->frameGeometry().bottom() + 1);
    m_statisticsPlaced = true;
  }
  m_statisticsWnd->show();
  m_statisticsWnd->raise();
}

void CMomentCommands::ShowKeysHelp() {
  CKeysHelpDlg dialog(m_window);
  dialog.exec();
}

void CMomentCommands::SetMarks() {
  if (m_bar == nullptr) return;
  QList<PositionMark> marks;
  for (const MomentMark& mark : m_timeline.Marks()) marks << BarMark(mark);
  m_bar->SetMarks(std::move(marks));
}

void CMomentCommands::UpdateStatistics() {
  if (!m_statisticsWnd->isVisible()) return;
  const int index = m_playback.PlayIndex();
  MatchStatistics statistics;
  MatchFrame frame;
  if (!m_timeline.StatisticsAt(index, statistics) || !m_store.CopyFrame(index, frame)) {
    m_statisticsWnd->ShowPending(m_store.GetFrameCount() > 0 ? QStringLiteral("Counting...")
                                                             : QStringLiteral("No match"));
    return;
  }
  TeamSnapshot teams;
  m_store.GetTeams(teams);
  m_statisticsWnd->ShowStatistics(QString::fromLatin1(teams.leftTeam),
                                  QString::fromLatin1(teams.rightTeam), frame.cycle, statistics);
}

void CMomentCommands::Notice(const QString& text) {
  m_notice = text;
  m_noticeIndex = m_playback.PlayIndex();
  UpdatePane();
}

void CMomentCommands::UpdatePane() {
  if (m_pane == nullptr) return;
  if (!m_notice.isEmpty() && m_noticeIndex == m_playback.PlayIndex()) {
    m_pane->setText(m_notice);
    return;
  }
  m_notice.clear();
  MatchFrame frame;
  QString text;
  if (m_store.CopyFrame(m_playback.PlayIndex(), frame))
    text = QStringLiteral("cycle %1").arg(frame.cycle);
  if (m_playback.Speed() != PlaySpeed::Normal)
    text += QStringLiteral("  %1").arg(QString::fromLatin1(PlaySpeedText(m_playback.Speed())));
  m_pane->setText(text.isEmpty() ? QStringLiteral(" ") : text);
}
