// The main window on the offscreen platform with the probe view library: command rules,
// the play list, dropped files, shortcuts and the close request.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/command_line.h"
#include "fake_link.h"
#include "match/big_endian.h"
#include "present/playback.h"
#include "shell_fixture.h"
#include "sources/match_file.h"
#include "ui/connect_dlg.h"
#include "ui/debug_wnd.h"
#include "ui/net_toolbar.h"
#include "ui/position_bar.h"
#include "view_probe.h"

namespace {

enum class Source { Empty, LogReady, Connecting, Receiving, NoResponse };

// One link state, how to reach it, and whether each group of commands is enabled there.
struct RuleRow {
  Source setup;
  LinkState state;
  bool open, connect, disconnect, referee, playback;
};

class MainFrameTest : public ShellTest {
 protected:
  void Enter(Source setup) {
    const std::uint8_t noise[5] = {1, 2, 3, 4, 5};
    switch (setup) {
      case Source::Empty:
        break;
      case Source::LogReady:
        OpenFiles({TestData("head-200-v3.rcg")});
        break;
      case Source::Connecting:
        Frame().ConnectServer({QStringLiteral("127.0.0.1"), 6000, 1});
        break;
      case Source::Receiving:
        Frame().ConnectServer({QStringLiteral("127.0.0.1"), 6000, 1});
        Store().Live().OnDatagram(noise, sizeof noise);
        break;
      case Source::NoResponse:
        Frame().ConnectServer({QStringLiteral("127.0.0.1"), 6000, 1});
        m_clock.Advance(6);
        break;
    }
  }

  void Drop(QWidget* target, const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(WaitForCheck());
  }

  // Plays the open log to its end so that the last tick stalls.
  void PlayUntilStalled() {
    // The log is read in the background, so its last frame is known only once loading is over.
    ASSERT_TRUE(WaitForLoadedLog());
    Frame().RunCommand(CmdSeekEnd);
    // Limited to four ticks so that playback which does not stall fails the check below instead of
    // looping forever.
    for (int i = 0; i < 4 && !Frame().Playback().IsStalled(); ++i) {
      Frame().Playback().OnPlaybackTick();
      if (i == 1) Frame().RunCommand(CmdStepForward);
    }
    ASSERT_TRUE(Frame().Playback().IsStalled());
  }

  QString Title(const QString& path) { return QStringLiteral("Corvane II - ") + path; }

  FakeLinkLog m_link;
};

TEST_F(MainFrameTest, CommandsFollowTheRulesOfEveryLinkState) {
  const RuleRow rows[] = {
      {Source::Empty, LinkEmpty, true, true, false, false, false},
      {Source::LogReady, LinkLogReady, true, true, false, false, true},
      {Source::Connecting, LinkConnecting, true, true, true, false, false},
      {Source::Receiving, LinkReceiving, true, true, true, true, false},
      {Source::NoResponse, LinkNoResponse, true, true, true, false, false},
  };
  for (const RuleRow& row : rows) {
    StartApp(FakeLinks(m_link));
    Enter(row.setup);
    Frame().UpdateCommands();
    ASSERT_EQ(Store().GetLinkState(), row.state);
    const auto expect = [&](CommandId id, bool enabled) {
      EXPECT_EQ(Frame().Action(id)->isEnabled(), enabled) << "state " << row.state << ", command " << id;
    };
    expect(CmdOpenFile, row.open);
    for (CommandId id : {CmdConnect, CmdConnectDialog, CmdConnectServer}) expect(id, row.connect);
    expect(CmdDisconnect, row.disconnect);
    for (CommandId id : {CmdKickOff, CmdFoulLeft, CmdFoulRight, CmdDropBall}) expect(id, row.referee);
    for (CommandId id : {CmdPlayForward, CmdPlayBackward, CmdStop, CmdFastForward, CmdFastBackward,
                         CmdStepBackward, CmdStepForward, CmdSeekBegin, CmdSeekEnd}) {
      expect(id, row.playback);
    }
    for (CommandId id : {CmdExit, CmdToggleDebug, CmdAbout, CmdControlWindow}) expect(id, true);
    // The view's context menu greys the same items.
    std::unique_ptr<QMenu> menu = Frame().MakeContextMenu();
    for (QAction* item : menu->actions()) {
      if (item->text() == QStringLiteral("Kick Off\tF5")) {
        EXPECT_EQ(item->isEnabled(), row.referee);
      } else if (item->text() == QStringLiteral("&Open File...\tCtrl + O")) {
        EXPECT_EQ(item->isEnabled(), row.open);
      }
    }
    menu.reset();
    m_app.reset();
  }
}

TEST_F(MainFrameTest, CheckMarksFollowThePlayModeAndTheDebugWindow) {
  StartApp();
  Enter(Source::LogReady);
  const CommandId modes[] = {CmdPlayForward, CmdPlayBackward, CmdStop, CmdFastForward, CmdFastBackward};
  for (CommandId chosen : modes) {
    Frame().RunCommand(chosen);
    // The modes exclude each other: after each command exactly the chosen one is checked and the
    // other four are not.
    for (CommandId id : modes) EXPECT_EQ(Frame().Action(id)->isChecked(), id == chosen) << chosen << " " << id;
  }
  QAction* debug = Frame().Action(CmdToggleDebug);
  Frame().RunCommand(CmdToggleDebug);
  EXPECT_TRUE(Frame().DebugWnd()->isVisible());
  EXPECT_TRUE(debug->isChecked());
  Frame().RunCommand(CmdToggleDebug);
  EXPECT_FALSE(Frame().DebugWnd()->isVisible());
  EXPECT_FALSE(debug->isChecked());
  // Hidden by its own close box: the button follows at the next update.
  Frame().RunCommand(CmdToggleDebug);
  // Closing the window directly bypasses the toggle command, so only the next update can correct
  // the check mark.
  Frame().DebugWnd()->close();
  Frame().UpdateCommands();
  EXPECT_FALSE(debug->isChecked());
}

TEST_F(MainFrameTest, PlayListPlaysItsFilesInOrderAndWraps) {
  StartApp();
  const QStringList files{TestData("head-200-v1.rcg"), TestData("head-200-v2.rcg.gz"),
                          TestData("head-200-v3.rcg")};
  OpenFiles(files);
  Frame().RunCommand(CmdPlayForward);
  EXPECT_EQ(Frame().windowTitle(), Title(files[0]));
  EXPECT_TRUE(Frame().SourceTimers().NextLogTimer().isActive());
  // A log still playing does not move on.
  ASSERT_TRUE(WaitForLoadedLog());
  Frame().Playback().OnPlaybackTick();
  NextLogTick();
  EXPECT_EQ(Frame().windowTitle(), Title(files[0]));
  for (const QString& next : {files[1], files[2], files[0], files[1]}) {
    PlayUntilStalled();
    NextLogTick();
    EXPECT_EQ(Frame().windowTitle(), Title(next));
    EXPECT_EQ(Frame().Playback().PlayIndex(), 0);
  }
}

// The first filter covers every game log kind and compression, the classic four follow; the
// next dialog starts where the last one opened logs.
TEST_F(MainFrameTest, OpenDialogOffersTheGameLogsFirstAndStartsInTheLastFolder) {
  QSettings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kAppTitle)).remove(QStringLiteral("OpenDialog"));
  StartApp();
  const QStringList files{TestData("head-200-v2.rcg"), TestData("head-200-v1.rcg.gz")};
  QStringList filters;
  QString startedIn;
  const auto pick = [&](const QString& folder, const QString& names) {
    QTimer::singleShot(0, [&, folder, names] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      filters = dialog->nameFilters();
      startedIn = dialog->directory().absolutePath();
      EXPECT_EQ(dialog->selectedNameFilter(), filters.value(0));
      EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
      dialog->setDirectory(folder);
      dialog->selectFile(names);
      static_cast<QDialog*>(dialog)->accept();  // public on the base class
    });
    Frame().RunCommand(CmdOpenFile);
    EXPECT_TRUE(WaitForCheck());
  };
  pick(QStringLiteral(CORVANE_TEST_DATA), QStringLiteral("\"head-200-v2.rcg\" \"head-200-v1.rcg.gz\""));
  EXPECT_EQ(filters, (QStringList{QStringLiteral("Game logs (*.rcg *.rcg.gz *.json *.json.gz)"),
                                  QStringLiteral("Log files (*.log)"), QStringLiteral("Robocup Log Files (*.rcg)"),
                                  QStringLiteral("Compressed Log Files (*.gz)"), QStringLiteral("All Files (*)")}));
  EXPECT_EQ(PlayListNames(), files);
  EXPECT_EQ(Frame().windowTitle(), Title(files[0]));
  // Every kind of log in the test data passes the first filter.
  QStringList globs = filters.value(0).section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(' '));
  for (const char* name : {"head-200-v1.rcg", "head-200-v3.rcg.gz", "text-v6-head.rcg.gz"}) {
    EXPECT_TRUE(QDir::match(globs, QString::fromLatin1(name))) << name;
  }
  EXPECT_FALSE(QDir::match(globs, QStringLiteral("Corvane.log")));

  pick(QStringLiteral(CORVANE_SAMPLE_DATA), QStringLiteral("sample-match.rcg.gz"));
  EXPECT_EQ(startedIn, QDir(QStringLiteral(CORVANE_TEST_DATA)).absolutePath());
  pick(QStringLiteral(CORVANE_TEST_DATA), QStringLiteral("head-200-v2.rcg"));
  EXPECT_EQ(startedIn, QDir(QStringLiteral(CORVANE_SAMPLE_DATA)).absolutePath());
}

