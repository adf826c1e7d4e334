#include "present/playback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "playback_rig.h"
#include "scratch_folder.h"

namespace {

// Received frames are saved when they would be dropped: each test saves into a folder of its own.
const bool kScratchDataHome = ScratchDataHomeForEachTest();

using Playback = PlaybackRig;

// The ball as the scene shows it: x as stored, y turned the other way.
void ExpectBallAt(const SceneRecord* scene, double x, double y, const std::string& where) {
  // The fatal check ends this helper before a null scene is read. Expected values are narrowed to
  // float first, because the scene holds floats: a stored y of 5.0 must arrive as -5.0f.
  ASSERT_NE(scene, nullptr) << where;
  EXPECT_FLOAT_EQ(scene->objects[0].x, static_cast<float>(x)) << where;
  EXPECT_FLOAT_EQ(scene->objects[0].y, static_cast<float>(-y)) << where;
}

// Two ticks make one stored cycle, so tick t works on frame k = t / 2. Tick 4 shows the middle of
// frames 2 and 3 with the position still at 2; tick 5 shows frame 3 and moves the position to 3.
// Both carry the cycle of frame 2.
TEST_F(Playback, ForwardShowsEachStoredCycleForTwoTicksWithAHalfStepBetween) {
  OpenAndLoad(kSliceV3);
  ASSERT_EQ(m_playback.PlayIndex(), 0);
  m_playback.Run(PlaybackCommand::PlayForward);
  for (int t = 0; t < 40; ++t) {
    m_playback.OnPlaybackTick();
    const int k = t / 2;
    const MatchFrame a = Stored(k);
    const MatchFrame b = Stored(k + 1);
    // Scenes are numbered from the reset in the rig's constructor, so scene t belongs to tick t
    // only while each tick draws exactly once. The count of 40 after the loop confirms that.
    const SceneRecord* scene = probeScene(t);
    const std::string where = "tick " + std::to_string(t);
    if (t % 2 == 0) {
      // Half-way between k and k+1, with k's cycle.
      ExpectBallAt(scene, 0.5 * a.objects[0].x + 0.5 * b.objects[0].x,
                   0.5 * a.objects[0].y + 0.5 * b.objects[0].y, where);
      EXPECT_EQ(m_playback.PlayIndex(), k) << where;
    } else {
      // The whole step onto k+1; the cycle is still the one of the frame just left.
      ExpectBallAt(scene, b.objects[0].x, b.objects[0].y, where);
      EXPECT_EQ(m_playback.PlayIndex(), k + 1) << where;
    }
    EXPECT_EQ(scene->cycle, a.cycle) << where;
  }
  EXPECT_EQ(probeCallCount("gcRenderScene"), 40);
  EXPECT_FALSE(m_playback.IsStalled());
  // The view draws from the playback's own record, whose entries point into itself.
  EXPECT_EQ(probeLastSceneAddress(), &m_playback.Scene());
  EXPECT_EQ(probeLastEntriesReceived(), &m_playback.Scene().objects[0]);
}

// The holder is read right after the tick, so the scene has to carry what the analyzer reached in
// that same tick.
TEST_F(Playback, TheSceneCarriesTheAnalyzersBallHolder) {
  OpenAndLoad(kSliceV3);
  m_playback.Run(PlaybackCommand::PlayForward);
  int withHolder = 0;
  for (int t = 0; t < 300 && !m_playback.IsStalled(); ++t) {
    m_playback.OnPlaybackTick();
    const SceneRecord* scene = probeLastScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->objects[0].fill[kBallFillHolder], m_analyzer.Holder()) << "tick " << t;
    EXPECT_EQ(scene->objects[0].fill[kBallFillVersion], kSceneExtrasVersion);
    // Counts the ticks with a holder. Without any, the comparison above would hold with zero on
    // both sides and prove nothing, which the check after the loop rules out.
    withHolder += m_analyzer.Holder() != 0;
  }
  EXPECT_GT(withHolder, 0) << "nobody touched the ball in the slice";
}

