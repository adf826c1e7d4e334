/*
 * Fills a sequence made of blocks and reads it back by index, growing it whenever size reaches
 * capacity so that each Append finds room.
 */
#include "match/frame_sequence.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameSequence, IndexesAcrossBlocksOfTwoSizes) {
  CFrameSequence frames(3);
  frames.ReserveFirst(5);
  for (int i = 0; i < 12; ++i) {
    if (frames.Capacity() == frames.Size()) frames.Grow();
    MatchFrame f{};
    f.cycle = i;
    frames.Append(f);
  }
  EXPECT_EQ(frames.Size(), 12u);
  // The first block holds 5 and each Grow adds 3; growing at sizes 5, 8 and 11 gives 14.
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
    frames.Append(f);
  }
  EXPECT_EQ(frames.Capacity(), 6u);
  EXPECT_EQ(frames[3].cycle, 103);
}

}  // namespace
