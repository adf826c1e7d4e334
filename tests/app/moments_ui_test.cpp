// Moments and numbers in the main window on the offscreen platform: the marks on the
// position bar, the jumps and Go to Cycle, the keys in both windows and not in the boxes,
// the keyboard help, the speeds and the statistics window.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "present/playback.h"
#include "shell_fixture.h"
#include "ui/analysis_view.h"
#include "ui/command_table.h"
#include "ui/goto_cycle_dlg.h"
#include "ui/keys_help_dlg.h"
#include "ui/moment_commands.h"
#include "ui/net_toolbar.h"
#include "ui/position_bar.h"
#include "ui/statistics_wnd.h"

namespace {

// Runs the application's main window through commands, key presses and mouse clicks and compares
// what playback, the position bar, the panes and the statistics window report afterwards. A test
// loads a log, either with OpenSample or by its own calls, and stops playback before it compares
// frame indices, since running playback would move them. Many expected values are read from the
// timeline or the frame store at run time, so two routes to the same fact are compared. The fixed
// numbers, such as six goals or a last cycle of 6000, belong to the sample match.
class MomentsUiTest : public ShellTest {
 protected:
  // The sample match, loaded and its moments found.
  void OpenSample() {
    StartApp();
    OpenFiles({QStringLiteral(CORVANE_SAMPLE_DATA "/sample-match.rcg.gz")});
    // ASSERT macros return from the function they stand in, so OpenSample has to be void, and a
    // failure here ends OpenSample but not the test that called it.
    ASSERT_TRUE(WaitForLoadedLog());
    // The tests use the whole list of marks, so counts and indices would be wrong if they were
    // read while the timeline was still growing.
    ASSERT_TRUE(WaitFor([this] { return Frame().Moments().Timeline().IsComplete(); }));
    Frame().Moments().Update();
    Frame().RunCommand(CmdStop);
  }
  int Index() { return Frame().Playback().PlayIndex(); }
  // Returns copies in the timeline's order. The goal jump test walks this list in step with
  // CmdNextGoal, so it relies on that order being the order of play.
  std::vector<MomentMark> Goals() {
    std::vector<MomentMark> goals;
    for (const MomentMark& mark : Frame().Moments().Timeline().Marks())
      if (mark.kind == MomentKind::Goal) goals.push_back(mark);
    return goals;
  }
};

TEST_F(MomentsUiTest, ThePositionBarMarksEveryMomentWithItsHoverText) {
  OpenSample();
  const std::vector<MomentMark>& marks = Frame().Moments().Timeline().Marks();
  CPositionBar* bar = Frame().PositionBar();
  // The loop below uses one index for both lists, so a difference in length has to end the test
  // here.
  ASSERT_EQ(bar->Marks().size(), static_cast<qsizetype>(marks.size()));
  // A known size makes the pixel arithmetic for the hover check below predictable.
  bar->resize(400, 10);
  QStringList goalTexts;
  for (qsizetype n = 0; n < bar->Marks().size(); ++n) {
    EXPECT_EQ(bar->Marks()[n].position, marks[static_cast<std::size_t>(n)].frame);
    if (marks[static_cast<std::size_t>(n)].kind != MomentKind::Goal) continue;
    // A negative side is the left team, drawn red; otherwise the mark is yellow.
    EXPECT_EQ(bar->Marks()[n].colour, marks[static_cast<std::size_t>(n)].side < 0 ? QColor(210, 30, 30)
                                                                                : QColor(235, 200, 0));
  }
  // Hovering over the bar where a goal lies names it, with the scoring team's name and the
  // cycle.
  bar->SetRange(0, Store().Frames().GetFrameCount());
  const int h = bar->height();
  for (const MomentMark& goal : Goals()) {
    // The track starts three bar heights from the left and ends as far from the right. For a bar
    // 400 wide and 10 high that leaves 340 pixels from x = 30, so a goal halfway through the
    // frames is looked up at 30 + 170 = 200. The product is taken in 64 bits so that a long log
    // cannot overflow it.
    const int x = 3 * h + static_cast<int>(static_cast<std::int64_t>(goal.frame) * (bar->width() - 6 * h) /
                                           Store().Frames().GetFrameCount());
    // Checked with contains, so other text reported at the same spot does not fail the test.
    EXPECT_TRUE(bar->MarkTextAt(x).contains(
        QStringLiteral("%1 GOAL at cycle %2")
            .arg(goal.side < 0 ? QStringLiteral("HELIOS_base") : QStringLiteral("HELIOS_opponent"))
            .arg(goal.cycle)))
        << bar->MarkTextAt(x).toStdString();
  }
  // This x lies left of the bar, where there is no mark to name.
  EXPECT_EQ(bar->MarkTextAt(-50), QString());
  // Every text names its cycle and no colour for a team; the legend names the teams.
  for (const PositionMark& mark : bar->Marks()) {
    EXPECT_TRUE(mark.text.contains(QStringLiteral("cycle"))) << mark.text.toStdString();
    EXPECT_FALSE(mark.text.contains(QStringLiteral("Red Team")) || mark.text.contains(QStringLiteral("Yellow Team")) ||
                 mark.text.contains(QStringLiteral("left player")) || mark.text.contains(QStringLiteral("right goalkeeper")))
        << mark.text.toStdString();
  }
  // At the same spot the hover text is not empty: away from the marks it still gives the legend.
  EXPECT_TRUE(bar->HoverTextAt(-50).contains(QStringLiteral("red (HELIOS_base) and yellow (HELIOS_opponent)")))
      << bar->HoverTextAt(-50).toStdString();
  // Each kind can be hidden from the bar's menu and the View menu; hidden, its marks go.
  QStringList kinds;
  for (const QAction* action : bar->KindActions()) kinds << action->text();
  // Comparing whole lists fixes the order of the kinds as well as their names.
  EXPECT_EQ(kinds, (QStringList{"Goals", "Half Time", "Shots", "Goalkeeper Catches", "Set Pieces"}));
  QMenu* marksMenu = nullptr;
  // The menus are found by their exact text, ampersand included, so moving a mnemonic leaves
  // marksMenu null and stops the test at the assertion below.
  for (QAction* item : Frame().menuBar()->actions()) {
    if (item->menu() == nullptr || item->text() != QStringLiteral("&View")) continue;
    for (QAction* sub : item->menu()->actions())
      if (sub->menu() != nullptr && sub->text() == QStringLiteral("Position Bar &Marks")) marksMenu = sub->menu();
  }
  ASSERT_NE(marksMenu, nullptr);
  // This compares QAction pointers: both menus hold the same actions in the same order, so a tick
  // set in one shows in the other.
  EXPECT_EQ(marksMenu->actions(), bar->KindActions());
  const qsizetype groups = bar->MarkGroups().size();
  for (QAction* action : bar->KindActions()) {
    // Triggering a checkable action flips it, so this hides the other kinds provided they were
    // shown to begin with.
    if (action->text() != QStringLiteral("Goals")) action->trigger();
  }
  qsizetype shownGoals = 0;
  for (const PositionMarkGroup& group : bar->MarkGroups()) {
    // Goals are counted by text and not by group, because one group can hold several marks. The
    // next check demands that nothing but goals is left in the group.
    shownGoals += group.texts.filter(QStringLiteral(" GOAL at cycle ")).size();
    EXPECT_EQ(group.texts.filter(QStringLiteral(" GOAL at cycle ")).size(), group.texts.size());
  }
  EXPECT_EQ(shownGoals, 6);
  EXPECT_LT(bar->MarkGroups().size(), groups);
  // Unlike trigger, setChecked leaves an action that is already on as it is, so Goals stays shown
  // while the others come back.
  for (QAction* action : bar->KindActions()) action->setChecked(true);
}

TEST_F(MomentsUiTest, GoalJumpsStopAtTheEndsAndSaySo) {
  OpenSample();
  const std::vector<MomentMark> goals = Goals();
  // The count must hold before goals[4] is read below.
  ASSERT_EQ(goals.size(), 6u);
  // A jump lands kJumpLeadFrames before its goal, so the following jump has to pass over the goal
  // still lying just ahead. There is no seek first, so playback must stand before the first goal
  // when OpenSample returns.
  for (const MomentMark& goal : goals) {
    Frame().RunCommand(CmdNextGoal);
    EXPECT_EQ(Index(), goal.frame - kJumpLeadFrames);
  }
  const int last = Index();
  Frame().RunCommand(CmdNextGoal);
  EXPECT_EQ(Index(), last);
  EXPECT_EQ(Frame().MomentPaneText(), QStringLiteral("No next goal"));
  Frame().RunCommand(CmdPreviousGoal);
  // From the lead-in of the sixth goal the previous one is the fifth, index 4.
  EXPECT_EQ(Index(), goals[4].frame - kJumpLeadFrames);
  EXPECT_TRUE(Frame().MomentPaneText().startsWith(QStringLiteral("cycle ")));
  Frame().RunCommand(CmdSeekBegin);
  Frame().RunCommand(CmdPreviousEvent);
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(Frame().MomentPaneText(), QStringLiteral("No previous event"));
  Frame().RunCommand(CmdNextEvent);
  const MomentMark& first = Frame().Moments().Timeline().Marks().front();
  // An event closer to the start than the lead would give a negative index, so the jump is held at
  // frame 0.
  EXPECT_EQ(Index(), std::max(0, first.frame - kJumpLeadFrames));
}

TEST_F(MomentsUiTest, GoToCycleLandsOnTheFirstFrameOfTheCycleOrSaysWhy) {
  OpenSample();
  MatchFrame frame;
  int first2478 = -1;
  // Several frames can carry the same cycle, so the scan stops at the first match. It also ends
  // when CopyFrame finds no frame at i, leaving -1 for the assertion below.
  for (int i = 0; first2478 < 0 && Store().Frames().CopyFrame(i, frame); ++i)
    if (frame.cycle == 2478) first2478 = i;
  ASSERT_GE(first2478, 0);
  // Through the command: the dialog refuses a cycle past the match and lands on one in it.
  QString refused;
  int indexWhileRefused = -1;
  // The command opens a modal dialog and does not return until it closes. The timer is therefore
  // set beforehand, and its callback runs inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CGotoCycleDlg*>(QApplication::activeModalWidget());
    // Without the dialog, refused stays empty and indexWhileRefused stays -1, so the checks after
    // the command fail.
    if (dialog == nullptr) return;
    dialog->Edit()->setText(QStringLiteral("7000"));
    dialog->accept();
    refused = dialog->ErrorText();
    // The index is noted while the dialog is still open, because the accepted cycle below moves
    // it.
    indexWhileRefused = Index();
    dialog->Edit()->setText(QStringLiteral("2478"));
    dialog->accept();
  });
  const int before = Index();
  Frame().RunCommand(CmdGoToCycle);
  EXPECT_EQ(refused, QStringLiteral("No cycle 7000: the last is 6000"));
  EXPECT_EQ(indexWhileRefused, before);
  EXPECT_EQ(Index(), first2478);
  EXPECT_EQ(Frame().MomentPaneText(), QStringLiteral("cycle 2478"));

  // The dialog stays open on a cycle it cannot find and closes on one it can.
  CGotoCycleDlg dialog([this](const QString& text) { return FindCycleFrame(Store().Frames(), text.toStdString()); });
  dialog.Edit()->setText(QStringLiteral("twelve"));
  dialog.accept();
  // A new QDialog has the result Rejected, so finding it unchanged shows that accept did not go
  // through.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.ErrorText(), QStringLiteral("\"twelve\" is no cycle number"));
  dialog.Edit()->setText(QStringLiteral("2478"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Frame(), first2478);
}

