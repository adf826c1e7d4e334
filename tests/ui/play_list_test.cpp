// What plays next without a window: the play list's picks over files a probe judges, and the
// timers that move the list on or connect again.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <map>
#include <string>

#include "offscreen_app.h"
#include "ui/play_list.h"
#include "ui/source_timers.h"

namespace {

// Files named "bad..." are no game log; the probe counts how often each file is judged.
class PlayListTest : public testing::Test {
 protected:
  CPlayList m_list{[this](const std::string& path) {
    ++m_probes[path];
    if (path.rfind("bad", 0) == 0) return Expected<void>(Failure{"not a game log"});
    return Expected<void>();
  }};
  std::map<std::string, int> m_probes;
};

std::vector<std::string> FailedPaths(const PlayListPick& pick) {
  std::vector<std::string> paths;
  for (const PlayListFailure& failure : pick.failures) paths.push_back(failure.path.toStdString());
  return paths;
}

TEST_F(PlayListTest, PlaysItsFilesInOrderAndWraps) {
  EXPECT_EQ(m_list.Start({"a", "b", "c"}).path, "a");
  EXPECT_EQ(m_list.NextIndex(), 1);
  EXPECT_EQ(m_list.Next().path, "b");
  EXPECT_EQ(m_list.Next().path, "c");
  EXPECT_EQ(m_list.NextIndex(), -1);
  EXPECT_EQ(m_list.Next().path, "a");
  EXPECT_EQ(m_list.Next().path, "b");
}

TEST_F(PlayListTest, SkipsAFileThatCannotBeShownAndNeverJudgesItAgainWhileTheListPlays) {
  const PlayListPick first = m_list.Start({"bad-1", "a", "bad-2"});
  EXPECT_EQ(first.path, "a");
  EXPECT_EQ(FailedPaths(first), std::vector<std::string>{"bad-1"});
  EXPECT_EQ(first.failures[0].reason, "not a game log");
  const PlayListPick second = m_list.Next();
  EXPECT_EQ(second.path, "a") << "round the list to the one file that plays";
  EXPECT_EQ(FailedPaths(second), std::vector<std::string>{"bad-2"});
  for (int n = 0; n < 3; ++n) {
    const PlayListPick again = m_list.Next();
    EXPECT_EQ(again.path, "a");
    EXPECT_TRUE(again.failures.empty()) << "reported once";
  }
  EXPECT_EQ(m_probes["bad-1"], 1);
  EXPECT_EQ(m_probes["bad-2"], 1);
  // Given again by the user: judged again.
  m_list.Start({"bad-1", "b"});
  EXPECT_EQ(m_probes["bad-1"], 2);
}

TEST_F(PlayListTest, AListOfWhichNothingCanBeShownLeavesTheListPlaying) {
  m_list.Start({"a", "b"});
  const PlayListPick none = m_list.Start({"bad-1", "bad-2"});
  EXPECT_TRUE(none.path.isEmpty());
  EXPECT_EQ(FailedPaths(none), (std::vector<std::string>{"bad-1", "bad-2"}));
  EXPECT_EQ(m_list.Files(), (QList<QByteArray>{"a", "b"}));
  EXPECT_EQ(m_list.Next().path, "b");
  m_list.Clear();
  EXPECT_TRUE(m_list.Files().isEmpty());
  EXPECT_TRUE(m_list.Next().path.isEmpty());
}

TEST(PlayListMovesOn, OnlyWhenTheReadyLogHasPlayedOut) {
  for (const LinkState link : {LinkEmpty, LinkLogReady, LinkConnecting, LinkReceiving, LinkNoResponse, LinkRefused}) {
    EXPECT_EQ(CPlayList::MovesOn(true, link), link == LinkLogReady) << link;
    EXPECT_FALSE(CPlayList::MovesOn(false, link)) << link;
  }
}

struct TimerRow {
  const char* name;
  LinkState link;
  bool playedOut;
  bool nextLogDue;
  bool reconnectDue;
};

class SourceTimerTicks : public testing::TestWithParam<TimerRow> {};

TEST_P(SourceTimerTicks, AskForWhatTheSourceNeeds) {
  const TimerRow& row = GetParam();
  CSourceTimers timers([&] { return row.link; }, [&] { return row.playedOut; });
  QSignalSpy nextLog(&timers, &CSourceTimers::NextLogDue);
  QSignalSpy reconnect(&timers, &CSourceTimers::ReconnectDue);
  timers.Connected({QStringLiteral("example.org"), 6001, 2});
  timers.OnNextLogTick();
  timers.OnReconnectTick();
  EXPECT_EQ(nextLog.count(), row.nextLogDue ? 1 : 0);
  ASSERT_EQ(reconnect.count(), row.reconnectDue ? 1 : 0);
  if (row.reconnectDue) {
    const auto server = reconnect.at(0).at(0).value<ServerAddress>();
    EXPECT_EQ(server.host, QStringLiteral("example.org"));
    EXPECT_EQ(server.port, 6001);
    EXPECT_EQ(server.protocol, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, SourceTimerTicks,
    testing::Values(TimerRow{"LogPlayedOut", LinkLogReady, true, true, false},
                    TimerRow{"LogStillPlaying", LinkLogReady, false, false, false},
                    TimerRow{"ServerSilent", LinkNoResponse, true, false, true},
                    TimerRow{"ServerRefused", LinkRefused, true, false, true},
                    TimerRow{"ServerAnswering", LinkReceiving, true, false, false},
                    TimerRow{"StillConnecting", LinkConnecting, false, false, false}),
    [](const testing::TestParamInfo<TimerRow>& named) { return std::string(named.param.name); });

// After the match's end (time over) a lost link is the server gone: a refused port ends it
// at the next watch tick, silence at the next reconnect tick; during the match both are
// tried again.
struct EndRow {
  const char* name;
  LinkState link;
  bool matchOver;
  bool watchTick;  // otherwise the reconnect tick
  bool ended;
  bool reconnectDue;
};

class MatchEndTicks : public testing::TestWithParam<EndRow> {};

TEST_P(MatchEndTicks, EndTheLinkOnlyWhenTheServerHasGoneAfterTheEnd) {
  const EndRow& row = GetParam();
  CSourceTimers timers([&] { return row.link; }, [] { return false; });
  timers.SetMatchOver([&] { return row.matchOver; });
  QSignalSpy ended(&timers, &CSourceTimers::MatchOver);
  QSignalSpy reconnect(&timers, &CSourceTimers::ReconnectDue);
  timers.Connected({QStringLiteral("localhost"), 6000, 1});
  if (row.watchTick) {
    timers.OnGoneWatchTick();
  } else {
    timers.OnReconnectTick();
  }
  EXPECT_EQ(ended.count(), row.ended ? 1 : 0);
  EXPECT_EQ(reconnect.count(), row.reconnectDue ? 1 : 0);
  EXPECT_EQ(timers.ReconnectTimer().isActive(), !row.ended);
  EXPECT_EQ(timers.GoneWatchTimer().isActive(), !row.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Links, MatchEndTicks,
    testing::Values(EndRow{"RefusedAfterTheEnd", LinkRefused, true, true, true, false},
                    EndRow{"SilentAfterTheEndWaitsForTheReconnectTick", LinkNoResponse, true, true, false, false},
                    EndRow{"SilentAfterTheEnd", LinkNoResponse, true, false, true, false},
                    EndRow{"RefusedAfterTheEndAtTheReconnectTick", LinkRefused, true, false, true, false},
                    EndRow{"RefusedDuringTheMatch", LinkRefused, false, true, false, false},
                    EndRow{"RefusedDuringTheMatchIsTriedAgain", LinkRefused, false, false, false, true},
                    EndRow{"AnsweringAfterTheEnd", LinkReceiving, true, true, false, false}),
    [](const testing::TestParamInfo<EndRow>& named) { return std::string(named.param.name); });

TEST(SourceTimers, APlayListAndAConnectionTakeTurns) {
  CSourceTimers timers([] { return LinkEmpty; }, [] { return false; });
  timers.PlayListStarted();
  EXPECT_TRUE(timers.NextLogTimer().isActive());
  EXPECT_FALSE(timers.ReconnectTimer().isActive());
  timers.Connected({QStringLiteral("localhost"), 6000, 1});
  EXPECT_FALSE(timers.NextLogTimer().isActive());
  EXPECT_TRUE(timers.ReconnectTimer().isActive());
  EXPECT_TRUE(timers.GoneWatchTimer().isActive());
  EXPECT_EQ(timers.ReconnectTimer().interval(), 5000);
  timers.PlayListStarted();
  EXPECT_TRUE(timers.NextLogTimer().isActive());
  EXPECT_FALSE(timers.ReconnectTimer().isActive());
  EXPECT_FALSE(timers.GoneWatchTimer().isActive());
  EXPECT_EQ(timers.NextLogTimer().interval(), 5000);
}

}  // namespace
