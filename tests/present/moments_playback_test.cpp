// Play speeds, jumps to moments and to cycles, as the playback carries them out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "commentary/match_moments.h"
#include "present/match_timeline.h"
#include "present/moment_jumps.h"
#include "playback_rig.h"

namespace {

using MomentsPlayback = PlaybackRig;

// The playback timer as the window runs it, on a clock the test moves: one tick every
// kPlaybackTickMs of simulated time.
class SimulatedTimer {
 public:
  explicit SimulatedTimer(CPlayback& playback) : m_playback(playback) {}
  void RunFor(std::int64_t ms) {
    const std::int64_t end = m_nowMs + ms;
    // The clock moves by whole ticks only. The 80 ticks expected of 4000 ms put a tick at 50 ms,
    // and time short of a full tick at the end of a call is not carried into the next one.
    for (; m_nowMs + kPlaybackTickMs <= end; m_nowMs += kPlaybackTickMs) m_playback.OnPlaybackTick();
  }

 private:
  CPlayback& m_playback;
  std::int64_t m_nowMs = 0;
};

TEST_F(MomentsPlayback, EachSpeedPresentsItsFramesPerSecondEveryOneInOrder) {
  struct Row {
    const char* name;
    PlaySpeed speed;
    int framesInFourSeconds;  // ten cycles a second at match speed
  };
  // The counts are 40 cycles in four seconds times the speed: a quarter gives 10 and quadruple
  // gives 160. In ticks, that is eight to a frame at the slowest speed and two frames to a tick at
  // the fastest.
  for (const Row& row : {Row{"quarter", PlaySpeed::Quarter, 10}, Row{"half", PlaySpeed::Half, 20},
                         Row{"normal", PlaySpeed::Normal, 40}, Row{"double", PlaySpeed::Double, 80},
                         Row{"quadruple", PlaySpeed::Quadruple, 160}}) {
    OpenAndLoad(kSliceV3);
    recorderReset();
    probeReset();
    m_playback.SetSpeed(row.speed);
    m_playback.Run(PlaybackCommand::PlayForward);
    SimulatedTimer timer(m_playback);
    timer.RunFor(4000);
    // A frame is reported when playback leaves it. After 40 frames at normal speed, frames 0 to 39
    // are reported and frame 40 is the current one, so the report count equals the play index.
    EXPECT_EQ(recorderMatchDataCount(), row.framesInFourSeconds) << row.name;
    EXPECT_EQ(m_playback.PlayIndex(), row.framesInFourSeconds) << row.name;
    for (int n = 0; n < recorderMatchDataCount(); ++n)
      ASSERT_EQ(recorderReport(n)->cycle, Stored(n).cycle) << row.name << " report " << n;
    // Scenes follow the ticks and not the speed: slow motion draws blends between two frames,
    // while quadruple speed analyses two frames for each scene it draws.
    EXPECT_EQ(probeCallCount("gcRenderScene"), 80) << row.name;
    EXPECT_STREQ(PlaySpeedText(row.speed), std::string(row.name) == "quarter" ? "1/4x"
                                           : std::string(row.name) == "half"  ? "1/2x"
                                           : std::string(row.name) == "normal" ? "1x"
                                           : std::string(row.name) == "double" ? "2x"
                                                                               : "4x");
  }
}

TEST_F(MomentsPlayback, SlowMotionBlendsInEighthsForwardAndBackward) {
  OpenAndLoad(kSliceV3);
  m_playback.SetSpeed(PlaySpeed::Quarter);
  m_playback.Run(PlaybackCommand::PlayForward);
  const MatchFrame a = Stored(0);
  const MatchFrame b = Stored(1);
  for (int t = 1; t < 8; ++t) {
    m_playback.OnPlaybackTick();
    // At quarter speed one frame step takes eight ticks, so tick t shows the ball t/8 of the way:
    // at t = 2 it is 0.75 of frame 0 plus 0.25 of frame 1. The cycle and the play index stay those
    // of frame 0 until the eighth tick.
    const double f = t / 8.0;
    ASSERT_NE(probeLastScene(), nullptr);
    EXPECT_NEAR(probeLastScene()->objects[0].x, (1 - f) * a.objects[0].x + f * b.objects[0].x, 1e-4) << t;
    EXPECT_EQ(probeLastScene()->cycle, a.cycle) << t;
    EXPECT_EQ(m_playback.PlayIndex(), 0);
  }
  m_playback.OnPlaybackTick();
  EXPECT_EQ(m_playback.PlayIndex(), 1);

  m_playback.SetSpeed(PlaySpeed::Half);
  m_playback.Run(PlaybackCommand::PlayBackward);
  m_playback.OnPlaybackTick();
  // Half speed takes four ticks a frame, so the first tick back from frame 1 covers a quarter of
  // the way to frame 0. The three ticks that follow complete the step.
  EXPECT_NEAR(probeLastScene()->objects[0].x, 0.75 * b.objects[0].x + 0.25 * a.objects[0].x, 1e-4);
  for (int t = 0; t < 3; ++t) m_playback.OnPlaybackTick();
  EXPECT_EQ(m_playback.PlayIndex(), 0);
  // Nothing before frame 0: the backward step waits there.
  for (int t = 0; t < 4; ++t) m_playback.OnPlaybackTick();
  EXPECT_TRUE(m_playback.IsStalled());
  EXPECT_EQ(m_playback.PlayIndex(), 0);
}

// Loads a whole sample match and collects its marks with a finder of its own, so the jumps are
// tested without a timeline. The marks and goals are held as frame indices, not cycles.
class SampleJumps : public PlaybackRig {
 protected:
  void SetUp() override {
    m_playback.OpenLog(SampleData("sample-match.rcg.gz"));
    test::WaitUntilLoaded(m_store);
    // The analyzer's marks, some of which share a frame.
    CMomentFinder finder(&m_store.Frames(), m_serverConf, MomentCounting{false});
    // Each call feeds one more frame to the finder. The marks are read only after it returns
    // false, when the whole log has been counted.
    while (finder.FeedNext()) {
    }
    m_marks = finder.Marks();
    for (const MomentMark& mark : m_marks)
      if (mark.kind == MomentKind::Goal) m_goals.push_back(mark.frame);
    // A fatal failure in SetUp keeps the test body from running, so the tests can index m_goals
    // without checking its size.
    ASSERT_EQ(m_goals.size(), 6u);
  }