TEST_F(MomentsUiTest, PlayingKeysWorkInBothWindowsButNeverInTheBoxes) {
  StartApp();
  OpenFiles({TestData("head-200-v3.rcg")});
  ASSERT_TRUE(WaitForLoadedLog());
  Frame().RunCommand(CmdStop);
  // A disabled action ignores its shortcut, so the actions are brought up to date with the loaded
  // log before keys are sent.
  Frame().UpdateCommands();
  const int count = Store().Frames().GetFrameCount();
  struct Window {
    const char* name;
    QWidget* widget;
  };
  // The same keys go to both windows. A round has to end stopped and at normal speed, because the
  // next one starts from there.
  for (const Window& window : {Window{"main window", &Frame()}, Window{"3D view", Frame().ViewRelay().Window()}}) {
    window.widget->activateWindow();
    // Shortcuts depend on which window is active, so it is set outright as well as requested.
    QApplication::setActiveWindow(window.widget);
    QTest::keyClick(window.widget, Qt::Key_Home);
    EXPECT_EQ(Index(), 0) << window.name;
    QTest::keyClick(window.widget, Qt::Key_Right);
    QTest::keyClick(window.widget, Qt::Key_Right);
    EXPECT_EQ(Index(), 2) << window.name;
    QTest::keyClick(window.widget, Qt::Key_Left);
    EXPECT_EQ(Index(), 1) << window.name;
    QTest::keyClick(window.widget, Qt::Key_End);
    EXPECT_EQ(Index(), count - 1) << window.name;
    QTest::keyClick(window.widget, Qt::Key_Space);
    // The stalled flag may be set beside the direction just after playback starts, so it is masked
    // out here.
    EXPECT_EQ(Frame().Playback().Mode() & ~PlayStalled, PlayForward) << window.name;
    QTest::keyClick(window.widget, Qt::Key_Space);
    EXPECT_EQ(Frame().Playback().Mode(), PlayStopped) << window.name;
    QTest::keyClick(window.widget, Qt::Key_BracketLeft);
    EXPECT_EQ(Frame().Playback().Speed(), PlaySpeed::Half) << window.name;
    QTest::keyClick(window.widget, Qt::Key_BracketRight);
    EXPECT_EQ(Frame().Playback().Speed(), PlaySpeed::Normal) << window.name;
  }

  Frame().activateWindow();
  QApplication::setActiveWindow(&Frame());
  // The loop left playback on the last frame. Starting from 0 lets the later index check show that
  // End and Right in the box did not move it.
  QTest::keyClick(&Frame(), Qt::Key_Home);
  QComboBox* address = Frame().NetToolBar()->AddressBox();
  address->setFocus();
  address->setEditText(QStringLiteral("ab"));
  // Home puts the caret before "ab", Right moves it past the a, and Space gives "a b". End goes
  // behind the b, Left goes back before it, and the bracket makes "a ]b".
  QTest::keyClick(address, Qt::Key_Home);
  QTest::keyClick(address, Qt::Key_Right);
  QTest::keyClick(address, Qt::Key_Space);
  QTest::keyClick(address, Qt::Key_End);
  QTest::keyClick(address, Qt::Key_Left);
  QTest::keyClick(address, Qt::Key_BracketRight);
  EXPECT_EQ(address->currentText(), QStringLiteral("a ]b"));
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(Frame().Playback().Mode(), PlayStopped);
  EXPECT_EQ(Frame().Playback().Speed(), PlaySpeed::Normal);
}

