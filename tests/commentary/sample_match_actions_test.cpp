/*
 * Replays a whole sample match through the action analyzer twice and compares the runs. Each
 * replay loads the recording again and boils its reports down to a tally: counts by action, a
 * digest over the reports, and flags that drop to false at the first report breaking a rule. The
 * test sets lower bounds on the first tally, then demands the same numbers of the second.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "commentary/action_text.h"
#include "match_replay.h"

namespace {

struct Tally {
  std::array<int, 5> actions{};
  int possessionChanges = 0;
  std::uint64_t digest = 1469598103934665603ull;  // FNV-1a over every report's bytes
  bool receiversAreTeammates = true;
  bool shotsReachTheGoal = true;
  bool textsMatchKinds = true;
};

Tally ReplaySample() {
  test::LoadedMatch store;
  Tally t;
  // A failed load returns the empty tally, whose zero counts then fail the lower bounds in the
  // test.
  if (!test::LoadMatch(store, CORVANE_SAMPLE_DATA "/sample-match.rcg.gz")) return t;
  const ServerParamsChoice conf = ServerParamsFromOption(CORVANE_SAMPLE_DATA "/server.conf");
  test::ReplayActions(store.Frames(), conf, [&](const ActionReport& r) {
    if (r.action >= 0 && r.action <= 4) ++t.actions[static_cast<std::size_t>(r.action)];
    if (r.eventKind == EventPossession) ++t.possessionChanges;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
    for (std::size_t i = 0; i < sizeof r; ++i) t.digest = (t.digest ^ bytes[i]) * 1099511628211ull;
    if (r.action == ActionPass && SideOfIndex(r.param1) != r.param2) t.receiversAreTeammates = false;
    if (r.action == ActionShoot && (r.param1 < 0 || r.param1 > 33)) t.shotsReachTheGoal = false;
    if (FormatActionText(r, r.cycle).empty() != (r.action == ActionNone)) t.textsMatchKinds = false;
  });
  return t;
}

}  // namespace

TEST(SampleMatchActions, EveryKindIsRecognisedAndRunsAgree) {
  const Tally first = ReplaySample();
  EXPECT_GT(first.actions[ActionPass], 50);
  EXPECT_GT(first.actions[ActionShoot], 0);
  EXPECT_GT(first.actions[ActionDribble], 0);
  EXPECT_GT(first.actions[ActionCatch], 0);
  EXPECT_GT(first.possessionChanges, 100);
  EXPECT_TRUE(first.receiversAreTeammates);
  EXPECT_TRUE(first.shotsReachTheGoal);
  EXPECT_TRUE(first.textsMatchKinds);

  // The digest depends on the reports' order as well as their content, so equal counts in another
  // order would still differ.
  const Tally second = ReplaySample();
  EXPECT_EQ(first.actions, second.actions);
  EXPECT_EQ(first.possessionChanges, second.possessionChanges);
  EXPECT_EQ(first.digest, second.digest);
}
