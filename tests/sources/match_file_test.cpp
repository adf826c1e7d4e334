// A game log read whole into a match of its own: frames, outcome and version as a value, the
// logos from the table handed in, and the same shows handed to any sink as they are read.

#include "sources/match_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_folder.h"
#include "test_files.h"

namespace {

// One log to read and what must come of it; name becomes the last part of the test's name, so it
// may hold only letters, digits and underscores.
struct ReadCase {
  const char* name;
  std::string path;
  std::size_t frameLimit;
  LoadResult outcome;
  int version;
  int frames;
};

class ReadMatchFileTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadMatchFileTest, ReturnsTheFramesHowReadingEndedAndTheVersion) {
  const ReadCase& c = GetParam();
  MatchFileOptions options;
  options.frameLimit = c.frameLimit;
  const Expected<MatchFile> read = ReadMatchFile(c.path, std::move(options));
  // Stops the test here on failure, because the lines below reach into the value, which a failed
  // read does not have.
  ASSERT_TRUE(read) << read.Why();
  EXPECT_EQ(read->outcome.result, c.outcome);
  EXPECT_EQ(read->logVersion, c.version);
  EXPECT_EQ(read->frames->GetFrameCount(), c.frames);
}

// The last row reads the same file as Version3 with room for 50 frames instead of
// kMaxStoredFrames. Reaching the limit is still a successful read: the 50 frames are kept and only
// the outcome, LoadFrameLimit, tells it from a complete one.
INSTANTIATE_TEST_SUITE_P(
    Logs, ReadMatchFileTest,
    testing::Values(ReadCase{"Version1", TestDataPath("head-200-v1.rcg"), kMaxStoredFrames, LoadComplete, 1, 195},
                    ReadCase{"Version2Gzip", TestDataPath("head-200-v2.rcg.gz"), kMaxStoredFrames, LoadComplete, 2, 200},
                    ReadCase{"Version3", TestDataPath("head-200-v3.rcg"), kMaxStoredFrames, LoadComplete, 3, 200},
                    ReadCase{"Text6", TestDataPath("text-v6-head.rcg.gz"), kMaxStoredFrames, LoadComplete, 6, 60},
                    ReadCase{"CutAtTheFrameLimit", TestDataPath("head-200-v3.rcg"), 50, LoadFrameLimit, 3, 50}),
    [](const testing::TestParamInfo<ReadCase>& named) { return std::string(named.param.name); });

TEST(ReadMatchFile, FilesThatAreNoLogFailSayingWhy) {
  struct Case {
    const char* what;
    std::string path;
    const char* why;
  };
  // A folder exists but gives the same reason as a missing file. The last case begins with the
  // letters of a real log, so it is the byte after them that has to be turned down.
  for (const Case& c : {Case{"missing", ProgramScratch().File("no-such-log.rcg"), "cannot be read"},
                        Case{"a folder", ProgramScratch().Path(), "cannot be read"},
                        Case{"text", WriteScratchFile("read-not-a-log.txt", "hello\n"), "not a game log"},
                        Case{"unknown version", WriteScratchFile("read-ulg9.rcg", "ULG9"), "not a game log"}}) {
    const Expected<MatchFile> read = ReadMatchFile(c.path);
    EXPECT_FALSE(read) << c.what;
    EXPECT_EQ(read.Why(), c.why) << c.what;
  }
}

