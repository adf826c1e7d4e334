// Frames from binary shows and from decoded (text and JSON) records are kept compact and
// decoded again when read; these tests hold them to the frames a store keeping them whole
// gives, bit for bit.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "match/frame_store.h"
#include "match/json_records.h"
#include "match/text_records.h"
#include "record_builder.h"
#include "sources/log_reader.h"

namespace {

// A store keeping its last frames keeps them whole; this one keeps more than the logs
// hold.
constexpr std::size_t kKeepsEvery = 20000;

std::string Data(const char* name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

// Shows between the copies far ahead of the match that are fed to both stores, which they
// hold back and then drop.
constexpr int kAheadEvery = 17;

// A decoded frame for both stores, and after every kAheadEvery-th a copy far ahead.
void DecodedToBoth(int shows, const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
                   const FrameExtras& extras, CFrameStore& compact, CFrameStore& whole) {
  compact.OnDecodedFrame(frame, leftTeam, rightTeam, &extras);
  whole.OnDecodedFrame(frame, leftTeam, rightTeam, &extras);
  if (shows % kAheadEvery == 0) {
    MatchFrame ahead = frame;
    ahead.cycle += 5000;
    compact.OnDecodedFrame(ahead, leftTeam, rightTeam, &extras);
    whole.OnDecodedFrame(ahead, leftTeam, rightTeam, &extras);
  }
}

// Feeds the log's shows to both stores, and after every kAheadEvery-th a copy far ahead.
void FeedBoth(const std::string& path, CFrameStore& compact, CFrameStore& whole) {
  CLogReader reader;
  ASSERT_TRUE(reader.Open(path)) << path;
  const DisplayProtocol protocol =
      reader.RecordSize() == kDisplayRecordV2Size ? DisplayProtocol::V2 : DisplayProtocol::V1;
  const std::size_t cycleAt = protocol == DisplayProtocol::V2 ? 4 + 1464 : 2 + 314;
  for (int shows = 1; reader.Next(); ++shows) {
    if (reader.IsText()) {
      const TextMatchState& text = reader.TextState();
      DecodedToBoth(shows, reader.Frame(), text.leftTeam, text.rightTeam, reader.Extras(), compact,
                    whole);
      continue;
    }
    compact.OnDisplayRecord(protocol, reader.Record());
    whole.OnDisplayRecord(protocol, reader.Record());
    if (shows % kAheadEvery == 0) {
      std::vector<std::uint8_t> ahead(reader.Record(), reader.Record() + reader.RecordSize());
      ahead[cycleAt] = 0x7f;
      compact.OnDisplayRecord(protocol, ahead.data());
      whole.OnDisplayRecord(protocol, ahead.data());
    }
  }
  compact.OnSourceEnd();
  whole.OnSourceEnd();
}

// Feeds the shows of a capture of live datagrams (text or JSON) to both stores as a live
// source hands them down.
void FeedBothLive(const std::string& path, CFrameStore& compact, CFrameStore& whole) {
  compact.RequireLiveShows();
  whole.RequireLiveShows();
  gzFile file = gzopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr) << path;
  CJsonRecordDecoder json;
  TextMatchState state;
  unsigned char length[4];
  for (int shows = 1; gzread(file, length, 4) == 4;) {
    const unsigned size = (length[0] << 24) | (length[1] << 16) | (length[2] << 8) | length[3];
    std::string datagram(size, '\0');
    if (gzread(file, datagram.data(), size) != static_cast<int>(size)) break;
    const std::string_view record(datagram.c_str());
    MatchFrame frame;
    FrameExtras extras;
    const TextRecordKind kind = LooksLikeJson(record) ? json.Decode(record, state, frame, extras)
                                                      : DecodeTextRecord(record, state, frame, extras);
    if (kind == TextRecordKind::Show) {
      DecodedToBoth(shows++, frame, state.leftTeam, state.rightTeam, extras, compact, whole);
    }
  }
  gzclose(file);
  compact.OnSourceEnd();
  whole.OnSourceEnd();
}

// Every frame and its extras, read in order, backwards and at random, blended with the
// next, and the last.
void ExpectSameFrames(CFrameStore& compact, CFrameStore& whole) {
  const int count = whole.GetFrameCount();
  ASSERT_EQ(compact.GetFrameCount(), count);
  ASSERT_GT(count, 15);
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
    // Fed one after the other: logs, and captures of a live match's datagrams (.cap.gz).
    std::vector<std::string> sources;
    bool compact;  // whether the frames stay compact
  } rows[] = {
      {"protocol 1", {"match-head-v1.rcg.gz"}, true},
      {"protocol 1 of a version-2 log", {"match-head-v2.rcg.gz"}, true},
      {"protocol 2 with extras", {"match-head-v3.rcg.gz"}, true},
      {"a plain log", {"head-200-v3.rcg"}, true},
      // Shows without extras after shows with them: the frames after have none.
      {"protocol 2, then 1", {"match-head-v3.rcg.gz", "match-head-v1.rcg.gz"}, true},
      {"a text log", {"text-v6-head.rcg.gz"}, true},
      {"a text log of version 5", {"text-v5-head.rcg.gz"}, true},
      // Cycles that skip ahead: the turn rates divide by the step.
      {"a thinned text log", {"text-v6-thinned.rcg.gz"}, true},
      {"a JSON log", {"json-head.rcg.gz"}, true},
      {"a live text match", {"live-text-head.cap.gz"}, true},
      {"a live JSON match", {"live-json-head.cap.gz"}, true},
      // The frames change kind mid-way: the compact ones turn whole.
      {"text, then binary", {"text-v6-head.rcg.gz", "match-head-v3.rcg.gz"}, false},
      {"binary, then text", {"match-head-v1.rcg.gz", "text-v6-head.rcg.gz"}, false},
      {"a live text match, then binary", {"live-text-head.cap.gz", "match-head-v3.rcg.gz"}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CFrameStore compact;
    CFrameStore whole(CLogoTable{}, kMaxStoredFrames, kKeepsEvery);
    for (const std::string& source : row.sources) {
      if (source.ends_with(".cap.gz")) {
        FeedBothLive(Data(source.c_str()), compact, whole);
      } else {
        FeedBoth(Data(source.c_str()), compact, whole);
      }
    }
    EXPECT_GT(compact.GetRejectedCount(), 0u) << "the copies far ahead were dropped";
    EXPECT_EQ(compact.GetStoredBytes() < whole.GetStoredBytes() * 2 / 3, row.compact);
    ExpectSameFrames(compact, whole);
  }
}

// Frames that come another way (text shows on a reconnect after binary ones), or decoded
// frames with a height or a vertical speed the store would not give back, turn the compact
// frames whole, with the same room, the first without extras, the next with extras of their
// own, and the frames before them read as they did.
TEST(StoredFrames, FramesOfAnotherKindTurnTheFramesWhole) {
  const struct {
    const char* name;
    const char* log;               // compact frames first
    void (*change)(MatchFrame&);   // made to the decoded frames after them
  } rows[] = {
      {"after protocol 1 shows, without extras", "match-head-v1.rcg.gz", [](MatchFrame&) {}},
      {"after protocol 2 shows, with extras", "match-head-v3.rcg.gz", [](MatchFrame&) {}},
      {"after text shows, the ball in the air", "text-v6-head.rcg.gz",
       [](MatchFrame& f) { f.objects[0].z = 0.25; }},
      {"after JSON shows, a vertical speed of minus zero", "json-head.rcg.gz",
       [](MatchFrame& f) { f.objects[7].vz = -0.0; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CFrameStore compact;
    CFrameStore whole(CLogoTable{}, kMaxStoredFrames, kKeepsEvery);
    FeedBoth(Data(row.log), compact, whole);
    const std::size_t room = compact.GetFrameCapacity();
    MatchFrame last;
    ASSERT_TRUE(whole.CopyLastFrame(last));
    row.change(last);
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

// A show with a value no server sends, among shows that follow each other, is dropped from
// the compact frames as from the whole ones, however near the value's bound it is.
TEST(StoredFrames, ShowsWithValuesNoServerSendsAreDroppedAlike) {
  constexpr std::int32_t kMillionDegrees = 1143801470;  // 65535ths of a radian: 10^6 degrees, nearly
  const struct {
    const char* name;
    int mode;
    std::int32_t body;
    std::int32_t head;
    std::int32_t viewWidth;  // whole radians
    std::uint64_t dropped;
  } rows[] = {
      {"a play mode past the table", kPlayModeCount, 0, 0, 1, 1},
      {"a negative play mode", 0xff, 0, 0, 1, 1},
      {"a body angle of 2^31", 2, INT32_MAX, 0, 1, 1},
      {"a head angle of -2^31", 2, 0, INT32_MIN, 1, 1},
      {"a body angle just over a million degrees", 2, kMillionDegrees + 1000, 0, 1, 1},
      {"a head angle just under a million degrees", 2, 0, -kMillionDegrees + 1000, 1, 0},
      {"a view wider than a turn", 2, 0, 0, 8, 1},
      {"a view of minus a turn", 2, 0, 0, -7, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CFrameStore compact;
    CFrameStore whole(CLogoTable{}, kMaxStoredFrames, kKeepsEvery);
    for (int cycle = 1; cycle <= 150; ++cycle) {
      test::V2Record r;
      r.Mode(2).Cycle(cycle).Teams("Alpha", "Beta").Ball(cycle * 0.3, 1.0, 0.03 * (cycle % 40), -0.01);
      for (int player = 1; player <= 22; ++player) {
        r.Player(player, 1, player - 11.0, 0.5 * player, (cycle * 977 * player) % 300000);
        test::PutI32(r.player(player) + 12, (cycle * player * 1237) % 40000 - 20000);
      }
      if (cycle == 75) {
        r.Mode(row.mode);
        test::PutI32(r.player(4) + 20, row.body);
        test::PutI32(r.player(4) + 24, row.head);
        test::PutI32(r.player(4) + 28, row.viewWidth * 65536);
      }
      compact.OnDisplayRecord(DisplayProtocol::V2, r.bytes.data());
      whole.OnDisplayRecord(DisplayProtocol::V2, r.bytes.data());
    }
    compact.OnSourceEnd();
    whole.OnSourceEnd();
    EXPECT_EQ(whole.GetRejectedCount(), row.dropped);
    ExpectSameFrames(compact, whole);
  }
}

// A text log's extras changed from a frame on as a source may change them: the compact
// extras keep what changes from frame to frame as steps from a base, and take a new base
// where the extras no longer fit the last one; every row reads back as the whole extras.
TEST(StoredFrames, DecodedExtrasReadBackAsWholeOnes) {
  constexpr int kFrom = 20;  // the frame the change starts at
  const struct {
    const char* name;
    // Changes the extras of frame index (from kFrom on); false: the frame comes without.
    bool (*change)(int index, FrameExtras&);
  } rows[] = {
      {"a counter 255 and then 256 beyond the first frame's",
       [](int index, FrameExtras& e) {
         e.players[2].counters[CounterDash] = static_cast<std::uint16_t>(
             e.players[2].counters[CounterDash] + (index - kFrom) * 85);
         return true;
       }},
      {"counters that go back (another match)",
       [](int index, FrameExtras& e) {
         for (PlayerExtras& p : e.players) std::fill(std::begin(p.counters), std::end(p.counters), index % 3);
         return true;
       }},
      {"counters near the top of their range",
       [](int, FrameExtras& e) {
         e.players[21].counters[CounterChangeFocus] = 65535;
         return true;
       }},
      // A base at every frame: the extras turn whole, and read as they did.
      {"a player's type that changes at every frame",
       [](int index, FrameExtras& e) {
         e.players[9].playerType = static_cast<std::int16_t>(index % 2);
         return true;
       }},
      {"a player replaced by one of another type",
       [](int, FrameExtras& e) {
         e.players[9].playerType = 17;
         return true;
       }},
      {"fewer counters written", [](int, FrameExtras& e) {
         e.players[0].counterCount = 11;
         e.players[0].counters[11] = 0;
         return true;
       }},
      {"a focus that comes and goes",
       [](int index, FrameExtras& e) {
         if (index % 2 == 0) {
           e.players[4].carried = static_cast<std::uint8_t>(e.players[4].carried & ~CarriedFocus);
           e.players[4].focusSide = 0;
           e.players[4].focusUnum = 0;
         }
         return true;
       }},
      {"frames without extras between", [](int index, FrameExtras&) { return index % 4 != 0; }},
      {"extras that carry nothing",
       [](int index, FrameExtras& e) {
         if (index % 5 == 0) e = FrameExtras{};
         return true;
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CFrameStore compact;
    CFrameStore whole(CLogoTable{}, kMaxStoredFrames, kKeepsEvery);
    CLogReader reader;
    ASSERT_TRUE(reader.Open(Data("text-v6-head.rcg.gz")));
    for (int index = 0; reader.Next(); ++index) {
      FrameExtras extras = reader.Extras();
      const bool carried = index < kFrom || row.change(index, extras);
      const TextMatchState& text = reader.TextState();
      compact.OnDecodedFrame(reader.Frame(), text.leftTeam, text.rightTeam, carried ? &extras : nullptr);
      whole.OnDecodedFrame(reader.Frame(), text.leftTeam, text.rightTeam, carried ? &extras : nullptr);
    }
    compact.OnSourceEnd();
    whole.OnSourceEnd();
    EXPECT_LT(compact.GetStoredBytes(), whole.GetStoredBytes() * 2 / 3);
    ExpectSameFrames(compact, whole);
  }
}

}  // namespace