TEST_F(Playback, BackwardShowsEveryFrameForTwoTicksAndStallsAtFrameZero) {
  OpenAndLoad(kSliceV3);
  // Two seeks: the first takes the half step due after the open, the second a whole step.
  m_playback.SeekTo(31);
  Ticks(1);
  m_playback.SeekTo(30);
  Ticks(1);
  ASSERT_EQ(m_playback.PlayIndex(), 30);
  ASSERT_TRUE(m_playback.HalfStepDue());
  probeReset();

  m_playback.Run(PlaybackCommand::PlayBackward);
  for (int t = 0; t < 60; ++t) {
    m_playback.OnPlaybackTick();
    const MatchFrame shown = Stored(29 - t / 2);
    const std::string where = "tick " + std::to_string(t);
    ExpectBallAt(probeScene(t), shown.objects[0].x, shown.objects[0].y, where);
    EXPECT_EQ(probeScene(t)->cycle, shown.cycle) << where;
    EXPECT_EQ(m_playback.PlayIndex(), 30 - (t + 1) / 2) << where;
  }
  ASSERT_EQ(m_playback.PlayIndex(), 0);
  Ticks(3);
  EXPECT_TRUE(m_playback.IsStalled());
  EXPECT_EQ(m_playback.PlayIndex(), 0);
  const MatchFrame first = Stored(0);
  ExpectBallAt(probeLastScene(), first.objects[0].x, first.objects[0].y, "stalled");
}

TEST_F(Playback, ForwardWaitsAtTheNewestFrameAndResumesWhenTheNextArrives) {
  OpenEmpty();
  StoreV1Frames(3);
  m_playback.Run(PlaybackCommand::PlayForward);
  Ticks(4);  // half step, whole step to 1, half step, whole step to 2
  ASSERT_EQ(m_playback.PlayIndex(), 2);
  EXPECT_FALSE(m_playback.IsStalled());

  // The half step after frame 2 needs frame 3.
  Ticks(3);
  EXPECT_TRUE(m_playback.IsStalled());
  EXPECT_EQ(m_playback.Mode(), PlayForward | PlayStalled);
  EXPECT_FALSE(CPlayback::IsChecked(PlaybackCommand::PlayForward, m_playback.Mode()));
  EXPECT_TRUE(m_playback.StepPending());
  EXPECT_EQ(m_playback.PlayIndex(), 2);
  const MatchFrame two = Stored(2);
  ExpectBallAt(probeLastScene(), two.objects[0].x, two.objects[0].y, "waiting");
  // The ticks that wait change nothing on screen and draw nothing.
  EXPECT_EQ(probeCallCount("gcRenderScene"), 4);

  StoreV1Frames(1);
  Ticks(1);
  EXPECT_FALSE(m_playback.IsStalled());
  EXPECT_TRUE(CPlayback::IsChecked(PlaybackCommand::PlayForward, m_playback.Mode()));
  const MatchFrame three = Stored(3);
  ExpectBallAt(probeLastScene(), 0.5 * two.objects[0].x + 0.5 * three.objects[0].x,
               0.5 * two.objects[0].y + 0.5 * three.objects[0].y, "resumed");
}

// The position may reach the frame count, one past the last stored frame, but not pass it. With 3
// frames the first step goes from 2 to 3, and the second changes nothing.
TEST_F(Playback, StepPastTheLastFrameWaitsForIt) {
  OpenEmpty();
  StoreV1Frames(3);
  m_playback.Run(PlaybackCommand::SeekToEnd);
  Ticks(1);
  ASSERT_EQ(m_playback.PlayIndex(), 2);

  m_playback.Run(PlaybackCommand::StepForward);
  m_playback.Run(PlaybackCommand::StepForward);  // no longer below the count
  EXPECT_EQ(m_playback.PlayIndex(), 3);
  Ticks(2);
  EXPECT_TRUE(m_playback.IsStalled());
  EXPECT_STREQ(m_playback.GetStatus().pane2, "3/3");

  StoreV1Frames(1);
  Ticks(1);
  EXPECT_FALSE(m_playback.IsStalled());
  // The arrived frame uses up the pending step, and in the stopped mode no other follows.
  EXPECT_FALSE(m_playback.StepPending());
  const MatchFrame three = Stored(3);
  ExpectBallAt(probeLastScene(), three.objects[0].x, three.objects[0].y, "arrived");
}

