// Export Clip's range and its render in a process of its own: a clip in place, a reason from
// the program, and a cancelled render that leaves no file.

#include "ui/clip_export.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <cstdlib>
#include <memory>

#include "match_reading.h"
#include "scratch_folder.h"
#include "sources/match_store.h"
#include "ui/clip_export_command.h"

namespace {

// The command shows a progress dialog: widgets on the offscreen platform, chosen by the
// argument so that the renderer started from here still draws on the display.
class WidgetsApp : public testing::Environment {
 public:
  void SetUp() override {
    // QApplication keeps references to argc and argv for as long as it lives and may remove the
    // arguments it recognises. They are therefore static, to outlast SetUp, and the strings are
    // writable arrays. The count of 3 leaves out the closing null pointer.
    static int argc = 3;
    static char name[] = "clip-export-test";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
  }
  // Destroys the application while the test program is still running, not during static
  // destruction, where Qt's own globals may already be gone.
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QApplication> m_app;
};
// GoogleTest takes ownership of the environment, so nothing here deletes it. The variable exists
// so that the registration runs during static initialisation, before the tests start.
testing::Environment* const g_app = testing::AddGlobalTestEnvironment(new WidgetsApp);

struct RangeRow {
  const char* name;
  int cycle, seconds, first, last;
  CycleRange expected;
};

class RangeAroundTest : public testing::TestWithParam<RangeRow> {};

TEST_P(RangeAroundTest, StaysInsideTheMatch) {
  const RangeRow& row = GetParam();
  // The range reaches the given seconds to each side at ten cycles a second, then is clamped to
  // first and last.
  const CycleRange range = RangeAround(row.cycle, row.seconds, row.first, row.last);
  EXPECT_EQ(range.from, row.expected.from);
  EXPECT_EQ(range.to, row.expected.to);
}

// Traced: cycle 1000 with 10 s gives 1000 - 100 = 900 to 1100. Cycle 30 gives -70, raised to 1,
// and 130. Cycle 5990 with 5 s gives 5940 and 6040, lowered to 6000. Zero seconds leaves the
// single cycle 500.
INSTANTIATE_TEST_SUITE_P(
    Rows, RangeAroundTest,
    testing::Values(RangeRow{"inside", 1000, 10, 1, 6000, {900, 1100}},
                    RangeRow{"near_the_start", 30, 10, 1, 6000, {1, 130}},
                    RangeRow{"near_the_end", 5990, 5, 1, 6000, {5940, 6000}},
                    RangeRow{"no_seconds", 500, 0, 1, 6000, {500, 500}}),
    [](const testing::TestParamInfo<RangeRow>& named) { return std::string(named.param.name); });

// A DISPLAY that is set but empty counts as no display.
bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

QString TempPath(const char* name) {
  return QString::fromStdString(ProgramScratch().File(name));
}

ClipRequest Request(const char* name, int from, int to) {
  ClipRequest request;
  request.logPath = QStringLiteral(CORVANE_TEST_DATA "/head-200-v3.rcg");
  request.outputPath = TempPath(name);
  request.fromCycle = from;
  request.toCycle = to;
  // Removes what an earlier run may have left, so that a file found afterwards can only come from
  // this render.
  QFile::remove(request.outputPath);
  return request;
}

const QString kRender = QStringLiteral(CORVANE_BIN_DIR "/corvane-render");

TEST(ClipExportTest, RendersTheClipAndReportsProgress) {
  if (!HasDisplay()) GTEST_SKIP() << "corvane-render needs a display (run under xvfb-run)";
  CClipExport exporter(kRender);
  // Both spies are connected before Start, since a spy records only the signals emitted after it
  // was made.
  QSignalSpy progress(&exporter, &CClipExport::Progress);
  QSignalSpy finished(&exporter, &CClipExport::Finished);
  const ClipRequest request = Request("export.mp4", 10, 30);
  ASSERT_TRUE(exporter.Start(request));
  EXPECT_FALSE(exporter.Start(request));  // one render at a time
  ASSERT_TRUE(finished.wait(60000));
  // Finished carries three values: 0 tells success, 1 tells whether the render was cancelled, and
  // 2 is the text of the reason.
  EXPECT_TRUE(finished.at(0).at(0).toBool()) << finished.at(0).at(2).toString().toStdString();
  EXPECT_TRUE(QFile::exists(request.outputPath));
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.last().at(0).toInt(), 100);
}

