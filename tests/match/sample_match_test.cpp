// Whole real matches and slices of real logs through the store and the loader.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "match_reading.h"
#include "sources/match_file.h"

namespace {

// Copies the frames out because the loaded store is local and gone on return. The load's outcome
// is handed over when the caller passes a result pointer; otherwise a partial load goes unreported
// here.
std::vector<MatchFrame> Load(const std::string& path, LoadResult* result = nullptr) {
  test::LoadedMatch store;
  test::LoadMatch(store, path);
  if (result != nullptr) *result = store.outcome;
  std::vector<MatchFrame> frames(store.Frames().GetFrameCount());
  for (std::size_t i = 0; i < frames.size(); ++i) store.Frames().CopyFrame(static_cast<int>(i), frames[i]);
  return frames;
}

std::string Data(const char* name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

TEST(SampleMatch, AnnouncementsOfAWholeMatch) {
  const std::vector<MatchFrame> frames =
      Load(std::string(CORVANE_SAMPLE_DATA) + "/sample-match.rcg.gz");
  // Must stop the test here, since front() and back() are undefined on an empty vector.
  ASSERT_FALSE(frames.empty());
  std::map<std::string, int> count;
  std::map<int, int> kinds;
  for (const MatchFrame& f : frames) {
    // Frames without an announcement hold an empty text and are skipped, so the map has just the
    // texts that occurred.
    if (f.eventText[0] != '\0') ++count[f.eventText];
    ++kinds[f.eventKind];
  }
  const MatchFrame& last = frames.back();
  EXPECT_EQ(frames.front().cycle, 1);
  EXPECT_EQ(last.cycle, 6000);
  EXPECT_EQ(count["Start"], 1);
  EXPECT_EQ(count["First Half Time Over"], 1);
  EXPECT_EQ(count["Red Team GOAL"], last.scoreLeft);
  // The trailing space belongs to the text; without it the lookup would miss and insert a zero
  // entry.
  EXPECT_EQ(count["Yellow Team GOAL "], last.scoreRight);
  // Rules out a goalless result, where the two comparisons above would hold as 0 == 0.
  EXPECT_GT(last.scoreLeft + last.scoreRight, 0);
  // Counted from the log's play-mode records by a separate reader.
  const std::map<std::string, int> expected = {
      {"Start", 1}, {"First Half Time Over", 1},
      {"Red Team GOAL", 3}, {"Yellow Team GOAL ", 3},
      {"Red Team Kick In", 3}, {"Yellow Team Kick In", 2},
      {"Red Team Corner Kick", 2}, {"Yellow Team Corner Kick", 2},
      {"Red Team Free Kick", 1}, {"Yellow Team Free Kick", 4},
      {"Red Team Goal Kick", 1}, {"Yellow Team Goal Kick", 1},
      {"Red Team Offside", 1}};
  // Comparing whole maps also catches an unexpected announcement. Lookups with [] add missing
  // keys, so the texts asked for above must also be in the expected map.
  EXPECT_EQ(count, expected);
  EXPECT_EQ(kinds[EventBallKicked], 646);
  EXPECT_EQ(kinds[EventFirstFrame], 1);
  for (const MatchFrame& f : frames) {
    for (const ObjectState& o : f.objects) {
      // Asserting ends the test at the first non-zero height instead of reporting it for thousands
      // of frames.
      ASSERT_EQ(o.z, 0.0);
      ASSERT_EQ(o.vz, 0.0);
    }
  }
}

struct SameFramesCase {
  const char* plain;
  const char* gzip;
  // The expected count is checked as well, so two files cut short in the same way cannot pass as
  // equal.
  std::size_t frames;
};

class SameFramesTest : public testing::TestWithParam<SameFramesCase> {};

// A whole text match, thinned to the shows around every change of play mode and a few more.
TEST(SampleMatch, AnnouncementsOfAWholeTextMatch) {
  const Expected<MatchFile> read = ReadMatchFile(Data("text-v6-thinned.rcg.gz"));
  // The result may hold an error instead of a file, so it has to be tested before it is
  // dereferenced below.
  ASSERT_TRUE(read) << read.Why();
  EXPECT_EQ(read->outcome.result, LoadComplete);
  EXPECT_EQ(read->logVersion, 6);
  CFrameStore& frames = *read->frames;
  TeamSnapshot teams{};
  frames.GetTeams(teams);
  EXPECT_STREQ(teams.leftTeam, "Dev_Left");
  EXPECT_STREQ(teams.rightTeam, "Dev_Right_Team");
  std::map<std::string, int> count;
  MatchFrame frame{};
  // The loop ends when CopyFrame refuses the index past the last frame. The checks below rely on
  // that refusal leaving the last copied frame in place, so its cycle and score are the final
  // ones.
  for (int i = 0; frames.CopyFrame(i, frame); ++i) {
    if (frame.eventText[0] != '\0') ++count[frame.eventText];
  }
  EXPECT_EQ(frame.cycle, 6000);
  EXPECT_EQ(count["Start"], 1);
  EXPECT_EQ(count["First Half Time Over"], 1);
  EXPECT_EQ(count["Red Team GOAL"], 5);
  EXPECT_EQ(count["Yellow Team GOAL "], 3);
  EXPECT_EQ(frame.scoreLeft, 5);
  EXPECT_EQ(frame.scoreRight, 3);
}

TEST_P(SameFramesTest, GzipGivesTheFramesOfThePlainFile) {
  // Starts at a value other than LoadComplete, so a result that was not filled in fails the check.
  LoadResult plainResult = LoadNone;
  const std::vector<MatchFrame> plain = Load(Data(GetParam().plain), &plainResult);
  const std::vector<MatchFrame> gzip = Load(Data(GetParam().gzip));
  EXPECT_EQ(plainResult, LoadComplete);
  ASSERT_EQ(plain.size(), GetParam().frames);
  // Has to come before the byte comparison, which reads as many frames from both vectors.
  ASSERT_EQ(gzip.size(), plain.size());
  // Compares raw bytes, padding included, so both loads must leave the padding alike too.
  EXPECT_EQ(std::memcmp(plain.data(), gzip.data(), plain.size() * sizeof(MatchFrame)), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, SameFramesTest,
                         testing::Values(SameFramesCase{"head-200-v1.rcg", "head-200-v1.rcg.gz", 195},
                                         SameFramesCase{"head-200-v2.rcg", "head-200-v2.rcg.gz", 200},
                                         SameFramesCase{"head-200-v3.rcg", "head-200-v3.rcg.gz", 200}));

// Raw values read off the logs with a hex viewer: v1 and v2 shows carry x, y as 16ths of a
// metre; v3 shows carry metres times 65535.
struct PositionCase {
  const char* file;
  // An index into the loaded frames, not a cycle: in head-200-v1.rcg frame 194 has cycle 165.
  int frame;
  int object;
  int cycle;
  double rawX;
  double rawY;
  double scale;
  int modeFlags;
};

class PositionTest : public testing::TestWithParam<PositionCase> {};

TEST_P(PositionTest, AgreesWithTheServersEncoding) {
  const PositionCase& c = GetParam();
  const std::vector<MatchFrame> frames = Load(Data(c.file));
  // Guards the index below against a log that gave too few frames.
  ASSERT_GT(frames.size(), static_cast<std::size_t>(c.frame));
  const MatchFrame& f = frames[c.frame];
  EXPECT_EQ(f.cycle, c.cycle);
  // For example 96 / 16 = 6 metres in a v1 log, and 801244 / 65535, about 12.23 metres, in a v3
  // log.
  EXPECT_DOUBLE_EQ(f.objects[c.object].x, c.rawX / c.scale);
  EXPECT_DOUBLE_EQ(f.objects[c.object].y, c.rawY / c.scale);
  EXPECT_EQ(f.objects[c.object].modeFlags, c.modeFlags);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, PositionTest,
    testing::Values(PositionCase{"head-200-v1.rcg", 50, 0, 51, 96, 154, 16, 0},
                    PositionCase{"head-200-v1.rcg", 120, 7, 121, 532, 43, 16, 1},
                    PositionCase{"head-200-v1.rcg", 194, 22, 165, 201, 148, 16, 1},
                    PositionCase{"head-200-v2.rcg", 120, 7, 121, 453, -221, 16, 1},
                    PositionCase{"head-200-v2.rcg", 194, 22, 190, -166, 228, 16, 1},
                    PositionCase{"head-200-v3.rcg", 50, 0, 51, 801244, -1046853, 65535, 0},
                    PositionCase{"head-200-v3.rcg", 120, 7, 121, 1768644, -1012747, 65535, 1},
                    PositionCase{"head-200-v3.rcg", 199, 22, 200, -1261445, 1295314, 65535, 3}));

TEST(SampleMatch, VersionThreeCarriesAnglesAndIntegerParts) {
  const std::vector<MatchFrame> frames = Load(Data("head-200-v3.rcg"));
  ASSERT_EQ(frames.size(), 200u);
  const ObjectState& o = frames[120].objects[7];
  EXPECT_DOUBLE_EQ(o.vx, 4358 / 65535.0);
  // The raw angle is in 65535ths of a radian: 93940 / 65535 is about 1.4334 radians or 82.13
  // degrees. The tolerance covers the rounded value of pi.
  EXPECT_NEAR(o.bodyAngle, 93940 / 65535.0 * 180 / 3.14159265358979, 1e-5);
  EXPECT_NEAR(o.headAngle, -37746 / 65535.0 * 180 / 3.14159265358979, 1e-5);
  EXPECT_EQ(o.stamina, 6086);
}

TEST(SampleMatch, AnAbsentPlayerHasModeZeroAllMatch) {
  const std::vector<MatchFrame> frames = Load(Data("ten-players-v3.rcg"));
  ASSERT_EQ(frames.size(), 120u);
  for (const MatchFrame& f : frames) {
    // Object 11 must be zero in each frame while its neighbour 10 and the last object 22 are not,
    // so the zeros cannot come from a shifted or unread player table.
    ASSERT_EQ(f.objects[11].modeFlags, 0) << f.cycle;
    ASSERT_NE(f.objects[10].modeFlags, 0) << f.cycle;
    ASSERT_NE(f.objects[22].modeFlags, 0) << f.cycle;
  }
}

}  // namespace