// The end is the count minus one, so an empty store gives -1. A step backward must not lower it to
// -2, and the step stays pending because no tick can take it.
TEST_F(Playback, SeekToEndWithoutFramesWaitsAtMinusOne) {
  OpenEmpty();
  m_playback.Run(PlaybackCommand::SeekToEnd);
  EXPECT_EQ(m_playback.PlayIndex(), -1);
  Ticks(3);
  m_playback.Run(PlaybackCommand::StepBackward);
  EXPECT_EQ(m_playback.PlayIndex(), -1);
  EXPECT_TRUE(m_playback.IsStalled());
  EXPECT_TRUE(m_playback.StepPending());
  EXPECT_EQ(probeCallCount("gcRenderScene"), 0);
  // Nothing to analyse, so nothing reaches the speech library.
  EXPECT_EQ(recorderMatchDataCount(), 0);
}

TEST_F(Playback, FastForwardTakesEightWholeStepsPerTickAndPresentsEveryFrame) {
  OpenAndLoad(kSliceV3);
  const int count = m_store.Frames().GetFrameCount();
  m_playback.Run(PlaybackCommand::FastForward);
  Ticks(5);
  EXPECT_EQ(m_playback.PlayIndex(), 5 * kFastSteps);
  EXPECT_EQ(probeCallCount("gcRenderScene"), 5);
  const MatchFrame shown = Stored(5 * kFastSteps);
  ExpectBallAt(probeLastScene(), shown.objects[0].x, shown.objects[0].y, "after 5 ticks");
  EXPECT_EQ(probeLastScene()->cycle, shown.cycle);

  // Every frame passed over was analysed, in order, once.
  ASSERT_EQ(recorderMatchDataCount(), 5 * kFastSteps);
  for (int n = 0; n < 5 * kFastSteps; ++n)
    EXPECT_EQ(recorderReport(n)->cycle, Stored(n).cycle) << n;

  // At the end the first step that fails stops the tick.
  Ticks(count / kFastSteps);
  EXPECT_EQ(m_playback.PlayIndex(), count - 1);
  EXPECT_TRUE(m_playback.IsStalled());
  EXPECT_FALSE(CPlayback::IsChecked(PlaybackCommand::FastForward, m_playback.Mode()));

  m_playback.Run(PlaybackCommand::FastBackward);
  EXPECT_TRUE(CPlayback::IsChecked(PlaybackCommand::FastBackward, m_playback.Mode()));
  Ticks(1);
  EXPECT_EQ(m_playback.PlayIndex(), count - 1 - kFastSteps);
  Ticks(count / kFastSteps);
  EXPECT_EQ(m_playback.PlayIndex(), 0);
  EXPECT_TRUE(m_playback.IsStalled());
  const MatchFrame first = Stored(0);
  ExpectBallAt(probeLastScene(), first.objects[0].x, first.objects[0].y, "back at the start");
}

