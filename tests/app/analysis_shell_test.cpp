// The analysis side of the running shell on the offscreen platform with the probe view
// library: switching views, selecting players in either view, the inspector, the overlays
// handed to the 3D view, and what the screenshot's state says.

#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTableWidget>
#include <QTextStream>

#include <algorithm>
#include <string>
#include <vector>

#include "app/screenshot.h"
#include "present/analysis_overlays.h"
#include "present/match_timeline.h"
#include "present/playback.h"
#include "scratch_folder.h"
#include "shell_fixture.h"
#include "ui/analysis_view.h"
#include "ui/debug_wnd.h"
#include "ui/inspector_panel.h"
#include "ui/match_report_page.h"
#include "ui/moment_commands.h"
#include "ui/position_bar.h"
#include "ui/statistics_wnd.h"
#include "ui/tactical_view.h"
#include "view_probe.h"

namespace {

// Removes the whole Analysis group; sync writes that out at once, so the application started next
// reads settings without it.
void ClearAnalysisSettings() {
  QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kAppTitle));
  settings.remove(QStringLiteral("Analysis"));
  settings.sync();
}

// Each test begins with no stored analysis settings and no player under the probe's pick. The
// tests drive the shell by commands, ticks and mouse events, and read the results from its windows
// or from what the probe library recorded.
class AnalysisShellTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ClearAnalysisSettings();
    // The pick belongs to the probe and not to the fixture, so a value left by an earlier test has
    // to be reset.
    probeSetPickedPlayer(0);
  }
  void TearDown() override {
    // The settings are cleared after the base class has finished, so that anything stored until
    // then goes too.
    ShellTest::TearDown();
    ClearAnalysisSettings();
  }
  // A log loaded and its first frames shown.
  void StartWithLog() {
    StartApp();
    OpenFiles(QStringList{TestData("head-200-v3.rcg")});
    ASSERT_TRUE(WaitForLoadedLog());
    Frame().RunCommand(CmdPlayForward);
    // The ticks are called by hand, so the test itself moves the playback on and needs no waiting
    // for a timer.
    for (int i = 0; i < 6; ++i) Frame().Playback().OnPlaybackTick();
    Analysis().Update();
  }
  CAnalysisView& Analysis() { return Frame().Analysis(); }
  QWidget* ProbeView() { return static_cast<QWidget*>(probeWindow()); }
};

TEST_F(AnalysisShellTest, TheViewSwitchTakesThePlaceOfTheOtherAndIsRemembered) {
  StartApp();
  QWidget* threeD = ProbeView();
  ASSERT_NE(threeD, nullptr);
  // A place and size unlike the 2D view's own 1280 x 720, so that the equal geometry below shows
  // it was taken over from the 3D window.
  threeD->setGeometry(100, 300, 700, 420);
  EXPECT_EQ(Analysis().ShownView(), threeD);
  Frame().RunCommand(CmdToggle2D);
  CTacticalView& flat = Analysis().TacticalView();
  EXPECT_EQ(Analysis().ShownView(), &flat);
  EXPECT_TRUE(flat.isVisible());
  EXPECT_FALSE(threeD->isVisible());
  EXPECT_EQ(flat.geometry(), threeD->geometry());
  EXPECT_TRUE(Frame().Action(CmdToggle2D)->isChecked());
  // The next start shows 2D again.
  m_app.reset();
  // The settings are not cleared between the two starts of one test, so this start finds the mode
  // the first one stored.
  StartApp();
  EXPECT_EQ(Frame().Analysis().Options().Mode(), ViewMode::View2D);
  EXPECT_EQ(Frame().Analysis().ShownView(), &Frame().Analysis().TacticalView());
  Frame().RunCommand(CmdToggle2D);
  EXPECT_EQ(Frame().Analysis().ShownView(), ProbeView());
}