  std::vector<MomentMark> m_marks;
  std::vector<int> m_goals;
  // Remembers the last jump between calls, which lets a repeated jump move on although the landing
  // lies ahead of the moment it was made for. Forget drops that memory.
  CMomentJumps m_jumps;
};

TEST_F(SampleJumps, GoalJumpsVisitEveryGoalAndStopAtTheEnds) {
  int at = 0;
  for (int goal : m_goals) {
    // The position passed in is still before the goal just visited, so a search by position alone
    // would return the same goal again.
    at = m_jumps.Find(m_marks, at, MomentJump::NextGoal);
    EXPECT_EQ(at, goal - kJumpLeadFrames);
    // Playing on towards the goal, the next jump still goes past it.
    at += 5;
  }
  EXPECT_EQ(m_jumps.Find(m_marks, at, MomentJump::NextGoal), -1);
  EXPECT_STREQ(NoMomentText(MomentJump::NextGoal), "No next goal");

  at = m_store.Frames().GetFrameCount() - 1;
  for (auto goal = m_goals.rbegin(); goal != m_goals.rend(); ++goal) {
    at = m_jumps.Find(m_marks, at, MomentJump::PreviousGoal);
    EXPECT_EQ(at, *goal - kJumpLeadFrames);
  }
  EXPECT_EQ(m_jumps.Find(m_marks, at, MomentJump::PreviousGoal), -1);
}

TEST_F(SampleJumps, EventJumpsVisitEveryMarkedFrameInOrder) {
  // Marks that share a frame (a shot and its goal kick) are one place to jump to.
  std::set<int> frames;
  for (const MomentMark& mark : m_marks) frames.insert(mark.frame);
  // Makes sure the sample really has marks sharing a frame; without them the loop below would not
  // show that such marks count as one stop.
  ASSERT_LT(frames.size(), m_marks.size());
  int at = 0;
  for (int frame : frames) {
    const int landing = m_jumps.Find(m_marks, at, MomentJump::NextEvent);
    // A mark closer to the start than the lead lands on frame 0 instead of a negative index.
    EXPECT_EQ(landing, std::max(0, frame - kJumpLeadFrames)) << frame;
    at = landing;
  }
  EXPECT_EQ(m_jumps.Find(m_marks, at, MomentJump::NextEvent), -1);
  // From the middle, away from the last jump, the previous event is the last one before.
  m_jumps.Forget();
  const MomentMark& middle = m_marks[m_marks.size() / 2];
  // Standing exactly on a mark, the jump back skips that mark and goes to the one before it in the
  // list, with the same lead.
  EXPECT_EQ(m_jumps.Find(m_marks, middle.frame, MomentJump::PreviousEvent),
            std::max(0, m_marks[m_marks.size() / 2 - 1].frame - kJumpLeadFrames));
}

TEST_F(SampleJumps, AJumpRestartsTheCommentaryAtItsLanding) {
  m_playback.Run(PlaybackCommand::PlayForward);
  for (int t = 0; t < 400; ++t) m_playback.OnPlaybackTick();
  ASSERT_GT(recorderMatchDataCount(), 0);
  const int landing = m_goals[2] - kJumpLeadFrames;
  // Clears what the play before the jump recorded, so the sequence checked below begins with the
  // jump itself.
  recorderReset();
  ASSERT_TRUE(m_playback.JumpTo(landing));
  EXPECT_EQ(m_playback.PlayIndex(), landing);
  // The restart happens inside JumpTo, before any tick, and nothing is analysed yet.
  EXPECT_STREQ(recorderSequence(), "I");
  // At two ticks a frame this plays ten frames past the goal, enough for more reports than the
  // lead has frames.
  for (int t = 0; t < 2 * (kJumpLeadFrames + 10); ++t) m_playback.OnPlaybackTick();
  // The first analysis after the jump is of the landing frame, with counts begun afresh.
  ASSERT_GT(recorderMatchDataCount(), kJumpLeadFrames);
  EXPECT_EQ(recorderReport(0)->cycle, Stored(landing).cycle);
  const std::string sequence = recorderSequence();
  EXPECT_EQ(sequence.find('I', 1), std::string::npos) << sequence;
  // A target past the end is not refused: it is clamped to the last frame.
  EXPECT_TRUE(m_playback.JumpTo(m_store.Frames().GetFrameCount() + 50));
  EXPECT_EQ(m_playback.PlayIndex(), m_store.Frames().GetFrameCount() - 1);
}

TEST_F(SampleJumps, GoToCycleFindsTheFirstFrameOfACycle) {
  // Cycle 2478 stands still for thirty frames while the goalkeeper holds the ball.
  int first2478 = -1;
  MatchFrame frame;
  for (int i = 0; m_store.Frames().CopyFrame(i, frame); ++i) {
    if (frame.cycle == 2478 && first2478 < 0) first2478 = i;
  }
  ASSERT_GE(first2478, 0);
  // Checks that the cycle really repeats, since otherwise the lookups could not tell the first
  // frame of a cycle from a later one.
  ASSERT_TRUE(m_store.Frames().CopyFrame(first2478 + 1, frame));
  ASSERT_EQ(frame.cycle, 2478);
  struct Row {
    const char* name;
    const char* text;
    int frame;
    const char* error;
  };
  // The error is empty exactly when a frame is found. A number past the last cycle gets a message
  // of its own, while a minus sign makes the text no number at all.
  for (const Row& row : {Row{"first cycle", "1", 0, ""}, Row{"blanks around", " 2478 ", first2478, ""},
                         Row{"repeated cycle", "2478", first2478, ""},
                         Row{"beyond the end", "6001", -1, "No cycle 6001: the last is 6000"},
                         Row{"no number", "abc", -1, "\"abc\" is no cycle number"},
                         Row{"number and text", "12x", -1, "\"12x\" is no cycle number"},
                         Row{"negative", "-3", -1, "\"-3\" is no cycle number"},
                         Row{"empty", "", -1, "\"\" is no cycle number"}}) {
    const CycleLookup found = FindCycleFrame(m_store.Frames(), row.text);
    EXPECT_EQ(found.frame, row.frame) << row.name;
    EXPECT_EQ(found.error, row.error) << row.name;
  }
}

}  // namespace

