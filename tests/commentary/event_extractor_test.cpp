// The event extractor on slices of a real match with the server's text log of it: touches
// against the players' commands, and the passes, dribbles, shots, tackles and catches built
// from them, with the text log, without it, and frame by frame as a live match arrives.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "commentary/event_extractor.h"
#include "commentary/match_moments.h"
#include "sources/match_store.h"
#include "match_replay.h"
#include "sources/command_log_reader.h"

namespace {

// Runs recorded match slices through CEventExtractor and compares the touches and events it finds
// with tables of cycles, sides and players. A Slice loads the frames and the command log,
// SourcesFor decides how much of that the extractor may use, and Extract feeds it the whole store.
// TouchBy and EventAt then pick out single results by key. Extractors built with the text log hold
// a pointer to the slice's commands, so each test keeps its slice alive beside them. The later
// tests feed frames by hand, restart a match, and compare the event counts with those of
// CMomentFinder.
struct Slice {
  test::LoadedMatch store;
  CommandLog commands;
  // True only when both the frames and the command log were read; the tests assert it before they
  // extract anything.
  bool loaded = false;

  explicit Slice(const std::string& name) {
    loaded = test::LoadMatch(store, CORVANE_TEST_DATA "/" + name + ".rcg.gz");
    // The command log reader is given the team names, which come from the frames, so the match has
    // to be loaded first. The braces zero the names in case nothing fills them.
    TeamSnapshot teams{};
    store.Frames().GetTeams(teams);
    // The && skips the command log when the match failed to load, so a later success cannot hide
    // the earlier failure.
    loaded = loaded && ReadCommandLogFile(CORVANE_TEST_DATA "/" + name + ".rcl.gz", teams.leftTeam,
                                          teams.rightTeam, commands) == CommandLogResult::Read;
  }

