// A store that leaves out the values only views show: every other value of every frame is
// the one a store keeping all of them gives, bit for bit, so that counting the match reads
// the same frames.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "match/frame_store.h"
#include "sources/log_reader.h"
#include "sources/match_file.h"

namespace {

constexpr std::size_t kKeepsEvery = 20000;

void Feed(const std::string& path, CFrameStore& store) {
  CLogReader reader;
  ASSERT_TRUE(reader.Open(path)) << path;
  ReadShowsInto(reader, store);
}

// The values the lean store leaves out, taken from it into a whole store's frame.
void TakeViewValues(const MatchFrame& from, MatchFrame& into) {
  for (int i = 0; i < kObjectCount; ++i) {
    ObjectState& o = into.objects[i];
    const ObjectState& lean = from.objects[i];
    o.motionClass = lean.motionClass;
    o.facing = lean.facing;
    o.headFacing = lean.headFacing;
    o.bodyTurnRate = lean.bodyTurnRate;
    o.headTurnRate = lean.headTurnRate;
  }
}

TEST(CountingFrames, EveryValueButTheViewsOnesIsTheWholeStores) {
  const struct {
    const char* name;
    const char* log;
  } rows[] = {{"protocol 2 with extras", "match-head-v3.rcg.gz"},
              {"text, a goal among them", "v6-kickoff-goal.rcg.gz"},
              {"JSON", "json-head.rcg.gz"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CFrameStore lean(CLogoTable{}, kMaxStoredFrames, kKeepsEvery);
    lean.LeaveOutViewValues();
    CFrameStore whole(CLogoTable{}, kMaxStoredFrames, kKeepsEvery);
    const std::string path = std::string(CORVANE_TEST_DATA) + "/" + row.log;
    Feed(path, lean);
    Feed(path, whole);
    const int count = whole.GetFrameCount();
    ASSERT_EQ(lean.GetFrameCount(), count);
    ASSERT_GT(count, 30);
    int leftOut = 0;
    for (int i = 0; i < count; ++i) {
      MatchFrame a{};
      MatchFrame b{};
      ASSERT_TRUE(lean.CopyFrame(i, a) && whole.CopyFrame(i, b));
      if (std::memcmp(&a, &b, sizeof a) != 0) ++leftOut;
      TakeViewValues(a, b);
      ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "frame " << i;
      FrameExtras extras{};
      EXPECT_TRUE(whole.CopyFrameExtras(i, extras)) << "frame " << i;
      EXPECT_FALSE(lean.CopyFrameExtras(i, extras)) << "frame " << i;
    }
    EXPECT_GT(leftOut, count / 2) << "the directions, turns and motion classes were derived";
    EXPECT_EQ(lean.GetRejectedCount(), whole.GetRejectedCount());
  }
}

}  // namespace
