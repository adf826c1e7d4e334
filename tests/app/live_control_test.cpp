// Watching corvane-serve through the main window: connecting from the toolbar and through
// the dialog, the titles, the reconnect while the server is silent, Disconnect keeping the
// frames, and the referee commands.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "match_reading.h"
#include "present/playback.h"
#include "ui/debug_wnd.h"
#include "ui/position_bar.h"
#include "serve_child.h"
#include "shell_fixture.h"
#include "ui/connect_dlg.h"
#include "ui/net_toolbar.h"
#include "view_probe.h"

namespace {

class LiveControlTest : public ShellTest {
 protected:
  void StartServer(QStringList args, const QString& source = TestData("match-head-v3.rcg.gz")) {
    args << source;
    std::vector<std::string> words;
    for (const QString& arg : args) words.push_back(arg.toStdString());
    std::string error;
    ASSERT_TRUE(m_server.Start(CORVANE_BIN_DIR, words, error)) << error;
  }
  QString Port() const { return QString::number(m_server.Port()); }
  QString ServerTitle() const { return QStringLiteral("Corvane II - 127.0.0.1:") + Port(); }

  // protocolIndex: the toolbar's box, 1 for protocol 2, 2 for the text protocol.
  void ConnectFromToolbar(int protocolIndex = 1) {
    CNetToolBar* bar = Frame().NetToolBar();
    bar->AddressBox()->setEditText(QStringLiteral("127.0.0.1"));
    bar->PortBox()->setEditText(Port());
    bar->ProtocolBox()->setCurrentIndex(protocolIndex);
    Frame().RunCommand(CmdConnect);
  }
  // The viewer watches the last cycles of a match, up to time over and a 2-1 score, over the
  // text protocol; the server sends nothing after them.
  void WatchTheEndOfAMatch() {
    const CScratchFolder scratch;
    const std::string log = scratch.Write(
        "ended.rcg",
        "ULG6\n(server_param (ball_speed_max 3)(kickable_margin 0.7))\n(playmode 5999 play_on)\n"
        "(team 5999 Left Right 2 1)\n(show 5999 ((b) 1 2 0 0))\n(show 6000 ((b) 1 2 0 0))\n"
        "(playmode 6000 time_over)\n(show 6000 ((b) 3 4 0 0))\n");
    StartServer({QStringLiteral("--interval-ms"), QStringLiteral("10")}, QString::fromStdString(log));
    StartApp();
    ConnectFromToolbar(2);
    EXPECT_EQ(NextGreeting(), QStringLiteral("(dispinit version 5)"));
    ASSERT_TRUE(WaitForFrames(3));
  }
  bool WaitForFrames(int count) {
    return WaitFor([&] { return Store().Frames().GetFrameCount() >= count; });
  }
  // The server's reads stay short so that the window's timers and the store keep running
  // while the test waits; empty when nothing came.
  QString NextGreeting() {
    std::uint16_t port = 0;
    std::string greeting;
    WaitFor([&] { return m_server.ReadMonitor(port, greeting, kPoll); });
    return QString::fromStdString(greeting);
  }
  QString NextCommand() {
    std::string command;
    WaitFor([&] { return m_server.ReadCommand(command, kPoll); });
    return QString::fromStdString(command);
  }

