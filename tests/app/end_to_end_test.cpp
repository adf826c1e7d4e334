// The real program with the real 3D view under Xvfb: started on a game log or connected to
// corvane-serve, it grabs its windows after a few seconds and quits; the pictures must show
// the pitch and both teams, the title and the status panes what the program is doing.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <signal.h>

#include <memory>
#include <string>

#include "serve_child.h"

namespace {

class CoreApp : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "corvane-end-to-end-test";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QCoreApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QCoreApplication> m_app;
};

testing::Environment* const g_coreApp = testing::AddGlobalTestEnvironment(new CoreApp);

bool HasDisplay() {
  return qgetenv("QT_QPA_PLATFORM") != "offscreen" && !qEnvironmentVariableIsEmpty("DISPLAY");
}

QMap<QString, QString> ReadState(const QString& path) {
  QMap<QString, QString> state;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return state;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (eq > 0) state.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
  }
  return state;
}

struct Colours {
  double grass = 0;  // share of the pitch area
  int red = 0;       // pixels of the left team's shirts
  int yellow = 0;    // pixels of the right team's shirts
};

// Below the stands the picture is pitch, lines and players.
Colours CountColours(const QImage& image) {
  Colours colours;
  int area = 0;
  int grass = 0;
  for (int y = image.height() * 2 / 5; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      ++area;
      if (c.green() > c.red() + 30 && c.green() > c.blue() + 30) ++grass;
      if (c.red() > 150 && c.green() < 80 && c.blue() < 80) ++colours.red;
      if (c.red() > 170 && c.green() > 140 && c.blue() < 90) ++colours.yellow;
    }
  }
  colours.grass = area > 0 ? double(grass) / area : 0;
  return colours;
}

// A working folder where teams.conf and the logos resolve.
bool PrepareWorkFolder(const QTemporaryDir& work) {
  if (!work.isValid()) return false;
  const QString sample = QStringLiteral(CORVANE_SAMPLE_DATA);
  if (!QFile::copy(sample + QStringLiteral("/teams.conf"), work.filePath(QStringLiteral("teams.conf")))) return false;
  QDir().mkpath(work.filePath(QStringLiteral("logos")));
  for (const QString& logo : QDir(sample + QStringLiteral("/logos")).entryList(QDir::Files)) {
    QFile::copy(sample + QStringLiteral("/logos/") + logo, work.filePath(QStringLiteral("logos/") + logo));
  }
  return true;
}

// The real view library; the windows are grabbed after four seconds and the program quits.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir& work) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("CORVANE_VIEW_LIBRARY"));
  env.insert(QStringLiteral("CORVANE_SCREENSHOT_DIR"), work.filePath(QStringLiteral("shot")));
  env.insert(QStringLiteral("CORVANE_SCREENSHOT_DELAY_MS"), QStringLiteral("4000"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), work.filePath(QStringLiteral("data")));
  return env;
}

void StartProgram(QProcess& program, const QTemporaryDir& work, const QStringList& args,
                  const QProcessEnvironment& env) {
  program.setProgram(QStringLiteral(CORVANE_BIN_DIR "/corvane"));
  program.setArguments(args);
  program.setWorkingDirectory(work.path());
  program.setProcessEnvironment(env);
  program.start();
}

struct Scenario {
  const char* name;
  bool live;
  const char* source;    // in the test data
  const char* protocol;  // for --protocol; nullptr: as remembered
  const char* interval;  // corvane-serve's --interval-ms
  const char* leftTeam;
};

class EndToEndTest : public testing::TestWithParam<Scenario> {};