TEST_F(AnalysisShellTest, AClickInTheThreeDViewSelectsThroughItsPick) {
  StartWithLog();
  // Index 15 is the right team's number 4: the left team has 1 to 11 and the right team follows
  // from 12, so 11 + 4.
  probeSetPickedPlayer(15);
  QTest::mouseClick(ProbeView(), Qt::LeftButton, {}, QPoint(120, 80));
  EXPECT_EQ(Analysis().Selection().Selected(), 15);
  float x = 0, y = 0;
  // The click's position must reach the library's pick unchanged, in the window's logical pixels.
  probeLastPickQuery(&x, &y);
  EXPECT_EQ(x, 120.0f);
  EXPECT_EQ(y, 80.0f);
  // The scene record marks him, and no one else.
  const SceneRecord* scene = probeLastScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->objects[0].fill[kBallFillVersion], kSceneExtrasVersion);
  // Object 0 is the ball and 1 to 22 are the players. The mark must be set exactly where i is 15,
  // so both a missing and a stray mark fail, with the index in the message.
  for (int i = 1; i < 23; ++i)
    EXPECT_EQ((scene->objects[i].fill[kPlayerFillMarks] & kPlayerMarkSelected) != 0, i == 15) << i;
  // A drag of the camera selects no one else.
  probeSetPickedPlayer(3);
  // The release is about 108 pixels from the press, far over the click limit of 4. The probe would
  // now answer 3, so a drag taken for a click would change the selection.
  QTest::mousePress(ProbeView(), Qt::LeftButton, {}, QPoint(50, 50));
  QTest::mouseRelease(ProbeView(), Qt::LeftButton, {}, QPoint(150, 90));
  EXPECT_EQ(Analysis().Selection().Selected(), 15);
  // Tab steps on from him in the 3D view too, Escape clears.
  QTest::keyClick(ProbeView(), Qt::Key_Tab);
  EXPECT_EQ(Analysis().Selection().Selected(), 16);
  QTest::keyClick(ProbeView(), Qt::Key_Escape);
  EXPECT_EQ(Analysis().Selection().Selected(), 0);
}

TEST_F(AnalysisShellTest, TheInspectorShowsTheSelectedPlayerOfTheFrameOnScreen) {
  StartWithLog();
  Frame().RunCommand(CmdToggleInspector);
  CInspectorPanel& inspector = Analysis().Inspector();
  EXPECT_TRUE(inspector.isVisible());
  // Before anyone is selected, the value is empty.
  EXPECT_EQ(inspector.Value(QStringLiteral("Side")), QString());
  Analysis().Selection().Select(+1, 4);
  // Side +1 and number 4 are object 15, so the expected position is read from the playback's own
  // frame and not written into the test.
  const ObjectState& p = Frame().Playback().Frame().objects[15];
  EXPECT_EQ(inspector.Value(QStringLiteral("Side")), QStringLiteral("right"));
  EXPECT_EQ(inspector.Value(QStringLiteral("Number")), QStringLiteral("4"));
  EXPECT_EQ(inspector.Value(QStringLiteral("Position")), QString::asprintf("%.2f, %.2f", p.x, p.y));
  EXPECT_TRUE(inspector.windowTitle().contains(QStringLiteral("right 4")));
  // It follows the frames as they play.
  for (int i = 0; i < 20; ++i) Frame().Playback().OnPlaybackTick();
  Analysis().Update();
  const ObjectState& later = Frame().Playback().Frame().objects[15];
  EXPECT_EQ(inspector.Value(QStringLiteral("Position")), QString::asprintf("%.2f, %.2f", later.x, later.y));
  Frame().RunCommand(CmdToggleInspector);
  EXPECT_FALSE(inspector.isVisible());
}