TEST_F(Playback, StoppedTakesOnlyPendingStepsAndDrawsOnlyWhatStepped) {
  OpenAndLoad(kSliceV3);
  Ticks(1);
  m_playback.Run(PlaybackCommand::StepForward);
  m_playback.Run(PlaybackCommand::StepForward);
  Ticks(3);
  EXPECT_EQ(m_playback.PlayIndex(), 2);
  EXPECT_FALSE(m_playback.StepPending());
  // The open's half step and the one step: the other two ticks leave the picture alone.
  EXPECT_EQ(probeCallCount("gcRenderScene"), 2);
  const MatchFrame two = Stored(2);
  ExpectBallAt(probeLastScene(), two.objects[0].x, two.objects[0].y, "stepped");

  // Paused after playing: not one more picture however long it stays so.
  m_playback.Run(PlaybackCommand::PlayForward);
  Ticks(6);
  m_playback.Run(PlaybackCommand::Stop);
  const int drawn = probeCallCount("gcRenderScene");
  EXPECT_EQ(drawn, 8);
  Ticks(100);
  EXPECT_EQ(probeCallCount("gcRenderScene"), drawn);
  m_playback.SeekTo(30);
  Ticks(1);
  EXPECT_EQ(probeCallCount("gcRenderScene"), drawn + 1);
  m_playback.Run(PlaybackCommand::PlayForward);

  // Seeking while playing forward goes on forward from the new position.
  m_playback.SeekTo(100);
  Ticks(2);
  EXPECT_EQ(m_playback.PlayIndex(), 101);
  EXPECT_TRUE(CPlayback::IsChecked(PlaybackCommand::PlayForward, m_playback.Mode()));
}

// Nothing answers on the discard port: the frames of the live link are stored by hand.
TEST_F(Playback, ALiveMatchPausesStepsAndSeeksAndTheNewestFrameFollowsTheLiveEndAgain) {
  ASSERT_TRUE(m_playback.Connect("127.0.0.1", 9, MonitorProtocol::V1));
  StoreV1Frames(20);
  Ticks(40);
  ASSERT_EQ(m_playback.PlayIndex(), 19);
  EXPECT_TRUE(m_playback.FollowsLiveEnd());

  // Paused: the frames that come are stored, the picture stays.
  m_playback.Run(PlaybackCommand::Stop);
  EXPECT_FALSE(m_playback.FollowsLiveEnd());
  StoreV1Frames(30);
  Ticks(10);
  EXPECT_EQ(m_playback.PlayIndex(), 19);
  EXPECT_STREQ(m_playback.GetStatus().pane2, "19/50");
  // Played on, it goes at match speed from where it was, behind the live end.
  m_playback.Run(PlaybackCommand::PlayForward);
  Ticks(2);
  EXPECT_EQ(m_playback.PlayIndex(), 20);
  EXPECT_FALSE(m_playback.FollowsLiveEnd());

  struct Move {
    const char* name;
    std::function<void()> run;
    int index;
    std::int32_t mode;
    bool following;
  };
  const Move moves[] = {
      {"end follows", [&] { m_playback.Run(PlaybackCommand::SeekToEnd); }, 49, PlayForward, true},
      {"a step back leaves the live end", [&] { m_playback.Run(PlaybackCommand::StepBackward); }, 48, PlayForward,
       false},
      {"a seek back keeps forward play", [&] { m_playback.SeekTo(10); }, 10, PlayForward, false},
      {"a seek past the newest frame follows", [&] { m_playback.SeekTo(4000); }, 49, PlayForward, true},
      {"home stops at the first frame", [&] { m_playback.Run(PlaybackCommand::SeekToBegin); }, 0, PlayStopped,
       false},
      {"a seek onto the newest frame follows", [&] { m_playback.SeekTo(49); }, 49, PlayForward, true},
  };
  for (const Move& move : moves) {
    move.run();
    EXPECT_EQ(m_playback.PlayIndex(), move.index) << move.name;
    EXPECT_EQ(m_playback.Mode() & ~PlayStalled, move.mode) << move.name;
    EXPECT_EQ(m_playback.FollowsLiveEnd(), move.following) << move.name;
  }
  // Forward play that reaches the newest frame follows from there.
  m_playback.SeekTo(46);
  Ticks(8);
  EXPECT_EQ(m_playback.PlayIndex(), 49);
  EXPECT_TRUE(m_playback.FollowsLiveEnd());
}