// A clip made through the command says where it was saved.
TEST(ClipExportCommand, SaysWhereTheClipWasSaved) {
  if (!HasDisplay()) GTEST_SKIP() << "corvane-render needs a display (run under xvfb-run)";
  // The store holds no log here; the request itself names the log file to render.
  CMatchStore store{CLogoTable{}};
  QStringList said;
  CClipExportCommand command(store, nullptr, [&](const QString& text) { said << text; });
  ClipRequest request = Request("said.mp4", 10, 20);
  request.width = 320;
  request.height = 180;
  request.fps = 10;
  command.Start(request);
  // The command answers through its callback, not a signal a spy could wait on, so the loop runs
  // the event queue until a text arrives or 60 seconds pass.
  QElapsedTimer waited;
  waited.start();
  while (said.isEmpty() && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(said, QStringList{QStringLiteral("Clip saved: ") + request.outputPath});
  EXPECT_TRUE(QFile::exists(request.outputPath));
}

// Does not skip without a display: the range has to be refused before the renderer needs one.
TEST(ClipExportTest, ReportsTheProgramsReason) {
  CClipExport exporter(kRender);
  QSignalSpy finished(&exporter, &CClipExport::Finished);
  const ClipRequest request = Request("outside.mp4", 150, 900);
  exporter.Start(request);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  // A failure is not a cancellation, so the second value stays false although the first is false
  // as well.
  EXPECT_FALSE(finished.at(0).at(1).toBool());
  EXPECT_TRUE(finished.at(0).at(2).toString().contains(QStringLiteral("outside the match")))
      << finished.at(0).at(2).toString().toStdString();
  EXPECT_FALSE(QFile::exists(request.outputPath));
}

TEST(ClipExportTest, CancelLeavesNoFile) {
  if (!HasDisplay()) GTEST_SKIP() << "corvane-render needs a display (run under xvfb-run)";
  CClipExport exporter(kRender);
  QSignalSpy progress(&exporter, &CClipExport::Progress);
  QSignalSpy finished(&exporter, &CClipExport::Finished);
  const ClipRequest request = Request("cancelled.mp4", 1, 200);
  exporter.Start(request);
  // Waiting for the first progress makes sure that Cancel meets a render already under way.
  ASSERT_TRUE(progress.wait(60000));
  exporter.Cancel();
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_TRUE(finished.at(0).at(1).toBool());
  EXPECT_FALSE(QFile::exists(request.outputPath));
  // An empty name makes TempPath give the scratch folder itself. The trailing wildcard also
  // catches any partial file whose name begins with that of the output.
  const QStringList left = QDir(TempPath("")).entryList({QStringLiteral("cancelled.mp4*")});
  EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

// Export Clip runs only on a log file read whole, beside an installed renderer.
TEST(ClipExportCommand, RunsOnlyOnALogFileReadWhole) {
  // Checked first, so that the refusals below cannot be put down to a missing renderer.
  ASSERT_FALSE(RenderProgramPath().isEmpty()) << "corvane-render is built beside the tests";
  CMatchStore store(CLogoTable{});
  CClipExportCommand command(store, nullptr);
  EXPECT_FALSE(command.CanRun()) << "no log";
  // Opening the log in the store is not enough; the command also has to be told the file's path
  // through LogOpened.
  test::OpenAndWait(store, CORVANE_TEST_DATA "/head-200-v3.rcg");
  EXPECT_FALSE(command.CanRun()) << "no log opened through the window";
  command.LogOpened(CORVANE_TEST_DATA "/head-200-v3.rcg");
  EXPECT_TRUE(command.CanRun());
  // Closing the log in the store is enough to disable the command, with no further call to it.
  store.Disconnect();
  EXPECT_FALSE(command.CanRun()) << "the log closed";
}

}  // namespace
