/*
 * Feeds short sentences with a priority, a cycle and a time into a CUtteranceQueue and checks
 * which come out, and in what order. Each test fills its own queue with Push, then calls Pop with
 * a present time and cycle. A sentence's age is measured against those two numbers, so the tests
 * need no real clock.
 */
#include <gtest/gtest.h>

#include "utterance_queue.h"

namespace {

// The defaults match Pop(0, 100), where a sentence made with them is neither old nor behind the
// match.
Utterance Say(const char* text, Priority priority, int cycle = 100, std::int64_t at = 0) {
  return {text, priority, cycle, at};
}

}  // namespace

TEST(UtteranceQueue, MostImportantFirstThenOldest) {
  CUtteranceQueue q;
  // Pushed in order of rank, because a pass arriving after the catch would drop it instead of
  // waiting with it.
  q.Push(Say("goal", Priority::Goal));
  q.Push(Say("shot", Priority::Shot));
  q.Push(Say("pass", Priority::Pass));
  q.Push(Say("corner", Priority::Announcement));
  q.Push(Say("goal kick", Priority::Announcement));
  q.Push(Say("catch", Priority::Play));
  for (const char* expected : {"goal", "shot", "pass", "corner", "goal kick", "catch"}) {
    const auto next = q.Pop(0, 100);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->text, expected);
  }
  EXPECT_FALSE(q.Pop(0, 100).has_value());
}

TEST(UtteranceQueue, NewerPlaySupersedesWaitingPlay) {
  CUtteranceQueue q;
  q.Push(Say("goal", Priority::Goal));
  q.Push(Say("corner", Priority::Announcement));
  q.Push(Say("first pass", Priority::Pass));
  q.Push(Say("dribble", Priority::Play));
  q.Push(Say("second pass", Priority::Pass));  // drops the first pass and the dribble
  q.Push(Say("shot", Priority::Shot));         // drops the second pass
  ASSERT_EQ(q.Size(), 3u);
  EXPECT_EQ(q.Pop(0, 100)->text, "goal");
  EXPECT_EQ(q.Pop(0, 100)->text, "shot");
  EXPECT_EQ(q.Pop(0, 100)->text, "corner");
  // Less important news waits behind more important news.
  q.Push(Say("pass", Priority::Pass));
  // A Play ranks below a Pass and does not push it out, so both stay.
  q.Push(Say("turnover", Priority::Play));
  EXPECT_EQ(q.Size(), 2u);
}

TEST(UtteranceQueue, StaleSentencesAreDropped) {
  struct Case {
    const char* what;
    Priority priority;
    std::int64_t ageMs;
    int lagCycles;
    bool spoken;
  };
  const Case cases[] = {
      {"fresh pass", Priority::Pass, 4000, 40, true},
      {"pass too old", Priority::Pass, 4001, 0, false},
      {"match 41 cycles on", Priority::Pass, 0, 41, false},
      {"match went back", Priority::Pass, 0, -1, false},
      {"shot 60 cycles on", Priority::Shot, 0, 60, true},
      {"shot too old", Priority::Shot, 5001, 0, false},
      {"goal after the celebrations", Priority::Goal, 12000, 400, true},
      {"goal far behind", Priority::Goal, 0, 401, false},
      {"referee call", Priority::Announcement, 6000, 80, true},
      {"referee call too old", Priority::Announcement, 6001, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CUtteranceQueue q;
    q.Push(Say("it", c.priority, 1000, 50000));
    // Time and cycles are separate limits: a pass goes at 4000 ms and 40 cycles, but not at 4001
    // ms or at 41 cycles.
    EXPECT_EQ(q.Pop(50000 + c.ageMs, 1000 + c.lagCycles).has_value(), c.spoken);
    // Pop also removes a sentence it refuses to hand out.
    EXPECT_EQ(q.Size(), 0u);
  }
}

TEST(UtteranceQueue, FullQueueDropsTheLeastImportantOldest) {
  CUtteranceQueue q;
  // Ten calls go into eight places, so the first two, the ones named "old", are dropped.
  for (int i = 0; i < 10; ++i) q.Push(Say(i < 2 ? "old" : "call", Priority::Announcement, 100 + i));
  EXPECT_EQ(q.Size(), CUtteranceQueue::kCapacity);
  q.Push(Say("dribble", Priority::Play));  // less important than everything waiting
  EXPECT_EQ(q.Size(), CUtteranceQueue::kCapacity);
  q.Push(Say("goal", Priority::Goal));
  EXPECT_EQ(q.Size(), CUtteranceQueue::kCapacity);
  EXPECT_EQ(q.Pop(0, 110)->text, "goal");
  int calls = 0;
  while (auto next = q.Pop(0, 110)) {
    EXPECT_EQ(next->text, "call");
    ++calls;
  }
  // The goal took the place of one more call: 8 - 1 = 7.
  EXPECT_EQ(calls, 7);
}