  static constexpr std::chrono::milliseconds kPoll{5};
  CServeChild m_server;
};

TEST_F(LiveControlTest, ToolbarConnectReceivesAndDisconnectKeepsTheRecording) {
  StartServer({QStringLiteral("--interval-ms"), QStringLiteral("10")});
  StartApp();
  OpenFiles({TestData("head-200-v3.rcg")});
  ConnectFromToolbar();
  EXPECT_EQ(Frame().windowTitle(), ServerTitle());
  EXPECT_TRUE(PlayListNames().isEmpty());
  EXPECT_FALSE(Frame().SourceTimers().NextLogTimer().isActive());
  EXPECT_TRUE(Frame().SourceTimers().ReconnectTimer().isActive());
  EXPECT_EQ(Frame().SourceTimers().Server().port, int(m_server.Port()));
  EXPECT_EQ(NextGreeting(), QStringLiteral("(dispinit version 2)"));
  ASSERT_TRUE(WaitForFrames(20));
  EXPECT_EQ(Store().GetLinkState(), LinkReceiving);
  EXPECT_EQ(Frame().Playback().Mode() & ~PlayStalled, PlayForward);

  // The picture stays where it was.
  const int shown = Frame().Playback().PlayIndex();
  EXPECT_GT(shown, 0);
  Frame().RunCommand(CmdDisconnect);
  const int kept = Store().Frames().GetFrameCount();
  EXPECT_EQ(Store().GetLinkState(), LinkLogReady);
  EXPECT_FALSE(Frame().SourceTimers().ReconnectTimer().isActive());
  EXPECT_FALSE(Frame().SourceTimers().GoneWatchTimer().isActive());
  Frame().UpdateCommands();
  EXPECT_EQ(Frame().Playback().PlayIndex(), shown);
  EXPECT_EQ(Frame().PaneText(2), QStringLiteral("%1/%2").arg(shown).arg(kept));
  EXPECT_TRUE(Frame().Action(CmdPlayForward)->isEnabled());
  EXPECT_EQ(Frame().windowTitle(), ServerTitle());
  // Receiving has stopped: the recording does not grow.
  QTest::qWait(200);
  EXPECT_EQ(Store().Frames().GetFrameCount(), kept);
}

// While the match comes in, the picture can be paused and sought over the frames received:
// they go on being stored, nothing said is said again, and End follows the live end again.
TEST_F(LiveControlTest, APausedLiveMatchKeepsReceivingSeeksBackAndFollowsAgain) {
  StartServer({QStringLiteral("--interval-ms"), QStringLiteral("20")}, TestData("head-200-v3.rcg.gz"));
  StartApp();
  ConnectFromToolbar();
  CPlayback& playback = Frame().Playback();
  // Followed at the live end past the first two passes.
  ASSERT_TRUE(WaitFor([&] { return playback.PlayIndex() >= 135; }));
  EXPECT_TRUE(playback.FollowsLiveEnd());
  Frame().UpdateCommands();
  for (const CommandId id : {CmdStop, CmdPlayBackward, CmdStepBackward, CmdSeekBegin, CmdNextEvent, CmdGoToCycle})
    EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
  EXPECT_TRUE(Frame().PositionBar()->isEnabled());

  Frame().RunCommand(CmdPlayStop);
  const int paused = playback.PlayIndex();
  ASSERT_TRUE(WaitForFrames(Store().Frames().GetFrameCount() + 30));
  EXPECT_EQ(Store().GetLinkState(), LinkReceiving);
  EXPECT_EQ(playback.PlayIndex(), paused);
  const QString said = Frame().DebugWnd()->Text();
  EXPECT_EQ(said.count(QStringLiteral("Action pass at cycle 117:")), 1) << said.toStdString();

  // Back over what was said, and forward again at match speed: no jump to the live end.
  playback.SeekTo(110);
  Frame().RunCommand(CmdPlayForward);
  ASSERT_TRUE(WaitFor([&] { return playback.PlayIndex() >= paused + 2; }));
  EXPECT_FALSE(playback.FollowsLiveEnd());
  EXPECT_LT(playback.PlayIndex(), Store().Frames().GetFrameCount() - 5);

  Frame().RunCommand(CmdSeekEnd);
  EXPECT_TRUE(playback.FollowsLiveEnd());
  EXPECT_TRUE(Frame().Action(CmdPlayForward)->isChecked());
  ASSERT_TRUE(WaitForFrames(200));
  ASSERT_TRUE(WaitFor([&] { return playback.PlayIndex() == 199; }));
  // The frames passed over are analysed in their turn: the last pass is said, and then
  // nothing more.
  EXPECT_TRUE(WaitFor([&] { return Frame().DebugWnd()->Text().contains(QStringLiteral("cycle 195:")); }));
  QTest::qWait(300);
  // Each action once, and the match started once.
  const QString text = Frame().DebugWnd()->Text();
  for (const int cycle : {117, 127, 143, 195})
    EXPECT_EQ(text.count(QStringLiteral("Action pass at cycle %1:").arg(cycle)), 1) << cycle << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("Set game:")), 1);
}

