// The store's live source end to end, against corvane-serve on loopback.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "live_testing.h"
#include "match_reading.h"
#include "loopback_socket.h"
#include "scratch_folder.h"
#include "sources/match_store.h"
#include "serve_child.h"

namespace {

// Received frames are saved when they would be dropped: each test saves into a folder of its own.
const bool kScratchDataHome = ScratchDataHomeForEachTest();

using namespace std::chrono_literals;

constexpr const char* kServer = "127.0.0.1";

std::string Data(const char* name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

// A constructor cannot hold a fatal assertion, so a failed start is only recorded here as a
// non-fatal failure. Each test must assert started itself before it asks for the port.
struct Served {
  explicit Served(const std::vector<std::string>& args) {
    std::string error;
    started = serve.Start(CORVANE_BIN_DIR, args, error);
    EXPECT_TRUE(started) << error;
  }
  CServeChild serve;
  bool started = false;
};

// Compares with exact equality, floating-point fields included, so both frames must have gone
// through the same arithmetic; a tolerance would hide a decoder that rounds differently. The
// fields z, vz, viewWidth and viewQuality are not compared. Failures are non-fatal, and the traces
// add the frame and object index to each one.
void ExpectSameFrame(const MatchFrame& a, const MatchFrame& b, int index) {
  SCOPED_TRACE("frame " + std::to_string(index));
  EXPECT_EQ(a.cycle, b.cycle);
  EXPECT_EQ(a.matchMode, b.matchMode);
  EXPECT_EQ(a.scoreLeft, b.scoreLeft);
  EXPECT_EQ(a.scoreRight, b.scoreRight);
  EXPECT_EQ(a.eventKind, b.eventKind);
  EXPECT_EQ(a.eventSide, b.eventSide);
  EXPECT_STREQ(a.eventText, b.eventText);
  for (int i = 0; i < kObjectCount; ++i) {
    const ObjectState& p = a.objects[i];
    const ObjectState& q = b.objects[i];
    SCOPED_TRACE("object " + std::to_string(i));
    EXPECT_EQ(p.x, q.x);
    EXPECT_EQ(p.y, q.y);
    EXPECT_EQ(p.vx, q.vx);
    EXPECT_EQ(p.vy, q.vy);
    EXPECT_EQ(p.facing, q.facing);
    EXPECT_EQ(p.bodyAngle, q.bodyAngle);
    EXPECT_EQ(p.headAngle, q.headAngle);
    EXPECT_EQ(p.bodyTurnRate, q.bodyTurnRate);
    EXPECT_EQ(p.speed, q.speed);
    EXPECT_EQ(p.stamina, q.stamina);
    EXPECT_EQ(p.modeFlags, q.modeFlags);
    EXPECT_EQ(p.motionClass, q.motionClass);
  }
}

// Every datagram of a capture, read here independently of corvane-serve.
std::vector<std::string> ReadCapture(const std::string& path) {
  std::vector<std::string> datagrams;
  gzFile file = gzopen(path.c_str(), "rb");
  // An unreadable capture gives an empty list; the callers' own checks on the number of datagrams
  // or shows turn that into a failure.
  if (file == nullptr) return datagrams;
  unsigned char length[4];
  // The end of the file, or fewer than four bytes of a last length, ends the loop.
  while (gzread(file, length, 4) == 4) {
    // The length is big-endian: the bytes 0, 0, 5, 148 mean 5 * 256 + 148 = 1428 bytes to follow.
    const unsigned size = (length[0] << 24) | (length[1] << 16) | (length[2] << 8) | length[3];
    std::string datagram(size, '\0');
    // A datagram cut off by the end of the file is dropped and the whole ones before it are kept.
    // The break still passes through gzclose.
    if (gzread(file, datagram.data(), size) != static_cast<int>(size)) break;
    datagrams.push_back(std::move(datagram));
  }
  gzclose(file);
  return datagrams;
}

// Reads a 16-bit big-endian cycle; timeOffset + 1 must lie inside the datagram. The casts matter
// where char is signed: the bytes 0x01 0xC8 give 256 + 200 = 456, while an uncast 0xC8 would count
// as -56 and spoil the result.
int CycleOf(const std::string& show, std::size_t timeOffset) {
  return (static_cast<unsigned char>(show[timeOffset]) << 8) |
         static_cast<unsigned char>(show[timeOffset + 1]);
}

TEST(LiveSource, FramesEqualThoseOfLoadingTheSameLog) {
  const struct {
    const char* log;
    MonitorProtocol protocol;
    // The text with which the store must have opened the connection, as the server reports having
    // received it.
    const char* greeting;
    int shows;
    // Spelled out instead of taken from the loaded log, so that two paths which both leave the
    // name empty do not pass as equal.
    const char* leftTeam;
  } cases[] = {{"match-head-v1.rcg.gz", MonitorProtocol::V1, "(dispinit)", 120, "HELIOS_base"},
               {"match-head-v2.rcg.gz", MonitorProtocol::V1, "(dispinit)", 120, "HELIOS_base"},
               {"match-head-v3.rcg.gz", MonitorProtocol::V2, "(dispinit version 2)", 120, "HELIOS_base"},
               {"text-v6-head.rcg.gz", MonitorProtocol::Text, "(dispinit version 5)", 60, "Dev_Left"}};
  for (const auto& c : cases) {
    const int kShows = c.shows;
    SCOPED_TRACE(c.log);
    Served served({"--interval-ms", "2", Data(c.log)});
    ASSERT_TRUE(served.started);
    CMatchStore live{CLogoTable{}};
    EXPECT_TRUE(live.Connect(kServer, served.serve.Port(), c.protocol));
    std::uint16_t monitorPort = 0;
    std::string greeting;
    ASSERT_TRUE(served.serve.ReadMonitor(monitorPort, greeting, 10s));
    EXPECT_EQ(greeting, c.greeting);
    // The wait ends only at the exact count, so missing shows time out here, and the stream adds
    // how many frames did arrive.
    ASSERT_TRUE(WaitUntil([&] { return live.Frames().GetFrameCount() == kShows; }))
        << live.Frames().GetFrameCount() << " frames";

    test::LoadedMatch loaded;
    ASSERT_TRUE(test::LoadMatch(loaded, Data(c.log)));
    ASSERT_EQ(loaded.Frames().GetFrameCount(), kShows);
    for (int i = 0; i < kShows; ++i) {
      MatchFrame a{};
      MatchFrame b{};
      ASSERT_TRUE(live.Frames().CopyFrame(i, a));
      ASSERT_TRUE(loaded.Frames().CopyFrame(i, b));
      ExpectSameFrame(a, b, i);
    }
    TeamSnapshot liveTeams{};
    TeamSnapshot loadedTeams{};
    live.Frames().GetTeams(liveTeams);
    loaded.Frames().GetTeams(loadedTeams);
    EXPECT_STREQ(liveTeams.leftTeam, c.leftTeam);
    EXPECT_STREQ(liveTeams.rightTeam, loadedTeams.rightTeam);
  }
}

// The server's parameters come first, then its shows.
TEST(LiveSource, LinkStateFollowsTheServer) {
  // Six datagrams are the parameters and five shows, which makes the 5 frames awaited below. After
  // Resume six more shows bring the count to 11.
  Served served({"--interval-ms", "2", "--silent-after", "6", Data("match-head-v3.rcg.gz")});
  ASSERT_TRUE(served.started);
  CTestClock clock;
  // The held sink keeps the first datagram out until the state has been read.
  CHeldSink held;
  // The link is built around held, not around the store, and held passes datagrams on to the store
  // once released. Both held and clock are declared before the store so that they are destroyed
  // after it, when its link no longer delivers into them.
  CMatchStore store(CLogoTable{}, clock.Function(), [&held](IDatagramSink& owner) {
    held.Attach(owner);
    return std::make_unique<CUdpLink>(held);
  });
  EXPECT_TRUE(store.Connect(kServer, served.serve.Port(), MonitorProtocol::V2));
  EXPECT_EQ(store.GetLinkState(), LinkConnecting);
  // Between Connect and this call there are only non-fatal checks: a fatal one would leave the
  // test while the link's thread could still be waiting inside held.
  held.Release();

  ASSERT_TRUE(WaitUntil([&] { return store.Frames().GetFrameCount() == 5; }));
  EXPECT_EQ(store.GetLinkState(), LinkReceiving);
  // Time moves only through Advance, so the limit is tested to the second: five seconds after the
  // last datagram still count as receiving, six do not.
  clock.Advance(5);
  EXPECT_EQ(store.GetLinkState(), LinkReceiving);
  clock.Advance(1);
  EXPECT_EQ(store.GetLinkState(), LinkNoResponse);

  served.serve.Resume();
  ASSERT_TRUE(WaitUntil([&] { return store.Frames().GetFrameCount() == 11; }));
  EXPECT_EQ(store.GetLinkState(), LinkReceiving);
}

TEST(LiveSource, AnotherLocalAddressCannotFeedTheMatch) {
  // Four datagrams: the parameters and three shows.
  Served served({"--interval-ms", "2", "--silent-after", "4", Data("match-head-v3.rcg.gz")});
  ASSERT_TRUE(served.started);
  CTestClock clock;
  CMatchStore store(CLogoTable{}, clock.Function());
  EXPECT_TRUE(store.Connect(kServer, served.serve.Port(), MonitorProtocol::V2));
  std::uint16_t monitorPort = 0;
  std::string greeting;
  ASSERT_TRUE(served.serve.ReadMonitor(monitorPort, greeting, 10s));
  ASSERT_TRUE(WaitUntil([&] { return store.Frames().GetFrameCount() == 3; }));
  // With the link already counted as silent, a datagram accepted from the stranger would show as a
  // change back to LinkReceiving.
  clock.Advance(6);
  ASSERT_EQ(store.GetLinkState(), LinkNoResponse);

  CLoopbackSocket stranger;
  ASSERT_TRUE(stranger.Bind("127.0.0.2"));
  // A record of the right size with type 1 in its first two bytes, sent to the port the store
  // really listens on, so that only the sender's address speaks against it.
  std::string show(kDisplayRecordV2Size, '\0');
  show[1] = 1;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(stranger.SendTo(kServer, monitorPort, show));
  ASSERT_TRUE(stranger.SendTo(kServer, monitorPort, "(dispinit version 2)"));
  EXPECT_EQ(store.GetLinkState(), LinkNoResponse);

  // The server's next datagrams queue behind the stranger's.
  served.serve.Resume();
  ASSERT_TRUE(WaitUntil([&] { return store.Frames().GetFrameCount() == 7; }));
  // The frame count alone would miss a datagram that was accepted but not stored. The clock is
  // read once for each one handed to the store, so the stranger's eleven would raise this to 19.
  EXPECT_EQ(clock.Delivered(), 8);  // the parameters and seven shows
}

TEST(LiveSource, CommandsReachTheServersDedicatedPort) {
  Served served({"--interval-ms", "5", Data("match-head-v3.rcg.gz")});
  ASSERT_TRUE(served.started);
  CMatchStore store{CLogoTable{}};
  EXPECT_TRUE(store.Connect(kServer, served.serve.Port(), MonitorProtocol::V2));
  // A stored frame shows that the server has answered, so the commands go out over an established
  // link.
  ASSERT_TRUE(WaitUntil([&] { return store.Frames().GetFrameCount() > 0; }));
  store.SendCommand("(dispstart)");
  store.SendCommand("(dispfoul 160 -80 0)");
  std::string line;
  ASSERT_TRUE(served.serve.ReadCommand(line, 10s));
  EXPECT_EQ(line, "(dispstart)");
  ASSERT_TRUE(served.serve.ReadCommand(line, 10s));
  EXPECT_EQ(line, "(dispfoul 160 -80 0)");
}

TEST(LiveSource, DisconnectReturnsPromptlyFromASilentServer) {
  Served served({"--silent-after", "0", Data("match-head-v3.rcg.gz")});
  ASSERT_TRUE(served.started);
  CMatchStore store{CLogoTable{}};
  EXPECT_TRUE(store.Connect(kServer, served.serve.Port(), MonitorProtocol::V2));
  std::uint16_t monitorPort = 0;
  std::string greeting;
  // Once the greeting has been read, the server is known to have the client and to be keeping
  // silent, so Disconnect is timed against a thread that no datagram wakes.
  ASSERT_TRUE(served.serve.ReadMonitor(monitorPort, greeting, 10s));
  const auto before = std::chrono::steady_clock::now();
  store.Disconnect();
  // Generous: the receive thread is woken, and would notice within its half-second wait.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
  EXPECT_EQ(store.GetLinkState(), LinkEmpty);
  EXPECT_EQ(store.GetSourceMode(), SourceNone);
}

// Protocol 1 takes what comes from the port it greeted; a record of protocol 2 there is a
// sign of life, no frame. (Before a protocol-2 server's parameters nothing counts at all.)
TEST(LiveSource, DatagramsOfTheOtherProtocolAreOnlySignsOfLife) {
  const struct {
    const char* log;
    MonitorProtocol protocol;
  } cases[] = {{"match-head-v3.rcg.gz", MonitorProtocol::V1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    Served served({"--interval-ms", "2", "--silent-after", "5", Data(c.log)});
    ASSERT_TRUE(served.started);
    CTestClock clock;
    CMatchStore store(CLogoTable{}, clock.Function());
    EXPECT_TRUE(store.Connect(kServer, served.serve.Port(), c.protocol));
    // Deliveries are counted because no frame is expected to wait for; the server stops after
    // these five.
    ASSERT_TRUE(WaitUntil([&] { return clock.Delivered() == 5; }));
    EXPECT_EQ(store.GetLinkState(), LinkReceiving);
    EXPECT_EQ(store.Frames().GetFrameCount(), 0);
  }
}

// A capture of the text protocol: every show is stored, the cycles before kick-off too, and
// the frames are those of the log of the same match.
TEST(LiveSource, ReplayedTextCaptureGivesTheLogsFrames) {
  const std::vector<std::string> datagrams = ReadCapture(Data("live-text-head.cap.gz"));
  int shows = 0;
  for (const std::string& d : datagrams) shows += d.starts_with("(show ") ? 1 : 0;
  // The capture must hold more shows than the log's 60 frames, since it also covers the time
  // before kick-off.
  ASSERT_GT(shows, 60);
  Served served({"--interval-ms", "2", Data("live-text-head.cap.gz")});
  ASSERT_TRUE(served.started);
  CTestClock clock;
  CMatchStore live(CLogoTable{}, clock.Function());
  EXPECT_TRUE(live.Connect(kServer, served.serve.Port(), MonitorProtocol::Text));
  ASSERT_TRUE(WaitUntil([&] { return clock.Delivered() == static_cast<int>(datagrams.size()); }))
      << clock.Delivered() << " of " << datagrams.size();
  // The clock is read as a datagram arrives, before its frame is stored.
  WaitUntil([&] { return live.Frames().GetFrameCount() >= shows; }, 5s);
  ASSERT_EQ(live.Frames().GetFrameCount(), shows);
  TeamSnapshot teams{};
  live.Frames().GetTeams(teams);
  EXPECT_STREQ(teams.leftTeam, "Dev_Left");
  EXPECT_STREQ(teams.rightTeam, "Dev_Right_Team");

  test::LoadedMatch loaded;
  ASSERT_TRUE(test::LoadMatch(loaded, Data("text-v6-head.rcg.gz")));
  ASSERT_EQ(loaded.Frames().GetFrameCount(), 60);
  // The log starts at cycle 1, the capture with the shows before kick-off: the last 58
  // frames of each have the same predecessors and so the same derived values.
  for (int back = 1; back <= 58; ++back) {
    MatchFrame a{};
    MatchFrame b{};
    // Both are counted from the end: back = 1 pairs the last frames, shows - 1 and 59, and back =
    // 58 pairs shows - 58 with 2. The log's frames 0 and 1 are left out.
    ASSERT_TRUE(live.Frames().CopyFrame(shows - back, a));
    ASSERT_TRUE(loaded.Frames().CopyFrame(60 - back, b));
    ExpectSameFrame(a, b, 60 - back);
  }
}

TEST(LiveSource, ReplayedCaptureStoresEveryShowDatagram) {
  const struct {
    const char* capture;
    MonitorProtocol protocol;
    std::size_t length;
    // Counted from the start of the datagram, so the bytes ahead of the show data are added: the
    // cycle is at bytes 316 and 317 for protocol 1, and at 1468 and 1469 for protocol 2.
    std::size_t timeOffset;
  } cases[] = {{"live-v1-head.cap.gz", MonitorProtocol::V1, kDisplayRecordV1Size, 2 + 314},
               {"live-v2-head.cap.gz", MonitorProtocol::V2, kDisplayRecordV2Size, 4 + 1464}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capture);
    const std::vector<std::string> datagrams = ReadCapture(Data(c.capture));
    ASSERT_FALSE(datagrams.empty());
    std::vector<int> cycles;
    for (const std::string& d : datagrams) {
      // The size is tested first, which keeps the reads of the type bytes and of the cycle inside
      // the datagram.
      if (d.size() == c.length && d[0] == 0 && d[1] == 1) cycles.push_back(CycleOf(d, c.timeOffset));
    }
    // The capture must also hold datagrams that are no shows, or the test would not prove that
    // they add no frame.
    ASSERT_LT(cycles.size(), datagrams.size());

    Served served({"--interval-ms", "2", Data(c.capture)});
    ASSERT_TRUE(served.started);
    CTestClock clock;
    CMatchStore store(CLogoTable{}, clock.Function());
    EXPECT_TRUE(store.Connect(kServer, served.serve.Port(), c.protocol));
    ASSERT_TRUE(WaitUntil([&] { return clock.Delivered() == static_cast<int>(datagrams.size()); }))
        << clock.Delivered() << " of " << datagrams.size();
    ASSERT_EQ(store.Frames().GetFrameCount(), static_cast<int>(cycles.size()));
    for (std::size_t i = 0; i < cycles.size(); ++i) {
      MatchFrame frame{};
      ASSERT_TRUE(store.Frames().CopyFrame(static_cast<int>(i), frame));
      // Frames and shows are paired by position, so a show that was dropped, doubled or stored out
      // of order shifts the cycles after it and fails here.
      EXPECT_EQ(frame.cycle, cycles[i]) << "show " << i;
    }
  }
}

}  // namespace