// From the start the keys control playback, not the address: the boxes take keys only once
// clicked into, and Escape or Enter gives them back.
TEST_F(MomentsUiTest, TheBoxesTakeKeysOnlyOnceEnteredAndGiveThemBack) {
  StartApp();
  OpenFiles({TestData("head-200-v3.rcg")});
  ASSERT_TRUE(WaitForLoadedLog());
  Frame().RunCommand(CmdStop);
  Frame().UpdateCommands();
  Frame().activateWindow();
  QApplication::setActiveWindow(&Frame());
  QComboBox* address = Frame().NetToolBar()->AddressBox();
  QComboBox* port = Frame().NetToolBar()->PortBox();
  const QString addressBefore = address->currentText();
  const QString portBefore = port->currentText();
  // Looks for the focus anywhere below the toolbar, because an editable combo box passes it to the
  // line edit inside.
  const auto inBoxes = [this] {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && Frame().NetToolBar()->isAncestorOf(focus);
  };
  EXPECT_FALSE(inBoxes());
  // Keys go where the keyboard sends them: to the widget with the focus.
  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_End);
  EXPECT_EQ(Index(), Store().Frames().GetFrameCount() - 1);
  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Home);
  EXPECT_EQ(Index(), 0);
  // Digits would show up in the address or port box if either had the focus; both texts are
  // compared with their earlier values below.
  for (const Qt::Key digit : {Qt::Key_1, Qt::Key_2, Qt::Key_7, Qt::Key_0}) QTest::keyClick(static_cast<QWidget*>(nullptr), digit);
  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
  EXPECT_EQ(Frame().Playback().Mode() & ~PlayStalled, PlayForward);
  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
  EXPECT_EQ(Frame().Playback().Mode(), PlayStopped);
  EXPECT_EQ(address->currentText(), addressBefore);
  EXPECT_EQ(port->currentText(), portBefore);

  for (const Qt::Key away : {Qt::Key_Escape, Qt::Key_Return}) {
    // The click goes to the line edit and not to the combo box, whose arrow would open the list.
    QTest::mouseClick(address->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(inBoxes());
    // End puts the caret behind the text and drops any selection, so the space that follows is
    // appended wherever the click landed.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_End);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
    EXPECT_EQ(address->currentText(), addressBefore + QStringLiteral(" "));
    EXPECT_EQ(Frame().Playback().Mode(), PlayStopped);
    // The appended space is removed before leaving, so the last check and the next pass start from
    // the original text.
    address->setEditText(addressBefore);
    QTest::keyClick(static_cast<QWidget*>(nullptr), away);
    EXPECT_FALSE(inBoxes()) << (away == Qt::Key_Escape ? "Escape" : "Enter");
    // Space now has to reach playback again. The second press stops it, so the Enter pass also
    // starts from a stop.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
    EXPECT_EQ(Frame().Playback().Mode() & ~PlayStalled, PlayForward);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
    EXPECT_EQ(address->currentText(), addressBefore);
  }
}

