// Shows whose cycle is damaged cost only themselves: the frames around them are kept, and
// jumps the match really makes are not taken for damage.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "match/frame_store.h"
#include "record_builder.h"

namespace {

using Cycles = std::vector<std::int32_t>;

Cycles Run(std::int32_t first, std::int32_t last) {
  Cycles cycles;
  for (std::int32_t c = first; c <= last; ++c) cycles.push_back(c);
  return cycles;
}

Cycles Join(std::initializer_list<Cycles> parts) {
  Cycles all;
  for (const Cycles& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct DamageCase {
  const char* name;
  Cycles sent;
  Cycles kept;
};

constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

const DamageCase kCases[] = {
    {"one show far ahead", Join({Run(1, 10), {7000}, Run(11, 20)}), Run(1, 20)},
    {"one show far behind", Join({Run(1000, 1010), {0}, Run(1011, 1020)}), Run(1000, 1020)},
    {"the largest cycle", Join({Run(1, 10), {kLargest}, Run(11, 20)}), Run(1, 20)},
    {"a run of damaged shows", Join({Run(1, 10), {7000, 8123, 3000, 0}, Run(11, 20)}), Run(1, 20)},
    {"a run far ahead in order", Join({Run(1, 10), {7000, 7500}, Run(11, 20)}), Run(1, 20)},
    {"three far ahead in order", Join({Run(1, 10), {7000, 8234, 9468}, Run(11, 20)}), Run(1, 20)},
    {"four far ahead in order", Join({Run(1, 10), {7000, 8234, 9468, 9999}, Run(11, 20)}), Run(1, 20)},
    {"a damaged show after a jump", Join({Run(1, 10), Run(500, 503), {9000}, Run(504, 515)}),
     Join({Run(1, 10), Run(500, 515)})},
    {"one at the start", Join({{7000}, Run(1, 10)}), Run(1, 10)},
    {"a run at the start", Join({{7000, 8123}, Run(1, 10)}), Run(1, 10)},
    // With no show after it, a show far ahead at the very end is kept: a jump there cannot
    // be told from damage, and a recording that ends on it reads back whole.
    {"one far ahead at the end", Join({Run(1, 10), {7000}}), Join({Run(1, 10), {7000}})},
    {"a run at the end", Join({Run(1, 10), {7000, 3000}}), Join({Run(1, 10), {7000}})},
    {"one far ahead before the end", Join({Run(1, 10), {7000}, Run(11, 12)}), Run(1, 12)},
    {"behind at the end", Join({Run(100, 110), {3}}), Run(100, 110)},
    {"six cycles back", Join({Run(1, 10), {4}, Run(11, 12)}), Join({Run(1, 10), Run(11, 12)})},
    {"five cycles back", Join({Run(1, 10), {5}, Run(11, 12)}), Join({Run(1, 10), {5}, Run(11, 12)})},
    {"the match jumps ahead", Join({Run(1, 10), Run(500, 510)}), Join({Run(1, 10), Run(500, 510)})},
    {"a jump just before the end", Join({Run(1, 10), {500, 501}}), Join({Run(1, 10), {500, 501}})},
    {"a thinned log", {0, 300, 600, 650, 1000, 1299, 3000}, {0, 300, 600, 650, 1000, 1299, 3000}},
    {"play stopped", Cycles(50, 321), Cycles(50, 321)},
    {"one show alone", {4242}, {4242}},
};

void SendShow(CFrameStore& store, std::int32_t cycle) {
  MatchFrame frame{};
  frame.cycle = cycle;
  frame.matchMode = 3;
  store.OnDecodedFrame(frame, "Alpha", "Beta", nullptr);
}

Cycles KeptCycles(CFrameStore& store) {
  Cycles kept;
  MatchFrame frame{};
  for (int i = 0; store.CopyFrame(i, frame); ++i) kept.push_back(frame.cycle);
  return kept;
}

class DamagedCycleTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedCycleTest, CostsOnlyTheDamagedShows) {
  const DamageCase& c = GetParam();
  CFrameStore store;
  for (std::int32_t cycle : c.sent) SendShow(store, cycle);
  store.OnSourceEnd();
  const Cycles kept = KeptCycles(store);
  EXPECT_EQ(kept, c.kept);
  EXPECT_EQ(store.GetRejectedCount(), c.sent.size() - c.kept.size());
}

// A binary show of the cycle, its objects placed by its place in the input so that every
// show's frame differs.
test::V2Record BinaryShow(std::int32_t cycle, int place) {
  test::V2Record r;
  r.Mode(3).Cycle(cycle).Teams("Alpha", "Beta").Ball(place * 0.25, -place * 0.5, 0.1 * place, 0.3);
  for (int player = 1; player <= 22; ++player) {
    r.Player(player, 1, player - place * 0.125, place * 0.0625, place * 1000 + player);
  }
  return r;
}

// Binary shows are decoded straight into the store's next place; shows dropped or held
// there leave every frame kept exactly as a store given only the kept shows holds it.
TEST_P(DamagedCycleTest, BinaryShowsDecodedInPlaceKeepTheSameFrames) {
  const DamageCase& c = GetParam();
  CFrameStore store;
  CFrameStore expected;
  std::size_t next = 0;
  for (std::size_t i = 0; i < c.sent.size(); ++i) {
    const auto cycle = static_cast<std::uint16_t>(c.sent[i]);
    store.OnDisplayRecord(DisplayProtocol::V2, BinaryShow(cycle, static_cast<int>(i)).bytes.data());
    if (next < c.kept.size() && c.kept[next] == c.sent[i]) {
      expected.OnDisplayRecord(DisplayProtocol::V2, BinaryShow(cycle, static_cast<int>(i)).bytes.data());
      ++next;
    }
  }
  store.OnSourceEnd();
  expected.OnSourceEnd();
  ASSERT_EQ(store.GetFrameCount(), expected.GetFrameCount());
  for (int i = 0; i < store.GetFrameCount(); ++i) {
    MatchFrame a{};
    MatchFrame b{};
    FrameExtras ea{};
    FrameExtras eb{};
    ASSERT_TRUE(store.CopyFrame(i, a) && expected.CopyFrame(i, b));
    ASSERT_TRUE(store.CopyFrameExtras(i, ea) && expected.CopyFrameExtras(i, eb));
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "frame " << i;
    EXPECT_EQ(std::memcmp(&ea, &eb, sizeof ea), 0) << "extras " << i;
  }
  EXPECT_EQ(store.GetRejectedCount(), c.sent.size() - c.kept.size());
}

INSTANTIATE_TEST_SUITE_P(Cycles, DamagedCycleTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DamageCase>& named) {
                           std::string name = named.param.name;
                           for (char& ch : name) {
                             if (ch == ' ') ch = '_';
                           }
                           return name;
                         });

// Live, frames appear as they come: only a doubtful show waits for the shows after it.
TEST(DamagedCycle, FramesThatFollowAreStoredAtOnce) {
  CFrameStore store;
  MatchFrame frame{};
  frame.matchMode = 3;
  for (std::int32_t cycle : {1, 2, 3}) {
    frame.cycle = cycle;
    store.OnDecodedFrame(frame, "", "", nullptr);
  }
  EXPECT_EQ(store.GetFrameCount(), 3);
  frame.cycle = 7000;
  store.OnDecodedFrame(frame, "", "", nullptr);
  EXPECT_EQ(store.GetFrameCount(), 3);
  for (std::int32_t cycle : {4, 5}) {
    frame.cycle = cycle;
    store.OnDecodedFrame(frame, "", "", nullptr);
  }
  EXPECT_EQ(store.GetFrameCount(), 5);
  EXPECT_EQ(store.GetRejectedCount(), 1u);
}

// In the input, a server_param record in place of a show; the records are numbered 1, 2, ...
// in order.
constexpr std::int32_t kRecord = std::numeric_limits<std::int32_t>::min();

ServerParams RecordValues(int number) { return {1.0 + number, 0.1 * number, 0.9}; }

struct RecordCase {
  const char* name;
  Cycles sent;
  Cycles kept;
  std::vector<int> inForce;  // the number of the record in force at each frame kept, 0: none
};

const RecordCase kRecordCases[] = {
    {"no shows held", Join({{kRecord}, Run(1, 3), {kRecord}, Run(4, 6)}), Run(1, 6),
     {1, 1, 1, 2, 2, 2}},
    {"shows held then kept", Join({{kRecord}, Run(1, 5), {500, 501, kRecord}, Run(502, 510)}),
     Join({Run(1, 5), Run(500, 510)}), {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"shows held then dropped", Join({{kRecord}, Run(1, 5), {7000, 6, kRecord}, Run(7, 12)}),
     Run(1, 12), {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}},
    {"between two dropped shows", Join({Run(1, 5), {7000, kRecord, 7500}, Run(6, 12)}),
     Run(1, 12), {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}},
    {"two records among held shows", Join({Run(1, 5), {500, kRecord, 501, 502, kRecord}, Run(503, 510)}),
     Join({Run(1, 5), Run(500, 510)}), {0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"at the very start, around a damaged first frame", Join({{kRecord, 7000, kRecord}, Run(1, 10)}), Run(1, 10),
     {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"among the shows in place of a damaged first frame",
     Join({{kRecord, 7000}, Run(1, 2), {kRecord}, Run(3, 10)}), Run(1, 10),
     {1, 1, 2, 2, 2, 2, 2, 2, 2, 2}},
};

// A server_param record applies from the first frame kept of the shows after it, whether the
// shows around it were held, kept, dropped as damaged, or put in place of a damaged first frame.
TEST(DamagedCycle, AServerValueRecordAppliesFromTheShowsAfterIt) {
  for (const RecordCase& row : kRecordCases) {
    SCOPED_TRACE(row.name);
    CFrameStore store;
    int records = 0;
    for (std::int32_t cycle : row.sent) {
      if (cycle == kRecord) {
        store.OnServerParams(RecordValues(++records));
      } else {
        SendShow(store, cycle);
      }
    }
    store.OnSourceEnd();
    ASSERT_EQ(KeptCycles(store), row.kept);
    ASSERT_EQ(row.inForce.size(), row.kept.size());
    for (std::size_t i = 0; i < row.inForce.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const std::optional<ServerParams> want =
          row.inForce[i] == 0 ? std::nullopt : std::optional(RecordValues(row.inForce[i]));
      EXPECT_EQ(store.GetSourceParamsAt(static_cast<int>(i)), want);
    }
  }
}

}  // namespace
