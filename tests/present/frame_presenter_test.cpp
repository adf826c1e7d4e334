#include "present/frame_presenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "playback_rig.h"

namespace {

const std::string kSetGame =
    "Set game:\r\nLeft:HELIOS_base (Icon: logos/helios_base.bmp)\r\n"
    "Right:HELIOS_opponent (Icon:logos/helios_opponent.bmp)";

class Presentation : public PlaybackRig {
 protected:
  // Shows frame 0, then plays forward: the way a user starts an opened recording.
  void PlayFromTheStart(int ticks) {
    Ticks(1);
    m_playback.Run(PlaybackCommand::PlayForward);
    Ticks(ticks);
  }
};

TEST_F(Presentation, RealMatchTextsReachTheDebugOutputByteForByteInOrder) {
  OpenAndLoad(kSliceV3);
  const int count = m_store.GetFrameCount();
  PlayFromTheStart(2 * count + 10);
  ASSERT_EQ(m_playback.PlayIndex(), count - 1);

  const std::vector<std::string> expected = {
      kSetGame,
      "Action pass at cycle 117:\r\nplayer 5 to teammate 20, team 1",
      "Action pass at cycle 127:\r\nplayer 6 to teammate 22, team 1",
      "Action pass at cycle 143:\r\nplayer 11 to teammate 20, team 1",
      "Action pass at cycle 195:\r\nplayer 9 to teammate 22, team 1",
  };
  EXPECT_EQ(m_debug.texts, expected);

  // The match start: the teams to the view, then the speech library restarted once.
  EXPECT_EQ(probeCallCount("gcSetGame"), 1);
  EXPECT_STREQ(probeLastGame(0), "HELIOS_base");
  EXPECT_STREQ(probeLastGame(1), "HELIOS_opponent");
  EXPECT_STREQ(probeLastGame(2), "logos/helios_base.bmp");
  EXPECT_STREQ(probeLastGame(3), "logos/helios_opponent.bmp");
  EXPECT_EQ(recorderMatchInitCount(), 1);
  EXPECT_EQ(recorderLastMatchStart().first, 1234);
  EXPECT_EQ(recorderLastMatchStart().second, 5678);
  EXPECT_EQ(m_playback.Presenter().MatchStart().first, 1234);

  // Every whole frame left is analysed and reported, also without an action: frame 0 once
  // before the match start is seen (on the first tick) and again after it; the newest
  // frame is not left while the half step after it waits.
  EXPECT_EQ(std::string(recorderSequence()), "DI" + std::string(count - 1, 'D'));
  int passes = 0;
  for (int n = 0; n < recorderMatchDataCount(); ++n)
    passes += recorderReport(n)->action == ActionPass ? 1 : 0;
  EXPECT_EQ(passes, 4);
  const ActionReport* last = recorderReport(recorderMatchDataCount() - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(std::memcmp(last, &m_playback.Presenter().Report(), sizeof(ActionReport)), 0);

  // The only event with a text in these frames is the kick-off's "Start".
  EXPECT_EQ(probeCallCount("gcAddMessage"), 1);
  EXPECT_STREQ(probeLastMessage(), "Start");
}

TEST_F(Presentation, EveryPresentationSetsTheGameAgainWhileTheTeamsAreNew) {
  OpenEmpty();
  StoreV1Frames(1);  // the record that brought the team names is the newest
  m_playback.Run(PlaybackCommand::PlayForward);
  Ticks(3);  // the whole step to frame 1 waits and presents again each time
  EXPECT_EQ(m_debug.texts, std::vector<std::string>(3, kSetGame));
  EXPECT_EQ(probeCallCount("gcSetGame"), 3);
  EXPECT_EQ(recorderMatchDataCount(), 3);

  StoreV1Frames(1);
  Ticks(2);
  EXPECT_EQ(m_debug.texts.size(), 3u);
}

TEST_F(Presentation, OutsideTheStoredFramesTheEventStillShowsButNothingIsAnalysed) {
  OpenAndLoad(kSliceV3);
  PlayFromTheStart(3);  // now on the half step after frame 1, "Start"
  ASSERT_STREQ(m_playback.Frame().eventText, "Start");
  m_playback.Run(PlaybackCommand::Stop);
  m_playback.OnPositionBarScroll(4, m_store.GetFrameCount());
  const std::size_t texts = m_debug.texts.size();
  const int reports = recorderMatchDataCount();
  probeReset();

  Ticks(3);
  EXPECT_TRUE(m_playback.IsStalled());
  EXPECT_EQ(probeCallCount("gcAddMessage"), 3);
  EXPECT_STREQ(probeLastMessage(), "Start");
  EXPECT_EQ(recorderMatchDataCount(), reports);
  EXPECT_EQ(m_debug.texts.size(), texts);
}

TEST_F(Presentation, WithoutTheViewLibraryTheTextsArePrintedAllTheSame) {
  m_view.Unload();
  OpenAndLoad(kSliceV3);
  PlayFromTheStart(4);
  ASSERT_FALSE(m_debug.texts.empty());
  EXPECT_EQ(m_debug.texts.front(), kSetGame);
  EXPECT_EQ(probeCallCount("gcSetGame") + probeCallCount("gcRenderScene"), 0);
}

}  // namespace