// The commentary of a received match runs once along its frames: what the picture shows
// again is not analysed or spoken again, and frames a seek passes over are analysed unseen,
// their texts in the debug output, nothing spoken.
TEST_F(Playback, AReceivedMatchIsCommentedOnceWhereverThePictureGoes) {
  ASSERT_TRUE(m_playback.Connect("127.0.0.1", 9, MonitorProtocol::V1));
  StoreV1Frames(100);
  m_playback.Run(PlaybackCommand::FastForward);
  Ticks(20);
  ASSERT_EQ(m_playback.PlayIndex(), 99);
  const std::vector<std::string> firstPart = {
      m_debug.texts.at(0), "Action pass at cycle 53:\r\nplayer 6 to teammate 10, team -1"};
  ASSERT_EQ(m_debug.texts, firstPart);
  // Fast forward presents the newest frame too, as its next step waits.
  ASSERT_EQ(recorderMatchDataCount(), 100);
  const std::string spoken = recorderSequence();

  // Back and over the same frames again, both ways and stepping.
  m_playback.SeekTo(10);
  Ticks(20);
  m_playback.Run(PlaybackCommand::FastBackward);
  Ticks(3);
  m_playback.Run(PlaybackCommand::PlayForward);
  Ticks(6);
  m_playback.Run(PlaybackCommand::StepForward);
  Ticks(2);
  EXPECT_EQ(m_debug.texts, firstPart);
  EXPECT_EQ(recorderSequence(), spoken);

  // Far ahead: the frames between are analysed in their turn, only the one landed on spoken.
  StoreV1Frames(95);
  m_playback.Run(PlaybackCommand::Stop);
  m_playback.SeekTo(193);
  Ticks(2);
  ASSERT_GT(Stored(193).cycle, 159);
  EXPECT_EQ(m_debug.texts.size(), 3u);
  EXPECT_EQ(m_debug.texts.back(), "Action pass at cycle 159:\r\nplayer 4 to teammate 17, team 1");
  EXPECT_EQ(recorderSequence(), spoken + "D");
  // A jump to a moment goes on with the same commentary, not a new one.
  ASSERT_TRUE(m_playback.JumpTo(30));
  Ticks(4);
  EXPECT_EQ(recorderSequence(), spoken + "D");
  EXPECT_EQ(m_debug.texts.size(), 3u);
}

TEST(PlaybackCommands, EnabledForALogAndForALiveLinkHoldingFrames) {
  for (const LinkState state :
       {LinkEmpty, LinkLogReady, LinkConnecting, LinkReceiving, LinkNoResponse, LinkRefused}) {
    // A log still loading has none yet and plays what comes; a live link needs frames.
    EXPECT_EQ(CPlayback::IsEnabled(state, false), state == LinkLogReady) << "state " << state;
    EXPECT_EQ(CPlayback::IsEnabled(state, true), state != LinkEmpty) << "state " << state;
  }
}

TEST_F(Playback, CheckMarkFollowsTheWholeModeValue) {
  struct Case {
    PlaybackCommand command;
    bool checkable;
  };
  const Case cases[] = {
      {PlaybackCommand::PlayForward, true},   {PlaybackCommand::PlayBackward, true},
      {PlaybackCommand::Stop, true},          {PlaybackCommand::FastForward, true},
      {PlaybackCommand::FastBackward, true},  {PlaybackCommand::StepForward, false},
      {PlaybackCommand::StepBackward, false}, {PlaybackCommand::SeekToBegin, false},
      {PlaybackCommand::SeekToEnd, false},
  };
  for (const Case& set : cases) {
    EXPECT_EQ(CPlayback::IsCheckable(set.command), set.checkable);
    if (!set.checkable) continue;
    m_playback.Run(set.command);
    for (const Case& asked : cases)
      EXPECT_EQ(CPlayback::IsChecked(asked.command, m_playback.Mode()), asked.command == set.command)
          << static_cast<int>(set.command) << " asked " << static_cast<int>(asked.command);
  }
  // Construction and the seeks leave the mode stopped.
  m_playback.Run(PlaybackCommand::PlayForward);
  m_playback.Run(PlaybackCommand::SeekToBegin);
  EXPECT_TRUE(CPlayback::IsChecked(PlaybackCommand::Stop, m_playback.Mode()));
}