// A picture saved says where, in the status bar.
TEST_F(MainFrameTest, SavePictureSaysWhereItSaved) {
  StartApp();
  OpenFiles({TestData("head-200-v3.rcg")});
  ASSERT_TRUE(WaitForLoadedLog());
  // The probe view draws no pictures; the 2D view does.
  Frame().RunCommand(CmdToggle2D);
  const CScratchFolder scratch;
  const QString path = QString::fromStdString(scratch.File("picture.png"));
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
  });
  Frame().RunCommand(CmdSavePicture);
  // Back to the 3D view, which the settings keep for the tests after this one.
  Frame().RunCommand(CmdToggle2D);
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(Frame().PaneText(0), QStringLiteral("Picture saved: ") + path);
}

// A text log opened through File > Open plays with its teams, as a binary one does.
TEST_F(MainFrameTest, OpenDialogOpensATextLogWithItsTeams) {
  StartApp();
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    dialog->setDirectory(QStringLiteral(CORVANE_TEST_DATA));
    dialog->selectFile(QStringLiteral("text-v6-head.rcg.gz"));
    static_cast<QDialog*>(dialog)->accept();
  });
  Frame().RunCommand(CmdOpenFile);
  ASSERT_TRUE(WaitForCheck());
  EXPECT_EQ(Frame().windowTitle(), Title(TestData("text-v6-head.rcg.gz")));
  ASSERT_TRUE(WaitForLoadedLog());
  EXPECT_EQ(Store().Frames().GetFrameCount(), 60);
  EXPECT_EQ(Store().GetLogVersion(), 6);
  TeamSnapshot teams{};
  Store().Frames().GetTeams(teams);
  EXPECT_STREQ(teams.leftTeam, "Dev_Left");
  EXPECT_STREQ(teams.rightTeam, "Dev_Right_Team");
}

// A text log names its teams in records after its first show: the score board names them as
// soon as the log is loaded, before Play, and the pane gives the cycle the picture shows.
TEST_F(MainFrameTest, ATextLogsTeamsAreShownBeforePlay) {
  probeReset();
  StartApp();
  Frame().RunCommand(CmdStop);
  OpenFiles({TestData("text-v6-head.rcg.gz")});
  ASSERT_TRUE(WaitForLoadedLog());
  EXPECT_TRUE(WaitFor([] { return probeLastGame(0) != nullptr && std::strcmp(probeLastGame(0), "Dev_Left") == 0; }))
      << (probeLastGame(0) != nullptr ? probeLastGame(0) : "(none)");
  EXPECT_STREQ(probeLastGame(1), "Dev_Right_Team");
  EXPECT_EQ(Frame().Playback().Mode(), PlayStopped);
  EXPECT_EQ(Frame().Playback().PlayIndex(), 0);
}

