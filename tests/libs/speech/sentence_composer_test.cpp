/*
 * Checks which sentences CSentenceComposer makes of match reports, with what priority, and when it
 * stays silent. Action and Event build the reports, and the tests pass them to Compose and look
 * for words in the result, because the wording varies. The composer remembers earlier reports.
 * Tests with independent rows therefore make a new one for each row, while those on repetition,
 * possession and restarts share one and depend on the order of their calls. Side -1 is Red and
 * side 1 is Yellow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "corvane/match_numbers.h"
#include "sentence_composer.h"

namespace {

// A play-on report of a player's action without an event. The meaning of p1 and p2 depends on the
// action: for a pass they are the receiver's index and side, for a shot they decide the distance
// and the strength that are said.
ActionReport Action(int cycle, int action, int unum, int side, int p1 = 0, int p2 = 0,
                    float dx = 0, float dy = 0) {
  ActionReport r{};
  r.cycle = cycle;
  r.matchMode = ModePlayOn;
  r.action = action;
  r.unum = unum;
  r.side = side;
  r.param1 = p1;
  r.param2 = p2;
  r.dx = dx;
  r.dy = dy;
  return r;
}

// A report of an event without an action. The mode matters as well as the event, since the
// composer also draws announcements from a change of mode.
ActionReport Event(int cycle, int kind, int side, int player = 0, int mode = ModePlayOn) {
  ActionReport r{};
  r.cycle = cycle;
  r.matchMode = mode;
  r.eventKind = kind;
  r.eventSide = side;
  r.eventPlayer = player;
  return r;
}

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

TEST(SentenceComposer, WhatEachReportSays) {
  // The left score stays 0, so the sentence must say "red nil, yellow one".
  ActionReport goal = Event(500, EventGoal, 1, 0, ModeGoalRight);
  goal.scoreRight = 1;
  ActionReport halfTime = Event(3001, EventHalfTime, 0);
  halfTime.scoreRight = 2;
  struct Case {
    const char* what;
    ActionReport report;
    Priority priority;
    std::vector<std::string> words;
  };
  // Receivers of the right team come as indexes after the left team's eleven, so 16 is said as
  // "five". Shot distances are not param1 read out: 16 is said as seventeen metres and 30 as 32.
  const Case cases[] = {
      {"left pass", Action(100, ActionPass, 3, -1, 5, -1), Priority::Pass, {"red three", "five"}},
      {"right pass: receiver by index", Action(100, ActionPass, 2, 1, 16, 1), Priority::Pass, {"yellow two", "five"}},
      {"shot", Action(100, ActionShoot, 9, -1, 16, 83), Priority::Shot, {"red nine", "seventeen metres", "powerful"}},
      {"soft shot", Action(100, ActionShoot, 9, 1, 30, 20), Priority::Shot, {"yellow nine", "32 metres", "gentle"}},
      {"dribble", Action(100, ActionDribble, 7, -1, 0, 0, 12.0f, 0.0f), Priority::Play, {"red seven"}},
      {"catch", Action(100, ActionCatch, 1, 1), Priority::Play, {"yellow"}},
      {"goal with the score", goal, Priority::Goal, {"goal", "yellow", "red nil, yellow one"}},
      {"corner", Event(100, EventCornerKick, -1), Priority::Announcement, {"corner", "red"}},
      {"free kick", Event(100, EventFreeKick, 1), Priority::Announcement, {"free kick", "yellow"}},
      {"kick-in", Event(100, EventKickIn, 1), Priority::Announcement, {"kick-in", "yellow"}},
      {"goal kick", Event(100, EventGoalKick, -1), Priority::Announcement, {"goal kick", "red"}},
      {"offside", Event(100, EventOffside, 1), Priority::Announcement, {"offside", "yellow"}},
      {"kick-off", Event(2, EventStart, 0), Priority::Announcement, {"under way"}},
      {"half time", halfTime, Priority::Announcement, {"half time", "red nil, yellow two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new composer for each row, so that no row is silenced or changed by the one before.
    CSentenceComposer composer;
    const std::vector<Utterance> said = composer.Compose(c.report);
    // Stops here on a wrong count, because the checks below index the first sentence.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].priority, c.priority);
    EXPECT_EQ(said[0].cycle, c.report.cycle);
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(said[0].text[0]))) << said[0].text;
    // Compared in lower case, since a word may open the sentence with a capital.
    for (const std::string& w : c.words)
      EXPECT_NE(Lower(said[0].text).find(w), std::string::npos) << said[0].text << " / " << w;
  }
}

// The movement of 12 along and 1 across is about 12.04 long, which is said as "twelve metres".
TEST(SentenceComposer, DribbleDistanceAndDirection) {
  CSentenceComposer composer;
  std::set<std::string> forward, other;
  // Sixty cycles bring out the different wordings. The second team's reports are moved by 1000, so
  // cycle 100 goes with 1100 and no two reports share a cycle, which keeps them from being taken
  // for repeats.
  for (int cycle = 100; cycle < 160; ++cycle) {
    forward.insert(composer.Compose(Action(cycle, ActionDribble, 4, -1, 0, 0, 12.0f, 1.0f))[0].text);
    other.insert(composer.Compose(Action(cycle + 1000, ActionDribble, 4, 1, 0, 0, 12.0f, 1.0f))[0].text);
  }
  // Each wording must show the direction in one of three ways.
  for (const std::string& s : forward)
    EXPECT_TRUE(s.find("forward") != std::string::npos || s.find("up the pitch") != std::string::npos ||
                s.find("runs at") != std::string::npos) << s;
  // Yellow attacks toward negative x: +x is backward for him.
  for (const std::string& s : other) EXPECT_EQ(s.find("forward"), std::string::npos) << s;
  // Naming the distance is left to some of the wordings, so one sentence that has it is enough.
  EXPECT_TRUE(std::any_of(forward.begin(), forward.end(),
                          [](const std::string& s) { return s.find("twelve metres") != std::string::npos; }));
}

// Covers both kinds of report, a player's action and an event, as each must be said once however
// often it arrives.
TEST(SentenceComposer, RepeatedReportsAreSaidOnce) {
  CSentenceComposer composer;
  const ActionReport pass = Action(100, ActionPass, 3, -1, 5, -1);
  EXPECT_EQ(composer.Compose(pass).size(), 1u);
  EXPECT_TRUE(composer.Compose(pass).empty());
  EXPECT_TRUE(composer.Compose(pass).empty());
  const ActionReport corner = Event(300, EventCornerKick, 1, 0, ModeCornerKickRight);
  EXPECT_EQ(composer.Compose(corner).size(), 1u);
  EXPECT_TRUE(composer.Compose(corner).empty());
  // A new match forgets what was said.
  composer.Start();
  // The very same pass is said again after Start, which shows that the memory was cleared and not
  // merely moved on.
  EXPECT_EQ(composer.Compose(pass).size(), 1u);
}

TEST(SentenceComposer, ChangesOfPossession) {
  CSentenceComposer composer;
  // The first holder of the match gets a sentence of his own, as there is no team to take the ball
  // from.
  const auto first = composer.Compose(Event(20, EventPossession, -1, 11));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NE(first[0].text.find("first touch"), std::string::npos);
  // Another player of the same team is no change of possession, so nothing is said.
  EXPECT_TRUE(composer.Compose(Event(25, EventPossession, -1, 8)).empty()) << "same team";
  const auto turnover = composer.Compose(Event(40, EventPossession, 1, 6));
  ASSERT_EQ(turnover.size(), 1u);
  EXPECT_NE(turnover[0].text.find("Yellow"), std::string::npos);
  EXPECT_EQ(turnover[0].priority, Priority::Play);

  // A kick that is a pass says the pass, not the change of possession.
  ActionReport passAndChange = Action(60, ActionPass, 3, -1, 5, -1);
  // Yellow held the ball last, so this change to Red would be worth a sentence by itself. The one
  // sentence expected is the pass.
  passAndChange.eventKind = EventPossession;
  passAndChange.eventSide = -1;
  passAndChange.eventPlayer = 3;
  const auto said = composer.Compose(passAndChange);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].priority, Priority::Pass);
}

TEST(SentenceComposer, AnnouncementsHiddenByAChangeOfHolder) {
  CSentenceComposer composer;
  // Says nothing, but leaves the kick-off mode behind as the one to compare the next report with.
  EXPECT_TRUE(composer.Compose(Event(1, EventFirstFrame, 0, 0, ModeKickOffLeft)).empty());
  // The kick-off's "Start" frame also brought the first touch: its event is possession.
  const auto start = composer.Compose(Event(2, EventPossession, -1, 10, ModePlayOn));
  // The mode went from kick-off to play on, so the start is announced first and the sentence about
  // the ball holder follows.
  ASSERT_EQ(start.size(), 2u);
  EXPECT_NE(start[0].text.find("under way"), std::string::npos);
  EXPECT_TRUE(composer.Compose(Event(3, EventStart, 0)).empty()) << "the start is said once";

  // The event is only a change of holder; the corner shows in the mode, which went from play on to
  // a corner for the right side.
  const auto corner = composer.Compose(Event(50, EventPossession, 1, 7, ModeCornerKickRight));
  // A sentence about possession may follow, so only the announcement's place at the front is
  // fixed.
  ASSERT_GE(corner.size(), 1u);
  EXPECT_NE(Lower(corner[0].text).find("corner"), std::string::npos);
  EXPECT_NE(corner[0].text.find("Yellow"), std::string::npos);
}

// A host that carries the frame's own event: the library says that event, not what the
// reports' modes would suggest (they mislead after a jump, or when frames are skipped).
TEST(SentenceComposer, TheFramesCarriedEventIsSaidWhereAChangeOfHolderHidIt) {
  // Sets the version together with the event, because the composer uses the carried event only
  // when the version is there.
  const auto carrying = [](ActionReport r, int kind, int side) {
    r.frameEventVersion = kFrameEventVersion;
    r.frameEventKind = kind;
    r.frameEventSide = side;
    return r;
  };
  const struct {
    const char* name;
    // Composed first, so that the composer has an earlier mode that could mislead it.
    ActionReport before;  // the report said just before
    ActionReport report;
    const char* said;     // words of the announcement, "" for none
  } cases[] = {
      {"corner after a jump from another restart", Event(40, EventNone, 0, 0, ModeKickInLeft),
       carrying(Event(50, EventPossession, 1, 7, ModeCornerKickRight), EventCornerKick, 1),
       "corner"},
      {"no event although the mode changed from play on", Event(40, EventNone, 0, 0, ModePlayOn),
       carrying(Event(50, EventPossession, 1, 7, ModeCornerKickRight), EventNone, 0), ""},
      {"half time after a jump back", Event(3500, EventNone, 0, 0, ModePlayOn),
       carrying(Event(3000, EventPossession, 1, 7, ModePlayOn), EventHalfTime, 0), "half time"},
      {"a kick is no announcement", Event(40, EventNone, 0, 0, ModePlayOn),
       carrying(Event(50, EventPossession, 1, 7, ModeKickInLeft), EventBallKicked, 3), ""},
      {"without the version the modes tell, as before", Event(40, EventNone, 0, 0, ModePlayOn),
       [] {
         // Has a carried kind of "none" but no version. The kind must then be ignored, and the
         // step from play on to the corner mode gives the announcement.
         ActionReport r = Event(50, EventPossession, 1, 7, ModeCornerKickRight);
         r.frameEventKind = EventNone;
         return r;
       }(),
       "corner"},
  };
  for (const auto& c : cases) {
    CSentenceComposer composer;
    composer.Compose(c.before);
    std::string announcement;
    // Picks out the announcement, since a sentence about the change of holder may stand beside it
    // and does not matter here.
    for (const Utterance& u : composer.Compose(c.report)) {
      if (u.priority == Priority::Announcement) announcement = Lower(u.text);
    }
    // Silence needs its own comparison, because searching for an empty string succeeds in any
    // text.
    if (*c.said == '\0') {
      EXPECT_EQ(announcement, "") << c.name;
    } else {
      EXPECT_NE(announcement.find(c.said), std::string::npos) << c.name << ": " << announcement;
    }
  }
}

TEST(SentenceComposer, RestartAfterAGoal) {
  CSentenceComposer composer;
  ActionReport goal = Event(500, EventGoal, 1, 0, ModeGoalRight);
  goal.scoreRight = 1;
  ASSERT_EQ(composer.Compose(goal).size(), 1u);
  // The mode is still the goal's, so the goal is not said a second time.
  EXPECT_TRUE(composer.Compose(Event(500, EventNone, 0, 0, ModeGoalRight)).empty());
  // Carries no event at all; the step from the goal mode to the left side's kick-off is enough for
  // a sentence that names Red.
  const auto restart = composer.Compose(Event(550, EventNone, 0, 0, ModeKickOffLeft));
  ASSERT_EQ(restart.size(), 1u);
  EXPECT_NE(restart[0].text.find("Red"), std::string::npos);
}

// The thirty passes differ only in their cycle, so any difference in the text is the composer's
// own variation.
TEST(SentenceComposer, SentencesVary) {
  CSentenceComposer composer;
  std::set<std::string> passes;
  for (int cycle = 100; cycle < 130; ++cycle)
    passes.insert(composer.Compose(Action(cycle, ActionPass, 3, -1, 5, -1))[0].text);
  EXPECT_GE(passes.size(), 3u);
}

// In turn: player 0, side 7, receiver index 40, player 12 in a team of eleven, an unknown action,
// a corner for neither side, and a ball holder 99. Each must give silence, not a sentence with a
// wrong name or number.
TEST(SentenceComposer, ReportsWithImpossibleFieldsSayNothing) {
  const ActionReport cases[] = {
      Action(100, ActionPass, 0, -1, 5, -1),   Action(100, ActionPass, 3, 7, 5, -1),
      Action(100, ActionPass, 3, -1, 40, -1),  Action(100, ActionShoot, 12, 1, 5, 5),
      Action(100, 77, 3, -1),                  Event(100, EventCornerKick, 0),
      Event(100, EventPossession, -1, 99),
  };
  for (const ActionReport& r : cases) {
    CSentenceComposer composer;
    EXPECT_TRUE(composer.Compose(r).empty()) << r.action << " " << r.eventKind;
  }
}

// Zero is "nil", as in a football score, and 32 stays in digits, which is why the soft shot above
// is said as "32 metres".
TEST(SentenceComposer, NumberWords) {
  EXPECT_EQ(NumberWord(0), "nil");
  EXPECT_EQ(NumberWord(11), "eleven");
  EXPECT_EQ(NumberWord(20), "twenty");
  EXPECT_EQ(NumberWord(32), "32");
  // TeamWord gives a C string, so the text has to be compared and not the pointer.
  EXPECT_STREQ(TeamWord(-1), "Red");
  EXPECT_STREQ(TeamWord(1), "Yellow");
}
