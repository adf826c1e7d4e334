#include "match/frame_sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace {

TEST(FrameSequence, IndexesAcrossBlocksOfTwoSizes) {
  CFrameSequence frames(3);
  frames.ReserveFirst(5);
  for (int i = 0; i < 12; ++i) {
    if (frames.Capacity() == frames.Size()) frames.Grow();
    MatchFrame f{};
    f.cycle = i;
    frames.Place() = f;
    frames.Commit();
  }
  EXPECT_EQ(frames.Size(), 12u);
  EXPECT_EQ(frames.Capacity(), 5u + 3 + 3 + 3);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(frames[i].cycle, i);
  EXPECT_EQ(frames.Back().cycle, 11);
  frames.Release();
  EXPECT_TRUE(frames.Empty());
  EXPECT_EQ(frames.Capacity(), 0u);
  // After a release every block has the step's size.
  frames.Grow();
  MatchFrame f{};
  for (int i = 0; i < 4; ++i) {
    if (frames.Capacity() == frames.Size()) frames.Grow();
    f.cycle = 100 + i;
    frames.Place() = f;
    frames.Commit();
  }
  EXPECT_EQ(frames.Capacity(), 6u);
  EXPECT_EQ(frames[3].cycle, 103);
}

// Memory is made present a stretch of records at a time; records on both sides of every
// stretch's and every block's edge keep what was written, for records of either size.
template <typename Sequence, typename Record, typename Mark>
void FillAndCheck(Sequence& records, Mark mark) {
  records.ReserveFirst(400);
  for (int i = 0; i < 1500; ++i) {
    if (records.Capacity() == records.Size()) records.Grow();
    Record r{};
    mark(r) = static_cast<std::remove_reference_t<decltype(mark(r))>>(i);
    records.Place() = r;
    records.Commit();
  }
  ASSERT_EQ(records.Size(), 1500u);
  for (int i = 0; i < 1500; ++i) ASSERT_EQ(static_cast<int>(mark(records[i])), i) << i;
}

TEST(FrameSequence, KeepsEveryRecordAcrossPreparedStretchesAndBlocks) {
  CFrameSequence frames(300);
  FillAndCheck<CFrameSequence, MatchFrame>(frames, [](MatchFrame& f) -> std::int32_t& { return f.cycle; });
  CExtrasSequence extras(300);
  FillAndCheck<CExtrasSequence, FrameExtras>(
      extras, [](FrameExtras& e) -> std::uint32_t& { return e.players[2 * kPlayersPerTeam - 1].stateWord; });
}

// Keeping the last records only, the sequence always has room, goes on counting, and holds
// exactly the latest ones.
TEST(FrameSequence, KeepingTheLastRecordsHoldsThemAndCountsEvery) {
  CFrameSequence frames(3, 5);
  frames.ReserveFirst(100);
  for (int i = 0; i < 12; ++i) {
    ASSERT_GT(frames.Capacity(), frames.Size());
    MatchFrame f{};
    f.cycle = i;
    frames.Place() = f;
    frames.Commit();
  }
  EXPECT_EQ(frames.Size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(frames.Holds(i), i >= 7) << i;
  EXPECT_FALSE(frames.Holds(12));
  for (std::size_t i = 7; i < 12; ++i) EXPECT_EQ(frames[i].cycle, static_cast<int>(i));
  EXPECT_EQ(frames.Back().cycle, 11);
  frames.Release();
  EXPECT_EQ(frames.Capacity(), 0u);
  frames.Grow();
  MatchFrame f{};
  f.cycle = 40;
  frames.Place() = f;
  frames.Commit();
  EXPECT_TRUE(frames.Holds(0));
  EXPECT_EQ(frames[0].cycle, 40);
}

// The next record's place, written and not committed, holds no record kept: neither when
// every record is kept nor when only the last ones are, where the ring goes round.
TEST(FrameSequence, TheNextRecordsPlaceHoldsNoRecordKept) {
  const struct {
    const char* name;
    std::size_t keepLast;
  } rows[] = {{"every record", 0}, {"the last five", 5}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CFrameSequence frames(4, row.keepLast);
    frames.ReserveFirst(4);
    for (int i = 0; i < 23; ++i) {
      if (frames.Capacity() == frames.Size()) frames.Grow();
      // A record written at the place and then not taken, as the store does with a show
      // it drops.
      frames.Place().cycle = -1;
      for (std::size_t k = 0; k < frames.Size(); ++k) {
        if (frames.Holds(k)) {
          ASSERT_NE(frames[k].cycle, -1) << k;
        }
      }
      if (i % 3 == 2) continue;
      frames.Place().cycle = i;
      EXPECT_EQ(frames.Commit().cycle, i);
    }
    EXPECT_EQ(frames.Size(), 16u);
    EXPECT_EQ(frames.Back().cycle, 22);
  }
}

}  // namespace