TEST_F(MainFrameTest, StoppedPlaybackNeverAdvances) {
  StartApp();
  const QStringList files{TestData("head-200-v1.rcg"), TestData("head-200-v3.rcg")};
  OpenFiles(files);
  ASSERT_TRUE(WaitForLoadedLog());
  Frame().RunCommand(CmdStop);
  for (int i = 0; i < 3; ++i) Frame().Playback().OnPlaybackTick();
  NextLogTick();
  EXPECT_EQ(Frame().windowTitle(), Title(files[0]));
}

TEST_F(MainFrameTest, FilesDroppedOnEitherWindowStartThePlayList) {
  StartApp(FakeLinks(m_link));
  Enter(Source::Receiving);
  Frame().SourceTimers().ReconnectTimer().start();
  // A path longer than 254 characters is taken whole.
  QTemporaryDir dir;
  QString deep = dir.path();
  while (deep.size() < 300) deep += QStringLiteral("/a-folder-with-a-long-name");
  ASSERT_TRUE(QDir().mkpath(deep));
  const QString longPath = deep + QStringLiteral("/head-200-v3.rcg");
  ASSERT_TRUE(QFile::copy(TestData("head-200-v3.rcg"), longPath));

  struct Target {
    const char* name;
    QWidget* widget;
  };
  for (const Target& target : {Target{"main window", &Frame()}, Target{"3D view", Frame().ViewRelay().Window()}}) {
    SCOPED_TRACE(target.name);
    const QStringList files{longPath, TestData("head-200-v1.rcg")};
    Drop(target.widget, files);
    EXPECT_EQ(PlayListNames(), files);
    EXPECT_EQ(Frame().PlayList().NextIndex(), 1);
    EXPECT_EQ(Frame().windowTitle(), Title(longPath));
    EXPECT_FALSE(Frame().SourceTimers().ReconnectTimer().isActive());
    EXPECT_TRUE(Frame().SourceTimers().NextLogTimer().isActive());
    ASSERT_TRUE(WaitForLoadedLog());
    EXPECT_EQ(Store().GetLinkState(), LinkLogReady);
  }
}

// A server that cannot be reached is said at once, and the user is never locked in a link: Open
// File, Connect and Disconnect stay at hand while it is retried.
TEST_F(MainFrameTest, AServerThatCannotBeReachedIsSaidAtOnceAndLeavesEveryWayOut) {
  m_link.openFailure = "unknown host nowhere.invalid";
  StartApp(FakeLinks(m_link));
  Frame().ConnectServer({QStringLiteral("nowhere.invalid"), 6000, 1});
  Frame().UpdateCommands();
  EXPECT_EQ(Frame().PaneText(0), QStringLiteral("Cannot connect to nowhere.invalid: unknown host nowhere.invalid"));
  for (CommandId id : {CmdOpenFile, CmdConnectDialog, CmdDisconnect})
    EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
}

// A server the user names whose host does not resolve is not tried again: the first pane
// keeps the reason, the position pane does not read as connecting, and the link is left, so
// the reconnect timer has nothing to retry. A new Connect tries anew.
TEST_F(MainFrameTest, AHostThatDoesNotResolveIsNotTriedAgain) {
  m_link.openFailure = "unknown host nowhere.invalid";
  StartApp(FakeLinks(m_link));
  Frame().NetToolBar()->AddressBox()->setEditText(QStringLiteral("nowhere.invalid"));
  Frame().RunCommand(CmdConnect);
  Frame().UpdateCommands();
  EXPECT_EQ(Frame().PaneText(0), QStringLiteral("Cannot connect to nowhere.invalid: unknown host nowhere.invalid"));
  EXPECT_EQ(Store().GetLinkState(), LinkEmpty);
  EXPECT_EQ(Frame().PaneText(1), QStringLiteral("Please open file or connect server first."));
  EXPECT_TRUE(Frame().Action(CmdConnectDialog)->isEnabled());
  m_link.openFailure.clear();
  Frame().RunCommand(CmdConnect);
  EXPECT_EQ(Store().GetLinkState(), LinkConnecting);
}

