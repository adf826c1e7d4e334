/*
 * Runs CViewWindowRelay against a probe library whose probe functions tell which calls arrived and
 * with what values. The fixture names that library in an environment variable, and LoadView picks
 * it up, so the variable has to be set before each load. The tests then send Qt events straight to
 * the library's window and check two ends: the signals the relay emits and the calls the probe has
 * seen. The probe is reached through free functions, so its state outlives a single relay and is
 * reset before each fixture test.
 */
#include "ui/view_window_relay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QAction>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <limits>

#include "offscreen_app.h"
#include "view_probe.h"

namespace {

const char* const kProbePath = CORVANE_BIN_DIR "/libview-probe.so";

class ViewWindowRelayTest : public testing::Test {
 protected:
  void SetUp() override {
    qputenv(kViewLibraryVariable, kProbePath);
    probeReset();
    probeSetPickedPoint(0, 0);
  }
  // The variable belongs to the whole process, so it is removed lest a later test load the probe
  // by accident.
  void TearDown() override { qunsetenv(kViewLibraryVariable); }

  // Sends a release with no press before it. The held buttons are NoButton because at a release
  // the button is already up. sendEvent delivers before it returns, so signal spies can be checked
  // on the next line.
  static void Release(QWidget* w, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }
};

TEST_F(ViewWindowRelayTest, LoadsTheNamedLibraryAttachesAndAsksForCameraTwo) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  // The icon check below needs an application icon to find, so one is set before loading. The icon
  // is shared by the process, hence the empty one put back at the end.
  QApplication::setWindowIcon(QIcon(pixmap));
  CViewWindowRelay wnd;
  ASSERT_TRUE(wnd.LoadView());
  EXPECT_EQ(static_cast<void*>(wnd.Window()), probeWindow());
  // The whole sequence is compared, so an added call or a changed order fails here too.
  EXPECT_STREQ(probeCallSequence(), "gcInit,gcSetCamera");
  EXPECT_EQ(probeLastCamera(), 2);
  EXPECT_TRUE(wnd.Window()->acceptDrops());
  EXPECT_FALSE(wnd.Window()->windowIcon().isNull());
  EXPECT_NE(wnd.Library().gcRenderScene, nullptr);
  QApplication::setWindowIcon(QIcon());
}

TEST_F(ViewWindowRelayTest, RefusesAMissingLibraryAndOneWithoutInit) {
  struct Row {
    const char* path;
    const char* why;  // a part of the reason
  };
  // The two rows fail at different stages: the first file does not exist, the second lacks gcInit.
  // Both must leave no window and no function pointer behind.
  for (const Row& row : {Row{CORVANE_BIN_DIR "/no-such-view.so", "no-such-view.so"},
                         Row{CORVANE_BIN_DIR "/libview-no-init.so", "no gcInit"}}) {
    const char* path = row.path;
    qputenv(kViewLibraryVariable, path);
    CViewWindowRelay wnd;
    const Expected<void> loaded = wnd.LoadView();
    EXPECT_FALSE(loaded) << path;
    EXPECT_NE(loaded.Why().find(row.why), std::string::npos) << loaded.Why();
    EXPECT_EQ(wnd.Window(), nullptr);
    EXPECT_EQ(wnd.Library().gcSetCamera, nullptr);
  }
}

TEST_F(ViewWindowRelayTest, DestructionDeletesTheLibrarysWindow) {
  {
    CViewWindowRelay wnd;
    ASSERT_TRUE(wnd.LoadView());
    // Shows that a window existed, so that the null after the relay's scope ends proves a
    // deletion.
    ASSERT_NE(probeWindow(), nullptr);
  }
  EXPECT_EQ(probeWindow(), nullptr);
}

TEST_F(ViewWindowRelayTest, DropBallPicksThePointUnderTheNextLeftRelease) {
  CViewWindowRelay wnd;
  ASSERT_TRUE(wnd.LoadView());
  QSignalSpy picked(&wnd, &CViewWindowRelay::LocationPicked);
  probeSetPickedPoint(10.53f, -5.99f);
  wnd.DropBall();
  EXPECT_TRUE(wnd.IsLocating());
  EXPECT_EQ(probeLastLocatingMode(), 1);

  Release(wnd.Window(), QPointF(120, 45));
  ASSERT_EQ(picked.count(), 1);
  // Metres times sixteen: 10.53 gives 168.48, cut to 168, and -5.99 gives -95.84, cut to -95 where
  // rounding down would give -96.
  EXPECT_EQ(picked.at(0).at(0).value<std::int32_t>(), 168);
  EXPECT_EQ(picked.at(0).at(1).value<std::int32_t>(), -95);  // cut toward zero
  float qx = 0, qy = 0;
  probeLastLocationQuery(&qx, &qy);
  EXPECT_FLOAT_EQ(qx, 120);
  EXPECT_FLOAT_EQ(qy, 45);
  EXPECT_EQ(probeLastLocatingMode(), 0);
  EXPECT_FALSE(wnd.IsLocating());

  // Only the next release picks.
  Release(wnd.Window(), QPointF(10, 10));
  EXPECT_EQ(picked.count(), 1);
}