// Backward play shows the next frame before its index is taken: stopped there, the pane
// gives the cycle of the picture, as the score board does.
TEST_F(MomentsUiTest, ThePaneGivesTheCycleTheScoreBoardShows) {
  StartApp();
  OpenFiles({TestData("head-200-v3.rcg")});
  ASSERT_TRUE(WaitForLoadedLog());
  Frame().RunCommand(CmdStop);
  CPlayback& playback = Frame().Playback();
  // Starting at frame 100 leaves room for the five backward steps.
  playback.SeekTo(100);
  playback.OnPlaybackTick();
  for (const PlaybackCommand mode : {PlaybackCommand::PlayBackward, PlaybackCommand::PlayForward}) {
    for (int tick = 0; tick < 5; ++tick) {
      // Playback is run for one tick and stopped again, so the pane is checked after every single
      // step, including the turn from backward to forward.
      playback.Run(mode);
      playback.OnPlaybackTick();
      playback.Run(PlaybackCommand::Stop);
      Frame().Moments().UpdatePane();
      // The expected cycle comes from the scene and not from the index, since the two can differ
      // after a backward step.
      EXPECT_EQ(Frame().MomentPaneText(), QStringLiteral("cycle %1").arg(playback.Scene().cycle))
          << "tick " << tick << (mode == PlaybackCommand::PlayBackward ? " backward" : " forward");
    }
  }
}