// The first pane takes what room the other panes leave, whatever they say: a text too long
// for it is shortened in its middle, keeping its end, and never drawn over another pane, and
// its tooltip and PaneText hold the whole text.
TEST_F(MainFrameTest, TheFirstPaneNeverCoversTheOtherPanes) {
  QString longPath = QStringLiteral("/home/someone");
  while (longPath.size() < 300) longPath += QStringLiteral("/a-folder-with-a-long-name");
  const QString longText = QStringLiteral("Recording saved: ") + longPath + QStringLiteral("/match.rcg.gz");
  const QString shortText = QStringLiteral("Recording saved: /tmp/match.rcg.gz");
  struct Row {
    const char* name;
    Source setup;
    QString text;
    bool shownWhole;
  };
  const Row rows[] = {
      {"nothing held, the position pane prompts", Source::Empty, longText, false},
      {"a log held, the position bar shown", Source::LogReady, longText, false},
      {"connecting, said in the position pane", Source::Connecting, longText, false},
      {"a short text beside the position bar", Source::LogReady, shortText, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StartApp(FakeLinks(m_link));
    Enter(row.setup);
    if (row.setup == Source::LogReady) {
      ASSERT_TRUE(WaitForLoadedLog());
    }
    Frame().UpdateCommands();
    QStatusTipEvent said(row.text);
    QApplication::sendEvent(&Frame(), &said);
    QApplication::processEvents();
    Frame().statusBar()->layout()->activate();

    QStatusBar* bar = Frame().statusBar();
    QLabel* first = nullptr;
    QList<QRect> others;
    for (QLabel* label : bar->findChildren<QLabel*>()) {
      if (label->isHidden() || label->text().trimmed().isEmpty()) continue;
      const QRect place(label->mapTo(bar, QPoint(0, 0)), label->size());
      if (label->toolTip() == row.text) {
        first = label;
      } else {
        // What a label says is drawn from its left edge, as wide as its text.
        others << QRect(place.topLeft(), QSize(label->fontMetrics().horizontalAdvance(label->text()), place.height()));
      }
    }
    ASSERT_NE(first, nullptr);
    const QRect firstPlace(first->mapTo(bar, QPoint(0, 0)), first->size());
    EXPECT_LE(first->fontMetrics().horizontalAdvance(first->text()), first->width()) << first->text().toStdString();
    for (const QRect& other : others) EXPECT_FALSE(firstPlace.intersects(other));
    EXPECT_LE(firstPlace.right(), bar->width());
    EXPECT_EQ(first->text() == row.text, row.shownWhole) << first->text().toStdString();
    EXPECT_TRUE(first->text().endsWith(QStringLiteral("match.rcg.gz"))) << first->text().toStdString();
    EXPECT_EQ(Frame().PaneText(0), row.text);
  }
}

TEST_F(MainFrameTest, ShortcutsWorkWhileTheViewHasTheFocus) {
  StartApp();
  Enter(Source::LogReady);
  // The view is a window of its own, and keys pressed there must still reach the main window's
  // commands.
  QWidget* view = Frame().ViewRelay().Window();
  view->activateWindow();
  QApplication::setActiveWindow(view);
  QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Frame().Playback().Mode() & ~PlayStalled, PlayForward);
  QTest::keyClick(view, Qt::Key_B, Qt::AltModifier);
  EXPECT_EQ(Frame().Playback().Mode() & ~PlayStalled, PlayFastBackward);
  // Alt+F is also the File menu's letter: the command wins in the main window too.
  Frame().activateWindow();
  QApplication::setActiveWindow(&Frame());
  QTest::keyClick(Frame().NetToolBar()->PortBox(), Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(Frame().Playback().Mode() & ~PlayStalled, PlayFastForward);
}

TEST_F(MainFrameTest, CommandKeysInTheAddressBoxNeverEditItsText) {
  StartApp(FakeLinks(m_link));
  Enter(Source::Receiving);
  Frame().UpdateCommands();
  Frame().activateWindow();
  QApplication::setActiveWindow(&Frame());
  QComboBox* address = Frame().NetToolBar()->AddressBox();
  address->setFocus();
  address->setEditText(QStringLiteral("somehost"));
  address->lineEdit()->selectAll();
  // Ctrl+C is Connect to ..., at hand in every link state: the dialog opens, nothing is copied,
  // while receiving and once the server is left alike.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  for (const bool receiving : {true, false}) {
    SCOPED_TRACE(receiving ? "receiving" : "disconnected");
    if (!receiving) Frame().RunCommand(CmdDisconnect);
    QApplication::setActiveWindow(&Frame());
    address->setFocus();
    bool dialogOpened = false;
    QTimer::singleShot(0, [&] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialogOpened = qobject_cast<CConnectDlg*>(dialog) != nullptr;
        dialog->close();
      }
    });
    QTest::keyClick(address, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(dialogOpened);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  QApplication::setActiveWindow(&Frame());
  // Ctrl+X is Exit (enabled): the window closes, nothing is cut.
  QTest::keyClick(address, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(address->currentText(), QStringLiteral("somehost"));
  EXPECT_FALSE(Frame().isVisible());
}

// Files that are no game log this program can show, written where the test keeps its files.
struct UnshowableRow {
  const char* name;
  const char* file;      // inside the test's folder
  QByteArray bytes;      // written there; empty: nothing is written
  bool folder;           // a folder of that name instead
  const char* reason;    // in the status bar and the message box
};

// Takes the parameter through WithParamInterface because MainFrameTest is already a test fixture;
// TestWithParam would bring in a second testing::Test base.
class UnshowableFileTest : public MainFrameTest, public testing::WithParamInterface<UnshowableRow> {
 protected:
  QString MakeFile() {
    const UnshowableRow& row = GetParam();
    const QString path = QString::fromStdString(ProgramScratch().File(row.file));
    // Clears what an earlier run left behind. For the missing file this is all that happens, as
    // neither a folder nor bytes are asked for.
    QFile::remove(path);
    if (row.folder) QDir().mkpath(path);
    if (!row.bytes.isEmpty()) {
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(row.bytes);
    }
    return path;
  }
};

TEST_P(UnshowableFileTest, KeepsTheMatchSaysWhyOnceAndIsSkippedByThePlayList) {
  const QString bad = MakeFile();
  StartApp();
  const QStringList good{TestData("head-200-v3.rcg")};
  OpenFiles(good);
  ASSERT_TRUE(WaitForLoadedLog());
  const int frames = Store().Frames().GetFrameCount();

  OpenFiles(QStringList{bad});
  EXPECT_EQ(Store().Frames().GetFrameCount(), frames);
  EXPECT_EQ(Store().GetLinkState(), LinkLogReady);
  EXPECT_EQ(Frame().windowTitle(), Title(good[0]));
  EXPECT_EQ(PlayListNames(), good);
  EXPECT_TRUE(Frame().statusBar()->currentMessage().contains(QString::fromLatin1(GetParam().reason)))
      << Frame().statusBar()->currentMessage().toStdString();
  QMessageBox* box = Frame().OpenFailureBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_FALSE(box->isModal());
  EXPECT_TRUE(box->informativeText().contains(bad));
  box->hide();

  // In a play list it is skipped, and never tried again while the list plays on.
  const QStringList list{bad, TestData("head-200-v1.rcg")};
  OpenFiles(list);
  EXPECT_EQ(Frame().windowTitle(), Title(list[1]));
  EXPECT_TRUE(box->isVisible());
  box->hide();
  for (int n = 0; n < 2; ++n) {
    PlayUntilStalled();
    NextLogTick();
    EXPECT_EQ(Frame().windowTitle(), Title(list[1]));
  }
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(PlayListNames(), list);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnshowableFileTest,
    testing::Values(UnshowableRow{"missing", "no-such-file.rcg", {}, false, "No such file"},
                    UnshowableRow{"folder", "a-folder.rcg", {}, true, "a folder"},
                    UnshowableRow{"readme", "README", "# Notes\nThis folder holds the matches of the cup.\n", false,
                                  "not a game log"},
                    UnshowableRow{"unsupported_version", "future.rcg", QByteArray("ULG\x09", 4) + QByteArray(4096, 'x'),
                                  false, "version 9"},
                    UnshowableRow{"header_only", "empty-v3.rcg", QByteArray("ULG\x03", 4), false, "not a game log"}),
    [](const testing::TestParamInfo<UnshowableRow>& named) { return std::string(named.param.name); });

// A name that is no valid UTF-8 opens from the command line, the open dialog's text and a drop.
TEST_F(MainFrameTest, FileNamesThatAreNoUtf8OpenFromEverySource) {
  const QByteArray folder = QFile::encodeName(QString::fromStdString(ProgramScratch().Path() + "/"));
  const QByteArray name = folder + "caf\xe9-\xff.rcg";
  {
    QFile source(TestData("head-200-v3.rcg"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    FILE* out = std::fopen(name.constData(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out), static_cast<std::size_t>(bytes.size()));
    std::fclose(out);
  }
  StartApp();
  const auto opened = [this] {
    return !Store().IsLoading() && Store().Frames().GetFrameCount() > 0 && Store().GetLinkState() == LinkLogReady;
  };
  CommandLine line;
  line.files = {name.toStdString()};
  m_app->ApplyCommandLine(line);
  EXPECT_TRUE(WaitFor(opened)) << "command line";
  EXPECT_EQ(Store().GetLoadResult(), LoadComplete);

  // The dialog and drops hand over text in which the two bytes became U+FFFD.
  const QString text = QFile::decodeName(name);
  ASSERT_NE(QFile::encodeName(text), name);
  Frame().RunCommand(CmdDisconnect);
  OpenFiles(QStringList{text});
  EXPECT_TRUE(WaitFor(opened)) << "dialog text";
  EXPECT_EQ(Frame().OpenFailureBox(), nullptr);

  Frame().RunCommand(CmdDisconnect);
  QMimeData mime;
  mime.setUrls({QUrl::fromEncoded("file://" + QUrl::toPercentEncoding(QString::fromLatin1(name), "/"))});
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Frame(), &drop);
  EXPECT_TRUE(WaitFor(opened)) << "drop";
  EXPECT_EQ(Frame().OpenFailureBox(), nullptr);
  std::remove(name.constData());
}

// Live frames arriving faster than they are shown: once more than a second of them waits, the
// picture steps to the newest, and the commentary is that of every frame shown in turn.
TEST_F(MainFrameTest, LivePlayFallenBehindStepsToTheNewestFrameAndMissesNoCommentary) {
  QFile slice(TestData("head-200-v1.rcg"));
  ASSERT_TRUE(slice.open(QIODevice::ReadOnly));
  const QByteArray records = slice.readAll();
  const int recordCount = static_cast<int>(records.size() / kDisplayRecordV1Size);
  const auto play = [&](int burst) {
    m_app.reset();
    StartApp(FakeLinks(m_link));
    Frame().ConnectServer({QStringLiteral("127.0.0.1"), 6000, 0});
    CPlayback& playback = Frame().Playback();
    for (int next = 0; next < recordCount;) {
      for (int n = 0; n < burst && next < recordCount; ++n, ++next) {
        Store().Live().OnDatagram(reinterpret_cast<const std::uint8_t*>(records.constData()) + next * kDisplayRecordV1Size,
                           kDisplayRecordV1Size);
      }
      const int newest = Store().Frames().GetFrameCount() - 1;
      const bool behind = newest - playback.PlayIndex() > kLiveLagFrames;
      if (behind) {
        Frame().UpdateCommands();
        EXPECT_TRUE(Frame().PaneText(2).contains(QStringLiteral(" -"))) << Frame().PaneText(2).toStdString();
      }
      playback.OnPlaybackTick();
      if (behind) {
        EXPECT_EQ(playback.PlayIndex(), newest);
      }
      playback.OnPlaybackTick();
    }
    while (playback.PlayIndex() < Store().Frames().GetFrameCount() - 1) playback.OnPlaybackTick();
    EXPECT_EQ(Store().GetLinkState(), LinkReceiving);
    return Frame().DebugWnd()->Text();
  };
  const QString paced = play(1);
  const QString bursts = play(40);
  EXPECT_TRUE(paced.contains(QStringLiteral("Action"))) << paced.toStdString();
  EXPECT_EQ(bursts, paced);
}

TEST_F(MainFrameTest, KeysInTheDebugWindowAreItsOwn) {
  StartApp();
  Enter(Source::LogReady);
  Frame().RunCommand(CmdToggleDebug);
  CDebugWnd* debug = Frame().DebugWnd();
  debug->Print("Kick off");
  debug->activateWindow();
  QApplication::setActiveWindow(debug);
  // The text box is looked up as a child widget, since the keys must go to it and not to the
  // window around it.
  auto* text = debug->findChild<QPlainTextEdit*>();
  ASSERT_NE(text, nullptr);
  text->setFocus();
  bool dialogOpened = false;
  // Only acts if a key wrongly opens a dialog: it records that and closes the dialog, which would
  // otherwise hold up the test.
  QTimer::singleShot(0, [&] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      dialogOpened = true;
      dialog->close();
    }
  });
  // Ctrl+A and Ctrl+C select and copy; neither Connect to ... nor Exit runs.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
  EXPECT_FALSE(dialogOpened);
  // Print ends the text with a line break, and selecting all copies that too.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Kick off\n"));
  // Everything is still selected when Ctrl+X arrives, yet the text must stay complete and the
  // program must not exit.
  QTest::keyClick(text, Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(Frame().isVisible());
  EXPECT_NE(Frame().Playback().Mode() & ~PlayStalled, PlayForward);
  EXPECT_EQ(debug->Text(), QStringLiteral("Kick off\n"));
}

TEST_F(MainFrameTest, ClosingWhileConnectedStopsReceivingBeforeTheWindowsGo) {
  bool windowsShownAtStop = false;
  // Runs inside the link's Stop, so it sees the windows exactly as they are while receiving is
  // being ended.
  m_link.onStop = [&] {
    windowsShownAtStop = m_app->MainFrame()->isVisible() && m_app->MainFrame()->ViewRelay().Window()->isVisible();
  };
  StartApp(FakeLinks(m_link));
  Enter(Source::Receiving);
  bool closed = false;
  QObject::connect(&Frame(), &CMainFrame::Closed, [&] { closed = true; });
  Frame().RunCommand(CmdExit);
  EXPECT_TRUE(closed);
  EXPECT_EQ(m_link.stops, 1);
  EXPECT_TRUE(windowsShownAtStop);
  // The callback refers to a local variable of this test, while the link log lives on in the
  // fixture. Clearing it keeps a later Stop from writing to a variable that is gone.
  m_link.onStop = nullptr;
  EXPECT_NE(Store().GetLinkState(), LinkReceiving);
}

// A log longer than the store keeps is cut, and the debug output and the status bar say so.
TEST_F(MainFrameTest, ALogCutAtTheFrameLimitSaysSo) {
  StartApp({}, 50);
  OpenFiles({TestData("head-200-v3.rcg")});
  ASSERT_TRUE(WaitForLoadedLog());
  EXPECT_EQ(Store().GetLoadResult(), LoadFrameLimit);
  const QString notice = TestData("head-200-v3.rcg") + QStringLiteral(": stopped at the frame limit, 50 frames kept");
  EXPECT_TRUE(WaitFor([&] { return Frame().DebugWnd()->Text().contains(notice); }))
      << Frame().DebugWnd()->Text().toStdString();
  EXPECT_EQ(Frame().PaneText(0), QStringLiteral("stopped at the frame limit"));
}

// A gzip log cut in the middle opens with what it holds, and says so: the status bar, the
// debug output and one message naming the file and the frames read. The next file clears
// what was said of the cut one.
TEST_F(MainFrameTest, ACutGzipLogIsReportedUntilTheNextFile) {
  StartApp();
  QFile sample(QStringLiteral(CORVANE_SAMPLE_DATA "/sample-match.rcg.gz"));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  const CScratchFolder scratch;
  const QString cut = QString::fromStdString(scratch.Write("cut.rcg.gz", sample.read(30000).toStdString()));
  OpenFiles({cut});
  ASSERT_TRUE(WaitForLoadedLog());
  EXPECT_EQ(Store().GetLoadResult(), LoadTruncated);
  const QString frames = QString::number(Store().Frames().GetFrameCount());
  EXPECT_TRUE(WaitFor([&] { return Frame().LoadOutcomeBox() != nullptr && Frame().LoadOutcomeBox()->isVisible(); }));
  EXPECT_TRUE(Frame().DebugWnd()->Text().contains(cut + QStringLiteral(": truncated or damaged, ") + frames +
                                                  QStringLiteral(" frames read")))
      << Frame().DebugWnd()->Text().toStdString();
  EXPECT_EQ(Frame().PaneText(0), QStringLiteral("truncated or damaged"));
  const QString message = Frame().LoadOutcomeBox()->text();
  EXPECT_TRUE(message.startsWith(cut) && message.contains(frames + QStringLiteral(" frames were read")))
      << message.toStdString();
  // A prompt shown over the pane gives the outcome back when it goes.
  QStatusTipEvent prompt(QStringLiteral("Open"));
  QApplication::sendEvent(&Frame(), &prompt);
  QStatusTipEvent noPrompt{QString()};
  QApplication::sendEvent(&Frame(), &noPrompt);
  EXPECT_EQ(Frame().PaneText(0), QStringLiteral("truncated or damaged"));

  OpenFiles({TestData("head-200-v3.rcg")});
  EXPECT_EQ(Frame().PaneText(0), QString::fromLatin1(kReadyText));
  EXPECT_FALSE(Frame().LoadOutcomeBox()->isVisible());
  ASSERT_TRUE(WaitForLoadedLog());
  EXPECT_EQ(Store().GetLoadResult(), LoadComplete);
}

// A server.conf without the analysis values is said once on screen (the debug output names
// the defaults used instead with the values), and a log opened at once (one named on the
// command line) does not take it away with what was said of the file before.
TEST_F(MainFrameTest, AServerConfWithoutTheValuesIsSaidOnScreen) {
  StartApp({}, kMaxStoredFrames, WriteScratchFile("server-empty.conf", ""));
  QApplication::processEvents();  // said once the window is up
  const QString warning = Frame().statusBar()->currentMessage();
  EXPECT_TRUE(warning.startsWith(
      QStringLiteral("Server parameters: ") + QString::fromStdString(ProgramScratch().File("server-empty.conf")) +
      QStringLiteral(": ball_speed_max and kickable_margin missing, zero or negative")))
      << warning.toStdString();
  OpenFiles({TestData("head-200-v3.rcg")});
  ASSERT_TRUE(WaitForLoadedLog());
  EXPECT_EQ(Frame().statusBar()->currentMessage(), warning) << Frame().statusBar()->currentMessage().toStdString();
}

// A log's own server_param record with such a value is said on screen as well, once, where
// its values come into force (here from the first frame), and not again while it plays on.
TEST_F(MainFrameTest, ALogsServerParamWithoutTheValuesIsSaidOnScreen) {
  m_app = std::make_unique<CMonitorApp>(ServerParamsChoice{}, m_clock.Function());
  ASSERT_TRUE(m_app->InitInstance());
  std::string log = "ULG6\n(server_param (ball_speed_max 0)(kickable_margin 0.7))\n"
                    "(team 1 HELIOS_base HELIOS_opponent 0 0)\n";
  for (int cycle = 1; cycle <= 30; ++cycle) log += "(show " + std::to_string(cycle) + " ((b) 0 0 0 0))\n";
  OpenFiles({QString::fromStdString(WriteScratchFile("speed-zero.rcg", log))});
  ASSERT_TRUE(WaitForLoadedLog());
  const auto play = [this](int ticks) {
    for (int n = 0; n < ticks; ++n) Frame().Playback().OnPlaybackTick();
  };
  Frame().RunCommand(CmdPlayForward);
  play(3);
  const QString warning = QStringLiteral(
      "Server parameters: the match's ball_speed_max missing, zero or negative: the soccer server's default is used");
  EXPECT_EQ(Frame().statusBar()->currentMessage(), warning);
  // Wider than the window: the status bar's tooltip holds all of it while it is shown.
  EXPECT_EQ(Frame().statusBar()->toolTip(), warning);
  EXPECT_TRUE(Frame().DebugWnd()->Text().contains(
      QStringLiteral("Server parameters: ball_speed_max 3, kickable_margin 0.7, as the match carried them; warning: ")))
      << Frame().DebugWnd()->Text().toStdString();
  // Taken away, it stays away while the log plays on.
  Frame().statusBar()->clearMessage();
  play(20);
  EXPECT_TRUE(Frame().statusBar()->currentMessage().isEmpty()) << Frame().statusBar()->currentMessage().toStdString();
  EXPECT_TRUE(Frame().statusBar()->toolTip().isEmpty());
}

// Quitting keeps what was received: saved under the recordings folder first, and said in the
// debug output and the status bar, whether the match was still coming in or kept by a
// Disconnect.
TEST_F(MainFrameTest, QuittingSavesTheReceivedFramesAndSaysWhere) {
  for (const bool disconnectFirst : {false, true}) {
    SCOPED_TRACE(disconnectFirst ? "the kept recording" : "while receiving");
    StartApp(FakeLinks(m_link));
    Frame().ConnectServer({QStringLiteral("127.0.0.1"), 6000, 1});
    for (int cycle = 1; cycle <= 20; ++cycle) {
      std::vector<std::uint8_t> show(kDisplayRecordV2Size, 0);
      show[1] = 1;
      show[kV2ShowInfoOffset] = 2;
      std::memcpy(&show[kV2ShowInfoOffset + kLeftTeamNameOffset], "Alpha", 5);
      std::memcpy(&show[kV2ShowInfoOffset + kRightTeamNameOffset], "Beta", 4);
      WriteU16BE(&show[kV2ShowInfoOffset + 1464], static_cast<std::uint16_t>(cycle));
      Store().Live().OnDatagram(show.data(), show.size());
    }
    ASSERT_EQ(Store().Frames().GetFrameCount(), 20);
    if (disconnectFirst) Frame().RunCommand(CmdDisconnect);
    Frame().RunCommand(CmdExit);

    // Closing waits until the recording is written.
    const SavedRecording saved = Store().LastSaved();
    ASSERT_EQ(saved.count, 1);
    const QString said = QStringLiteral("Recording saved: ") + QFile::decodeName(saved.path.c_str());
    EXPECT_TRUE(Frame().DebugWnd()->Text().contains(said)) << Frame().DebugWnd()->Text().toStdString();
    EXPECT_EQ(Frame().PaneText(0), said);
    EXPECT_EQ(saved.path.rfind(std::string(std::getenv("XDG_DATA_HOME")) + "/Ardenholt/Corvane II/recordings/", 0), 0u)
        << saved.path;
    const Expected<MatchFile> reread = ReadMatchFile(saved.path);
    ASSERT_TRUE(reread) << reread.Why();
    EXPECT_EQ(reread->frames->GetFrameCount(), 20);
  }
}

// A received match whose save failed is kept: a message box names the folder and the reason
// and offers to save it elsewhere, which writes the whole match.
TEST_F(MainFrameTest, AFailedSaveKeepsTheMatchAndOffersToSaveItElsewhere) {
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  const std::string blocked = WriteScratchFile("data-home-is-a-file", "not a folder");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(blocked));
  StartApp(FakeLinks(m_link));
  qputenv("XDG_DATA_HOME", dataHome);
  Frame().ConnectServer({QStringLiteral("127.0.0.1"), 6000, 1});
  for (int cycle = 1; cycle <= 20; ++cycle) {
    std::vector<std::uint8_t> show(kDisplayRecordV2Size, 0);
    show[1] = 1;
    show[kV2ShowInfoOffset] = 2;
    WriteU16BE(&show[kV2ShowInfoOffset + 1464], static_cast<std::uint16_t>(cycle));
    Store().Live().OnDatagram(show.data(), show.size());
  }
  ASSERT_EQ(Store().Frames().GetFrameCount(), 20);
  Frame().RunCommand(CmdDisconnect);
  // A log opened over the kept recording: it is saved first, which fails.
  OpenFiles({TestData("head-200-v3.rcg")});
  Store().FlushRecordings();
  ASSERT_EQ(Store().LastSaved().count, 1);
  ASSERT_NE(Store().LastSaved().why, "");
  ASSERT_TRUE(WaitFor([&] { return Frame().UnsavedBox() != nullptr && Frame().UnsavedBox()->isVisible(); }));
  const QString text = Frame().UnsavedBox()->text();
  EXPECT_TRUE(text.contains(QString::fromStdString(blocked)) && text.contains(QStringLiteral("cannot make")))
      << text.toStdString();
  EXPECT_EQ(Store().Recordings().UnsavedCount(), 1u);

  const std::string elsewhere = ProgramScratch().File("saved-elsewhere.rcg.gz");
  ASSERT_TRUE(Frame().Recordings().SaveUnsaved(QByteArray::fromStdString(elsewhere), LogFormat::Text));
  const Expected<MatchFile> read = ReadMatchFile(elsewhere);
  ASSERT_TRUE(read) << read.Why();
  EXPECT_EQ(read->frames->GetFrameCount(), 20);
  EXPECT_EQ(Store().Recordings().UnsavedCount(), 0u);
}

