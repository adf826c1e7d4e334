// What plays next without a window: the play list's picks over files a probe judges, and the
// timers that move the list on or connect again.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "offscreen_app.h"
#include "scratch_folder.h"
#include "ui/play_list.h"
#include "ui/source_timers.h"

namespace {

// Keeps the event loop turning until done() holds; false after 20 s (a bound, not a
// measure: the machine may be slow).
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// The picks a play list delivers, in order.
class PickLog {
 public:
  explicit PickLog(CPlayList& list) {
    QObject::connect(&list, &CPlayList::Picked, &list, [this](const PlayListPick& pick) { m_picks.push_back(pick); });
  }
  // Runs the step and waits for the pick it brings.
  PlayListPick After(const std::function<void()>& step) {
    const std::size_t before = m_picks.size();
    step();
    EXPECT_TRUE(WaitFor([&] { return m_picks.size() > before; })) << "no pick";
    return m_picks.size() > before ? m_picks.back() : PlayListPick{};
  }
  const std::vector<PlayListPick>& Picks() const { return m_picks; }

 private:
  std::vector<PlayListPick> m_picks;
};

// Files named "bad..." are no game log; "held..." wait until the test lets them pass. The
// probe runs on the check's thread and counts how often each file is judged; what it shares
// with the test lives as long as a check given up may still run.
class PlayListTest : public testing::Test {
 protected:
  struct Judge {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::map<std::string, int> probes;

    Expected<CHeldFile> Probe(const std::string& path) {
      std::unique_lock<std::mutex> lock(mutex);
      ++probes[path];
      if (path.rfind("held", 0) == 0) released.wait(lock, [this] { return release; });
      if (path.rfind("bad", 0) == 0) return Failure{"not a game log"};
      return CHeldFile{};
    }
    void Let(bool pass) {
      std::lock_guard<std::mutex> lock(mutex);
      release = pass;
      released.notify_all();
    }
  };

  ~PlayListTest() override { Release(); }
  void Release() { m_judge->Let(true); }
  void Hold() { m_judge->Let(false); }
  int Probes(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_judge->mutex);
    return m_judge->probes[path];
  }

  const std::shared_ptr<Judge> m_judge = std::make_shared<Judge>();
  CPlayList m_list{[judge = m_judge](const std::string& path, const ProbeStop&) { return judge->Probe(path); }};
  PickLog m_log{m_list};
};

std::vector<std::string> FailedPaths(const PlayListPick& pick) {
  std::vector<std::string> paths;
  for (const PlayListFailure& failure : pick.failures) paths.push_back(failure.path.toStdString());
  return paths;
}

TEST_F(PlayListTest, PlaysItsFilesInOrderAndWraps) {
  const PlayListPick first = m_log.After([&] { m_list.Start({"a", "b", "c"}); });
  EXPECT_EQ(first.path, "a");
  EXPECT_TRUE(first.byUser);
  EXPECT_EQ(m_list.NextIndex(), 1);
  const PlayListPick second = m_log.After([&] { m_list.Next(); });
  EXPECT_EQ(second.path, "b");
  EXPECT_FALSE(second.byUser);
  EXPECT_EQ(m_log.After([&] { m_list.Next(); }).path, "c");
  EXPECT_EQ(m_list.NextIndex(), -1);
  EXPECT_EQ(m_log.After([&] { m_list.Next(); }).path, "a");
  EXPECT_EQ(m_log.After([&] { m_list.Next(); }).path, "b");
  EXPECT_EQ(m_log.Picks().size(), 5u);
}

TEST_F(PlayListTest, SkipsAFileThatCannotBeShownAndNeverJudgesItAgainWhileTheListPlays) {
  const PlayListPick first = m_log.After([&] { m_list.Start({"bad-1", "a", "bad-2"}); });
  EXPECT_EQ(first.path, "a");
  EXPECT_EQ(FailedPaths(first), std::vector<std::string>{"bad-1"});
  EXPECT_EQ(first.failures[0].reason, "not a game log");
  const PlayListPick second = m_log.After([&] { m_list.Next(); });
  EXPECT_EQ(second.path, "a") << "round the list to the one file that plays";
  EXPECT_EQ(FailedPaths(second), std::vector<std::string>{"bad-2"});
  for (int n = 0; n < 3; ++n) {
    const PlayListPick again = m_log.After([&] { m_list.Next(); });
    EXPECT_EQ(again.path, "a");
    EXPECT_TRUE(again.failures.empty()) << "reported once";
  }
  EXPECT_EQ(Probes("bad-1"), 1);
  EXPECT_EQ(Probes("bad-2"), 1);
  // Given again by the user: judged again.
  m_log.After([&] { m_list.Start({"bad-1", "b"}); });
  EXPECT_EQ(Probes("bad-1"), 2);
}

TEST_F(PlayListTest, AListOfWhichNothingCanBeShownLeavesTheListPlaying) {
  m_log.After([&] { m_list.Start({"a", "b"}); });
  const PlayListPick none = m_log.After([&] { m_list.Start({"bad-1", "bad-2"}); });
  EXPECT_TRUE(none.path.isEmpty());
  EXPECT_EQ(FailedPaths(none), (std::vector<std::string>{"bad-1", "bad-2"}));
  EXPECT_EQ(m_list.Files(), (QList<QByteArray>{"a", "b"}));
  EXPECT_EQ(m_log.After([&] { m_list.Next(); }).path, "b");
  m_list.Clear();
  EXPECT_TRUE(m_list.Files().isEmpty());
  m_list.Next();
  EXPECT_TRUE(m_list.Checking().isEmpty()) << "nothing left to check";
}