TEST_F(MomentsUiTest, TheHelpListsEveryCommandWithAKeyAndNoKeyTwice) {
  StartApp();
  CKeysHelpDlg help(&Frame());
  QSet<QString> keys;
  // This is also the row expected next: the help lists commands in table order and leaves out
  // those without a shortcut.
  int withKey = 0;
  for (const CommandInfo& info : CommandTable()) {
    if (info.shortcut == nullptr) continue;
    // Shortcuts are compared after QKeySequence has parsed them, so two spellings of the same key
    // count as a repeat.
    const QString key = QKeySequence(QString::fromLatin1(info.shortcut)).toString(QKeySequence::NativeText);
    EXPECT_FALSE(keys.contains(key)) << key.toStdString() << " is taken twice";
    keys.insert(key);
    ASSERT_LT(withKey, help.RowCount());
    EXPECT_EQ(help.KeyText(withKey), key);
    EXPECT_FALSE(help.CommandText(withKey).isEmpty()) << key.toStdString();
    // An ampersand marks the mnemonic in a menu text and must not appear in the help.
    EXPECT_FALSE(help.CommandText(withKey).contains(QLatin1Char('&'))) << key.toStdString();
    ++withKey;
  }
  // The loop has checked a row for each shortcut; equal counts show that the help has no rows
  // beyond them.
  EXPECT_EQ(help.RowCount(), withKey);
  EXPECT_TRUE(keys.contains(QStringLiteral("F1")));
  EXPECT_TRUE(keys.contains(QStringLiteral("Space")));
}