// Datagrams with values no server sends leave no frame, and the debug output says how many.
TEST_F(MainFrameTest, DebugOutputCountsFramesWithImpossibleValues) {
  StartApp(FakeLinks(m_link));
  Frame().ConnectServer({QStringLiteral("127.0.0.1"), 6000, 1});
  std::vector<std::uint8_t> show(kDisplayRecordV2Size, 0);
  show[1] = 1;
  show[kV2ShowInfoOffset] = 60;  // no play mode of the server's
  Store().Live().OnDatagram(show.data(), show.size());
  Store().Live().OnDatagram(show.data(), show.size());
  EXPECT_TRUE(WaitFor([this] {
    return Frame().DebugWnd()->Text().contains(
        QStringLiteral("Frames dropped for values no server sends: 2"));
  }));
  EXPECT_EQ(Store().Frames().GetFrameCount(), 0);
}

TEST_F(MainFrameTest, AClosedLogIsDroppedFirst) {
  StartApp();
  Enter(Source::LogReady);
  ASSERT_TRUE(WaitForLoadedLog());
  Frame().close();
  EXPECT_EQ(Store().GetLinkState(), LinkEmpty);
  EXPECT_EQ(Store().Frames().GetFrameCount(), 0);
}

// The control window is as high as its bars need and at least 640 pixels wide; made wider,
// its position bar takes the width, and the next run starts as wide. The view stands below it.
TEST_F(MainFrameTest, MainWindowKeepsItsHeightTakesTheWidthGivenWithTheViewBelowIt) {
  QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kAppTitle));
  settings.remove(QStringLiteral("MainWindow"));
  StartApp();
  EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Corvane II "));
  EXPECT_EQ(Frame().minimumHeight(), Frame().maximumHeight());
  EXPECT_EQ(Frame().minimumWidth(), 640);
  EXPECT_GT(Frame().maximumWidth(), 4000);
  EXPECT_EQ(Frame().width(), 640);
  EXPECT_EQ(Frame().frameGeometry().top(), 50);
  EXPECT_EQ(Frame().ViewRelay().Window()->frameGeometry().top(), Frame().frameGeometry().bottom() + 1);
  EXPECT_EQ(Frame().PaneText(0), QStringLiteral("Ready"));
  Frame().UpdateCommands();
  EXPECT_EQ(Frame().PaneText(1), QStringLiteral("Please open file or connect server first."));
  EXPECT_EQ(Frame().PaneText(2), QStringLiteral(" "));

  OpenFiles({TestData("head-200-v3.rcg")});
  ASSERT_TRUE(WaitForLoadedLog());
  Frame().UpdateCommands();
  const int barWidth = Frame().PositionBar()->width();
  // The offscreen screen is 800 pixels wide: wider windows are kept inside it.
  Frame().resize(760, Frame().height());
  EXPECT_TRUE(WaitFor([&] { return Frame().PositionBar()->width() == barWidth + 120; }))
      << Frame().PositionBar()->width() << " from " << barWidth;
  Frame().close();
  StartApp();
  EXPECT_EQ(Frame().width(), 760);
  EXPECT_EQ(Frame().ViewRelay().Window()->frameGeometry().top(), Frame().frameGeometry().bottom() + 1);
  settings.remove(QStringLiteral("MainWindow"));
}