TEST_F(AnalysisShellTest, OverlaysGoToTheThreeDViewInItsCoordinates) {
  StartWithLog();
  Frame().RunCommand(CmdOverlayOffside);
  Frame().RunCommand(CmdOverlayBallTrail);
  Analysis().Selection().Select(-1, 9);
  Frame().RunCommand(CmdFollowSelected);
  const ViewOverlays* overlays = probeLastOverlays();
  ASSERT_NE(overlays, nullptr);
  EXPECT_EQ(overlays->version, kViewOverlaysVersion);
  // The library's flags have their own names, kViewOverlay..., apart from the options' kOverlay...
  // flags checked after the restart.
  EXPECT_EQ(overlays->shown, kViewOverlayOffside | kViewOverlayBallTrail);
  EXPECT_EQ(overlays->selected, 9);
  EXPECT_EQ(overlays->follow, 1);
  const MatchFrame& frame = Frame().Playback().Frame();
  // The offside lines are x values and go over as they are; only y changes its sign on the way to
  // the 3D view.
  EXPECT_FLOAT_EQ(overlays->offsideLeft, static_cast<float>(OffsideLineX(frame, -1)));
  EXPECT_FLOAT_EQ(overlays->offsideRight, static_cast<float>(OffsideLineX(frame, +1)));
  const ViewTrail& ball = overlays->trails[0];
  // The ticks of StartWithLog must have left at least two trail points; the last one is the ball
  // in the frame on screen.
  ASSERT_GE(ball.count, 2);
  EXPECT_FLOAT_EQ(ball.points[ball.count - 1].x, static_cast<float>(frame.objects[0].x));
  EXPECT_FLOAT_EQ(ball.points[ball.count - 1].y, static_cast<float>(-frame.objects[0].y));
  // Remembered for the next start.
  m_app.reset();
  StartApp();
  EXPECT_EQ(Frame().Analysis().Options().Overlays(), kOverlayOffside | kOverlayBallTrail);
  EXPECT_TRUE(Frame().Analysis().Options().Follow());
}

TEST_F(AnalysisShellTest, TheSelectionHoldsOverSeeksAndLogsOfTheSameMatchAndGoesWithOtherTeams) {
  StartWithLog();
  Analysis().Selection().Select(+1, 2);
  Frame().RunCommand(CmdSeekEnd);
  // The seek is followed by a tick and an update, so that the selection is checked after the new
  // frame has gone through the analysis side.
  Frame().Playback().OnPlaybackTick();
  Analysis().Update();
  // Number 2 on the right is index 11 + 2 = 13, and it has to stay that through the end of the log
  // and the second log.
  EXPECT_EQ(Analysis().Selection().Selected(), 13);
  // The same match from another log kind: the same teams.
  OpenFiles(QStringList{TestData("head-200-v2.rcg")});
  ASSERT_TRUE(WaitForLoadedLog());
  // A few frames of the new log are played first, so that the analysis side has met its teams
  // before the selection is checked.
  for (int i = 0; i < 4; ++i) Frame().Playback().OnPlaybackTick();
  Analysis().Update();
  EXPECT_EQ(Analysis().Selection().Selected(), 13);
  // Other teams: no one of theirs is selected.
  OpenFiles(QStringList{TestData("text-v6-short.rcg")});
  ASSERT_TRUE(WaitForLoadedLog());
  for (int i = 0; i < 4; ++i) Frame().Playback().OnPlaybackTick();
  Analysis().Update();
  EXPECT_EQ(Analysis().Selection().Selected(), 0);
}

// A team name as a log's bytes give it, and the text every view shows for it.
struct TeamNameRow {
  // Becomes part of the scratch file's name and of the test's name, so it may hold only letters,
  // digits and underscores.
  const char* name;
  std::string bytes;
  const char* shown;  // UTF-8
};

class TeamNamesInEveryView : public AnalysisShellTest, public testing::WithParamInterface<TeamNameRow> {};

