#include "present/frame_presenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "playback_rig.h"
#include "scratch_folder.h"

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
  const int count = m_store.Frames().GetFrameCount();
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

  // The match start comes first; then every whole frame left is analysed and reported,
  // also without an action. The newest frame is not left while the half step after it waits.
  EXPECT_EQ(std::string(recorderSequence()), "I" + std::string(count - 1, 'D'));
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

TEST_F(Presentation, ANewSourceStartsItsMatchWhateverStepTheOldOneTookLast) {
  // After an odd number of ticks the last step was a half step, after an even number a
  // whole step; either way the new source's first frame must start the match, in forward
  // play and in fast forward (a play list moving on keeps the mode).
  for (const PlaybackCommand mode : {PlaybackCommand::PlayForward, PlaybackCommand::FastForward})
    for (const bool live : {false, true})
      for (const int ticks : {1, 2, 3, 4}) {
        OpenAndLoad(kSliceV3);
        m_playback.Run(PlaybackCommand::PlayForward);
        Ticks(ticks);
        m_playback.Run(mode);
        m_debug.texts.clear();
        recorderReset();
        probeReset();

        if (live) {
          EXPECT_TRUE(m_playback.Connect("127.0.0.1", 9, MonitorProtocol::V1));  // nothing answers; frames are stored by hand
          StoreV1Frames(3);
        } else {
          OpenAndLoad(kSliceV3);
        }
        Ticks(4);
        const std::string where = std::to_string(static_cast<int>(mode)) +
                                  (live ? " live after " : " log after ") + std::to_string(ticks);
        EXPECT_EQ(m_debug.texts, std::vector<std::string>{kSetGame}) << where;
        EXPECT_EQ(probeCallCount("gcSetGame"), 1) << where;
        // The match start, then the analysis of the first frame and the ones after it.
        const std::string speech = recorderSequence();
        EXPECT_EQ(speech.substr(0, 3), "IDD") << where;
        EXPECT_EQ(speech.find('I', 1), std::string::npos) << where;
        m_playback.Disconnect();
      }
}

TEST_F(Presentation, EveryPresentationSetsTheGameAgainWhileTheTeamsAreNew) {
  OpenEmpty();
  StoreV1Frames(1);  // the record that brought the team names is the newest
  Ticks(1);          // frame 0, the first of the recording, on screen
  m_playback.Run(PlaybackCommand::StepForward);
  // The whole step to frame 1 waits and presents again on every tick: the new teams and
  // the match start each set the game.
  Ticks(3);
  EXPECT_EQ(m_debug.texts, std::vector<std::string>(6, kSetGame));
  EXPECT_EQ(probeCallCount("gcSetGame"), 6);
  EXPECT_EQ(std::string(recorderSequence()), "III");  // frame 1 is not stored: no analysis

  StoreV1Frames(2);  // names are no longer new
  Ticks(1);
  EXPECT_EQ(m_debug.texts.size(), 7u);
  EXPECT_EQ(std::string(recorderSequence()), "IIIID");
}

// The text protocol names the teams only once they have connected, frames after the first;
// records that follow before the next presentation leave no name new, yet the game is set.
TEST_F(Presentation, TeamsNamedAfterTheFirstFrameSetTheGame) {
  OpenEmpty();
  m_playback.Run(PlaybackCommand::PlayForward);
  MatchFrame frame{};
  m_store.Frames().OnDecodedFrame(frame, "", "", nullptr);
  frame.cycle = 1;
  m_store.Frames().OnDecodedFrame(frame, "", "", nullptr);
  Ticks(3);
  ASSERT_EQ(probeCallCount("gcSetGame"), 1);  // the match start, without names
  for (int cycle = 2; cycle <= 3; ++cycle) {
    frame.cycle = cycle;
    m_store.Frames().OnDecodedFrame(frame, "HELIOS_base", "HELIOS_opponent", nullptr);
  }
  Ticks(4);
  EXPECT_EQ(probeCallCount("gcSetGame"), 2);
  EXPECT_STREQ(probeLastGame(0), "HELIOS_base");
  EXPECT_STREQ(probeLastGame(1), "HELIOS_opponent");
  EXPECT_EQ(m_debug.texts.back(), kSetGame);
}