TEST_F(MomentsUiTest, SpeedCommandsShowInThePaneAndCarryCheckMarks) {
  OpenSample();
  Frame().RunCommand(CmdSpeedQuarter);
  Frame().UpdateCommands();
  EXPECT_EQ(Frame().Playback().Speed(), PlaySpeed::Quarter);
  EXPECT_TRUE(Frame().Action(CmdSpeedQuarter)->isChecked());
  EXPECT_FALSE(Frame().Action(CmdSpeedNormal)->isChecked());
  EXPECT_TRUE(Frame().MomentPaneText().endsWith(QStringLiteral("1/4x")));
  // A quarter is the slowest speed, so going slower changes nothing; the same holds for faster at
  // quadruple below.
  Frame().RunCommand(CmdSlower);
  EXPECT_EQ(Frame().Playback().Speed(), PlaySpeed::Quarter);
  Frame().RunCommand(CmdSpeedQuadruple);
  Frame().RunCommand(CmdFaster);
  EXPECT_EQ(Frame().Playback().Speed(), PlaySpeed::Quadruple);
  Frame().RunCommand(CmdSpeedNormal);
  // Normal speed adds no suffix such as "1/4x", and the rest of the pane's text has no x in it.
  EXPECT_FALSE(Frame().MomentPaneText().contains(QLatin1Char('x')));
}

TEST_F(MomentsUiTest, TheStatisticsWindowShowsTheCountsUpToTheFrameOnScreen) {
  OpenSample();
  Frame().RunCommand(CmdToggleStatistics);
  Frame().UpdateCommands();
  CStatisticsWnd* window = Frame().Moments().StatisticsWnd();
  ASSERT_TRUE(window->isVisible());
  EXPECT_TRUE(Frame().Action(CmdToggleStatistics)->isChecked());
  // Two jumps land shortly before the second goal, so the window must show the numbers up to that
  // frame and not those of the whole match.
  Frame().RunCommand(CmdNextGoal);
  Frame().RunCommand(CmdNextGoal);
  Frame().Moments().Update();
  MatchStatistics expected;
  ASSERT_TRUE(Frame().Moments().Timeline().StatisticsAt(Index(), expected));
  // Column 0 is the left team and column 1 the right. The rows read here are 1 for passes, 2 for
  // completed passes, 3 for shots, 6 for tackles and 7 for goals.
  EXPECT_EQ(window->Cell(1, 0), QString::number(expected.left.passes));
  EXPECT_EQ(window->Cell(2, 1), QString::number(expected.right.passesCompleted));
  EXPECT_EQ(window->Cell(3, 0), QString::number(expected.left.shots));
  EXPECT_EQ(window->Cell(6, 1), QString::number(expected.right.tackles));
  EXPECT_EQ(window->Cell(7, 0) + "-" + window->Cell(7, 1),
            QStringLiteral("%1-%2").arg(expected.left.goals).arg(expected.right.goals));
  EXPECT_TRUE(window->Cell(0, 0).endsWith(QLatin1Char('%')));
  Frame().RunCommand(CmdSeekEnd);
  Frame().Moments().Update();
  // At the end the score is 3-3, which agrees with the six goals the other tests count.
  EXPECT_EQ(window->Cell(7, 0), QStringLiteral("3"));
  EXPECT_EQ(window->Cell(7, 1), QStringLiteral("3"));
  Frame().RunCommand(CmdToggleStatistics);
  EXPECT_FALSE(window->isVisible());
}

// Adds up one column over all rows. It needs an item in each row, because item() gives null for a
// cell never filled; text that is no number counts as 0.
int ColumnSum(const QTableWidget* table, int column) {
  int sum = 0;
  for (int r = 0; r < table->rowCount(); ++r) sum += table->item(r, column)->data(Qt::DisplayRole).toInt();
  return sum;
}