TEST_F(MainFrameTest, CommandLineFilesPlayForwardFromTheMatchStart) {
  // The debug log is written in the working folder: one of its own.
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  probeReset();
  StartApp();
  CommandLine line;
  line.files = {CORVANE_TEST_DATA "/head-200-v3.rcg", CORVANE_TEST_DATA "/head-200-v1.rcg"};
  m_app->ApplyCommandLine(line);
  ASSERT_TRUE(WaitForCheck());
  EXPECT_EQ(PlayListNames(), (QStringList{TestData("head-200-v3.rcg"), TestData("head-200-v1.rcg")}));
  Frame().UpdateCommands();
  EXPECT_TRUE(Frame().Action(CmdPlayForward)->isChecked());
  EXPECT_TRUE(WaitFor([] { return probeCallCount("gcSetGame") > 0; }));
  EXPECT_TRUE(WaitFor([this] { return Frame().Playback().PlayIndex() >= 2; }));
  EXPECT_STREQ(probeLastGame(0), "HELIOS_base");
  EXPECT_STREQ(probeLastGame(1), "HELIOS_opponent");
  m_app.reset();
  QDir::setCurrent(previous);
  QFile log(work.filePath(QString::fromLatin1(kDebugLogName)));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray text = log.readAll();
  EXPECT_TRUE(text.startsWith("Set game:\r\r\nLeft:HELIOS_base")) << text.left(120).toStdString();
}

}  // namespace