TEST_F(Presentation, OutsideTheStoredFramesTheEventStillShowsButNothingIsAnalysed) {
  OpenAndLoad(kSliceV3);
  PlayFromTheStart(2);  // now on the half step after frame 1, "Start"
  ASSERT_STREQ(m_playback.Frame().eventText, "Start");
  m_playback.Run(PlaybackCommand::Stop);
  m_playback.SeekTo(m_store.Frames().GetFrameCount());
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

// Said after the match start of the first source, and again only when a source changes the
// values: here a source carrying its own, which the named file outranks, and then one
// whose values the analysis takes.
TEST_F(Presentation, TheServerParametersInUseAreSaidOnceAndOnChange) {
  m_playback.Presenter().AnnounceServerParams(true);
  const std::string fromFile = DescribeServerParams(m_analyzer.ServerParameters());
  ASSERT_EQ(fromFile.rfind("Server parameters: ball_speed_max 3, kickable_margin 0.7, from ", 0), 0u);
  for (int source = 0; source < 2; ++source) {
    OpenAndLoad(kSliceV3);
    m_store.Frames().OnServerParams({3.0, 0.7});
    m_debug.texts.clear();
    PlayFromTheStart(2);
    const std::vector<std::string> first = {kSetGame, fromFile};
    EXPECT_EQ(m_debug.texts, source == 0 ? first : std::vector<std::string>{kSetGame});
  }

  // Without a named file, what the source carried is taken from the frame it applies to:
  // the log's own values, then those of a record in the middle.
  CActionAnalyzer found(&m_store.Frames(), ServerParamsChoice{});
  CPlayback playback(m_store, found, m_speech, m_view, m_debug);
  playback.Presenter().AnnounceServerParams(true);
  std::string log = "ULG6\n(server_param (ball_speed_max 2.5)(kickable_margin 0.5))\n"
                    "(team 1 HELIOS_base HELIOS_opponent 0 0)\n";
  for (int cycle = 1; cycle <= 6; ++cycle) {
    if (cycle == 4) log += "(server_param (ball_speed_max 2)(kickable_margin 0.4))\n";
    log += "(show " + std::to_string(cycle) + " ((b) 0 0 0 0))\n";
  }
  playback.OpenLog(WriteScratchFile("carried-params.rcg", log));
  test::WaitUntilLoaded(m_store);
  m_debug.texts.clear();
  playback.OnPlaybackTick();
  playback.Run(PlaybackCommand::PlayForward);
  for (int n = 0; n < 3; ++n) playback.OnPlaybackTick();
  EXPECT_EQ(m_debug.texts,
            (std::vector<std::string>{kSetGame, "Server parameters: ball_speed_max 2.5, "
                                                 "kickable_margin 0.5, as the match carried them"}));
  EXPECT_DOUBLE_EQ(found.ServerParameters().values.ballSpeedMax, 2.5);
  for (int n = 0; n < 4; ++n) playback.OnPlaybackTick();
  EXPECT_EQ(m_debug.texts.back(), "Server parameters: ball_speed_max 2, kickable_margin 0.4, as the match carried them");
  EXPECT_DOUBLE_EQ(found.ServerParameters().values.ballSpeedMax, 2.0);
}

// Values a log carried that are missing, zero or negative are warned about on screen once
// where they come into force, as the debug output says them, not at every frame: the log's
// first record, then a record in the middle with other such values. A file named at start
// outranks the log's values, so they warn of nothing.
TEST_F(Presentation, ALogsValuesMissingZeroOrNegativeAreWarnedOnceWhereTheyApply) {
  std::string log = "ULG6\n(server_param (ball_speed_max 0)(kickable_margin 0.5))\n"
                    "(team 1 HELIOS_base HELIOS_opponent 0 0)\n";
  for (int cycle = 1; cycle <= 8; ++cycle) {
    if (cycle == 5) log += "(server_param (ball_speed_max -2)(kickable_margin 0))\n";
    log += "(show " + std::to_string(cycle) + " ((b) 0 0 0 0))\n";
  }
  const std::string path = WriteScratchFile("bad-params.rcg", log);
  const std::vector<std::string> warned = {
      "the match's ball_speed_max missing, zero or negative: the soccer server's default is used",
      "the match's ball_speed_max and kickable_margin missing, zero or negative: the soccer server's defaults are used"};
  struct Row {
    const char* name;
    ServerParamsChoice chosen;
    std::vector<std::string> shown;
  };
  const Row rows[] = {
      {"the defaults at start", ServerParamsChoice{}, warned},
      {"a named file at start", m_serverConf, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CActionAnalyzer analyzer(&m_store.Frames(), row.chosen);
    CPlayback playback(m_store, analyzer, m_speech, m_view, m_debug);
    playback.Presenter().AnnounceServerParams(true);
    std::vector<std::string> shown;
    playback.Presenter().OnParamsWarning([&](const std::string& warning) { shown.push_back(warning); });
    playback.OpenLog(path);
    test::WaitUntilLoaded(m_store);
    ASSERT_EQ(m_store.Frames().GetFrameCount(), 8);
    playback.OnPlaybackTick();
    playback.Run(PlaybackCommand::PlayForward);
    for (int n = 0; n < 20; ++n) playback.OnPlaybackTick();
    EXPECT_EQ(shown, row.shown);
    EXPECT_DOUBLE_EQ(analyzer.ServerParameters().values.ballSpeedMax, 3.0);
  }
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