// The first Disconnect keeps the received match to play like a log; the second lets it go,
// saving it first, as it does before anything else drops it.
TEST_F(LiveControlTest, ASecondDisconnectSavesTheKeptMatch) {
  StartServer({QStringLiteral("--interval-ms"), QStringLiteral("10")});
  StartApp();
  ConnectFromToolbar();
  ASSERT_TRUE(WaitForFrames(10));
  Frame().RunCommand(CmdDisconnect);
  ASSERT_EQ(Store().GetLinkState(), LinkLogReady);
  const int kept = Store().Frames().GetFrameCount();
  Frame().UpdateCommands();
  EXPECT_TRUE(Frame().Action(CmdDisconnect)->isEnabled());

  Frame().RunCommand(CmdDisconnect);
  EXPECT_EQ(Store().GetLinkState(), LinkEmpty);
  Store().FlushRecordings();
  const SavedRecording saved = Store().LastSaved();
  EXPECT_EQ(saved.count, 1);
  ASSERT_TRUE(saved.why.empty()) << saved.why;
  CMatchStore reread{CLogoTable{}};
  reread.OpenLog(saved.path);
  test::WaitUntilLoaded(reread);
  EXPECT_EQ(reread.Frames().GetFrameCount(), kept) << saved.path;
  EXPECT_TRUE(WaitFor([&] {
    Frame().UpdateCommands();
    return Frame().PaneText(0).startsWith(QStringLiteral("Recording saved: "));
  }));
  EXPECT_FALSE(Frame().Action(CmdDisconnect)->isEnabled());
  EXPECT_FALSE(Frame().Action(CmdPlayForward)->isEnabled());
}

