#include "ui/moment_commands.h"

#include <QScreen>

#include <iterator>
#include <QWidget>

#include "present/playback.h"
#include "ui/goto_cycle_dlg.h"
#include "ui/keys_help_dlg.h"
#include "ui/name_qtext.h"
#include "ui/position_bar.h"
#include "ui/statistics_wnd.h"

namespace {

const QColor kLeftGoal(210, 30, 30);
const QColor kRightGoal(235, 200, 0);

// The kinds of marks on the bar, in the order that colours a group of them: goals (red for
// the left team and yellow for the right, as the announcements say), half time, shots,
// catches, set pieces.
struct BarKind {
  MomentKind kind;
  const char* name;
  QColor colour;
  int width;
};
const BarKind kBarKinds[] = {
    {MomentKind::Goal, "Goals", kLeftGoal, 6},
    {MomentKind::HalfTime, "Half Time", Qt::black, 4},
    {MomentKind::Shot, "Shots", QColor(30, 80, 210), 4},
    {MomentKind::Catch, "Goalkeeper Catches", QColor(20, 150, 60), 4},
    {MomentKind::SetPiece, "Set Pieces", QColor(120, 120, 120), 4},
};

int BarKindIndex(MomentKind kind) {
  for (int i = 0; i < static_cast<int>(std::size(kBarKinds)); ++i)
    if (kBarKinds[i].kind == kind) return i;
  return 0;
}

// The mark's text with the teams' names where the announcements say "Red Team" and
// "Yellow Team" and the events "left" and "right", and with its cycle.
QString MarkText(const MomentMark& mark, const QString& left, const QString& right) {
  QString text = QString::fromStdString(mark.text);
  if (!left.isEmpty() && !right.isEmpty()) {
    text.replace(QStringLiteral("Red Team"), left).replace(QStringLiteral("Yellow Team"), right);
    for (const char* who : {" player", " goalkeeper"}) {
      text.replace(QStringLiteral("left") + QLatin1String(who), left + QLatin1String(who));
      text.replace(QStringLiteral("right") + QLatin1String(who), right + QLatin1String(who));
    }
  }
  if (!text.contains(QStringLiteral("cycle"))) text += QStringLiteral(" at cycle %1").arg(mark.cycle);
  return text;
}

PositionMark BarMark(const MomentMark& mark, const QString& left, const QString& right) {
  const int kind = BarKindIndex(mark.kind);
  const QColor colour = mark.kind == MomentKind::Goal && mark.side > 0 ? kRightGoal : kBarKinds[kind].colour;
  return {mark.frame, colour, kBarKinds[kind].width, kind, MarkText(mark, left, right)};
}

// What the colours mean, with the teams' names once they are known.
QString Legend(const QString& left, const QString& right) {
  const QString l = left.isEmpty() ? QStringLiteral("left team") : left;
  const QString r = right.isEmpty() ? QStringLiteral("right team") : right;
  return QStringLiteral("Marks: goals in red (%1) and yellow (%2), half time black, shots blue,\n"
                        "goalkeeper catches green, set pieces grey. Right-click to choose which show.")
      .arg(l, r);
}

}  // namespace

const char* StatisticsSourceText(bool live, bool textLog) {
  if (textLog) {
    return "Counted from the match events, with the server's text log of the match; "
           "the commentary counts by rules of its own.";
  }
  if (live) return "Counted from the match events in the frames as they arrive; the commentary counts by rules of its own.";
  return "Counted from the match events in the frames (no server text log found); "
         "the commentary counts by rules of its own.";
}

CMomentCommands::CMomentCommands(CMatchStore& store, const ServerParamsChoice& serverParams,
                                 CPlayback& playback, QWidget* window)
    : m_store(store), m_playback(playback), m_window(window), m_timeline(store.Frames(), store, serverParams),
      m_statisticsWnd(std::make_unique<CStatisticsWnd>()) {}

CMomentCommands::~CMomentCommands() = default;