// A check still running when the user gives another list is given up: whatever it finds
// never reaches the list, and the new list's pick is the one opened.
TEST_F(PlayListTest, ACheckGivenUpNeverDeliversItsPick) {
  QSignalSpy checking(&m_list, &CPlayList::CheckingChanged);
  m_list.Start({"a"});
  m_list.Start({"held-b"});
  // Whatever the first check found went to its own inbox, which nobody reads any more.
  ASSERT_TRUE(WaitFor([&] { return m_list.Checking() == "held-b"; }));
  EXPECT_TRUE(m_log.Picks().empty()) << "the first list's pick arrived";
  // The event loop turns while the check waits.
  bool turned = false;
  QTimer::singleShot(0, [&] { turned = true; });
  ASSERT_TRUE(WaitFor([&] { return turned; }));
  EXPECT_EQ(m_list.Checking(), "held-b");
  const PlayListPick pick = m_log.After([&] { Release(); });
  EXPECT_EQ(pick.path, "held-b");
  ASSERT_EQ(m_log.Picks().size(), 1u);
  EXPECT_EQ(m_list.Files(), QList<QByteArray>{"held-b"});
  EXPECT_TRUE(m_list.Checking().isEmpty());
  ASSERT_FALSE(checking.isEmpty());
  EXPECT_EQ(checking.last().at(0).toByteArray(), QByteArray()) << "the end of the check is said";
  // Next while a check runs does nothing; Clear gives the check up and says so.
  Hold();
  m_list.Start({"held-c"});
  m_list.Next();
  ASSERT_TRUE(WaitFor([&] { return m_list.Checking() == "held-c"; }));
  m_list.Clear();
  EXPECT_TRUE(m_list.Checking().isEmpty());
  EXPECT_EQ(checking.last().at(0).toByteArray(), QByteArray());
  Release();
  EXPECT_EQ(m_log.Picks().size(), 1u);
}

// A FIFO given to the play list: the check opens it without blocking and waits for its
// writer on the worker while the window's event loop turns; what the writer does decides.
struct FifoRow {
  const char* name;
  std::string written;  // then the writer closes it
  bool passes;
};

class PlayListFifo : public testing::TestWithParam<FifoRow> {};

TEST_P(PlayListFifo, IsCheckedOnTheWorkerWhileTheEventLoopTurns) {
  const FifoRow& row = GetParam();
  const CScratchFolder scratch;
  const std::string fifo = scratch.File("match.rcg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CPlayList list;
  PickLog log(list);
  list.Start({QByteArray::fromStdString(fifo)});
  EXPECT_TRUE(log.Picks().empty());
  ASSERT_TRUE(WaitFor([&] { return list.Checking() == QByteArray::fromStdString(fifo); }));
  bool turned = false;
  QTimer::singleShot(0, [&] { turned = true; });
  ASSERT_TRUE(WaitFor([&] { return turned; }));
  EXPECT_TRUE(log.Picks().empty()) << "the check ended without a writer";

  // A writer that does not wait: there is a reader, the check.
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0) << "the check holds no reader";
  const PlayListPick pick = log.After([&] {
    if (!row.written.empty()) {
      EXPECT_EQ(::write(writer, row.written.data(), row.written.size()), static_cast<ssize_t>(row.written.size()));
    }
    ::close(writer);
  });
  EXPECT_EQ(pick.path.isEmpty(), !row.passes);
  if (!row.passes) {
    ASSERT_EQ(pick.failures.size(), 1u);
    EXPECT_EQ(pick.failures[0].reason, "not a game log (its writer closed it with nothing written)");
  } else {
    // The bytes written are still there for the loader: the pick holds the FIFO open.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string read(row.written.size(), '\0');
    EXPECT_EQ(::read(reader, read.data(), read.size()), static_cast<ssize_t>(read.size()));
    EXPECT_EQ(read, row.written);
    ::close(reader);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, PlayListFifo,
    testing::Values(FifoRow{"WritesALog", "ULG6\n(show 1 ((b) 0 0 0 0))\n", true},
                    FifoRow{"ClosesWithNothingWritten", "", false}),
    [](const testing::TestParamInfo<FifoRow>& named) { return std::string(named.param.name); });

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
  timers.Disconnected();
  EXPECT_FALSE(timers.ReconnectTimer().isActive());
  EXPECT_FALSE(timers.GoneWatchTimer().isActive());
  timers.Connected({QStringLiteral("localhost"), 6000, 1});
  timers.PlayListStarted();
  EXPECT_TRUE(timers.NextLogTimer().isActive());
  EXPECT_FALSE(timers.ReconnectTimer().isActive());
  EXPECT_FALSE(timers.GoneWatchTimer().isActive());
  EXPECT_EQ(timers.NextLogTimer().interval(), 5000);
}

}  // namespace
