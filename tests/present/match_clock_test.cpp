// A match whose server played halves of 1000 cycles (half_time 100 s of 100 ms cycles, said by
// the log's server_param record) and the same log without the record: the halves and the
// clock as every reader of the match shows them, from the store's own event and the
// position bar's marks to the scene the 3D view draws, the report and the live bar.

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <thread>
#include <vector>

#include "commentary/match_report.h"
#include "match/params_in_force.h"
#include "playback_rig.h"
#include "present/match_timeline.h"

namespace {

const char* const kHalves1000 = "text-v6-halves-1000.rcg.gz";  // shows 1-3, 998-1002, 1999-2002
const char* const kHalvesUnsaid = "text-v6-halves-unsaid.rcg.gz";  // the same without the record

struct ClockRow {
  const char* name;
  const char* log;
  int cycle;
  const char* half;
  int seconds;
  bool halfTimeEvent;  // the store announces "First Half Time Over" on this frame
};

const ClockRow kRows[] = {
    {"last cycle but one of the first half", kHalves1000, 999, "1st half", 99, false},
    {"the cycle that ends the first half", kHalves1000, 1000, "1st half", 100, true},
    {"the second half's kick-off", kHalves1000, 1001, "2nd half", 100, false},
    {"the cycle that ends the second half", kHalves1000, 2000, "2nd half", 200, false},
    {"past both halves", kHalves1000, 2001, "Extra time", 200, false},
    {"no record: cycle 1000 is early in the first half", kHalvesUnsaid, 1000, "1st half", 100, false},
    {"no record: cycle 2001 too", kHalvesUnsaid, 2001, "1st half", 200, false},
};

class MatchClockByFrame : public PlaybackRig, public testing::WithParamInterface<ClockRow> {};

TEST_P(MatchClockByFrame, EveryReaderNamesTheHalfAndTheTimeOfTheMatch) {
  const ClockRow& row = GetParam();
  OpenAndLoad(row.log);
  IMatchFrames& frames = m_store.Frames();
  const int index = test::IndexOfCycle(frames, row.cycle);
  ASSERT_GE(index, 0) << "no frame of cycle " << row.cycle;

  const MatchClock clock = MatchClockAt(frames, index);
  EXPECT_STREQ(PeriodName(PeriodOfCycle(clock, row.cycle)), row.half);
  EXPECT_EQ(MatchSecondsOf(clock, row.cycle), row.seconds);
  EXPECT_EQ(Stored(index).eventKind == EventHalfTime, row.halfTimeEvent);

  // The scene handed to the 3D view carries the clock of the frame it shows.
  for (int seek = 0; seek < 2; ++seek) {
    m_playback.SeekTo(index);
    Ticks(1);
  }
  const SceneRecord* scene = probeLastScene();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->cycle, row.cycle);
  EXPECT_EQ(scene->objects[0].fill[kBallFillVersion], kSceneExtrasClockVersion);
  EXPECT_EQ(SceneClockNumber(*scene, kClockHalfEntry), static_cast<std::uint32_t>(clock.halfCycles));
  EXPECT_EQ(SceneClockNumber(*scene, kClockCycleMsEntry), 100u);
}

INSTANTIATE_TEST_SUITE_P(Cycles, MatchClockByFrame, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<ClockRow>& named) {
                           std::string name = named.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// What is said of the whole match: where the position bar marks half time, the report's half
// times and clock, and how far a live match's bar reaches before it grows.
TEST(MatchClockOfTheMatch, TheMarksTheReportAndTheLiveBarFollowTheHalves) {
  const struct {
    const char* name;
    const char* log;
    std::vector<std::int32_t> halfTimes;
    const char* clockOfCycle2001;
    int liveBarMax;
  } cases[] = {
      {"halves of 1000 cycles", kHalves1000, {1000}, "03:20", 2000},
      {"no server_param record", kHalvesUnsaid, {}, "03:20", 6000},
  };
  for (const auto& c : cases) {
    CMatchStore store{CLogoTable{}};
    test::OpenAndWait(store, TestData(c.log));
    CMatchTimeline timeline(store.Frames(), store, ServerParamsChoice{});
    timeline.Restart(false, "");
    while (!timeline.IsComplete()) {
      timeline.Update();
      std::this_thread::yield();
    }
    std::vector<std::int32_t> marked;
    for (const MomentMark& mark : timeline.Marks())
      if (mark.kind == MomentKind::HalfTime) marked.push_back(mark.cycle);
    EXPECT_EQ(marked, c.halfTimes) << c.name;

    const MatchReportData report = BuildMatchReport(store.Frames(), ReportRequest{});
    EXPECT_EQ(report.halfTimes, c.halfTimes) << c.name;
    EXPECT_EQ(MatchClockText(report.clock, 2001), c.clockOfCycle2001) << c.name;

    const int count = store.Frames().GetFrameCount();
    const MatchClock clock = MatchClockAt(store.Frames(), count - 1);
    EXPECT_EQ(CPlayback::StatusFor(LinkReceiving, 0, count, clock.halfCycles).barMax, c.liveBarMax) << c.name;
  }
}

}  // namespace