TEST_F(Playback, CommandsMoveThePositionWithinTheStoredFrames) {
  OpenEmpty();
  StoreV1Frames(5);
  struct Case {
    int start;
    PlaybackCommand command;
    int expected;
    bool makesPending;  // otherwise the pending flag stays as it was
  };
  const Case cases[] = {
      {2, PlaybackCommand::StepForward, 3, true},   {4, PlaybackCommand::StepForward, 5, true},
      {5, PlaybackCommand::StepForward, 5, false},  {2, PlaybackCommand::StepBackward, 1, true},
      {0, PlaybackCommand::StepBackward, 0, false}, {3, PlaybackCommand::SeekToBegin, 0, true},
      {1, PlaybackCommand::SeekToEnd, 4, true},     {3, PlaybackCommand::PlayForward, 3, false},
      {3, PlaybackCommand::PlayBackward, 3, false}, {3, PlaybackCommand::Stop, 3, false},
  };
  for (const Case& c : cases) {
    m_playback.SeekTo(c.start);
    Ticks(1);  // takes the seek (index 5 is not stored and stays pending)
    const bool pendingBefore = m_playback.StepPending();
    m_playback.Run(c.command);
    const std::string where =
        std::to_string(static_cast<int>(c.command)) + " at " + std::to_string(c.start);
    EXPECT_EQ(m_playback.PlayIndex(), c.expected) << where;
    EXPECT_EQ(m_playback.StepPending(), c.makesPending || pendingBefore) << where;
    m_playback.Run(PlaybackCommand::Stop);
  }
}

TEST_F(Playback, ASeekMovesThePositionAndShowsItAtTheNextTick) {
  OpenAndLoad(kSliceV3);
  m_playback.Run(PlaybackCommand::SeekToBegin);
  Ticks(1);
  ASSERT_FALSE(m_playback.StepPending());
  m_playback.SeekTo(17);
  EXPECT_EQ(m_playback.PlayIndex(), 17);
  EXPECT_TRUE(m_playback.StepPending());
  Ticks(1);
  EXPECT_FALSE(m_playback.StepPending());
  EXPECT_EQ(m_playback.Frame().cycle, Stored(17).cycle);
}

TEST(PlaybackStatus, PanesAndBarFollowTheLinkState) {
  struct Case {
    LinkState state;
    int index, count;
    const char* pane1;
    const char* pane2;
    int barMax, barPos;
    bool shown, enabled;
  };
  const Case cases[] = {
      {LinkEmpty, 0, 0, "Please open file or connect server first.", " ", 0, 0, false, false},
      {LinkConnecting, 0, 0, "Connecting...", " ", 0, 0, false, false},
      {LinkNoResponse, 0, 0, "Server no response,reconnecting...", " ", 0, 0, false, false},
      // Frames kept while the link connects again are played on the live bar.
      {LinkConnecting, 5, 10, "Connecting...", "5/10", 6000, 5, true, true},
      {LinkNoResponse, 5, 10, "Server no response,reconnecting...", "5/10", 6000, 5, true, true},
      // A closed port: a server stopped during the match, or none there.
      {LinkRefused, 5, 10, "Server stopped, reconnecting...", "5/10", 6000, 5, true, true},
      {LinkRefused, 0, 0, "No server there, reconnecting...", " ", 0, 0, false, false},
      {LinkLogReady, 42, 200, " ", "42/200", 200, 42, true, true},
      {LinkLogReady, -1, 0, " ", "-1/0", 0, -1, true, true},
      {LinkReceiving, 12, 0, " ", "12/0", 6000, 12, true, false},
      {LinkReceiving, 5998, 5999, " ", "5998/5999", 6000, 5998, true, true},
      {LinkReceiving, 100, 6000, " ", "100/6000", 9000, 100, true, true},
      {LinkReceiving, 100, 8999, " ", "100/8999", 9000, 100, true, true},
      {LinkReceiving, 100, 9000, " ", "100/9000", 12000, 100, true, true},
  };
  for (const Case& c : cases) {
    const PlaybackStatus status = CPlayback::StatusFor(c.state, c.index, c.count);
    const std::string where = std::to_string(c.state) + " " + std::to_string(c.count);
    EXPECT_STREQ(status.pane1, c.pane1) << where;
    EXPECT_STREQ(status.pane2, c.pane2) << where;
    EXPECT_EQ(status.barMin, 0) << where;
    EXPECT_EQ(status.barMax, c.barMax) << where;
    EXPECT_EQ(status.barPos, c.barPos) << where;
    EXPECT_EQ(status.barShown, c.shown) << where;
    if (c.shown) {
      EXPECT_EQ(status.barEnabled, c.enabled) << where;
    }
  }
}

