#include "sources/log_loader.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "match_reading.h"
#include "scratch_folder.h"
#include "test_files.h"
#include "sources/match_store.h"
#include "sources/log_writer.h"
#include "sources/monitor_link.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a file through a loader on this thread, as the loader's own thread would.
struct Loaded {
  // How the load ended. Frames may be present with a failed outcome too, since whole records
  // before a cut are kept.
  LoadResult result;
  // The version byte of the ULG header, or 1 for a file of records without a header.
  int version;
  std::vector<MatchFrame> frames;
  // The teams as the store knows them once the load is over, not per frame.
  TeamSnapshot teams;
};

Loaded LoadNow(const std::string& path) {
  CFrameStore store;
  CLogLoader loader(store);
  loader.Run(path);
  Loaded out{loader.Result(), loader.Version(), {}, {}};
  out.frames.resize(store.GetFrameCount());
  for (std::size_t i = 0; i < out.frames.size(); ++i) {
    store.CopyFrame(static_cast<int>(i), out.frames[i]);
  }
  store.GetTeams(out.teams);
  return out;
}

// Takes ints so that byte lists can be written without casts; each value is cut to its low 8 bits.
void Append(Bytes& to, std::initializer_list<int> bytes) {
  for (int b : bytes) to.push_back(static_cast<std::uint8_t>(b));
}

// Appends one version-3 show: the two-byte type 1, then a payload of 1428 bytes, 1430 in all. The
// cycle sits big-endian at payload bytes 1424 and 1425, so cycle 300 is stored as 0x01, 0x2c. All
// other bytes but the flag set below stay zero.
void AppendShowV3(Bytes& to, int cycle) {
  Append(to, {0, 1});
  Bytes show(1428, 0);
  show[1424] = static_cast<std::uint8_t>(cycle >> 8);
  show[1425] = static_cast<std::uint8_t>(cycle);
  // A big-endian 1 that a test expects back as the modeFlags of object 1; object 0 is not a
  // player.
  show[16] = 0x00;
  show[17] = 0x01;  // player 1 in the match
  to.insert(to.end(), show.begin(), show.end());
}

// The version-2 counterpart, with a payload of 316 bytes and the cycle in its last two. Only
// cycles up to 65535 fit, as in version 3.
void AppendShowV2(Bytes& to, int cycle) {
  Append(to, {0, 1});
  Bytes show(316, 0);
  show[314] = static_cast<std::uint8_t>(cycle >> 8);
  show[315] = static_cast<std::uint8_t>(cycle);
  to.insert(to.end(), show.begin(), show.end());
}

// Reduces a load to its cycle numbers, so one comparison shows lost, repeated and reordered frames
// alike.
std::vector<int> Cycles(const Loaded& loaded) {
  std::vector<int> cycles;
  for (const MatchFrame& f : loaded.frames) cycles.push_back(f.cycle);
  return cycles;
}