// The table handed in names the logos; none is read from the working folder.
TEST(ReadMatchFile, TakesTheLogosFromTheTableHandedIn) {
  // The key helios must match the team HELIOS_base, whatever the case and with only part of the
  // name given. The logo path is expected just as the table spells it.
  MatchFileOptions options;
  ASSERT_TRUE(options.logos.Load(WriteScratchFile("read-teams.conf", "helios: logos/helios.bmp\n").c_str()));
  const Expected<MatchFile> read = ReadMatchFile(TestDataPath("head-200-v3.rcg"), std::move(options));
  ASSERT_TRUE(read) << read.Why();
  TeamSnapshot teams{};
  read->frames->GetTeams(teams);
  EXPECT_STREQ(teams.leftTeam, "HELIOS_base");
  EXPECT_STREQ(teams.leftLogo, "logos/helios.bmp");

  // Read again without options, the same log falls back to the default logo.
  const Expected<MatchFile> bare = ReadMatchFile(TestDataPath("head-200-v3.rcg"));
  ASSERT_TRUE(bare);
  bare->frames->GetTeams(teams);
  EXPECT_STREQ(teams.leftLogo, kDefaultLogo);
}

TEST(ReadMatchFile, AStopEndsReadingAsStopped) {
  MatchFileOptions options;
  int asked = 0;
  // Answers true from the 21st time it is asked. How often a reader asks per show is left open, so
  // the test only expects fewer than the 200 frames the whole file gives.
  options.stop = [&asked] { return ++asked > 20; };
  const Expected<MatchFile> read = ReadMatchFile(TestDataPath("head-200-v3.rcg"), std::move(options));
  ASSERT_TRUE(read) << read.Why();
  EXPECT_EQ(read->outcome.result, LoadStopped);
  EXPECT_LT(read->frames->GetFrameCount(), 200);
}

// A sink of the caller's gets every show in order, the server values before the first show
// and the end after the last.
class CCountingSink final : public IFrameSink {
 public:
  bool OnDisplayRecord(DisplayProtocol, const std::uint8_t*) override { return Take(); }
  // Only decoded frames carry a cycle here, so cycles stays empty for a log handed over as display
  // records.
  bool OnDecodedFrame(const MatchFrame& frame, const char*, const char*, const FrameExtras*) override {
    cycles.push_back(frame.cycle);
    return Take();
  }
  // Notes how many shows came before each call, so a single 0 means one call, ahead of the first
  // show.
  void OnServerParams(const ServerParams&) override { paramsBeforeShow.push_back(shows); }
  bool OnSourceEnd() override {
    endedAfter = shows;
    return true;
  }

  int shows = 0;
  // High enough that a sink left as it is never fills up in these tests.
  int room = 1 << 30;
  std::vector<int> cycles;
  std::vector<int> paramsBeforeShow;
  // -1 means the end was never told, which 0, an end before any show, could not express.
  int endedAfter = -1;

 private:
  // The show that fills the sink is still counted: with room for 10, the tenth call brings shows
  // to 10 and returns false.
  bool Take() {
    ++shows;
    return shows < room;
  }
};

TEST(ReadShowsInto, HandsEveryShowToTheSinkUntilItIsFull) {
  CLogReader reader;
  ASSERT_TRUE(reader.Open(TestDataPath("text-v6-head.rcg.gz")));
  CCountingSink sink;
  EXPECT_EQ(ReadShowsInto(reader, sink), LoadComplete);
  EXPECT_EQ(sink.shows, 60);
  EXPECT_EQ(sink.paramsBeforeShow, std::vector<int>{0});
  EXPECT_EQ(sink.endedAfter, 60) << "told of the end once, after the last show";
  // Neighbours may be equal, since several shows can share a cycle; only a step backwards fails.
  for (std::size_t i = 1; i < sink.cycles.size(); ++i) EXPECT_LE(sink.cycles[i - 1], sink.cycles[i]) << i;

  CLogReader again;
  ASSERT_TRUE(again.Open(TestDataPath("head-200-v2.rcg.gz")));
  CCountingSink small;
  small.room = 10;
  // A sink that refuses more shows gives the same outcome as a match that reaches its frame limit.
  EXPECT_EQ(ReadShowsInto(again, small), LoadFrameLimit);
  EXPECT_EQ(small.shows, 10);
  EXPECT_EQ(small.endedAfter, -1) << "a full sink is not told of an end it never reached";
}

}  // namespace
