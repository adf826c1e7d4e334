// Files given to the running shell are checked on a worker: a FIFO without a writer never
// holds up the window, and a new Open File, Connect or the end of the program take over from
// a check still running, whose result then goes nowhere.

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fake_link.h"
#include "scratch_folder.h"
#include "shell_fixture.h"

namespace {

class FileCheckTest : public ShellTest {
 protected:
  // A FIFO of the test's folder, and the check of it under way.
  QString CheckFifo(const char* name) {
    const QString fifo = QString::fromStdString(m_scratch.File(name));
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Frame().StartPlayList(QStringList{fifo});
    EXPECT_TRUE(WaitFor([&] { return Frame().PlayList().Checking() == QFile::encodeName(fifo); }));
    EXPECT_EQ(Frame().PaneText(0), QStringLiteral("Checking %1...").arg(QString::fromLatin1(name)));
    return fifo;
  }
  QString Title(const QString& path) { return QStringLiteral("Corvane II - ") + path; }

  const CScratchFolder m_scratch;
  FakeLinkLog m_link;
};

TEST_F(FileCheckTest, AFifoIsCheckedWhileTheWindowGoesOnAndOpensOnceWritten) {
  StartApp();
  const QString good = TestData("head-200-v3.rcg");
  OpenFiles({good});
  ASSERT_TRUE(WaitForLoadedLog());
  const int frames = Store().Frames().GetFrameCount();

  const QString fifo = CheckFifo("live.rcg");
  // The match on screen stays and plays on while the check waits for a writer.
  EXPECT_EQ(Store().Frames().GetFrameCount(), frames);
  EXPECT_EQ(Frame().windowTitle(), Title(good));
  Frame().RunCommand(CmdPlayForward);
  Frame().Playback().OnPlaybackTick();
  EXPECT_TRUE(Frame().PlayList().IsChecking());

  // The writer need not wait: the check holds the FIFO open. What it writes is there for the
  // loader even after it has gone.
  QFile log(TestData("text-v6-head.rcg.gz"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray bytes = log.readAll();
  ASSERT_LT(bytes.size(), 65536) << "more than a FIFO holds";
  const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
  ::close(writer);
  ASSERT_TRUE(WaitForCheck());
  EXPECT_EQ(Frame().windowTitle(), Title(fifo));
  ASSERT_TRUE(WaitFor([this] { return !Store().IsLoading(); }));
  EXPECT_EQ(Store().Frames().GetFrameCount(), 60);
  EXPECT_EQ(Store().GetLoadResult(), LoadComplete);
  EXPECT_EQ(Frame().PaneText(0), QString::fromLatin1(kReadyText));
}

// What takes over from a check that waits: the next file opened, a connection, the end.
TEST_F(FileCheckTest, OpenFileConnectAndExitTakeOverFromACheckThatWaits) {
  StartApp(FakeLinks(m_link));
  const QString good = TestData("head-200-v3.rcg");
  OpenFiles({good});
  ASSERT_TRUE(WaitForLoadedLog());

  const QString first = CheckFifo("first.rcg");
  const QString other = TestData("head-200-v1.rcg");
  OpenFiles({other});
  EXPECT_EQ(Frame().windowTitle(), Title(other));
  EXPECT_EQ(PlayListNames(), QStringList{other});
  EXPECT_EQ(Frame().PaneText(0), QString::fromLatin1(kReadyText));
  // The check given up has let the FIFO go: no reader is left for a writer.
  ASSERT_TRUE(WaitFor([&] {
    const int writer = ::open(QFile::encodeName(first).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    return writer < 0 && errno == ENXIO;
  }));
  EXPECT_EQ(Frame().windowTitle(), Title(other));

  // A connection gives the play list up, and its check with it; the pane no longer says it.
  CheckFifo("second.rcg");
  Frame().RunCommand(CmdConnect);
  EXPECT_FALSE(Frame().PlayList().IsChecking());
  EXPECT_TRUE(PlayListNames().isEmpty());
  EXPECT_FALSE(Frame().PaneText(0).startsWith(QStringLiteral("Checking"))) << Frame().PaneText(0).toStdString();
  EXPECT_NE(Store().GetSourceMode(), SourceLogFile);

  // The end of the program while a check waits: the window closes at once.
  Frame().RunCommand(CmdDisconnect);
  CheckFifo("third.rcg");
  Frame().RunCommand(CmdExit);
  EXPECT_FALSE(Frame().isVisible());
  EXPECT_FALSE(Frame().PlayList().IsChecking());
  m_app.reset();
}

}  // namespace