  // Copies the frames out in index order, for tests that call AddFrame themselves instead of going
  // through Extract.
  std::vector<MatchFrame> Frames() {
    std::vector<MatchFrame> frames(static_cast<std::size_t>(store.Frames().GetFrameCount()));
    for (std::size_t i = 0; i < frames.size(); ++i) store.Frames().CopyFrame(static_cast<int>(i), frames[i]);
    return frames;
  }
};

enum class Source { TextLog, StateBits, MotionOnly };

// The result borrows the commands by pointer; only TextLog passes them on.
EventSources SourcesFor(Source source, const CommandLog& commands) {
  switch (source) {
    case Source::TextLog: return {true, &commands};
    case Source::StateBits: return {true, nullptr};
    case Source::MotionOnly: return {false, nullptr};
  }
  // Each enumerator returns above, so this is reached only by a value outside the enumeration.
  return {};
}

CEventExtractor Extract(Slice& slice, Source source) {
  CEventExtractor extractor(EventPhysics{}, SourcesFor(source, slice.commands));
  ExtractStoredEvents(slice.store.Frames(), extractor);
  return extractor;
}

// Returns the first touch with this cycle, side and number, or nullopt. The touch is copied out,
// so callers may pass a temporary extractor and still use the result afterwards.
std::optional<BallTouch> TouchBy(const CEventExtractor& e, int cycle, int side, int unum) {
  for (const BallTouch& t : e.Touches()) {
    if (t.cycle == cycle && t.side == side && t.unum == unum) return t;
  }
  return std::nullopt;
}

// The key is only type and cycle, so the earlier of two such events wins; side and player are left
// for the caller to check.
std::optional<MatchEvent> EventAt(const std::vector<MatchEvent>& events, MatchEventType type, int cycle) {
  for (const MatchEvent& e : events) {
    if (e.type == type && e.cycle == cycle) return e;
  }
  return std::nullopt;
}

// Sides are told apart by sign, and the moments test below relies on it when it picks a team with
// side < 0.
constexpr int kLeft = -1;
constexpr int kRight = +1;

struct TouchCase {
  const char* name;
  const char* slice;
  int cycle;
  int side;
  int unum;
  std::optional<TouchKind> expected;  // nullopt: the command did not touch the ball
};

// Cycles are those of the players' commands in the server's text log.
const TouchCase kTouches[] = {
    {"kick-off", "v6-kickoff-goal", 24, kLeft, 11, TouchKind::Kick},
    {"single touch, first of a dribble", "v6-kickoff-goal", 40, kLeft, 9, TouchKind::Kick},
    {"single touch, a pass", "v6-kickoff-goal", 28, kLeft, 6, TouchKind::Kick},
    {"two players near the ball: the kicker fouled", "v6-kickoff-goal", 75, kLeft, 9, std::nullopt},
    {"two players near the ball: the tackle", "v6-kickoff-goal", 75, kRight, 8, TouchKind::Tackle},
    {"kick in a cycle the referee stopped play", "v6-kickoff-goal", 162, kLeft, 8, std::nullopt},
    {"kick-in", "v6-kickoff-goal", 133, kLeft, 4, TouchKind::Kick},
    {"the shot that scores", "v6-kickoff-goal", 230, kLeft, 11, TouchKind::Kick},
    {"tackle beside a kick", "v6-shot-catch", 933, kRight, 9, TouchKind::Tackle},
    {"kick received before a tackle in its cycle: carried out", "v6-shot-catch", 933, kLeft, 5, TouchKind::Kick},
    {"goalkeeper catch", "v6-shot-catch", 955, kLeft, 1, TouchKind::Catch},
    {"goalkeeper's kick out of his hands", "v6-shot-catch", 968, kLeft, 1, TouchKind::Kick},
};

TEST(EventExtractor, TouchesAgreeWithThePlayersCommands) {
  // Every case must hold with and without the command log. MotionOnly is left out here and has a
  // smaller test of its own.
  for (Source source : {Source::TextLog, Source::StateBits}) {
    for (const TouchCase& c : kTouches) {
      SCOPED_TRACE(std::string(c.name) + (source == Source::TextLog ? " (text log)" : " (state bits)"));
      Slice slice(c.slice);
      ASSERT_TRUE(slice.loaded);
      const std::optional<BallTouch> touch = TouchBy(Extract(slice, source), c.cycle, c.side, c.unum);
      // Comparing presence first makes both dereferences below valid: once touch holds a value,
      // the expected kind does too.
      ASSERT_EQ(touch.has_value(), c.expected.has_value());
      if (touch) {
        EXPECT_EQ(touch->kind, *c.expected);
      }
    }
  }
}

// Checks one direction only: a touch needs a command from the same player in the same cycle, while
// a command without a touch is allowed, like that of left 9 at cycle 75. The kind of command is
// not compared.
TEST(EventExtractor, EveryTouchIsAnEffectiveCommandWithTheTextLog) {
  for (const char* name : {"v6-kickoff-goal", "v6-shot-catch", "v6-blocked-shot"}) {
    SCOPED_TRACE(name);
    Slice slice(name);
    ASSERT_TRUE(slice.loaded);
    const CEventExtractor e = Extract(slice, Source::TextLog);
    for (const BallTouch& t : e.Touches()) {
      bool sent = false;
      for (const PlayerCommand& c : slice.commands.commands) {
        sent = sent || (c.cycle == t.cycle && c.side == t.side && c.unum == t.unum);
      }
      // int{} makes the stream print a number even if unum is a character-sized integer.
      EXPECT_TRUE(sent) << "cycle " << t.cycle << " player " << int{t.unum};
    }
  }
}

TEST(EventExtractor, ThePlayersMotionAloneFindsTheKicks) {
  Slice slice("v6-kickoff-goal");
  ASSERT_TRUE(slice.loaded);
  const CEventExtractor e = Extract(slice, Source::MotionOnly);
  for (int cycle : {24, 28, 40, 230}) {
    SCOPED_TRACE(cycle);
    // Cycle 24 selects player 11, 28 player 6, 40 player 9 and the remaining 230 player 11, as in
    // kTouches. Only the presence of a touch is tested, not its kind.
    EXPECT_TRUE(TouchBy(e, cycle, kLeft, cycle == 24 ? 11 : cycle == 28 ? 6 : cycle == 40 ? 9 : 11));
  }
}

struct EventCase {
  const char* name;
  const char* slice;
  MatchEventType type;
  int cycle;
  int side;
  int player;
  // For a pass that fails, this is the opponent who ended it: the pass by right 9 at 934 has 1,
  // the left goalkeeper who catches at 955.
  int to;          // passes
  bool completed;  // passes
  bool goal;       // shots
  // Equals cycle for tackles and catches. A pass can end before the receiver's next kick: the one
  // from 24 ends at 26, though player 6 kicks at 28.
  int endCycle;
};

// Rows can follow on from each other: left 9 dribbles from 40 to 72, passes at 72, and the tackle
// by right 8 at 75 ends that pass.
const EventCase kEvents[] = {
    {"completed pass from the kick-off", "v6-kickoff-goal", MatchEventType::Pass, 24, kLeft, 11, 6, true, false, 26},
    {"pass ended by an opponent's tackle, the kick-in after it", "v6-kickoff-goal", MatchEventType::Pass, 72, kLeft, 9,
     8, false, false, 75},
    {"completed pass over a foul", "v6-kickoff-goal", MatchEventType::Pass, 161, kLeft, 8, 11, true, false, 166},
    {"pass intercepted by the goalkeeper", "v6-shot-catch", MatchEventType::Pass, 934, kRight, 9, 1, false, false,
     955},
    {"dribble", "v6-kickoff-goal", MatchEventType::Dribble, 40, kLeft, 9, 0, false, false, 72},
    {"shot that scores", "v6-kickoff-goal", MatchEventType::Shot, 230, kLeft, 11, 0, false, true, 233},
    {"shot that is blocked", "v6-blocked-shot", MatchEventType::Shot, 3746, kRight, 11, 0, false, false, 3748},
    {"tackle", "v6-kickoff-goal", MatchEventType::Tackle, 75, kRight, 8, 0, false, false, 75},
    {"goalkeeper catch", "v6-shot-catch", MatchEventType::Catch, 955, kLeft, 1, 0, false, false, 955},
};

TEST(EventExtractor, EventsWithAndWithoutTheTextLog) {
  for (Source source : {Source::TextLog, Source::StateBits}) {
    for (const EventCase& c : kEvents) {
      SCOPED_TRACE(std::string(c.name) + (source == Source::TextLog ? " (text log)" : " (state bits)"));
      Slice slice(c.slice);
      ASSERT_TRUE(slice.loaded);
      const CEventExtractor e = Extract(slice, source);
      const std::optional<MatchEvent> found = EventAt(e.Events(), c.type, c.cycle);
      ASSERT_TRUE(found);
      EXPECT_EQ(found->side, c.side);
      EXPECT_EQ(found->player, c.player);
      EXPECT_EQ(found->endCycle, c.endCycle);
      // Other rows fill these columns with 0 and false only to complete the initializer, so they
      // are compared for passes alone.
      if (c.type == MatchEventType::Pass) {
        EXPECT_EQ(found->to, c.to);
        EXPECT_EQ(found->completed, c.completed);
      }
      if (c.type == MatchEventType::Shot) {
        EXPECT_EQ(found->goal, c.goal);
      }
    }
  }
}

TEST(EventExtractor, AShotsLineAndEnd) {
  Slice slice("v6-kickoff-goal");
  ASSERT_TRUE(slice.loaded);
  const std::optional<MatchEvent> goal = EventAt(Extract(slice, Source::TextLog).Events(), MatchEventType::Shot, 230);
  ASSERT_TRUE(goal);
  EXPECT_TRUE(goal->onTarget);
  EXPECT_GT(goal->endX, 52.5);  // behind the line
  EXPECT_LT(std::abs(goal->endY), 7.01);
  EXPECT_NEAR(goal->x, 47.76, 0.01);
  EXPECT_NEAR(goal->y, -10.15, 0.01);
}

TEST(EventExtractor, FramesArrivingOneByOneGiveTheEventsAsTheyHappen) {
  Slice slice("v6-kickoff-goal");
  ASSERT_TRUE(slice.loaded);
  // Copied into a vector of its own, because the extractor returned by Extract is gone after this
  // statement.
  const std::vector<MatchEvent> loaded = Extract(slice, Source::StateBits).Events();

  CEventExtractor live;
  bool goalSeenAtItsFrame = false;
  for (const MatchFrame& frame : slice.Frames()) {
    live.AddFrame(frame);
    // Looks before Finish is called, so AddFrame alone must have marked the goal. Until that
    // succeeds, a further frame with the same cycle and mode is tried as well.
    if (frame.cycle == 233 && frame.matchMode == ModeGoalLeft && !goalSeenAtItsFrame) {
      const std::optional<MatchEvent> shot = EventAt(live.Events(), MatchEventType::Shot, 230);
      goalSeenAtItsFrame = shot && shot->goal;
    }
  }
  live.Finish();
  EXPECT_TRUE(goalSeenAtItsFrame);
  // Equal sizes must be asserted first, since the loop indexes both lists by the same i.
  ASSERT_EQ(live.Events().size(), loaded.size());
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    EXPECT_EQ(live.Events()[i].cycle, loaded[i].cycle) << i;
    EXPECT_EQ(live.Events()[i].type, loaded[i].type) << i;
  }
}