// The same name reaches the 3D view, the 2D view, the debug output, the position bar, the
// statistics and the match report as the same text, whichever way its bytes are encoded.
TEST_P(TeamNamesInEveryView, ShowTheNameAsItsBytesSay) {
  const TeamNameRow& row = GetParam();
  QFile source(TestData("text-v6-short.rcg"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  std::string log = source.readAll().toStdString();
  // The space that ends the name in the log is part of the search and is put back with the new
  // name, so the rest of the line keeps its form. Only the first occurrence is replaced.
  const std::string team = "Dev_Left ";
  ASSERT_NE(log.find(team), std::string::npos);
  log.replace(log.find(team), team.size(), row.bytes + " ");
  const std::string path = WriteScratchFile(std::string("names-") + row.name + ".rcg", log);
  const QString shown = QString::fromUtf8(row.shown);

  StartApp();
  OpenFiles(QStringList{QString::fromStdString(path)});
  ASSERT_TRUE(WaitForLoadedLog());
  Frame().RunCommand(CmdToggle2D);
  Frame().RunCommand(CmdToggleStatistics);
  Frame().RunCommand(CmdPlayForward);
  for (int i = 0; i < 6; ++i) Frame().Playback().OnPlaybackTick();
  Analysis().Update();
  // The timeline has to be complete before the update below, so that the statistics are read from
  // a finished log.
  ASSERT_TRUE(WaitFor([this] { return Frame().Moments().Timeline().IsComplete(); }));
  Frame().Moments().Update();

  // The probe holds the name as UTF-8 bytes, so it is compared with the row's own text, and the Qt
  // views with the QString made from it.
  EXPECT_STREQ(probeLastGame(0), row.shown) << "3D view";
  EXPECT_STREQ(probeLastGame(1), "Dev_Right_Team");
  EXPECT_EQ(Analysis().TacticalView().TeamName(-1), shown) << "2D view";
  // The text on both sides of the name is part of the search, so a name cut short or with
  // something added does not match.
  EXPECT_TRUE(Frame().DebugWnd()->Text().contains(QStringLiteral("Left:") + shown + QStringLiteral(" (Icon")))
      << Frame().DebugWnd()->Text().toStdString();
  EXPECT_TRUE(Frame().PositionBar()->HoverTextAt(-50).contains(QStringLiteral("red (%1)").arg(shown)))
      << Frame().PositionBar()->HoverTextAt(-50).toStdString();
  // findChild without a name gives the first table it meets; the check needs that to be the team
  // totals, where column 0 is the left team.
  const auto* totals = Frame().Moments().StatisticsWnd()->findChild<QTableWidget*>();
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(totals->horizontalHeaderItem(0)->text(), shown) << "statistics";
  TeamSnapshot teams{};
  Store().Frames().GetTeams(teams);
  // Built straight from the stored teams, so no report page has to be opened.
  EXPECT_EQ(LiveReportSubject(teams).leftTeam, shown) << "match report";
}

// The first two rows write the same name in Latin-1 and in UTF-8 and must show the same text. In
// the third the control bytes 1b and 07 must appear as visible escapes, while the plain characters
// between them stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Encodings, TeamNamesInEveryView,
    testing::Values(TeamNameRow{"latin1", "Z\xfcrich", "Z\xc3\xbcrich"},
                    TeamNameRow{"utf8", "Z\xc3\xbcrich", "Z\xc3\xbcrich"},
                    TeamNameRow{"control", "Z\x1b]0;x\x07", "Z\\x1b]0;x\\x07"}),
    [](const testing::TestParamInfo<TeamNameRow>& named) { return std::string(named.param.name); });

// Reads lines of the form key=value. A file that cannot be opened gives an empty map, so the
// caller's comparisons fail on empty values.
QMap<QString, QString> ReadState(const QString& path) {
  QMap<QString, QString> state;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return state;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    const int equals = line.indexOf(QLatin1Char('='));
    // The line is split at its first equals sign, so a=b=c gives the value b=c. Lines without a
    // key or without the sign are skipped, and a repeated key keeps its last value.
    if (equals > 0) state.insert(line.left(equals), line.mid(equals + 1));
  }
  return state;
}

