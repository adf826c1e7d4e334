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

// Every frame and its extras, read in order, backwards and at random, blended with the
// next, and the last.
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
  FrameExtras ea;
  FrameExtras eb;
  for (int i : order) {
    std::memset(&a, 0, sizeof a);
    std::memset(&b, 0, sizeof b);
    ASSERT_TRUE(compact.CopyFrame(i, a) && whole.CopyFrame(i, b));
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "frame " << i;
    std::memset(&ea, 0, sizeof ea);
    std::memset(&eb, 0, sizeof eb);
    const bool carried = whole.CopyFrameExtras(i, eb);
    ASSERT_EQ(compact.CopyFrameExtras(i, ea), carried) << "extras " << i;
    ASSERT_EQ(std::memcmp(&ea, &eb, sizeof ea), 0) << "extras " << i;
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
  const struct {
    const char* name;
    std::vector<const char*> logs;  // fed one after the other
  } rows[] = {
      {"protocol 1", {"match-head-v1.rcg.gz"}},
      {"protocol 1 of a version-2 log", {"match-head-v2.rcg.gz"}},
      {"protocol 2 with extras", {"match-head-v3.rcg.gz"}},
      {"a plain log", {"head-200-v3.rcg"}},
      // Shows without extras after shows with them: the frames after have none.
      {"protocol 2, then 1", {"match-head-v3.rcg.gz", "match-head-v1.rcg.gz"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CFrameStore compact;
    CFrameStore whole(CLogoTable{}, kMaxStoredFrames, kKeepsEvery);
    for (const char* log : row.logs) FeedBoth(Data(log), compact, whole);
    EXPECT_GT(compact.GetRejectedCount(), 0u) << "the copies far ahead were dropped";
    ExpectSameFrames(compact, whole);
  }
}

// Frames that come decoded (text shows on a reconnect) turn the compact frames whole, with
// the same room, the first without extras, the next with extras of their own, and the frames
// before them read as they did.
TEST(StoredFrames, DecodedFramesTurnTheFramesWhole) {
  const struct {
    const char* name;
    const char* log;  // binary shows first
  } rows[] = {{"after protocol 1 shows, without extras", "match-head-v1.rcg.gz"},
              {"after protocol 2 shows, with extras", "match-head-v3.rcg.gz"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CFrameStore compact;
    CFrameStore whole(CLogoTable{}, kMaxStoredFrames, kKeepsEvery);
    FeedBoth(Data(row.log), compact, whole);
    const std::size_t room = compact.GetFrameCapacity();
    MatchFrame last;
    ASSERT_TRUE(whole.CopyLastFrame(last));
    FrameExtras extras{};
    extras.players[3].stamina = 6543.5f;
    extras.players[3].carried = CarriedStamina;
    for (int i = 1; i <= 2; ++i) {
      last.cycle += 1;
      last.objects[4].x += 0.5;
      compact.OnDecodedFrame(last, "Alpha", "Beta", i == 1 ? nullptr : &extras);
      whole.OnDecodedFrame(last, "Alpha", "Beta", i == 1 ? nullptr : &extras);
      EXPECT_EQ(compact.GetFrameCapacity(), room);
    }
    FeedBoth(Data("head-200-v3.rcg"), compact, whole);
    ExpectSameFrames(compact, whole);
  }
}

}  // namespace