void CMomentCommands::Attach(CPositionBar* bar, QLabel* pane) {
  m_bar = bar;
  m_pane = pane;
  QList<PositionMarkKind> kinds;
  for (const BarKind& kind : kBarKinds) kinds << PositionMarkKind{QString::fromLatin1(kind.name), kind.colour};
  m_bar->SetMarkKinds(kinds);
  m_bar->SetLegend(Legend({}, {}));
}

void CMomentCommands::SetSpeed(PlaySpeed speed) {
  m_playback.SetSpeed(speed);
  UpdatePane();
}

void CMomentCommands::Restart(bool live, const char* logPath) {
  m_timeline.Restart(live, logPath != nullptr ? logPath : "");
  m_jumps.Forget();
  // The notice is tied to a play index only, and the same index can occur in the new source, where
  // UpdatePane would show the old text again.
  m_notice.clear();
  // Has to follow the timeline's restart, because it copies the marks the timeline holds now.
  SetMarks();
}

void CMomentCommands::Update() {
  if (m_timeline.Update()) SetMarks();
  UpdateStatistics();
}

void CMomentCommands::Jump(MomentJump jump) {
  // With no marks the search is skipped, and -1 takes the same path as a search without a result.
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

void CMomentCommands::OpenGoToCycle() {
  CGotoCycleDlg dialog(
      [this](const QString& text) { return FindCycleFrame(m_store.Frames(), text.toStdString()); }, m_window);
  if (dialog.exec() != QDialog::Accepted) return;
  m_jumps.Forget();
  Land(dialog.Frame());
}

void CMomentCommands::Land(int frame) {
  m_playback.JumpTo(frame);
  // Without this a notice would stay in the pane when the jump lands on the very index it was
  // given for.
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
    // Later toggles leave the window's position alone.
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
  TeamSnapshot teams;
  m_store.Frames().GetTeams(teams);
  const QString left = NameText(teams.leftTeam);
  const QString right = NameText(teams.rightTeam);
  QList<PositionMark> marks;
  for (const MomentMark& mark : m_timeline.Marks()) marks << BarMark(mark, left, right);
  m_bar->SetMarks(std::move(marks));
  m_bar->SetLegend(Legend(left, right));
}

void CMomentCommands::UpdateStatistics() {
  if (!m_statisticsWnd->isVisible()) return;
  const int index = m_playback.PlayIndex();
  MatchStatistics statistics;
  PlayerTable players;
  MatchFrame frame;
  if (!m_timeline.StatisticsAt(index, statistics) || !m_timeline.PlayersAt(index, players) ||
      !m_store.Frames().CopyFrame(index, frame)) {
    m_statisticsWnd->ShowPending(m_store.Frames().GetFrameCount() > 0 ? QStringLiteral("Counting...")
                                                             : QStringLiteral("No match"));
    return;
  }
  TeamSnapshot teams;
  m_store.Frames().GetTeams(teams);
  m_statisticsWnd->ShowStatistics(NameText(teams.leftTeam),
                                  NameText(teams.rightTeam), frame.cycle, statistics, players);
  // A log's numbers are shown once its analysis is complete; a live match's as it arrives.
  m_statisticsWnd->SetSource(
      QString::fromLatin1(StatisticsSourceText(!m_timeline.IsComplete(), m_timeline.UsesTextLog())));
}

void CMomentCommands::Notice(const QString& text) {
  m_notice = text;
  // Binds the text to the frame on screen, which is how it disappears without a timer.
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
  // The cycle of the picture on screen, as the score board gives it (backward play shows the
  // next frame before its index is taken); while a step is due, that of the frame it shows.
  MatchFrame frame;
  QString text;
  if (!m_playback.StepPending() && m_playback.PictureCount() > 0 && m_store.Frames().GetFrameCount() > 0) {
    text = QStringLiteral("cycle %1").arg(m_playback.Frame().cycle);
  } else if (m_store.Frames().CopyFrame(m_playback.PlayIndex(), frame)) {
    text = QStringLiteral("cycle %1").arg(frame.cycle);
  }
  if (m_playback.Speed() != PlaySpeed::Normal)
    text += QStringLiteral("  %1").arg(QString::fromLatin1(PlaySpeedText(m_playback.Speed())));
  m_pane->setText(text.isEmpty() ? QStringLiteral(" ") : text);
}