TEST_F(Playback, OpeningALogRestartsAtItsFirstFrameAndKeepsTheMode) {
  OpenAndLoad(kSliceV3);
  m_playback.Run(PlaybackCommand::PlayForward);
  Ticks(9);
  ASSERT_GT(m_playback.PlayIndex(), 0);
  OpenEmpty();
  EXPECT_EQ(m_playback.PlayIndex(), 0);
  EXPECT_TRUE(m_playback.StepPending());
  EXPECT_EQ(m_playback.Mode(), PlayForward);

  // Backward play stalls at the start; a new log then starts from the count at the open.
  m_playback.Run(PlaybackCommand::PlayBackward);
  Ticks(2);
  ASSERT_TRUE(m_playback.IsStalled());
  // The count is 0 at this open, so backward play starts at 0 - 1 = -1. The mode must equal plain
  // backward play, which shows that opening clears the stall flag but keeps the direction.
  OpenEmpty();
  EXPECT_EQ(m_playback.Mode(), PlayBackward);
  EXPECT_EQ(m_playback.PlayIndex(), -1);
}

TEST_F(Playback, ConnectPlaysForwardFromTheFirstFrameAndDisconnectStops) {
  OpenAndLoad(kSliceV3);
  m_playback.SeekTo(50);
  Ticks(1);
  // Nothing listens there: the link only sends its greeting on the loopback, and the kernel's
  // "port unreachable" may already have come back by the time the state is read.
  EXPECT_TRUE(m_playback.Connect("127.0.0.1", 9, MonitorProtocol::V2));
  const LinkState state = m_store.GetLinkState();
  EXPECT_TRUE(state == LinkConnecting || state == LinkRefused) << state;
  EXPECT_EQ(m_playback.PlayIndex(), 0);
  EXPECT_EQ(m_playback.Mode(), PlayForward);
  EXPECT_TRUE(m_playback.StepPending());

  Ticks(1);
  m_playback.Disconnect();
  EXPECT_EQ(m_playback.Mode(), PlayStopped);
  EXPECT_EQ(m_playback.PlayIndex(), 0);
  EXPECT_EQ(m_store.GetLinkState(), LinkEmpty);
  EXPECT_STREQ(m_playback.GetStatus().pane1, "Please open file or connect server first.");
}

// The view is cleared by the tick after the disconnect, which still draws although play has
// stopped.
TEST_F(Playback, DisconnectOfALogClearsTheView) {
  OpenAndLoad(kSliceV3);
  m_playback.Run(PlaybackCommand::PlayForward);
  Ticks(20);
  // Makes sure the view held a later cycle, or the zero below would prove nothing.
  ASSERT_GT(probeLastScene()->cycle, 0);
  m_playback.Disconnect();
  Ticks(1);
  ASSERT_EQ(m_store.GetLinkState(), LinkEmpty);
  const SceneRecord* scene = probeLastScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->cycle, 0);
  EXPECT_EQ(scene->scoreLeft + scene->scoreRight, 0);
  // Starts at 1 because the ball at index 0 is marked present in any filled scene.
  for (int i = 1; i < kObjectCount; ++i) EXPECT_EQ(scene->objects[i].present, 0) << i;
  EXPECT_STREQ(probeLastGame(0), "");
  EXPECT_STREQ(probeLastGame(1), "");
}

}  // namespace
