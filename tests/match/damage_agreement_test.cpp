// The quick readings of records as the server writes them (binary shows stored undecoded,
// text players read in one pass, JSON shows read in place) stand beside general readings that
// take any form. Damaged records must come out of both alike, whichever reading gives up
// where: these tests damage real records at random, with fixed seeds, and compare.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "match/frame_store.h"
#include "match/json_records.h"
#include "match/text_records.h"
#include "match_reading.h"
#include "sources/log_reader.h"

namespace {

std::string Data(const char* name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

// A few bytes of text changed, dropped, put in or cut off, from among those a record is made
// of; the first keep bytes stay, so that the record stays of its kind.
std::string Damaged(std::string text, std::size_t keep, std::mt19937& random) {
  static constexpr char kBytes[] = " ()[]{},:\"-.0123456789eExlrsvhcf\t";
  const auto anyByte = [&random] { return kBytes[random() % (sizeof kBytes - 1)]; };
  const unsigned edits = 1 + random() % 3;
  for (unsigned e = 0; e < edits && text.size() > keep + 1; ++e) {
    const std::size_t at = keep + random() % (text.size() - keep - 1);
    switch (random() % 5) {
      case 0: text[at] = anyByte(); break;
      case 1: text.erase(at, 1 + random() % 3); break;
      case 2: text.insert(at, 1, anyByte()); break;
      case 3: text.insert(at, std::string(1 + random() % 12, static_cast<char>('0' + random() % 10))); break;
      default: text.resize(at); break;
    }
  }
  return text;
}

// The lines of a log (inflated), without the JSON array's punctuation.
std::vector<std::string> Records(const char* log) {
  const std::string bytes = test::Inflated(Data(log));
  std::vector<std::string> records;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    bool closes = false;
    const std::string_view line(bytes.data() + at, end - at);
    const std::string_view json = JsonLogRecord(line, closes);
    records.emplace_back(LooksLikeJson(line) ? json : line);
    at = end + 1;
  }
  return records;
}

struct Reading {
  TextRecordKind kind = TextRecordKind::Damaged;
  TextMatchState state;
  MatchFrame frame{};
  FrameExtras extras{};
};

// Whether two readings of a record agree: the kind, and for a show every value, bit for bit.
::testing::AssertionResult Agree(const Reading& a, const Reading& b) {
  if (a.kind != b.kind) {
    return ::testing::AssertionFailure() << "kinds " << static_cast<int>(a.kind) << " and "
                                         << static_cast<int>(b.kind);
  }
  if (a.kind != TextRecordKind::Show) return ::testing::AssertionSuccess();
  if (std::memcmp(&a.frame, &b.frame, sizeof a.frame) != 0) return ::testing::AssertionFailure() << "frames";
  if (std::memcmp(&a.extras, &b.extras, sizeof a.extras) != 0) return ::testing::AssertionFailure() << "extras";
  if (a.state.playMode != b.state.playMode || a.state.scoreLeft != b.state.scoreLeft ||
      a.state.scoreRight != b.state.scoreRight ||
      std::memcmp(a.state.leftTeam, b.state.leftTeam, sizeof a.state.leftTeam) != 0 ||
      std::memcmp(a.state.rightTeam, b.state.rightTeam, sizeof a.state.rightTeam) != 0) {
    return ::testing::AssertionFailure() << "states";
  }
  return ::testing::AssertionSuccess();
}

constexpr int kDamagesPerRecord = 60;

// Text: a record that ends in ')' has its players read in one pass where they are written
// as the server writes them; the same record with a space after it is read the general way.
// JSON: a show that starts as the server starts it is read in place; with a space before it,
// by the tree parser.
TEST(DamageAgreement, QuickAndGeneralReadingsOfDamagedRecordsAgree) {
  const struct {
    const char* name;
    const char* log;
    std::uint32_t seed;
  } rows[] = {
      {"text shows", "text-v6-head.rcg.gz", 6},
      {"text shows of version 5", "text-v5-head.rcg.gz", 5},
      {"JSON shows", "json-head.rcg.gz", 19},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::mt19937 random(row.seed);
    CJsonRecordDecoder inPlace;
    CJsonRecordDecoder byTree;
    int shows = 0;
    int damaged = 0;
    for (const std::string& record : Records(row.log)) {
      const bool json = LooksLikeJson(record);
      if (!record.starts_with(json ? "{\"show\":" : "(show ")) continue;
      for (int d = 0; d < kDamagesPerRecord; ++d) {
        const std::string text = d == 0 ? record : Damaged(record, json ? 8 : 6, random);
        Reading quick;
        Reading general;
        if (json) {
          quick.kind = inPlace.Decode(text, quick.state, quick.frame, quick.extras);
          general.kind = byTree.Decode(" " + text, general.state, general.frame, general.extras);
        } else {
          quick.kind = DecodeTextRecord(text, quick.state, quick.frame, quick.extras);
          general.kind = DecodeTextRecord(text + " ", general.state, general.frame, general.extras);
        }
        ASSERT_TRUE(Agree(quick, general)) << text;
        shows += quick.kind == TextRecordKind::Show;
        damaged += quick.kind == TextRecordKind::Damaged;
      }
    }
    // Both outcomes come up often, or the damage missed what it tests.
    EXPECT_GT(shows, 100);
    EXPECT_GT(damaged, 100);
  }
}

// Binary shows with bytes damaged anywhere (cycles, modes, places, angles, views, names): a
// store keeping them compact, most of them undecoded, keeps and drops the same shows as a
// store keeping them whole, and reads back the same frames and extras.
TEST(DamageAgreement, DamagedBinaryShowsAreStoredAlikeCompactAndWhole) {
  const struct {
    const char* name;
    const char* log;
    std::uint32_t seed;
  } rows[] = {
      {"protocol 1", "match-head-v1.rcg.gz", 1},
      {"protocol 2 with extras", "match-head-v3.rcg.gz", 3},
  };
  constexpr int kRounds = 40;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CLogReader reader;
    ASSERT_TRUE(reader.Open(Data(row.log)));
    std::vector<std::vector<std::uint8_t>> shows;
    while (reader.Next()) shows.emplace_back(reader.Record(), reader.Record() + reader.RecordSize());
    ASSERT_GT(shows.size(), 50u);
    const DisplayProtocol protocol =
        shows[0].size() == kDisplayRecordV2Size ? DisplayProtocol::V2 : DisplayProtocol::V1;
    std::mt19937 random(row.seed);
    std::uint64_t rejected = 0;
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round);
      std::vector<std::vector<std::uint8_t>> damaged = shows;
      const unsigned edits = 1 + random() % 40;
      for (unsigned e = 0; e < edits; ++e) {
        std::vector<std::uint8_t>& show = damaged[random() % damaged.size()];
        // The record's type stays a show's.
        const std::size_t at = 2 + random() % (show.size() - 2);
        switch (random() % 4) {
          case 0: show[at] = static_cast<std::uint8_t>(random()); break;
          case 1: show[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
          case 2: show[at] = 0xff; break;
          default: show[at] = 0; break;
        }
      }
      CFrameStore compact;
      CFrameStore whole(CLogoTable{}, kMaxStoredFrames, 20000);
      for (const std::vector<std::uint8_t>& show : damaged) {
        compact.OnDisplayRecord(protocol, show.data());
        whole.OnDisplayRecord(protocol, show.data());
      }
      compact.OnSourceEnd();
      whole.OnSourceEnd();
      const int count = whole.GetFrameCount();
      ASSERT_EQ(compact.GetFrameCount(), count);
      ASSERT_EQ(compact.GetRejectedCount(), whole.GetRejectedCount());
      rejected += whole.GetRejectedCount();
      for (int i = 0; i < count; ++i) {
        MatchFrame a{};
        MatchFrame b{};
        ASSERT_TRUE(compact.CopyFrame(i, a) && whole.CopyFrame(i, b));
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "frame " << i;
        FrameExtras ea{};
        FrameExtras eb{};
        const bool carried = whole.CopyFrameExtras(i, eb);
        ASSERT_EQ(compact.CopyFrameExtras(i, ea), carried) << "extras " << i;
        ASSERT_EQ(std::memcmp(&ea, &eb, sizeof ea), 0) << "extras " << i;
      }
    }
    EXPECT_GT(rejected, 0u) << "no damage the stores drop";
  }
}

}  // namespace
