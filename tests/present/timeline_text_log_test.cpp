// A log's timeline reads the server's text log beside the log for its match events.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "present/match_timeline.h"
#include "scratch_folder.h"
#include "sources/match_store.h"

namespace {

MatchStatistics WholeMatch(CMatchStore& store, CMatchTimeline& timeline, const std::string& log,
                           const std::string& timelinePath) {
  store.OpenLog(log);
  timeline.Restart(false, timelinePath);
  while (!timeline.IsComplete()) {
    timeline.Update();
    std::this_thread::yield();
  }
  MatchStatistics statistics;
  EXPECT_TRUE(timeline.StatisticsAt(store.Frames().GetFrameCount() - 1, statistics));
  return statistics;
}

TEST(TimelineTextLog, TheTextLogBesideTheLogDecidesTheTouches) {
  const CScratchFolder scratch;
  const std::filesystem::path dir = scratch.Path();
  const std::string slice = CORVANE_TEST_DATA "/v6-kickoff-goal.rcg.gz";
  const std::string log = (dir / "match.rcg.gz").string();
  std::filesystem::copy_file(slice, log);
  // The commands of other cycles: with them nobody touches the ball in this slice.
  std::filesystem::copy_file(CORVANE_TEST_DATA "/v6-shot-catch.rcl.gz", dir / "match.rcl.gz");

  CMatchStore store{CLogoTable{}};
  CMatchTimeline timeline(store.Frames(), store, ServerParamsChoice{});
  const MatchStatistics framesAlone = WholeMatch(store, timeline, log, "");
  EXPECT_GT(framesAlone.left.passesCompleted, 0);
  EXPECT_EQ(framesAlone.left.shots, 1);

  const MatchStatistics withTextLog = WholeMatch(store, timeline, log, log);
  EXPECT_EQ(withTextLog.left.passes, 0);
  EXPECT_EQ(withTextLog.left.shots, 0);
  EXPECT_EQ(withTextLog.left.goals, 1);  // from the frames, whatever the events

  // Its own text log gives the same counts as the state bits in this slice.
  std::filesystem::copy_file(CORVANE_TEST_DATA "/v6-kickoff-goal.rcl.gz", dir / "match.rcl.gz",
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(WholeMatch(store, timeline, log, log), framesAlone);
}

}  // namespace
