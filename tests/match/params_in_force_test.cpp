#include "match/params_in_force.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/frame_store.h"

namespace {

struct InForce {
  ServerParamsOrigin origin;
  double ballSpeedMax;
  double kickableMargin;
  bool warned;
  bool changed;
};

// Records at frames 0, 2 (zero and negative values) and 3 of a four-frame log, asked frame by
// frame, then out of order: the choice made at start keeps its rank over the log's records,
// a value missing, zero or negative is the default's with a warning, and a record applies
// from its frame on.
TEST(ParamsInForce, EachFrameTakesTheRecordBeforeItRankedWithTheChoiceMadeAtStart) {
  CFrameStore store;
  const std::vector<std::pair<int, ServerParams>> records = {
      {0, {2.5, 0.9, 0.94}}, {2, {0.0, -1.0, 0.94}}, {3, {1.5, 0.4, 0.94}}};
  for (int index = 0; index < 4; ++index) {
    for (const auto& [from, params] : records)
      if (from == index) store.OnServerParams(params);
    MatchFrame frame{};
    frame.cycle = index + 1;
    ASSERT_TRUE(store.OnDecodedFrame(frame, "L", "R", nullptr));
  }
  ASSERT_EQ(store.GetFrameCount(), 4);

  ServerParamsChoice option;
  option.origin = ServerParamsOrigin::Option;
  option.path = "/x/server.conf";
  option.values = {2.0, 0.6, 0.94};
  ServerParamsChoice userFolder = option;
  userFolder.origin = ServerParamsOrigin::UserFolder;
  const auto S = ServerParamsOrigin::Source;
  const std::vector<InForce> fromTheLog = {
      {S, 2.5, 0.9, false, true}, {S, 2.5, 0.9, false, false}, {S, 3.0, 0.7, true, true}, {S, 1.5, 0.4, false, true}};
  const struct {
    const char* name;
    ServerParamsChoice chosen;
    std::vector<int> asked;
    std::vector<InForce> expected;
  } rows[] = {
      {"nothing named", ServerParamsChoice{}, {0, 1, 2, 3}, fromTheLog},
      {"a file found in the user's folder ranks below the log", userFolder, {0, 1, 2, 3}, fromTheLog},
      {"--server-conf ranks above the log", option, {0, 2, 3},
       {{ServerParamsOrigin::Option, 2.0, 0.6, false, false},
        {ServerParamsOrigin::Option, 2.0, 0.6, false, false},
        {ServerParamsOrigin::Option, 2.0, 0.6, false, false}}},
      {"seeking back and past the end", ServerParamsChoice{}, {3, 1, 1, 9},
       {{S, 1.5, 0.4, false, true}, {S, 2.5, 0.9, false, true}, {S, 2.5, 0.9, false, false},
        {S, 1.5, 0.4, false, true}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CParamsInForce params(row.chosen);
    EXPECT_EQ(params.Current(), row.chosen);
    for (std::size_t n = 0; n < row.asked.size(); ++n) {
      SCOPED_TRACE("frame " + std::to_string(row.asked[n]));
      const ServerParamsChoice& got = params.At(store, row.asked[n]);
      const InForce& want = row.expected[n];
      EXPECT_EQ(got.origin, want.origin);
      EXPECT_DOUBLE_EQ(got.values.ballSpeedMax, want.ballSpeedMax);
      EXPECT_DOUBLE_EQ(got.values.kickableMargin, want.kickableMargin);
      EXPECT_EQ(got.warning.empty(), !want.warned) << got.warning;
      EXPECT_EQ(params.Changed(), want.changed);
    }
  }
}

// A new match received live starts its frames again: the values in force at the end of
// the last one stay in force from its first frame.
TEST(ParamsInForce, ANewMatchKeepsTheValuesInForceAtTheEndOfTheLast) {
  CFrameStore store;
  store.OnServerParams({2.5, 0.9, 0.94});
  for (int cycle = 1; cycle <= 4; ++cycle) {
    if (cycle == 3) store.OnServerParams({1.5, 0.4, 0.94});
    MatchFrame frame{};
    frame.cycle = cycle;
    ASSERT_TRUE(store.OnDecodedFrame(frame, "L", "R", nullptr));
  }
  store.ReleaseFrames();
  MatchFrame frame{};
  frame.cycle = 1;
  ASSERT_TRUE(store.OnDecodedFrame(frame, "L", "R", nullptr));
  EXPECT_EQ(store.GetSourceParamsAt(0), (ServerParams{1.5, 0.4, 0.94}));
  EXPECT_EQ(store.GetSourceParams(), (ServerParams{1.5, 0.4, 0.94}));
}

}  // namespace
