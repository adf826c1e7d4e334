#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "commentator.h"
#include "corvane/match_numbers.h"
#include "speech_reports.h"
#include "synthesizer.h"

namespace {

// Records what reaches the sound device and can hold the worker inside one utterance.
struct SinkLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::size_t> utterances;  // samples of each utterance played
  std::vector<bool> cut;                 // whether it was cut short
  int playing = 0;
  int mostAtOnce = 0;
  bool hold = false;
  bool inside = false;
};

class HoldingSink : public IAudioSink {
 public:
  explicit HoldingSink(SinkLog& log) : m_log(log) {}
  bool Open(int sampleRate) override { return sampleRate > 0; }
  void Play(const std::int16_t*, std::size_t count, const std::atomic<bool>& stop) override {
    std::unique_lock<std::mutex> lock(m_log.mutex);
    ++m_log.playing;
    m_log.mostAtOnce = std::max(m_log.mostAtOnce, m_log.playing);
    m_log.inside = true;
    m_log.changed.notify_all();
    m_log.changed.wait(lock, [&] { return !m_log.hold || stop.load(); });
    m_log.utterances.push_back(count);
    m_log.cut.push_back(stop.load());
    --m_log.playing;
    m_log.inside = false;
    m_log.changed.notify_all();
  }

 private:
  SinkLog& m_log;
};

// Waits for the worker; a generous bound keeps a broken build from hanging.
template <typename Pred>
bool Await(SinkLog& log, Pred pred) {
  std::unique_lock<std::mutex> lock(log.mutex);
  return log.changed.wait_for(lock, std::chrono::seconds(60), pred);
}

using speech_reports::Goal;
using speech_reports::Pass;

bool VoiceAvailable() {
  CSynthesizer s;
  return s.Open();
}

}  // namespace

TEST(Commentator, SpeaksOneAtATimeWithoutMakingTheCallerWait) {
  if (!VoiceAvailable()) GTEST_SKIP() << "espeak-ng voice data missing";
  SinkLog log;
  log.hold = true;
  std::atomic<std::int64_t> now{0};
  {
    CCommentator commentator({}, [&] { return now.load(); },
                             [&] { return std::make_unique<HoldingSink>(log); });
    commentator.MatchInit();
    commentator.MatchData(Goal(100));
    ASSERT_TRUE(Await(log, [&] { return log.inside; }));

    // The worker is held inside the goal; reports keep coming and every call returns.
    for (int cycle = 101; cycle <= 110; ++cycle) commentator.MatchData(Pass(cycle, 2 + cycle % 3));
    ActionReport corner{};
    corner.cycle = 111;
    corner.matchMode = ModeCornerKickLeft;
    corner.eventKind = EventCornerKick;
    corner.eventSide = -1;
    commentator.MatchData(corner);
    {
      std::lock_guard<std::mutex> lock(log.mutex);
      EXPECT_EQ(log.utterances.size(), 0u);
      log.hold = false;
    }
    log.changed.notify_all();
    // The goal, then only the latest pass, then the corner.
    ASSERT_TRUE(Await(log, [&] { return log.utterances.size() >= 3 && !log.inside; }));
    EXPECT_EQ(commentator.SpokenCount(), 3u);
  }
  EXPECT_EQ(log.mostAtOnce, 1);
  for (std::size_t samples : log.utterances) EXPECT_GT(samples, 22050u / 4);
}

TEST(Commentator, SentencesThatWaitedTooLongAreDropped) {
  if (!VoiceAvailable()) GTEST_SKIP() << "espeak-ng voice data missing";
  SinkLog log;
  log.hold = true;
  std::atomic<std::int64_t> now{0};
  CCommentator commentator({}, [&] { return now.load(); },
                           [&] { return std::make_unique<HoldingSink>(log); });
  commentator.MatchData(Goal(100));
  ASSERT_TRUE(Await(log, [&] { return log.inside; }));
  commentator.MatchData(Pass(105, 3));
  // The goal is spoken for a long time: the pass is old news by then.
  now = 10000;
  {
    std::lock_guard<std::mutex> lock(log.mutex);
    log.hold = false;
  }
  log.changed.notify_all();
  ASSERT_TRUE(Await(log, [&] { return log.utterances.size() == 1 && !log.inside; }));
  // A fresh report after that is spoken again.
  commentator.MatchData(Pass(120, 4));
  ASSERT_TRUE(Await(log, [&] { return log.utterances.size() == 2 && !log.inside; }));
  EXPECT_EQ(commentator.SpokenCount(), 2u);
}

TEST(Commentator, AGoalCutsShortWhatIsBeingSaid) {
  if (!VoiceAvailable()) GTEST_SKIP() << "espeak-ng voice data missing";
  SinkLog log;
  log.hold = true;
  CCommentator commentator({}, [] { return std::int64_t{0}; },
                           [&] { return std::make_unique<HoldingSink>(log); });
  commentator.MatchData(Pass(100, 3));
  ASSERT_TRUE(Await(log, [&] { return log.inside; }));
  commentator.MatchData(Goal(101));
  log.changed.notify_all();
  // The pass ends at once and the goal is said; a pass during the goal does not cut it.
  ASSERT_TRUE(Await(log, [&] { return log.utterances.size() == 1 && log.inside; }));
  commentator.MatchData(Pass(102, 4));
  {
    std::lock_guard<std::mutex> lock(log.mutex);
    log.hold = false;
  }
  log.changed.notify_all();
  ASSERT_TRUE(Await(log, [&] { return log.utterances.size() == 3 && !log.inside; }));
  EXPECT_EQ(log.cut, (std::vector<bool>{true, false, false}));
}