TEST_F(AnalysisShellTest, TheScreenshotStateSaysTheViewAndTheSelection) {
  StartWithLog();
  Frame().RunCommand(CmdToggle2D);
  Analysis().Selection().Select(-1, 7);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Both variables are set before ScheduleScreenshot is called and removed after the wait, so that
  // later tests in the same process do not inherit them.
  qputenv(kScreenshotDirVariable, dir.path().toLocal8Bit());
  qputenv(kScreenshotDelayVariable, "0");
  ScheduleScreenshot(Frame());
  const QString statePath = dir.filePath(QStringLiteral("state.txt"));
  EXPECT_TRUE(WaitFor([&] { return QFile::exists(statePath); }));
  qunsetenv(kScreenshotDirVariable);
  qunsetenv(kScreenshotDelayVariable);
  const QMap<QString, QString> state = ReadState(statePath);
  EXPECT_EQ(state.value(QStringLiteral("viewMode")), QStringLiteral("2d"));
  EXPECT_EQ(state.value(QStringLiteral("selected")), QStringLiteral("left 7"));
  // The 2D view's own picture.
  const QImage view(dir.filePath(QStringLiteral("view.png")));
  // A missing or unreadable picture has size 0 x 0 and fails here. The sizes agree at a device
  // pixel ratio of 1, since the picture is made in device pixels.
  EXPECT_EQ(view.size(), Analysis().TacticalView().size());
}

// The ball's path ahead slows by the decay in force at the frame on screen: a server_param
// record in the middle of the log changes it from where it stands, not before.
TEST_F(AnalysisShellTest, TheBallPathAheadTakesTheDecayInForceAtTheFrameOnScreen) {
  // No file named: the log's own values count.
  m_app = std::make_unique<CMonitorApp>(ServerParamsChoice{}, m_clock.Function());
  ASSERT_TRUE(m_app->InitInstance());
  std::string log = "ULG6\n(server_param (ball_speed_max 3)(kickable_margin 0.7)(ball_decay 0.94))\n";
  for (int cycle = 1; cycle <= 6; ++cycle) {
    // The second record stands before cycle 4, the log's fourth frame, which has index 3. Indexes
    // 0 to 2 therefore belong to decay 0.94 and 3 to 5 to decay 0.5.
    if (cycle == 4) log += "(server_param (ball_speed_max 3)(kickable_margin 0.7)(ball_decay 0.5))\n";
    // The ball starts each frame at x = cycle - 30, so cycle 3 has it at (-27, 5), with the same
    // velocity every time.
    log += "(show " + std::to_string(cycle) + " ((b) " + std::to_string(cycle - 30) + " 5 1.2 0.4))\n";
  }
  Frame().StartPlayList(QStringList{QString::fromStdString(WriteScratchFile("decay-middle.rcg", log))});
  ASSERT_TRUE(WaitForLoadedLog());
  Frame().RunCommand(CmdOverlayBallPath);
  // The order matters: the last row seeks back over the record and checks that the earlier decay
  // returns, not just that the newer one is taken up.
  const struct {
    const char* name;
    int index;
    double decay;
  } rows[] = {
      {"before the record", 2, 0.94},
      {"from the record on", 3, 0.5},
      {"back before it", 0, 0.94},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Frame().Playback().SeekTo(row.index);
    Frame().Playback().OnPlaybackTick();
    Analysis().Update();
    ASSERT_EQ(Frame().Playback().PlayIndex(), row.index);
    MatchFrame shown{};
    ASSERT_TRUE(Store().Frames().CopyFrame(row.index, shown));
    // The expected path comes from the same function with the row's decay, so the test checks
    // which decay is used and not how the path is worked out.
    const std::vector<PitchPoint> path = BallPathAhead(shown.objects[0], row.decay);
    const ViewOverlays* overlays = probeLastOverlays();
    ASSERT_NE(overlays, nullptr);
    // The library's record has room for kOverlayPathPoints, so a longer path is cut to that many.
    ASSERT_EQ(overlays->pathCount, std::min<int>(static_cast<int>(path.size()), kOverlayPathPoints));
    // The last point handed over carries the slowing of all the steps before it, so a wrong decay
    // shows there.
    const ViewPoint& end = overlays->path[overlays->pathCount - 1];
    EXPECT_FLOAT_EQ(end.x, static_cast<float>(path[static_cast<std::size_t>(overlays->pathCount - 1)].x));
    EXPECT_FLOAT_EQ(end.y, static_cast<float>(-path[static_cast<std::size_t>(overlays->pathCount - 1)].y));
  }
}

}  // namespace
