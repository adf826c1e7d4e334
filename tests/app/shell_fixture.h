#pragma once
// The running application on the offscreen platform with the probe view library: the
// application object, its main window, a clock the test moves and bounded waits that keep
// the event loop going.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/monitor_app.h"
#include "scratch_folder.h"
#include "sources/match_store.h"
#include "ui/app_texts.h"
#include "ui/main_frame.h"

class OffscreenShellApp : public testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CORVANE_VIEW_LIBRARY", CORVANE_BIN_DIR "/libview-probe.so");
    // Nothing is spoken here: the shell runs as it does without the speech library.
    qputenv("CORVANE_SPEECH_LIBRARY", "/nonexistent/libspeech.so");
    // Settings never go to the user's own file, nor to those of test programs running
    // at the same time.
    const QString base = qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")
                             ? QDir::tempPath()
                             : qEnvironmentVariable("XDG_CONFIG_HOME");
    m_configHome = QDir(base).filePath(QStringLiteral("shell-%1").arg(QCoreApplication::applicationPid()));
    qputenv("XDG_CONFIG_HOME", m_configHome.toLocal8Bit());
    // The debug log ("Corvane.log") goes to the working folder and saved recordings under
    // XDG_DATA_HOME: both into folders of this run, so nothing is left beside the caller or
    // among the user's recordings, and every run starts without recordings.
    m_dataHome = std::make_unique<CScratchDataHome>();
    m_work = std::make_unique<CScratchFolder>();
    m_previousFolder = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(m_work->Path()));
    static int argc = 1;
    static char name[] = "corvane-shell-test";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    m_app.reset();
    QDir(m_configHome).removeRecursively();
    QDir::setCurrent(m_previousFolder);
    m_work.reset();
    m_dataHome.reset();
  }

 private:
  std::unique_ptr<QApplication> m_app;
  QString m_configHome;
  std::unique_ptr<CScratchFolder> m_work;
  QString m_previousFolder;
  std::unique_ptr<CScratchDataHome> m_dataHome;
};

inline testing::Environment* const g_offscreenShellApp =
    testing::AddGlobalTestEnvironment(new OffscreenShellApp);
// Each test saves received frames into a recordings folder of its own.
inline const bool g_scratchDataHome = ScratchDataHomeForEachTest();

class TestClock {
 public:
  CMatchStore::Clock Function() {
    return [this] { return m_now.load(); };
  }
  void Advance(std::int64_t seconds) { m_now.fetch_add(seconds); }

 private:
  std::atomic<std::int64_t> m_now{1000000};
};

inline QString TestData(const char* name) {
  return QStringLiteral(CORVANE_TEST_DATA "/") + QString::fromLatin1(name);
}

// Keeps the event loop going until done() holds; false after waitMs.
inline bool WaitFor(const std::function<bool()>& done, int waitMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > waitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

inline void ClearToolbarSettings() {
  QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kAppTitle));
  settings.remove(QStringLiteral("NetToolBar"));
  settings.sync();
}

class ShellTest : public testing::Test {
 protected:
  void SetUp() override { ClearToolbarSettings(); }
  void TearDown() override { m_app.reset(); }

  void StartApp(CMatchStore::LinkFactory links = {}, std::size_t frameLimit = kMaxStoredFrames,
                const std::string& serverConf = CORVANE_SAMPLE_DATA "/server.conf") {
    m_app = std::make_unique<CMonitorApp>(ServerParamsFromOption(serverConf),
                                          m_clock.Function(), std::move(links), frameLimit);
    const Expected<void> started = m_app->InitInstance();
    ASSERT_TRUE(started) << started.Why();
  }
  CMainFrame& Frame() { return *m_app->MainFrame(); }
  QStringList PlayListNames() {
    QStringList names;
    for (const QByteArray& path : Frame().PlayList().Files()) names << QFile::decodeName(path);
    return names;
  }
  CMatchStore& Store() { return *m_app->Context().store; }
  // Waits until the files given to the play list are checked and its pick (if any) opened.
  bool WaitForCheck() {
    return WaitFor([this] { return !Frame().PlayList().IsChecking(); });
  }
  // Gives the play list files as the user does, and waits for their check's pick to be opened.
  void OpenFiles(const QStringList& paths) {
    Frame().StartPlayList(paths);
    EXPECT_TRUE(WaitForCheck());
  }
  // A tick of the play list's timer, and the check of the file it moves on to.
  void NextLogTick() {
    Frame().SourceTimers().OnNextLogTick();
    EXPECT_TRUE(WaitForCheck());
  }
  // Waits until the play list's pick is opened and its loader has finished and stored frames.
  bool WaitForLoadedLog() {
    return WaitForCheck() &&
           WaitFor([this] { return !Store().IsLoading() && Store().Frames().GetFrameCount() > 0; });
  }

  TestClock m_clock;
  std::unique_ptr<CMonitorApp> m_app;
};
