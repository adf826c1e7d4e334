// Frames from binary shows are kept compact and decoded again when read; these tests hold
// them to the frames a store keeping them whole gives, bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "match/frame_store.h"
#include "sources/log_reader.h"

namespace {

// A store keeping its last frames keeps them whole; this one keeps more than the logs
// hold.
constexpr std::size_t kKeepsEvery = 20000;

std::string Data(const char* name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

// Feeds the log's shows to both stores, and after every 97th a copy far ahead of the match,
// which the stores hold back and then drop.
void FeedBoth(const std::string& path, CFrameStore& compact, CFrameStore& whole) {
  CLogReader reader;
  ASSERT_TRUE(reader.Open(path)) << path;
  const DisplayProtocol protocol =
      reader.RecordSize() == kDisplayRecordV2Size ? DisplayProtocol::V2 : DisplayProtocol::V1;
  const std::size_t cycleAt = protocol == DisplayProtocol::V2 ? 4 + 1464 : 2 + 314;
  for (int shows = 1; reader.Next(); ++shows) {
    compact.OnDisplayRecord(protocol, reader.Record());
    whole.OnDisplayRecord(protocol, reader.Record());
    if (shows % 97 == 0) {
      std::vector<std::uint8_t> ahead(reader.Record(), reader.Record() + reader.RecordSize());
      ahead[cycleAt] = 0x7f;
      compact.OnDisplayRecord(protocol, ahead.data());
      whole.OnDisplayRecord(protocol, ahead.data());
    }
  }
  compact.OnSourceEnd();
  whole.OnSourceEnd();
}

// Every frame, read in order, backwards and at random, blended with the next, and the last.
void ExpectSameFrames(CFrameStore& compact, CFrameStore& whole) {
  const int count = whole.GetFrameCount();
  ASSERT_EQ(compact.GetFrameCount(), count);
  ASSERT_GT(count, 100);
  std::vector<int> order;
  for (int i = 0; i < count; ++i) order.push_back(i);
  for (int i = count - 1; i >= 0; --i) order.push_back(i);
  std::vector<int> shuffled(order.begin(), order.begin() + count);
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(28));
  order.insert(order.end(), shuffled.begin(), shuffled.end());
  MatchFrame a;
  MatchFrame b;
  for (int i : order) {
    std::memset(&a, 0, sizeof a);
    std::memset(&b, 0, sizeof b);
    ASSERT_TRUE(compact.CopyFrame(i, a) && whole.CopyFrame(i, b));
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "frame " << i;
  }
  for (int i = 0; i + 1 < count; i += 37) {
    std::memset(&a, 0, sizeof a);
    std::memset(&b, 0, sizeof b);
    ASSERT_TRUE(compact.GetBlendedFrame(i + 1, i, 0.25f, a) && whole.GetBlendedFrame(i + 1, i, 0.25f, b));
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "blended at " << i;
  }
  std::memset(&a, 0, sizeof a);
  std::memset(&b, 0, sizeof b);
  ASSERT_TRUE(compact.CopyLastFrame(a) && whole.CopyLastFrame(b));
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(compact.GetRejectedCount(), whole.GetRejectedCount());
}

TEST(StoredFrames, CompactFramesReadBackAsWholeOnes) {
  for (const char* name : {"match-head-v1.rcg.gz", "match-head-v2.rcg.gz", "match-head-v3.rcg.gz",
                           "head-200-v3.rcg"}) {
    SCOPED_TRACE(name);
    CFrameStore compact;
    CFrameStore whole(CLogoTable{}, kMaxStoredFrames, kKeepsEvery);
    FeedBoth(Data(name), compact, whole);
    EXPECT_GT(compact.GetRejectedCount(), 0u) << "the copies far ahead were dropped";
    ExpectSameFrames(compact, whole);
  }
}

// A frame that comes decoded (a text show on a reconnect) turns the compact frames whole,
// with the same room, and the frames before it read as they did.
TEST(StoredFrames, ADecodedFrameTurnsTheFramesWhole) {
  CFrameStore compact;
  CFrameStore whole(CLogoTable{}, kMaxStoredFrames, kKeepsEvery);
  FeedBoth(Data("match-head-v3.rcg.gz"), compact, whole);
  const std::size_t room = compact.GetFrameCapacity();
  MatchFrame last;
  ASSERT_TRUE(whole.CopyLastFrame(last));
  last.cycle += 1;
  last.objects[4].x += 0.5;
  compact.OnDecodedFrame(last, "Alpha", "Beta", nullptr);
  whole.OnDecodedFrame(last, "Alpha", "Beta", nullptr);
  EXPECT_EQ(compact.GetFrameCapacity(), room);
  FeedBoth(Data("head-200-v3.rcg"), compact, whole);
  ExpectSameFrames(compact, whole);
}

}  // namespace
