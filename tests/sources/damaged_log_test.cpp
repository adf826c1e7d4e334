// Real log slices with damaged cycles, text and binary: the damaged shows are dropped
// alone, the rest of the match is kept, and the outcome says "damaged" with the count.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include <cstdint>
#include <string>
#include <vector>

#include "match/big_endian.h"
#include "match_reading.h"
#include "scratch_folder.h"
#include "sources/log_probe.h"
#include "sources/match_file.h"
#include "sources/match_store.h"
#include "test_files.h"

namespace {

// The offsets of every show's cycle field in a version-3 log.
std::vector<std::size_t> V3CycleOffsets(const std::vector<std::uint8_t>& log) {
  std::vector<std::size_t> offsets;
  std::size_t at = 4;
  while (at + 2 <= log.size()) {
    const std::int16_t type = ReadI16BE(&log[at]);
    at += 2;
    switch (type) {
      case 1: offsets.push_back(at + 1424); at += 1428; break;
      case 2: at += 4 + ReadU16BE(&log[at + 2]); break;
      case 5: at += 1; break;
      case 6: at += 36; break;
      case 7: at += 88; break;
      case 8: at += 396; break;
      case 9: at += 132; break;
      default: break;
    }
  }
  return offsets;
}

// The byte offsets of every show's cycle in a text log, with its length.
struct TextCycle {
  std::size_t at;
  std::size_t length;
};

std::vector<TextCycle> TextCycles(const std::string& log) {
  std::vector<TextCycle> cycles;
  for (std::size_t at = log.find("\n(show "); at != std::string::npos; at = log.find("\n(show ", at + 1)) {
    const std::size_t digits = at + 7;
    cycles.push_back({digits, log.find(' ', digits) - digits});
  }
  return cycles;
}

enum class Format { Text, Binary };

struct DamagedLogCase {
  const char* name;
  Format format;
  int first;  // index of the first damaged show; negative counts from the end
  int count;
};

class DamagedLogTest : public testing::TestWithParam<DamagedLogCase> {};

// Wild cycles that disagree with the match and, the first two, with each other (damaged
// shows that happen to go on from each other outnumber the good ones after them there).
constexpr int kWild[] = {7000, 4321, 31000, 65000};

TEST_P(DamagedLogTest, DropsOnlyTheDamagedShows) {
  const DamagedLogCase& c = GetParam();
  std::string path;
  std::size_t shows = 0;
  if (c.format == Format::Text) {
    std::string log = test::Inflated(TestDataPath("text-v6-head.rcg.gz"));
    const std::vector<TextCycle> cycles = TextCycles(log);
    shows = cycles.size();
    const int first = c.first < 0 ? static_cast<int>(shows) + c.first : c.first;
    // From the last to the first, so that the offsets before stay right.
    for (int k = c.count - 1; k >= 0; --k) {
      const TextCycle& cycle = cycles[static_cast<std::size_t>(first + k)];
      log.replace(cycle.at, cycle.length, std::to_string(kWild[k]));
    }
    path = WriteScratchFile("damaged-cycles.rcg", log);
  } else {
    std::vector<std::uint8_t> log = ReadWholeFile(TestDataPath("head-200-v3.rcg"));
    const std::vector<std::size_t> offsets = V3CycleOffsets(log);
    shows = offsets.size();
    const int first = c.first < 0 ? static_cast<int>(shows) + c.first : c.first;
    for (int k = 0; k < c.count; ++k) {
      WriteU16BE(&log[offsets[static_cast<std::size_t>(first + k)]], static_cast<std::uint16_t>(kWild[k]));
    }
    path = WriteScratchFile("damaged-cycles.rcg", log);
  }
  ASSERT_GT(shows, 50u);

  CMatchStore store(CLogoTable{}, {}, [](IDatagramSink&) { return nullptr; });
  test::OpenAndWait(store, path);
  const LoadOutcome outcome = store.GetLoadOutcome();
  EXPECT_EQ(outcome.result, LoadDamaged);
  EXPECT_EQ(outcome.dropped, static_cast<std::uint64_t>(c.count));
  EXPECT_EQ(LoadOutcomeText(outcome),
            "damaged: " + std::to_string(c.count) + (c.count == 1 ? " record dropped" : " records dropped"));
  ASSERT_EQ(static_cast<std::size_t>(store.Frames().GetFrameCount()), shows - static_cast<std::size_t>(c.count));
  MatchFrame frame{};
  int previous = -1;
  for (int i = 0; store.Frames().CopyFrame(i, frame); ++i) {
    EXPECT_GE(frame.cycle, previous) << i;
    EXPECT_LT(frame.cycle, 1000) << i;
    previous = frame.cycle;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Logs, DamagedLogTest,
    testing::Values(DamagedLogCase{"text_one_in_the_middle", Format::Text, 30, 1},
                    DamagedLogCase{"text_a_run_in_the_middle", Format::Text, 30, 3},
                    DamagedLogCase{"text_one_at_the_start", Format::Text, 0, 1},
                    DamagedLogCase{"text_a_run_at_the_start", Format::Text, 0, 2},
                    DamagedLogCase{"text_one_next_to_the_end", Format::Text, -2, 1},
                    DamagedLogCase{"text_a_run_next_to_the_end", Format::Text, -3, 2},
                    DamagedLogCase{"binary_one_in_the_middle", Format::Binary, 100, 1},
                    DamagedLogCase{"binary_a_run_in_the_middle", Format::Binary, 100, 4},
                    DamagedLogCase{"binary_one_at_the_start", Format::Binary, 0, 1},
                    DamagedLogCase{"binary_a_run_at_the_start", Format::Binary, 0, 3},
                    DamagedLogCase{"binary_one_next_to_the_end", Format::Binary, -2, 1},
                    DamagedLogCase{"binary_a_run_next_to_the_end", Format::Binary, -3, 2}),
    [](const testing::TestParamInfo<DamagedLogCase>& named) { return std::string(named.param.name); });

// Text lines that do not parse are damaged records too, and a log whose every show is
// damaged, or that has none, is no game log.
TEST(DamagedLog, OutcomesOfTextLogs) {
  const std::string show1 = "(show 1 ((b) 1 2 0 0))\n";
  const std::string show2 = "(show 2 ((b) 3 4 0 0))\n";
  const struct {
    const char* name;
    std::string bytes;
    LoadResult result;
    std::uint64_t dropped;
  } rows[] = {
      {"whole", "ULG6\n" + show1 + show2, LoadComplete, 0},
      {"a line that does not parse", "ULG6\n" + show1 + "(show 9 ((b) 1 2\n" + show2, LoadDamaged, 1},
      {"a line of no record", "ULG6\n" + show1 + "garbage\n" + show2, LoadDamaged, 1},
      {"header only", "ULG6\n", LoadNotALog, 0},
      {"every show damaged", "ULG6\n(show 1 ((b) 1 2\n(show 2 ((b)\n", LoadNotALog, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CMatchStore store(CLogoTable{}, {}, [](IDatagramSink&) { return nullptr; });
    test::OpenAndWait(store, WriteScratchFile("text-outcome.rcg", row.bytes));
    const LoadOutcome outcome = store.GetLoadOutcome();
    EXPECT_EQ(outcome.result, row.result);
    EXPECT_EQ(outcome.dropped, row.dropped);
  }
}

// A file with no show is explained by the format its header names, never by a byte value.
TEST(DamagedLog, ProbeReasonsNameTheFormat) {
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } rows[] = {
      {"text header only", "ULG6\n", "not a game log (no match frames after its text header ULG6)"},
      {"text shows all damaged", "ULG5\n(show 1 ((b\n", "not a game log (no match frames after its text header ULG5)"},
      {"text of another version", "ULG8\n(show 1 ((b) 0 0 0 0))\n",
       "a text game log of version 8, which this program cannot read"},
      {"binary header only", std::string("ULG\x03", 4), "not a game log (no match frames after its version-3 header)"},
      {"binary of another version", std::string("ULG\x01", 4) + std::string(3000, '\0'),
       "a game log of version 1, which this program cannot read"},
      {"another version byte", "ULG~" + std::string(3000, 'x'), "a game log of a version this program cannot read"},
      {"no log at all", "hello\n", "not a game log (no match frames)"},
      {"JSON array without a show", "[\n{\"version\":\"19\"}\n]\n", "not a game log (no match frames in its JSON records)"},
      {"JSON header, shows all damaged", "JSON\n[\n{\"show\":1}\n]\n", "not a game log (no match frames in its JSON records)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Expected<CHeldFile> probe = ProbeLog(WriteScratchFile("probed.rcg", row.bytes));
    EXPECT_FALSE(probe);
    EXPECT_EQ(probe.Why(), row.reason);
  }
}

// Input that never ends (a FIFO fed for ever, a device of zeros) is given up within the few
// megabytes any reader reads without a whole record: the reading ends, whatever comes.
TEST(DamagedLog, EndlessInputEndsReading) {
  std::signal(SIGPIPE, SIG_IGN);
  const CScratchFolder scratch;
  const struct {
    const char* name;
    std::string header;
    char filler;
    LoadResult result;
  } rows[] = {
      {"a text header, then no line feed", "ULG6\n", 'x', LoadNotALog},
      {"a text header, then empty lines", "ULG6\n", '\n', LoadNotALog},
      {"a show, then no line feed", "ULG6\n(show 1 ((b) 0 0 0 0))\n", 'x', LoadTruncated},
      {"no header", "", '\0', LoadNotALog},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string fifo = scratch.File("endless.rcg");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
      const int fd = ::open(fifo.c_str(), O_WRONLY);
      if (fd < 0) return;
      const std::string chunk(65536, row.filler);
      bool ok = ::write(fd, row.header.data(), row.header.size()) == static_cast<ssize_t>(row.header.size());
      while (ok && !done) ok = ::write(fd, chunk.data(), chunk.size()) > 0;
      ::close(fd);
    });
    const Expected<MatchFile> read = ReadMatchFile(fifo);
    done = true;
    writer.join();
    EXPECT_EQ(read ? read->outcome.result : LoadNotALog, row.result);
    EXPECT_EQ(read.Why(), row.result == LoadNotALog ? "not a game log" : "");
  }
  EXPECT_EQ(ReadMatchFile("/dev/zero").Why(), "not a game log");
}

}  // namespace