TEST_F(MainFrameTest, SaveRecordingWritesTheFramesHeldAsAGameLog) {
  StartApp();
  Frame().UpdateCommands();
  EXPECT_FALSE(Frame().Action(CmdSaveRecording)->isEnabled()) << "nothing held";
  Enter(Source::LogReady);
  ASSERT_TRUE(WaitForLoadedLog());
  Frame().UpdateCommands();
  EXPECT_TRUE(Frame().Action(CmdSaveRecording)->isEnabled());

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("saved.rcg.gz")));
  const Expected<void> written = Frame().Recordings().Save(path, LogFormat::Text);
  ASSERT_TRUE(written) << written.Why();
  EXPECT_EQ(Frame().PaneText(0), QStringLiteral("Recording saved: ") + QFile::decodeName(path));

  const Expected<MatchFile> file = ReadMatchFile(path.toStdString());
  ASSERT_TRUE(file) << file.Why();
  CFrameStore& saved = *file->frames;
  ASSERT_EQ(saved.GetFrameCount(), Store().Frames().GetFrameCount());
  MatchFrame held{}, read{};
  ASSERT_TRUE(Store().Frames().CopyLastFrame(held));
  ASSERT_TRUE(saved.CopyLastFrame(read));
  EXPECT_EQ(read.cycle, held.cycle);
  EXPECT_EQ(read.matchMode, held.matchMode);
  EXPECT_EQ(read.scoreLeft, held.scoreLeft);
  EXPECT_EQ(read.scoreRight, held.scoreRight);
  EXPECT_NEAR(read.objects[0].x, held.objects[0].x, 1e-4);
  TeamSnapshot heldTeams{}, readTeams{};
  Store().Frames().GetTeams(heldTeams);
  saved.GetTeams(readTeams);
  EXPECT_STREQ(readTeams.leftTeam, heldTeams.leftTeam);
  EXPECT_STREQ(readTeams.rightTeam, heldTeams.rightTeam);

  const QByteArray nowhere = QFile::encodeName(dir.filePath(QStringLiteral("no/such/folder/x.rcg.gz")));
  const Expected<void> failed = Frame().Recordings().Save(nowhere, LogFormat::Text);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.Why().rfind("Recording not saved: ", 0), 0u) << failed.Why();
  EXPECT_FALSE(QFile::exists(QFile::decodeName(nowhere)));
}