TEST_F(LiveControlTest, DialogConnectSetsTheToolbarAndConnects) {
  StartServer({QStringLiteral("--interval-ms"), QStringLiteral("10")});
  StartApp();
  bool sawDialog = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CConnectDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    sawDialog = true;
    // Pre-set with the last connection's values, the toolbar's remembered ones.
    EXPECT_EQ(dialog->ServerEdit()->text(), QStringLiteral("localhost"));
    EXPECT_EQ(dialog->PortEdit()->text(), QStringLiteral("6000"));
    EXPECT_EQ(dialog->ProtocolBox()->currentText(), QStringLiteral("Version 2"));
    dialog->ServerEdit()->setText(QStringLiteral("127.0.0.1"));
    dialog->PortEdit()->setText(Port());
    dialog->accept();
  });
  Frame().RunCommand(CmdConnectDialog);
  ASSERT_TRUE(sawDialog);
  EXPECT_EQ(Frame().windowTitle(), ServerTitle());
  EXPECT_EQ(Frame().NetToolBar()->AddressBox()->currentText(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(Frame().NetToolBar()->PortBox()->currentText(), Port());
  EXPECT_EQ(Frame().SourceTimers().Server().host, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(NextGreeting(), QStringLiteral("(dispinit version 2)"));
  ASSERT_TRUE(WaitForFrames(5));
}

TEST_F(LiveControlTest, SilentServerIsReconnectedEveryFiveSeconds) {
  // Each connection gets the server's parameters, then eight shows.
  StartServer({QStringLiteral("--interval-ms"), QStringLiteral("10"), QStringLiteral("--silent-after"),
               QStringLiteral("9")});
  StartApp();
  ConnectFromToolbar();
  EXPECT_EQ(NextGreeting(), QStringLiteral("(dispinit version 2)"));
  ASSERT_TRUE(WaitForFrames(8));
  // Still answering as far as the clock knows: no reconnect.
  Frame().SourceTimers().OnReconnectTick();
  EXPECT_EQ(Store().Frames().GetFrameCount(), 8);

  m_clock.Advance(6);
  Frame().UpdateCommands();
  EXPECT_EQ(Frame().PaneText(1), QStringLiteral("Server no response,reconnecting..."));
  // The retries can be ended: Disconnect stays at hand while the server is silent.
  EXPECT_TRUE(Frame().Action(CmdDisconnect)->isEnabled());
  Frame().Playback().SeekTo(5);
  const int shown = Frame().Playback().PlayIndex();
  EXPECT_EQ(shown, 5);
  Frame().SourceTimers().OnReconnectTick();
  EXPECT_EQ(Frame().windowTitle(), ServerTitle());
  EXPECT_EQ(NextGreeting(), QStringLiteral("(dispinit version 2)"));
  // The reconnect keeps the match received so far; the server goes on with it, and every
  // frame of both connections is kept in order.
  ASSERT_TRUE(WaitFor([&] { return Store().GetLinkState() == LinkReceiving; }));
  ASSERT_TRUE(WaitForFrames(16));
  EXPECT_EQ(Store().Frames().GetFrameCount(), 16);
  // The playback goes on where it was, and the match is not started again.
  EXPECT_GE(Frame().Playback().PlayIndex(), shown);
  for (int i = 8; i < 16; ++i) {
    MatchFrame frame{};
    ASSERT_TRUE(Store().Frames().CopyFrame(i, frame));
    EXPECT_NE(frame.eventKind, EventStart) << i;
    EXPECT_NE(frame.eventKind, EventFirstFrame) << i;
  }
  MatchFrame first{};
  MatchFrame last{};
  ASSERT_TRUE(Store().Frames().CopyFrame(0, first));
  ASSERT_TRUE(Store().Frames().CopyFrame(15, last));
  EXPECT_EQ(last.cycle - first.cycle, 15);
  Store().FlushRecordings();
  EXPECT_EQ(Store().LastSaved().count, 0);
}

// After time over the server goes silent: the link stops retrying and says why, the final
// frame and score stay, and every command works on the frames kept.
TEST_F(LiveControlTest, MatchOverThenSilenceEndsTheLink) {
  ASSERT_NO_FATAL_FAILURE(WatchTheEndOfAMatch());

  m_clock.Advance(6);
  Frame().SourceTimers().OnReconnectTick();
  EXPECT_FALSE(Frame().SourceTimers().ReconnectTimer().isActive());
  EXPECT_EQ(NextGreeting(), QString());  // no reconnect
  EXPECT_EQ(Frame().PaneText(0), QStringLiteral("Match over: the server closed the connection"));
  EXPECT_EQ(Store().GetLinkState(), LinkLogReady);
  EXPECT_EQ(Store().Frames().GetFrameCount(), 3);
  MatchFrame last{};
  ASSERT_TRUE(Store().Frames().CopyLastFrame(last));
  EXPECT_EQ(last.scoreLeft, 2);
  Frame().UpdateCommands();
  for (const CommandId id : {CmdOpenFile, CmdConnect, CmdPlayForward, CmdSeekBegin, CmdSeekEnd}) {
    EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
  }
}

// The server's goodbye after time over: its process ends and its ports close. The link
// ends at once (the test's clock never counts a silence), as it does after time over and
// silence.
TEST_F(LiveControlTest, AServerGoneAfterTimeOverEndsTheLinkAtOnce) {
  ASSERT_NO_FATAL_FAILURE(WatchTheEndOfAMatch());
  EXPECT_EQ(m_server.Terminate(), 0);

  ASSERT_TRUE(WaitFor([&] { return Store().GetLinkState() == LinkLogReady; }, 10000));
  EXPECT_EQ(Frame().PaneText(0), QStringLiteral("Match over: the server closed the connection"));
  EXPECT_FALSE(Frame().SourceTimers().ReconnectTimer().isActive());
  EXPECT_EQ(Store().Frames().GetFrameCount(), 3);
  Frame().UpdateCommands();
  for (const CommandId id : {CmdOpenFile, CmdConnect, CmdPlayBackward, CmdSeekBegin, CmdDisconnect})
    EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
}

// A server stopped during the match: said in the pane, the frames kept and playable, and
// tried again as a silent one is, in case it is started again.
TEST_F(LiveControlTest, AServerStoppedDuringTheMatchIsSaidAndTriedAgain) {
  StartServer({QStringLiteral("--interval-ms"), QStringLiteral("10")});
  StartApp();
  ConnectFromToolbar();
  ASSERT_TRUE(WaitForFrames(20));
  EXPECT_EQ(m_server.Terminate(), 0);
  ASSERT_TRUE(WaitFor([&] { return Store().GetLinkState() == LinkRefused; }, 10000));
  const int kept = Store().Frames().GetFrameCount();
  Frame().UpdateCommands();
  EXPECT_EQ(Frame().PaneText(1), QStringLiteral("Server stopped, reconnecting..."));
  for (const CommandId id : {CmdPlayBackward, CmdSeekBegin, CmdSeekEnd, CmdDisconnect})
    EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
  EXPECT_TRUE(Frame().SourceTimers().ReconnectTimer().isActive());

  // The retry greets the closed port again and is refused; the frames stay.
  Frame().SourceTimers().OnReconnectTick();
  EXPECT_TRUE(WaitFor([&] { return Store().GetLinkState() == LinkRefused; }, 10000));
  EXPECT_EQ(Store().Frames().GetFrameCount(), kept);
  EXPECT_TRUE(Frame().SourceTimers().ReconnectTimer().isActive());
}

TEST_F(LiveControlTest, RefereeCommandsReachTheServer) {
  StartServer({QStringLiteral("--interval-ms"), QStringLiteral("10"), QStringLiteral("--silent-after"),
               QStringLiteral("31")});
  StartApp();
  ConnectFromToolbar();
  ASSERT_TRUE(WaitForFrames(30));
  Frame().UpdateCommands();
  QWidget* view = Frame().ViewRelay().Window();
  view->activateWindow();
  QApplication::setActiveWindow(view);

  QTest::keyClick(view, Qt::Key_F5);
  EXPECT_EQ(NextCommand(), QStringLiteral("(dispstart)"));

  // Fouls give the free kick where the ball is in the newest frame.
  MatchFrame last{};
  ASSERT_TRUE(Store().Frames().CopyLastFrame(last));
  const int x16 = static_cast<int>(std::trunc(last.objects[0].x * 16));
  const int y16 = static_cast<int>(std::trunc(last.objects[0].y * 16));
  Frame().Action(CmdFoulLeft)->trigger();
  EXPECT_EQ(NextCommand(), QStringLiteral("(dispfoul %1 %2 -1)").arg(x16).arg(y16));
  QTest::keyClick(view, Qt::Key_F7);
  EXPECT_EQ(NextCommand(), QStringLiteral("(dispfoul %1 %2 1)").arg(x16).arg(y16));

  // Drop ball at a point picked in the view.
  probeSetPickedPoint(10.57f, -3.2f);
  QTest::keyClick(view, Qt::Key_F8);
  EXPECT_EQ(probeLastLocatingMode(), 1);
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
  EXPECT_EQ(probeLastLocatingMode(), 0);
  EXPECT_EQ(NextCommand(), QStringLiteral("(dispfoul 169 51 0)"));
  probeSetPickedPoint(-0.07f, 0.05f);
  Frame().RunCommand(CmdDropBall);
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(NextCommand(), QStringLiteral("(dispfoul -1 0 0)"));
}

}  // namespace
