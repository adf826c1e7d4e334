// Each player's numbers: over a team's players they add up to the team's at every frame of
// real matches, and his motion (distance, fastest step, stamina, cards) comes from his
// positions and state word.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commentary/match_moments.h"
#include "commentary/player_statistics.h"
#include "match/player_state.h"
#include "match_replay.h"
#include "sources/command_log_reader.h"

namespace {

// Adds up one side's players in the team's own type, so that the two compare with a single ==.
// Fields not added here keep their initial value, and the caller has to level them out in what it
// expects.
TeamStatistics Summed(const PlayerTable& table, int side) {
  TeamStatistics t;
  for (const PlayerStatistics& p : table.players) {
    if (p.side != side) continue;
    t.passes += p.passes;
    t.passesCompleted += p.passesCompleted;
    t.shots += p.shots;
    t.dribbles += p.dribbles;
    t.catches += p.catches;
    t.tackles += p.tackles;
    t.goals += p.goals;
  }
  return t;
}

// Runs each match with and without its text log, because the events can be drawn from either set
// of sources and the sums must hold for both.
TEST(PlayerStatistics, PlayersAddUpToTheirTeamAtEveryFrame) {
  for (const char* name : {"v6-kickoff-goal", "v6-shot-catch", "v6-fouls-duels"}) {
    for (const bool withTextLog : {true, false}) {
      SCOPED_TRACE(std::string(name) + (withTextLog ? " with the text log" : " without it"));
      test::LoadedMatch store;
      ASSERT_TRUE(test::LoadMatch(store, std::string(CORVANE_TEST_DATA "/") + name + ".rcg.gz"));
      TeamSnapshot teams{};
      store.Frames().GetTeams(teams);
      CommandLog commands;
      ASSERT_EQ(ReadCommandLogFile(std::string(CORVANE_TEST_DATA "/") + name + ".rcl.gz", teams.leftTeam,
                                   teams.rightTeam, commands),
                CommandLogResult::Read);
      // A null log leaves the finder with the frames alone. It keeps a pointer otherwise, so the
      // log is declared before it and outlives it.
      CMomentFinder finder(&store.Frames(), ServerParamsChoice{}, MomentCounting{true, withTextLog ? &commands : nullptr});
      while (finder.FeedNext()) {
      }
      finder.Finish();
      const MatchStatistics first = finder.StatisticsAt(0);
      for (int index = 0; index < finder.FramesFed(); ++index) {
        const MatchStatistics teamsAt = finder.StatisticsAt(index);
        const PlayerTable players = finder.PlayersAt(index);
        for (int side : {-1, +1}) {
          TeamStatistics expected = teamsAt.Side(side);
          // Possession is compared for teams alone; the players' sum leaves it untouched, so it is
          // cleared here.
          expected.possessionFrames = 0;
          // The score before the stretch began belongs to no player in it.
          expected.goals -= first.Side(side).goals;
          // ASSERT stops at the first frame that differs; a wrong count would otherwise be
          // reported again for every later frame.
          ASSERT_EQ(Summed(players, side), expected) << "frame " << index << " side " << side;
        }
      }
      int touches = 0;
      int took = 0;
      for (const PlayerStatistics& p : finder.PlayersAt(finder.FramesFed() - 1).players) {
        touches += p.touches;
        took += p.tookPart;
      }
      EXPECT_GT(touches, 0);
      // tookPart adds as 0 or 1, so 22 means eleven players on each side.
      EXPECT_EQ(took, 22);
    }
  }
}

// A play-on frame with one player, object 1, which the table gives as the left's number 1. The
// other objects keep a zero state word and so count as not in the match.
MatchFrame Frame(int cycle, double x, std::int32_t state, std::int16_t stamina) {
  MatchFrame f{};
  f.cycle = cycle;
  f.matchMode = ModePlayOn;
  f.objects[1].x = x;
  f.objects[1].modeFlags = state;
  f.objects[1].stamina = stamina;
  return f;
}

TEST(PlayerStatistics, MotionComesFromPositionsAndTheStateWord) {
  CPlayerMotion motion;
  // Runs 0.5 m a step for four steps, then 1 m, then is placed 20 m away; a yellow card shows
  // in the last frames. The left's 2 is never in the match.
  const struct {
    int cycle;
    double x;
    std::int32_t state;
    std::int16_t stamina;
  } frames[] = {{1, 0.0, kStateStand, 8000},       {2, 0.5, kStateStand, 7000},   {3, 1.0, kStateStand, 6000},
                {4, 1.5, kStateStand, 5000},       {5, 2.0, kStateStand, 4000},   {6, 3.0, kStateStand, 3000},
                {7, 23.0, kStateStand | kStateYellowCard, 2000}, {8, 23.0, kStateStand | kStateYellowCard, 1000}};
  // All frames go in first; the cases then ask for the state at an index, in the past as well as
  // at the end.
  for (const auto& f : frames) motion.AddFrame(Frame(f.cycle, f.x, f.state, f.stamina));

  // Speeds are in metres a second with ten cycles to the second: a step of 0.5 m gives 5, a step
  // of 1 m gives 10. Four steps of 0.5 m make 2.0 m, and the fast one makes 3.0. The mean stamina
  // covers the frames up to the index: (8000 + 7000 + 6000 + 5000 + 4000) / 5 = 6000 at index 4,
  // and 36000 / 8 = 4500 at the end. The jump of 20 m adds to neither distance nor speed, though
  // its frame still counts for stamina and cards.
  struct Case {
    const char* name;
    int index;
    double distance;
    double topSpeed;
    double meanStamina;
    int yellowCards;
  } const cases[] = {
      {"first frame", 0, 0.0, 0.0, 8000.0, 0},
      {"after four steps", 4, 2.0, 5.0, 6000.0, 0},
      {"after the fast step", 5, 3.0, 10.0, 5500.0, 0},
      {"the placement is no running; the card shows", 6, 3.0, 10.0, 5000.0, 1},
      {"beyond the frames added: the last", 99, 3.0, 10.0, 4500.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table for each case, so that no case sees numbers left by the one before.
    PlayerTable table;
    motion.At(c.index, table);
    const PlayerStatistics& p = table.Of(-1, 1);
    EXPECT_TRUE(p.tookPart);
    EXPECT_NEAR(p.distance, c.distance, 1e-4);
    EXPECT_NEAR(p.topSpeed, c.topSpeed, 1e-4);
    EXPECT_NEAR(p.meanStamina, c.meanStamina, 1e-9);
    EXPECT_EQ(p.yellowCards, c.yellowCards);
    EXPECT_FALSE(table.Of(-1, 2).tookPart);
  }
}

// One event can touch two players: a completed pass counts for the passer and for the receiver.
// The events are made by hand, so each expected number can be followed from the lines here.
TEST(PlayerStatistics, EventsCountForThePlayersTheyName) {
  PlayerTable table;
  MatchEvent pass{};
  pass.type = MatchEventType::Pass;
  pass.side = +1;
  pass.player = 4;
  pass.to = 9;
  pass.completed = true;
  table.Count(pass);
  // The same event is used again as a lost pass: it raises the passer's passes to 2 but not his
  // completed ones.
  pass.completed = false;
  pass.to = 3;  // of the other side
  table.Count(pass);
  MatchEvent tackle{};
  tackle.type = MatchEventType::Tackle;
  tackle.side = -1;
  tackle.player = 3;
  tackle.foul = true;
  table.Count(tackle);
  MatchEvent shot{};
  shot.type = MatchEventType::Shot;
  shot.side = +1;
  shot.player = 9;
  shot.onTarget = shot.goal = true;
  table.Count(shot);
  MatchEvent outOfRange = shot;
  // Numbers run from 1 to 11. This copy of the goal must count for nobody, so 9 still has one goal
  // below.
  outOfRange.player = 12;
  table.Count(outOfRange);

  const PlayerStatistics& passer = table.Of(+1, 4);
  EXPECT_EQ(passer.passes, 2);
  EXPECT_EQ(passer.passesCompleted, 1);
  EXPECT_EQ(passer.passesLost, 1);
  EXPECT_EQ(table.Of(+1, 9).passesReceived, 1);
  EXPECT_EQ(table.Of(+1, 9).goals, 1);
  EXPECT_EQ(table.Of(+1, 9).shotsOnTarget, 1);
  // Getting hold of an opponent's pass is not receiving one.
  EXPECT_EQ(table.Of(-1, 3).passesReceived, 0);
  EXPECT_EQ(table.Of(-1, 3).tackles, 1);
  EXPECT_EQ(table.Of(-1, 3).fouls, 1);
}

}  // namespace
