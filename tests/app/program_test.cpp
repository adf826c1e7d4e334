// The corvane program as a user starts it: help, bad options and a missing view library.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "shell_fixture.h"

namespace {

// Starts the built program as a separate process and judges it by its exit code and the text it
// prints. RunProgram collects these into a ProgramRun, and Offscreen supplies an environment that
// needs no display, to which some tests add further variables.
struct ProgramRun {
  int exitCode;
  QString out;
  QString err;
};

ProgramRun RunProgram(const QStringList& args, const QProcessEnvironment& env) {
  QProcess process;
  process.setProgram(QStringLiteral(CORVANE_BIN_DIR "/corvane"));
  process.setArguments(args);
  process.setProcessEnvironment(env);
  process.start();
  // Gives the program 30 seconds to end; a timeout marks the test as failed but still returns what
  // was read.
  EXPECT_TRUE(process.waitForFinished(30000));
  return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

QProcessEnvironment Offscreen() {
  // Starts from the caller's environment, so search paths and the like still apply and just the Qt
  // platform is replaced.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

TEST(ProgramTest, HelpAndVersionNeedNoWindow) {
  const ProgramRun help = RunProgram({QStringLiteral("--help")}, Offscreen());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: corvane ")));
  const ProgramRun version = RunProgram({QStringLiteral("--version")}, Offscreen());
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, QStringLiteral("Corvane II 2.0\n"));
}

TEST(ProgramTest, BadOptionSaysWhy) {
  const ProgramRun run = RunProgram({QStringLiteral("--protocol"), QStringLiteral("9")}, Offscreen());
  // A bad option ends with 2, which sets it apart from the 1 of a failed start.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains(QStringLiteral("--protocol"))) << run.err.toStdString();
}

TEST(ProgramTest, MissingViewLibraryEndsWithOneLineAndExitCodeOne) {
  QProcessEnvironment env = Offscreen();
  env.insert(QStringLiteral("CORVANE_VIEW_LIBRARY"), QStringLiteral("/nonexistent/libview.so"));
  const ProgramRun run = RunProgram({}, env);
  EXPECT_EQ(run.exitCode, 1);
  QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Qt may print its own QStandardPaths warnings, depending on the machine; they are dropped so
  // that the count covers the program's own lines.
  lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("QStandardPaths:")); });
  // Must hold before front() is used, which needs a list that is not empty.
  ASSERT_EQ(lines.size(), 1) << run.err.toStdString();
  EXPECT_TRUE(lines.front().startsWith(QStringLiteral("corvane: cannot create the main window: "))) << run.err.toStdString();
  EXPECT_TRUE(lines.front().contains(QStringLiteral("3D view library")));
}

TEST(ProgramTest, LogWithoutFramesIsReported) {
  QProcessEnvironment env = Offscreen();
  env.insert(QStringLiteral("CORVANE_VIEW_LIBRARY"), QStringLiteral(CORVANE_BIN_DIR "/libview-probe.so"));
  // Lives until the test ends, so the folder exists for the whole run and is removed afterwards.
  QTemporaryDir shots;
  env.insert(QStringLiteral("CORVANE_SCREENSHOT_DIR"), shots.path());
  env.insert(QStringLiteral("CORVANE_SCREENSHOT_DELAY_MS"), QStringLiteral("1500"));
  const ProgramRun run = RunProgram({QStringLiteral(CORVANE_SAMPLE_DATA "/teams.conf")}, env);
  // A file without match frames is reported on standard error but does not count as a failed run.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.err.contains(QStringLiteral("corvane: no match frames in "))) << run.err.toStdString();
}

}  // namespace