TEST_F(ViewWindowRelayTest, AReleaseWithoutDropBallOrOfAnotherButtonSendsNothing) {
  CViewWindowRelay wnd;
  ASSERT_TRUE(wnd.LoadView());
  QSignalSpy picked(&wnd, &CViewWindowRelay::LocationPicked);
  Release(wnd.Window(), QPointF(5, 5));
  wnd.DropBall();
  // Locating is on by now, yet a right release neither queries the library nor ends the wait for a
  // left one.
  Release(wnd.Window(), QPointF(5, 5), Qt::RightButton);
  EXPECT_EQ(picked.count(), 0);
  EXPECT_EQ(probeCallCount("gcGetLocation"), 0);
  EXPECT_TRUE(wnd.IsLocating());
}

TEST(ViewWindowRelayUnits, MetresTimesSixteenCutTowardZero) {
  struct Case {
    float metres;
    std::int32_t units;
  };
  // 0.03 gives 0.48 and so 0, with either sign. NaN becomes 0 and values beyond 32 bits stop at
  // the nearest limit, because a plain cast of them to an integer is undefined in C++.
  const Case cases[] = {{10.53f, 168},
                        {-5.99f, -95},
                        {0.03f, 0},
                        {-0.03f, 0},
                        {52.5f, 840},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {1e12f, std::numeric_limits<std::int32_t>::max()},
                        {-1e12f, std::numeric_limits<std::int32_t>::min()}};
  for (const Case& c : cases) EXPECT_EQ(CViewWindowRelay::ToLocationUnits(c.metres), c.units) << c.metres;
}

TEST_F(ViewWindowRelayTest, RelaysTheContextMenuDroppedFilesAndTheCloseRequest) {
  CViewWindowRelay wnd;
  ASSERT_TRUE(wnd.LoadView());
  QWidget* w = wnd.Window();
  w->show();
  QSignalSpy menu(&wnd, &CViewWindowRelay::ContextMenuRequested);
  QSignalSpy files(&wnd, &CViewWindowRelay::FilesDropped);
  QSignalSpy closing(&wnd, &CViewWindowRelay::CloseRequested);

  // The local and global points differ, so the check shows that the signal carries the global one.
  QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(3, 4), QPoint(103, 204));
  EXPECT_TRUE(QApplication::sendEvent(w, &context));
  ASSERT_EQ(menu.count(), 1);
  EXPECT_EQ(menu.at(0).at(0).toPoint(), QPoint(103, 204));

  QMimeData mime;
  // The web address stands between two local files: it must be left out while the files keep their
  // order, and the blank in the first name must survive.
  mime.setUrls({QUrl::fromLocalFile("/tmp/a match.rcg.gz"), QUrl("http://example.org/x.rcg"),
                QUrl::fromLocalFile("/tmp/b.rcg")});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
  ASSERT_EQ(files.count(), 1);
  EXPECT_EQ(files.at(0).at(0).toStringList(),
            QStringList({"/tmp/a match.rcg.gz", "/tmp/b.rcg"}));

  // close() returns false when the close event is refused, so the window stays visible and one
  // CloseRequested goes out.
  EXPECT_FALSE(w->close());  // the main window decides
  EXPECT_EQ(closing.count(), 1);
  EXPECT_TRUE(w->isVisible());
}

TEST_F(ViewWindowRelayTest, KeysPressedInTheViewReachTheApplicationsShortcuts) {
  QWidget main;
  QAction open(&main);
  open.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  // The action belongs to another window, so only the application-wide context lets it fire while
  // the view has the keyboard.
  open.setShortcutContext(Qt::ApplicationShortcut);
  main.addAction(&open);
  QSignalSpy triggered(&open, &QAction::triggered);
  main.show();
  CViewWindowRelay wnd;
  ASSERT_TRUE(wnd.LoadView());
  wnd.Window()->show();
  wnd.Window()->activateWindow();
  // Activation is asynchronous; a key sent earlier might not meet the view as the active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(wnd.Window()));
  QTest::keyClick(wnd.Window(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(triggered.count(), 1);
}

}  // namespace
