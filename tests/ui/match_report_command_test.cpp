// File > Save Match Report on a log the viewer holds: offered once the log's moments are
// found, and the page it writes is the report of that log, with its text log's events.

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <string>
#include <thread>

#include "offscreen_app.h"
#include "present/match_timeline.h"
#include "scratch_folder.h"
#include "sources/match_store.h"
#include "ui/match_report_command.h"

namespace {

// Opens a copied log in a store, lets a timeline search it and saves the report through the
// command. The command may run only after the log is opened and the search is complete, so the
// test asks CanRun() at each stage before it saves, once to a good path and once to a bad one.
TEST(MatchReportCommand, SavesTheReportOfTheLogHeldOnceItsMomentsAreFound) {
  const CScratchFolder scratch;
  const std::filesystem::path dir = scratch.Path();
  const std::string log = (dir / "match.rcg.gz").string();
  std::filesystem::copy_file(CORVANE_TEST_DATA "/v6-kickoff-goal.rcg.gz", log);
  // Same stem as the log and in the same folder, which is how the timeline comes to have its
  // commands below.
  std::filesystem::copy_file(CORVANE_TEST_DATA "/v6-kickoff-goal.rcl.gz", dir / "match.rcl.gz");

  CMatchStore store{CLogoTable{}};
  CMatchTimeline timeline(store.Frames(), store, ServerParamsChoice{});
  CMatchReportCommand command(store, timeline, nullptr);
  EXPECT_FALSE(command.CanRun()) << "nothing held";
  store.OpenLog(log);
  command.LogOpened(QByteArray::fromStdString(log));
  timeline.Restart(false, log);
  while (!timeline.IsComplete()) {
    EXPECT_FALSE(command.CanRun()) << "not before the moments are found";
    // The search advances through these calls, so the loop has to keep making them.
    timeline.Update();
    std::this_thread::yield();
  }
  ASSERT_TRUE(command.CanRun());
  ASSERT_NE(timeline.CommandsInUse(), nullptr) << "the text log beside the log";

  const QString page = QString::fromStdString((dir / "report.html").string());
  // Starts outside 0 to 100, so the check proves that progress was reported.
  int lastPercent = -1;
  ASSERT_TRUE(command.Save(page, [&](int percent) { lastPercent = percent; }));
  EXPECT_EQ(lastPercent, 100);
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray html = file.readAll();
  EXPECT_TRUE(html.contains("match.rcg.gz · log text 6")) << html.left(2000).toStdString();
  EXPECT_FALSE(html.contains("not read whole"));

  // The folder "no" was never created, so the file cannot be opened; the failure must carry a
  // reason.
  const Expected<void> refused = command.Save(QString::fromStdString((dir / "no" / "such.html").string()));
  EXPECT_FALSE(refused);
  EXPECT_FALSE(refused.Why().empty());
}

}  // namespace