// Under the team totals each team's players, adding up to them, sortable; choosing a row
// selects the player in the views and selecting one in the views marks his row.
TEST_F(MomentsUiTest, TheStatisticsWindowListsEachTeamsPlayersAndChoosesOne) {
  OpenSample();
  Frame().RunCommand(CmdToggleStatistics);
  Frame().RunCommand(CmdSeekEnd);
  Frame().Moments().Update();
  CStatisticsWnd* window = Frame().Moments().StatisticsWnd();
  EXPECT_TRUE(window->Source().contains(QStringLiteral("no server text log found"))) << window->Source().toStdString();
  // These are columns of the player tables. The same counts stand in rows 1 and 6 of the team
  // table.
  constexpr int kPasses = 2, kTackles = 10;
  for (int side : {-1, +1}) {
    SCOPED_TRACE(side);
    const QTableWidget* players = window->PlayerTableOf(side);
    ASSERT_EQ(players->rowCount(), 11);
    const int column = side < 0 ? 0 : 1;
    EXPECT_EQ(QString::number(ColumnSum(players, kPasses)), window->Cell(1, column));
    EXPECT_EQ(QString::number(ColumnSum(players, kTackles)), window->Cell(6, column));
  }

  QTableWidget* right = window->PlayerTableOf(+1);
  right->sortByColumn(kPasses, Qt::DescendingOrder);
  for (int r = 1; r < right->rowCount(); ++r) {
    // Neighbours are compared as numbers, and equal values are allowed. Sorted as text, 9 passes
    // would come before 10.
    EXPECT_GE(right->item(r - 1, kPasses)->data(Qt::DisplayRole).toInt(),
              right->item(r, kPasses)->data(Qt::DisplayRole).toInt());
  }
  // After sorting, the row no longer tells the player, so his number is read from column 0.
  const int unum = right->item(0, 0)->data(Qt::DisplayRole).toInt();
  right->selectRow(0);
  // The selection numbers both teams in one sequence: the left team keeps its numbers and the
  // right adds 11, so right player 5 would be 16.
  EXPECT_EQ(Frame().Analysis().Selection().Selected(), unum + 11);
  // The numbers of a later frame keep the order and the player chosen.
  Frame().Moments().Update();
  // One selected item per column means that exactly one whole row is still chosen after the
  // refresh.
  ASSERT_EQ(right->selectedItems().size(), right->columnCount());
  EXPECT_EQ(right->item(right->selectedItems().front()->row(), 0)->data(Qt::DisplayRole).toInt(), unum);

  // Selecting in the other direction, from the views: choosing a left player must also clear the
  // row in the right team's table.
  Frame().Analysis().Selection().Select(-1, 7);
  EXPECT_TRUE(right->selectedItems().isEmpty());
  const QTableWidget* left = window->PlayerTableOf(-1);
  ASSERT_FALSE(left->selectedItems().isEmpty());
  EXPECT_EQ(left->item(left->selectedItems().front()->row(), 0)->data(Qt::DisplayRole).toInt(), 7);
  EXPECT_EQ(Frame().Analysis().Selection().Selected(), 7);
}

// A log with the server's text log beside it says so.
TEST_F(MomentsUiTest, TheStatisticsWindowSaysTheTextLogWasUsed) {
  StartApp();
  // OpenSample is tied to the sample match, which has no text log, so this log is opened here and
  // the two tests cover both wordings of the source line.
  OpenFiles({QStringLiteral(CORVANE_TEST_DATA "/v6-kickoff-goal.rcg.gz")});
  ASSERT_TRUE(WaitForLoadedLog());
  ASSERT_TRUE(WaitFor([this] { return Frame().Moments().Timeline().IsComplete(); }));
  Frame().RunCommand(CmdStop);
  Frame().RunCommand(CmdToggleStatistics);
  Frame().Moments().Update();
  EXPECT_TRUE(Frame().Moments().StatisticsWnd()->Source().contains(QStringLiteral("with the server's text log")));
}

}  // namespace