TEST(LogLoader, HeaderlessFileOfWholeRecordsYieldsEachOnce) {
  const Bytes head = ReadWholeFile(TestDataPath("head-200-v1.rcg"));
  // A version-1 record takes 2052 bytes whatever its type, so 10 * 2052 = 20520 bytes end exactly
  // on a record boundary and the load counts as complete. Ten records give nine frames, as the
  // message yields none.
  const Bytes ten(head.begin(), head.begin() + 10 * 2052);
  const Loaded loaded = LoadNow(WriteScratchFile("ten-records-v1.rcg", ten));
  EXPECT_EQ(loaded.result, LoadComplete);
  EXPECT_EQ(loaded.version, 1);
  // The first record of the real log is a message.
  EXPECT_EQ(Cycles(loaded), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(LogLoader, VersionTwoSkipsAMessageByItsLength) {
  Bytes log = {'U', 'L', 'G', 2};
  AppendShowV2(log, 1);
  // Type 2, a two-byte field of 1, the length 5, then five bytes of text. A reader that took the
  // length wrongly would start the next show at the wrong byte, and cycle 2 would be missing or
  // garbled.
  Append(log, {0, 2, 0, 1, 0, 5, 'h', 'e', 'l', 'l', 'o'});
  AppendShowV2(log, 2);
  Append(log, {0, 4});  // no payload
  AppendShowV2(log, 3);
  const Loaded loaded = LoadNow(WriteScratchFile("message-v2.rcg", log));
  EXPECT_EQ(loaded.result, LoadComplete);
  EXPECT_EQ(Cycles(loaded), (std::vector<int>{1, 2, 3}));
}

// A version-3 show carries neither play mode nor score; they come in records of their own and hold
// for every later show. The expected modes are therefore 0, 3, 3, 6, and the score changes from
// 0:0 to 2:1 only at the third frame.
TEST(LogLoader, VersionThreeCarriesPlayModeAndTeamsUntilTheyChange) {
  Bytes log = {'U', 'L', 'G', 3};
  AppendShowV3(log, 1);
  // A type 5 record is the type and a single byte, the new play mode.
  Append(log, {0, 5, 3});
  AppendShowV3(log, 2);
  // Two entries of 18 bytes: a name padded with zeros, then a big-endian score in the last two
  // bytes. Bytes 16 and 17 hold the left score 2, bytes 34 and 35 the right score 1.
  Bytes teams(36, 0);
  std::memcpy(teams.data(), "Left", 4);
  teams[17] = 2;
  std::memcpy(teams.data() + 18, "Right", 5);
  teams[35] = 1;
  Append(log, {0, 6});
  log.insert(log.end(), teams.begin(), teams.end());
  Append(log, {0, 7});
  // The 88 bytes of a type 7 record are filled with a value other than zero, so that a reader that
  // skips too few of them runs into bytes that are no valid record type.
  log.insert(log.end(), 88, 0xee);
  AppendShowV3(log, 3);
  Append(log, {0, 5, 6});
  AppendShowV3(log, 4);
  const Loaded loaded = LoadNow(WriteScratchFile("modes-v3.rcg", log));
  ASSERT_EQ(loaded.frames.size(), 4u);
  EXPECT_EQ(loaded.result, LoadComplete);
  EXPECT_EQ(loaded.frames[0].matchMode, 0);
  EXPECT_EQ(loaded.frames[1].matchMode, 3);
  EXPECT_EQ(loaded.frames[1].scoreLeft, 0);
  EXPECT_EQ(loaded.frames[2].matchMode, 3);
  EXPECT_EQ(loaded.frames[2].scoreLeft, 2);
  EXPECT_EQ(loaded.frames[2].scoreRight, 1);
  EXPECT_EQ(loaded.frames[3].matchMode, 6);
  EXPECT_EQ(loaded.frames[1].objects[1].modeFlags, 1);
  EXPECT_STREQ(loaded.teams.leftTeam, "Left");
  EXPECT_STREQ(loaded.teams.rightTeam, "Right");
}

struct BadFileCase {
  // Names the case in failure messages, as all cases share one test body.
  const char* what;
  Bytes bytes;
  LoadResult result;
};

// Each case writes the same scratch file name and loads it at once, before the next case replaces
// it.
class BadFileTest : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadFileTest, YieldsNoFrames) {
  const BadFileCase& c = GetParam();
  const Loaded loaded = LoadNow(WriteScratchFile("bad-file.rcg", c.bytes));
  EXPECT_EQ(loaded.result, c.result) << c.what;
  EXPECT_TRUE(loaded.frames.empty()) << c.what;
}

// Builds a header with the given version, followed by one whole version-1 record of type 1.
Bytes UlgWithShow(int version) {
  // A version-1 show after the header must not be read as data of an unknown version.
  Bytes b = {'U', 'L', 'G', static_cast<std::uint8_t>(version)};
  Bytes record(2052, 0);
  record[1] = 1;
  b.insert(b.end(), record.begin(), record.end());
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    testing::Values(BadFileCase{"empty", {}, LoadNotALog},
                    BadFileCase{"one byte", {'U'}, LoadNotALog},
                    BadFileCase{"three bytes", {'U', 'L', 'G'}, LoadNotALog},
                    BadFileCase{"text", Bytes(5000, 'a'), LoadNotALog},
                    BadFileCase{"ULG 0", UlgWithShow(0), LoadNotALog},
                    BadFileCase{"ULG 1", UlgWithShow(1), LoadNotALog},
                    BadFileCase{"ULG 4", UlgWithShow(4), LoadNotALog},
                    BadFileCase{"ULG 255", UlgWithShow(255), LoadNotALog},
                    BadFileCase{"ULG 2, header only", {'U', 'L', 'G', 2}, LoadNotALog},
                    BadFileCase{"ULG 3, half a type", {'U', 'L', 'G', 3, 0}, LoadNotALog},
                    BadFileCase{"ULG 3, message past the end", {'U', 'L', 'G', 3, 0, 2, 0, 0, 0xff, 0xff, 'x'},
                                LoadNotALog}));

TEST(LogLoader, FilesThatCannotBeRead) {
  EXPECT_EQ(LoadNow(ProgramScratch().File("no-such-file.rcg")).result, LoadCannotOpen);
  // On Linux a directory can be opened for reading but not read, so a successful open alone does
  // not prove there is a file to load.
  const std::string folder = ProgramScratch().File("a-directory.rcg");
  ::mkdir(folder.c_str(), 0700);
  EXPECT_EQ(LoadNow(folder).result, LoadCannotOpen);
}

// Gives the index of the first frame that differs, or the shorter length when none does. Frames
// are compared byte for byte, so a result equal to a load's frame count means that all its frames
// match.
std::size_t LeadingEqualFrames(const Loaded& a, const Loaded& b) {
  std::size_t n = 0;
  while (n < a.frames.size() && n < b.frames.size() &&
         std::memcmp(&a.frames[n], &b.frames[n], sizeof(MatchFrame)) == 0) {
    ++n;
  }
  return n;
}

// Every whole record before a cut is kept, and nothing after it. The slice ends with a
// show record of 2 + 1428 bytes.
TEST(LogLoader, TruncatedFilesKeepEveryWholeRecord) {
  const Loaded whole = LoadNow(TestDataPath("head-200-v3.rcg"));
  ASSERT_EQ(whole.frames.size(), 200u);
  const Bytes log = ReadWholeFile(TestDataPath("head-200-v3.rcg"));
  struct Cut {
    std::size_t dropped;
    LoadResult result;
  };
  // Dropping 1 or 700 bytes cuts into the last payload, and 1429 leaves a single byte of its type:
  // all truncated. Dropping 1430 removes the record whole, which cannot be told from a shorter
  // log, so that one is complete. Each cut costs exactly one frame of the 200.
  for (const Cut& cut : {Cut{1, LoadTruncated}, Cut{700, LoadTruncated}, Cut{1429, LoadTruncated},
                         Cut{1430, LoadComplete}}) {
    const Bytes part(log.begin(), log.end() - static_cast<std::ptrdiff_t>(cut.dropped));
    const Loaded loaded = LoadNow(WriteScratchFile("cut-v3.rcg", part));
    EXPECT_EQ(loaded.result, cut.result) << cut.dropped;
    EXPECT_EQ(loaded.frames.size(), 199u) << cut.dropped;
    EXPECT_EQ(LeadingEqualFrames(loaded, whole), 199u) << cut.dropped;
  }
}

struct DamagedGzipCase {
  const char* what;
  Bytes bytes;
  // A lower bound, since the number of frames that survive a cut depends on how the data was
  // compressed.
  std::size_t atLeastKept;  // leading frames equal to the undamaged log's
};

// Flips the mask's bits in count bytes from the given offset. The mask must not be zero, or
// nothing is damaged, and the range must lie inside the data.
Bytes Damaged(const Bytes& gz, std::size_t from, std::size_t count, std::uint8_t mask) {
  Bytes b = gz;
  for (std::size_t i = from; i < from + count; ++i) b[i] ^= mask;
  return b;
}

Bytes WithoutLast(const Bytes& gz, std::size_t count) {
  return Bytes(gz.begin(), gz.end() - static_cast<std::ptrdiff_t>(count));
}

// Damaged gzip data is never read as complete, and every record decoded before the damage
// is kept. Compressed data has no check before its end, so what decodes between flipped
// bytes and the point where the stream breaks is whatever it is. The gzip trailer is the
// CRC-32 and the length, 8 bytes after the last compressed byte.
TEST(LogLoader, DamagedGzipKeepsEveryRecordBeforeTheDamage) {
  const Loaded whole = LoadNow(TestDataPath("head-200-v3.rcg"));
  ASSERT_EQ(whole.frames.size(), 200u);
  const Bytes gz = ReadWholeFile(TestDataPath("head-200-v3.rcg.gz"));
  const std::size_t trailer = gz.size() - 8;
  // Offset trailer + 2 falls in the checksum (bytes 0 to 3) and trailer + 5 in the length (bytes 4
  // to 7). All 200 shows are decoded by then, so only the outcome suffers. Dropping nine bytes
  // also takes the last compressed byte, which may cost the final show, hence 199.
  for (const DamagedGzipCase& d : {
           DamagedGzipCase{"cut in half", WithoutLast(gz, gz.size() / 2), 60},
           DamagedGzipCase{"bytes flipped", Damaged(gz, gz.size() / 2, 64, 0x5a), 60},
           DamagedGzipCase{"checksum flipped", Damaged(gz, trailer + 2, 1, 0xff), 200},
           DamagedGzipCase{"length flipped", Damaged(gz, trailer + 5, 1, 0xff), 200},
           DamagedGzipCase{"trailer short by 1 byte", WithoutLast(gz, 1), 200},
           DamagedGzipCase{"trailer short by 4 bytes", WithoutLast(gz, 4), 200},
           DamagedGzipCase{"trailer missing", WithoutLast(gz, 8), 200},
           DamagedGzipCase{"trailer and a compressed byte missing", WithoutLast(gz, 9), 199},
       }) {
    const Loaded loaded = LoadNow(WriteScratchFile("damaged.rcg.gz", d.bytes));
    EXPECT_EQ(loaded.result, LoadTruncated) << d.what;
    EXPECT_LE(loaded.frames.size(), whole.frames.size()) << d.what;
    EXPECT_GE(LeadingEqualFrames(loaded, whole), d.atLeastKept) << d.what;
  }
  // A plain cut alters no byte before it, so here every delivered frame must match, not just the
  // first 60. Flipped bytes allow no such check, because they can decode to other values.
  const Loaded half = LoadNow(WriteScratchFile("damaged.rcg.gz", WithoutLast(gz, gz.size() / 2)));
  EXPECT_EQ(LeadingEqualFrames(half, whole), half.frames.size());
}

// A gzip file may hold several members one after the other; they read as one stream.
TEST(LogLoader, GzipMembersReadOneAfterTheOther) {
  const Bytes log = ReadWholeFile(TestDataPath("head-200-v3.rcg"));
  // The split is taken by size, not at a record boundary, so a record may begin in one member and
  // end in the next.
  const std::size_t split = log.size() / 3;
  Bytes joined;
  for (const Bytes& part : {Bytes(log.begin(), log.begin() + split), Bytes(log.begin() + split, log.end())}) {
    // compressBound reckons with zlib's small wrapper; the extra 32 bytes leave room for the
    // larger gzip header and trailer. With enough room, a single deflate call finishes the member.
    uLongf size = compressBound(part.size()) + 32;
    Bytes packed(size);
    z_stream z{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip wrapper in place of its own.
    ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    z.next_in = const_cast<Bytef*>(part.data());
    z.avail_in = static_cast<uInt>(part.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(size);
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    packed.resize(z.total_out);
    deflateEnd(&z);
    joined.insert(joined.end(), packed.begin(), packed.end());
  }
  const Loaded loaded = LoadNow(WriteScratchFile("members.rcg.gz", joined));
  EXPECT_EQ(loaded.result, LoadComplete);
  EXPECT_EQ(loaded.frames.size(), 200u);
}

// A store that is full ends the load with its own outcome, the frames up to the limit kept.
TEST(LogLoader, TheFrameLimitEndsTheLoadAndSaysSo) {
  CFrameStore store(CLogoTable{}, 50);
  CLogLoader loader(store);
  loader.Run(TestDataPath("head-200-v3.rcg.gz"));
  EXPECT_EQ(loader.Result(), LoadFrameLimit);
  EXPECT_EQ(store.GetFrameCount(), 50);
  EXPECT_STREQ(LoadResultText(LoadFrameLimit), "stopped at the frame limit");
}

// Appends whole messages until at least the given size is reached. Each is 6 bytes of head and
// 0x1000 = 4096 of text, so 6 << 20 bytes take 1534 messages, 6292468 bytes in all.
Bytes ManyMessagesV3(std::size_t bytes) {
  Bytes b;
  while (b.size() < bytes) {
    Append(b, {0, 2, 0, 1, 0x10, 0});
    b.insert(b.end(), 0x1000, 'm');
  }
  return b;
}

// Input that never stops without ever holding a show ends: as no log when no show came at
// all, as damaged after shows. Real logs hold a show every few kilobytes.
TEST(LogLoader, EndlessInputWithoutShowsEnds) {
  EXPECT_EQ(LoadNow("/dev/zero").result, LoadNotALog);

  Bytes messagesOnly = {'U', 'L', 'G', 3};
  const Bytes messages = ManyMessagesV3(6 << 20);
  messagesOnly.insert(messagesOnly.end(), messages.begin(), messages.end());
  // The show after the messages is there to be missed: a loader that read on to the end would find
  // it and report a complete log.
  AppendShowV3(messagesOnly, 1);
  const std::string messagesOnlyPath = WriteScratchFile("messages-only.rcg", messagesOnly);
  EXPECT_EQ(LoadNow(messagesOnlyPath).result, LoadNotALog);

  Bytes showsThenMessages = {'U', 'L', 'G', 3};
  for (int cycle = 1; cycle <= 3; ++cycle) AppendShowV3(showsThenMessages, cycle);
  showsThenMessages.insert(showsThenMessages.end(), messages.begin(), messages.end());
  AppendShowV3(showsThenMessages, 4);
  const std::string showsThenMessagesPath = WriteScratchFile("shows-then-messages.rcg", showsThenMessages);
  const Loaded loaded = LoadNow(showsThenMessagesPath);
  EXPECT_EQ(loaded.result, LoadTruncated);
  // Cycle 4 lies behind the messages and must not appear, while the three shows before them stay.
  EXPECT_EQ(Cycles(loaded), (std::vector<int>{1, 2, 3}));
  ::unlink(messagesOnlyPath.c_str());
  ::unlink(showsThenMessagesPath.c_str());
}

TEST(LogLoader, OpenLogReadsOnItsOwnThreadAndReports) {
  CMatchStore store{CLogoTable{}};
  test::OpenAndWait(store, TestDataPath("head-200-v2.rcg.gz"));
  EXPECT_EQ(store.GetLoadResult(), LoadComplete);
  EXPECT_EQ(store.GetLogVersion(), 2);
  EXPECT_EQ(store.Frames().GetFrameCount(), 200);
  store.Disconnect();
  EXPECT_EQ(store.GetLoadResult(), LoadNone);
  EXPECT_EQ(store.Frames().GetFrameCount(), 0);
}

TEST(LogLoader, ANewLogOrTheStoresEndStopsAReadingLoader) {
  const std::string sample = std::string(CORVANE_SAMPLE_DATA) + "/sample-match.rcg.gz";
  {
    CMatchStore store{CLogoTable{}};
    store.OpenLog(sample.c_str());
  }
  CMatchStore store{CLogoTable{}};
  store.OpenLog(sample.c_str());
  test::OpenAndWait(store, TestDataPath("head-200-v1.rcg"));
  // Only the second log's records are in the store.
  EXPECT_EQ(store.Frames().GetFrameCount(), 195);
  EXPECT_EQ(store.GetLogVersion(), 1);
  store.OpenLog(sample.c_str());
  store.Disconnect();
  EXPECT_EQ(store.Frames().GetFrameCount(), 0);
  EXPECT_FALSE(store.IsLoading());
}

TEST(LogLoader, ConnectingStopsTheLogBeingRead) {
  CMatchStore store(CLogoTable{}, {},
                    [](IDatagramSink&) { return std::unique_ptr<IMonitorLink>(); });
  store.OpenLog((std::string(CORVANE_SAMPLE_DATA) + "/sample-match.rcg.gz").c_str());
  EXPECT_TRUE(store.Connect("127.0.0.1", 9, MonitorProtocol::V2));
  EXPECT_FALSE(store.IsLoading());
  EXPECT_EQ(store.Frames().GetFrameCount(), 0);
  EXPECT_EQ(store.GetSourceMode(), SourceMonitorV2);
}

// A loader stuck in the file system (a pipe whose writer writes nothing yet) is left behind
// when it overstays its stop; once it can read again it must not deliver anything.
TEST(LogLoader, ALoaderLeftBehindNeverDeliversARecord) {
  const std::string fifo = "stuck-loader.fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened for reading and writing, the writer's end waits for no reader; writes that find
  // the pipe full come back at once.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  CFrameStore store;
  auto loader = std::make_shared<CLogLoader>(store, std::chrono::milliseconds(1));
  ASSERT_TRUE(loader->Start(fifo));
  EXPECT_FALSE(loader->Stop());
  // The stopped loader closes the pipe early; the writer must not die of it.
  std::signal(SIGPIPE, SIG_IGN);
  const Bytes log = ReadWholeFile(TestDataPath("head-200-v3.rcg"));
  for (std::size_t done = 0; done < log.size() && !loader->IsFinished();) {
    const ssize_t wrote = ::write(writer, log.data() + done, log.size() - done);
    if (wrote > 0) done += static_cast<std::size_t>(wrote);
    std::this_thread::yield();
  }
  ::close(writer);
  while (!loader->IsFinished()) std::this_thread::yield();
  EXPECT_EQ(loader->Result(), LoadStopped);
  EXPECT_EQ(store.GetFrameCount(), 0);
  ::unlink(fifo.c_str());
}

// The viewer's loader never waits for a FIFO's writer: one without ends at once, with
// nothing read, and one whose writer has gone reads what it left there.
TEST(LogLoader, AFifoWithoutAWriterEndsTheLoadAtOnce) {
  const CScratchFolder scratch;
  const std::string fifo = scratch.File("no-writer.rcg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CFrameStore store;
  const std::shared_ptr<CLogLoader> lonely = CLogLoader::Launch(store, fifo);
  ASSERT_NE(lonely, nullptr);
  while (!lonely->IsFinished()) std::this_thread::yield();
  EXPECT_EQ(lonely->Result(), LoadNotALog);

  // What a writer left while someone held the FIFO open (as the viewer's check does).
  const int held = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(held, 0);
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const Bytes log = ReadWholeFile(TestDataPath("text-v6-head.rcg.gz"));
  ASSERT_LT(log.size(), 65536u) << "more than the FIFO holds";
  ASSERT_EQ(::write(writer, log.data(), log.size()), static_cast<ssize_t>(log.size()));
  ::close(writer);
  const std::shared_ptr<CLogLoader> loader = CLogLoader::Launch(store, fifo);
  ASSERT_NE(loader, nullptr);
  while (!loader->IsFinished()) std::this_thread::yield();
  ::close(held);
  EXPECT_EQ(loader->Result(), LoadComplete);
  EXPECT_EQ(store.GetFrameCount(), 60);
}

// A log written from frames reads back to the same frames, within the server's fixed point.
TEST(LogWriter, AWrittenLogReadsBackToTheSameFrames) {
  const Loaded original = LoadNow(TestDataPath("head-200-v3.rcg"));
  ASSERT_EQ(original.frames.size(), 200u);
  const CScratchFolder scratch;
  const std::string path = scratch.File("written-v3.rcg.gz");
  const Expected<void> written = WriteGameLogV3(path, original.frames, original.teams.leftTeam,
                                                original.teams.rightTeam);
  ASSERT_TRUE(written) << written.Why();
  const Loaded again = LoadNow(path);
  EXPECT_EQ(again.result, LoadComplete);
  EXPECT_EQ(again.version, 3);
  ASSERT_EQ(again.frames.size(), original.frames.size());
  EXPECT_STREQ(again.teams.leftTeam, original.teams.leftTeam);
  EXPECT_STREQ(again.teams.rightTeam, original.teams.rightTeam);
  constexpr double kFixed = 1.0 / 65535;
  for (std::size_t i = 0; i < original.frames.size(); ++i) {
    const MatchFrame& a = original.frames[i];
    const MatchFrame& b = again.frames[i];
    ASSERT_EQ(b.cycle, a.cycle) << i;
    EXPECT_EQ(b.matchMode, a.matchMode) << i;
    EXPECT_EQ(b.scoreLeft, a.scoreLeft) << i;
    EXPECT_EQ(b.scoreRight, a.scoreRight) << i;
    for (int k = 0; k < kObjectCount; ++k) {
      const ObjectState& p = a.objects[k];
      const ObjectState& q = b.objects[k];
      EXPECT_EQ(q.modeFlags, p.modeFlags) << i << " " << k;
      EXPECT_NEAR(q.x, p.x, kFixed) << i << " " << k;
      EXPECT_NEAR(q.y, p.y, kFixed) << i << " " << k;
      EXPECT_NEAR(q.vx, p.vx, kFixed) << i << " " << k;
      EXPECT_NEAR(q.vy, p.vy, kFixed) << i << " " << k;
      EXPECT_NEAR(q.bodyAngle, p.bodyAngle, 1e-3) << i << " " << k;
      EXPECT_NEAR(q.headAngle, p.headAngle, 1e-3) << i << " " << k;
      EXPECT_EQ(q.stamina, p.stamina) << i << " " << k;
      EXPECT_EQ(q.viewWidth, p.viewWidth) << i << " " << k;
      EXPECT_EQ(q.viewQuality, p.viewQuality) << i << " " << k;
    }
  }
  const Expected<void> nowhere = WriteGameLogV3(scratch.File("no-such-folder/x.rcg.gz"), original.frames, "a", "b");
  EXPECT_EQ(nowhere.Why().rfind("cannot create ", 0), 0u) << nowhere.Why();
}

// Two recordings saved within one second get names of their own; neither replaces the other.
TEST(LogWriter, RecordingsOfTheSameSecondKeepEachTheirFile) {
  const CScratchFolder scratch;
  const std::string& folder = scratch.Path();
  const std::string name = RecordingFileName(1700000000, "Alpha", "Beta");
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    paths.push_back(FreeRecordingPath(folder, name));
    // Creates the file at once, as the next call finds a name free by what is in the folder.
    // Without it all three paths would be the same.
    std::ofstream(paths.back()) << i;
  }
  // Cuts the 7 characters of ".rcg.gz", since the counter goes before the extension: the first
  // file keeps the plain name, the next two get -2 and -3.
  const std::string stem = folder + "/" + name.substr(0, name.size() - 7);
  EXPECT_EQ(paths, (std::vector<std::string>{folder + "/" + name, stem + "-2.rcg.gz",
                                              stem + "-3.rcg.gz"}));
}

}  // namespace