namespace {

using MomentsTimeline = PlaybackRig;

TEST_F(MomentsTimeline, ALogIsAnalysedOnceLoadedALiveMatchAsItsFramesArrive) {
  CMatchTimeline timeline(m_store.Frames(), m_store, m_serverConf);
  OpenAndLoad(kSliceV3);
  timeline.Restart(false);
  while (!timeline.IsComplete()) {
    timeline.Update();
    std::this_thread::yield();
  }
  MatchStatistics shown;
  ASSERT_TRUE(timeline.StatisticsAt(m_store.Frames().GetFrameCount() - 1, shown));
  EXPECT_EQ(shown, CountMatchStatistics(m_store.Frames(), m_serverConf));
  // The frame count is one past the last index, so there are no statistics for it.
  EXPECT_FALSE(timeline.StatisticsAt(m_store.Frames().GetFrameCount(), shown));

  // Frames stored one by one, as a live match delivers them.
  OpenEmpty();
  timeline.Restart(true);
  // With no frame stored there is nothing to take in, and Update reports no change.
  EXPECT_FALSE(timeline.Update());
  StoreV1Frames(60);
  EXPECT_TRUE(timeline.Update());
  EXPECT_TRUE(timeline.StatisticsAt(59, shown));
  EXPECT_FALSE(timeline.StatisticsAt(60, shown));
  StoreV1Frames(60);
  EXPECT_TRUE(timeline.Update());
  ASSERT_TRUE(timeline.StatisticsAt(119, shown));
  // A single pass over all 120 frames is the reference: the timeline, fed in two batches of 60,
  // must carry its counts across the batches to match it.
  CMomentFinder whole(&m_store.Frames(), m_serverConf);
  while (whole.FeedNext()) {
  }
  EXPECT_EQ(shown, whole.StatisticsAt(119));
  EXPECT_EQ(timeline.Marks(), whole.Marks());
  // A live match stays incomplete even when every stored frame has been analysed, as more may
  // arrive.
  EXPECT_FALSE(timeline.IsComplete());
}

}  // namespace