TEST_P(EndToEndTest, ShowsTheMatchInThreeDimensions) {
  if (!HasDisplay()) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  QTemporaryDir work;
  ASSERT_TRUE(PrepareWorkFolder(work));
  const QString sample = QStringLiteral(CORVANE_SAMPLE_DATA);
  const QString log = QStringLiteral(CORVANE_TEST_DATA "/") + QString::fromLatin1(GetParam().source);
  QStringList args{QStringLiteral("--server-conf"), sample + QStringLiteral("/server.conf")};
  CServeChild server;
  QString expectedTitle;
  if (GetParam().live) {
    std::string error;
    ASSERT_TRUE(
        server.Start(CORVANE_BIN_DIR, {"--interval-ms", GetParam().interval, log.toStdString()}, error))
        << error;
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    args << QStringLiteral("--connect") << target;
    if (GetParam().protocol != nullptr) args << QStringLiteral("--protocol") << QString::fromLatin1(GetParam().protocol);
    expectedTitle = QStringLiteral("Corvane II - ") + target;
  } else {
    args << log;
    expectedTitle = QStringLiteral("Corvane II - ") + log;
  }

  QProcess program;
  StartProgram(program, work, args, ProgramEnvironment(work));
  ASSERT_TRUE(program.waitForFinished(90000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

  const QMap<QString, QString> state = ReadState(work.filePath(QStringLiteral("shot/state.txt")));
  EXPECT_EQ(state.value(QStringLiteral("title")), expectedTitle);
  EXPECT_EQ(state.value(QStringLiteral("pane0")), QStringLiteral("Ready"));
  EXPECT_EQ(state.value(QStringLiteral("pane1")), QStringLiteral(" "));
  const QRegularExpressionMatch position =
      QRegularExpression(QStringLiteral("^(\\d+)/(\\d+)( -\\d+\\.\\ds)?$")).match(state.value(QStringLiteral("pane2")));
  // Live, a picture more than a frame behind the server also shows how far (" -0.3s").
  ASSERT_TRUE(position.hasMatch()) << state.value(QStringLiteral("pane2")).toStdString();
  EXPECT_GE(position.captured(1).toInt(), 2);
  EXPECT_GE(position.captured(2).toInt(), position.captured(1).toInt());
  // The main window 50 pixels from the top, the 3D view directly below it.
  const QStringList main = state.value(QStringLiteral("main")).split(QLatin1Char(','));
  const QStringList view = state.value(QStringLiteral("view")).split(QLatin1Char(','));
  ASSERT_EQ(main.size(), 4);
  ASSERT_EQ(view.size(), 4);
  EXPECT_EQ(main[1].toInt(), 50);
  EXPECT_EQ(view[1].toInt(), main[1].toInt() + main[3].toInt());

  const QImage picture(work.filePath(QStringLiteral("shot/view.png")));
  ASSERT_FALSE(picture.isNull());
  const Colours colours = CountColours(picture);
  EXPECT_GT(colours.grass, 0.5);
  EXPECT_GT(colours.red, 100);
  EXPECT_GT(colours.yellow, 100);

  // The commentary log names both teams once their first frame was presented.
  QFile commentary(work.filePath(QStringLiteral("Corvane.log")));
  ASSERT_TRUE(commentary.open(QIODevice::ReadOnly));
  const QByteArray text = commentary.readAll();
  EXPECT_TRUE(text.startsWith("Set game:\r\r\nLeft:" + QByteArray(GetParam().leftTeam)))
      << text.left(120).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sources, EndToEndTest,
                         testing::Values(Scenario{"log", false, "match-head-v3.rcg.gz", nullptr, "", "HELIOS_base"},
                                         Scenario{"live", true, "match-head-v3.rcg.gz", nullptr, "100", "HELIOS_base"},
                                         Scenario{"textLog", false, "text-v6-head.rcg.gz", nullptr, "", "Dev_Left"},
                                         // The capture's 83 datagrams are all sent before the windows are grabbed.
                                         Scenario{"liveText", true, "live-text-head.cap.gz", "5", "10", "Dev_Left"}),
                         [](const testing::TestParamInfo<Scenario>& named) { return std::string(named.param.name); });

// A signal ends the program as File > Exit does: the commentary log keeps what was written
// and the network toolbar's settings are saved.
struct QuitSignalRow {
  const char* name;
  int number;
};

class QuitSignalTest : public testing::TestWithParam<QuitSignalRow> {};

TEST_P(QuitSignalTest, EndsCleanlyWithTheLogAndTheSettingsKept) {
  if (!HasDisplay()) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  QTemporaryDir work;
  ASSERT_TRUE(PrepareWorkFolder(work));
  QProcessEnvironment env = ProgramEnvironment(work);
  env.remove(QStringLiteral("CORVANE_SCREENSHOT_DIR"));
  QProcess program;
  StartProgram(program, work,
               {QStringLiteral("--server-conf"), QStringLiteral(CORVANE_SAMPLE_DATA "/server.conf"),
                QStringLiteral(CORVANE_TEST_DATA "/match-head-v3.rcg.gz")},
               env);
  ASSERT_TRUE(program.waitForStarted());
  // The first commentary text is on disk while the program runs.
  QFile commentary(work.filePath(QStringLiteral("Corvane.log")));
  QByteArray text;
  for (int n = 0; n < 600 && !text.contains("Left:HELIOS_base"); ++n) {
    if (program.waitForFinished(100)) break;
    if (commentary.open(QIODevice::ReadOnly)) {
      text = commentary.readAll();
      commentary.close();
    }
  }
  ASSERT_TRUE(text.startsWith("Set game:\r\r\nLeft:HELIOS_base")) << text.left(120).toStdString();
  ASSERT_EQ(program.state(), QProcess::Running);

  ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam().number), 0);
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  ASSERT_TRUE(commentary.open(QIODevice::ReadOnly));
  EXPECT_TRUE(commentary.readAll().startsWith(text));
  QFile settings(work.filePath(QStringLiteral("config/Ardenholt/Corvane II.conf")));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("[NetToolBar]"));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest,
                         testing::Values(QuitSignalRow{"interrupt", SIGINT}, QuitSignalRow{"terminate", SIGTERM},
                                         QuitSignalRow{"hang_up", SIGHUP}),
                         [](const testing::TestParamInfo<QuitSignalRow>& named) { return std::string(named.param.name); });

// Without OpenGL 3.3 the view shows a notice instead of the match; the program still ends
// cleanly, as nothing of the view library stays behind in Qt's shared GL context.
TEST(EndToEndNoticeTest, WithoutOpenGl33TheNoticeShowsAndTheProgramEndsCleanly) {
  if (!HasDisplay()) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  QTemporaryDir work;
  ASSERT_TRUE(PrepareWorkFolder(work));
  QProcessEnvironment env = ProgramEnvironment(work);
  env.insert(QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("3.0"));
  QProcess program;
  StartProgram(program, work,
               {QStringLiteral("--server-conf"), QStringLiteral(CORVANE_SAMPLE_DATA "/server.conf"),
                QStringLiteral(CORVANE_TEST_DATA "/match-head-v3.rcg.gz")},
               env);
  ASSERT_TRUE(program.waitForFinished(90000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

  const QImage picture(work.filePath(QStringLiteral("shot/view.png")));
  ASSERT_FALSE(picture.isNull());
  const QColor corner = picture.pixelColor(5, 5);
  if (corner != QColor(30, 60, 30)) GTEST_SKIP() << "this GL driver does not take MESA_GL_VERSION_OVERRIDE";
  int white = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 200 && c.blue() > 200) ++white;
    }
  }
  EXPECT_GT(white, 50);  // the notice's text
}

}  // namespace