TEST(EventExtractor, AMatchStartingAgainStartsItsEventsAgain) {
  Slice slice("v6-blocked-shot");
  ASSERT_TRUE(slice.loaded);
  const std::vector<MatchFrame> frames = slice.Frames();
  CEventExtractor e(EventPhysics{}, SourcesFor(Source::TextLog, slice.commands));
  for (const MatchFrame& f : frames) e.AddFrame(f);
  // Taken before any Finish. A leftover event added by the restart or by the final Finish would
  // push the total past twice this count.
  const std::size_t once = e.Events().size();
  for (const MatchFrame& f : frames) e.AddFrame(f);  // the cycles go back: a new match
  e.Finish();
  // Without this, a slice yielding no events would pass as 0 == 2 * 0.
  ASSERT_GT(once, 0u);
  ASSERT_EQ(e.Events().size(), 2 * once);
  // Event i of the first run is paired with event once + i, its counterpart in the second.
  for (std::size_t i = 0; i < once; ++i) EXPECT_EQ(e.Events()[i].cycle, e.Events()[once + i].cycle);
  e.Reset();
  EXPECT_TRUE(e.Events().empty());
  EXPECT_TRUE(e.Touches().empty());
}

}  // namespace

namespace {

// The moments of a match count the events and mark shots and catches at their cycle.
TEST(EventExtractor, MomentsCountTheEvents) {
  for (const char* name : {"v6-kickoff-goal", "v6-shot-catch"}) {
    SCOPED_TRACE(name);
    Slice slice(name);
    ASSERT_TRUE(slice.loaded);
    const std::vector<MatchEvent> events = Extract(slice, Source::StateBits).Events();
    MatchStatistics expected;
    for (const MatchEvent& e : events) {
      TeamStatistics& t = e.side < 0 ? expected.left : expected.right;
      // Comparisons add as 0 or 1, so each event raises the counter of its own type; a completed
      // pass raises two.
      t.passes += e.type == MatchEventType::Pass;
      t.passesCompleted += e.type == MatchEventType::Pass && e.completed;
      t.shots += e.type == MatchEventType::Shot;
      t.dribbles += e.type == MatchEventType::Dribble;
      t.catches += e.type == MatchEventType::Catch;
      t.tackles += e.type == MatchEventType::Tackle;
    }
    CMomentFinder finder(&slice.store.Frames(), ServerParamsChoice{});
    // The body is empty because FeedNext does the work and returns false when no frame is left to
    // feed.
    while (finder.FeedNext()) {
    }
    finder.Finish();
    // Frame indices start at 0, so the last one fed is FramesFed() - 1.
    const MatchStatistics counted = finder.StatisticsAt(finder.FramesFed() - 1);
    // Only counters derived from events are compared; expected never has its goals or possession
    // filled in.
    for (int side : {-1, +1}) {
      const TeamStatistics& a = counted.Side(side);
      const TeamStatistics& b = expected.Side(side);
      EXPECT_EQ(a.passes, b.passes);
      EXPECT_EQ(a.passesCompleted, b.passesCompleted);
      EXPECT_EQ(a.shots, b.shots);
      EXPECT_EQ(a.dribbles, b.dribbles);
      EXPECT_EQ(a.catches, b.catches);
      EXPECT_EQ(a.tackles, b.tackles);
    }
    // Marks must be in frame order, though several may share a frame. Starting at 1 keeps i - 1
    // valid and skips lists with fewer than two marks.
    for (std::size_t i = 1; i < finder.Marks().size(); ++i) EXPECT_LE(finder.Marks()[i - 1].frame, finder.Marks()[i].frame);
    for (const MomentMark& mark : finder.Marks()) {
      if (mark.kind != MomentKind::Shot && mark.kind != MomentKind::Catch) continue;
      // mark.frame indexes Cycles(), so this ties the marked frame to the cycle the event happened
      // in.
      EXPECT_EQ(finder.Cycles()[static_cast<std::size_t>(mark.frame)], mark.cycle) << mark.text;
      // Each such mark needs an event of its type at that cycle; an event left without a mark
      // would not be noticed here.
      EXPECT_TRUE(EventAt(events, mark.kind == MomentKind::Shot ? MatchEventType::Shot : MatchEventType::Catch,
                          mark.cycle))
          << mark.text;
    }
  }
}

}  // namespace
