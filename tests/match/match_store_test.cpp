#include "sources/match_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <limits>
#include <string>
#include <vector>

#include "match/params_in_force.h"
#include "match_reading.h"
#include "record_builder.h"
#include "scratch_folder.h"
#include "sources/match_file.h"
#include "sources/monitor_link.h"

namespace {

// Received frames are saved when they would be dropped: each test saves into a folder of its own.
const bool kScratchDataHome = ScratchDataHomeForEachTest();

// Records what the store asks of its link; Stop checks that neither the store's state nor
// its frames are locked by reading them from another thread (a held lock would hang the
// test).
class FakeLink : public IMonitorLink {
 public:
  FakeLink(CMatchStore& store, std::vector<std::string>& calls) : m_store(store), m_calls(calls) {}
  Expected<void> Open(const char* host, std::uint16_t port) override {
    m_calls.push_back("open " + std::string(host) + ":" + std::to_string(port));
    if (std::string(host) == "nowhere") return Failure{"unknown host nowhere"};
    return {};
  }
  bool Send(const char* text) override {
    m_calls.push_back("send " + std::string(text));
    return true;
  }
  bool Start() override {
    m_calls.push_back("start");
    return true;
  }
  bool Stop() override {
    std::async(std::launch::async, [this] {
      return m_store.GetLinkState() == LinkEmpty || m_store.Frames().GetFrameCount() > 0;
    }).get();
    m_calls.push_back("stop");
    return true;
  }
  void Close() override { m_calls.push_back("close"); }

 private:
  CMatchStore& m_store;
  std::vector<std::string>& m_calls;
};

// The last automatic save once the keeper has written what it was handed.
SavedRecording WrittenRecording(CMatchStore& store) {
  store.FlushRecordings();
  return store.LastSaved();
}

// Shows of one match between Alpha and Beta, cycles from firstCycle on.
void FeedV2To(CMatchStore& store, int count, int firstCycle) {
  for (int i = 0; i < count; ++i) {
    test::V2Record r;
    r.Mode(3).Cycle(firstCycle + i).Teams("Alpha", "Beta").Ball(i % 200, 0, 0, 0);
    store.Live().OnDatagram(r.bytes.data(), r.bytes.size());
  }
}

class MatchStoreTest : public testing::Test {
 protected:
  MatchStoreTest()
      : store(CLogoTable{}, [this] { return now; },
              [this](IDatagramSink&) { return std::make_unique<FakeLink>(store, calls); }) {}

  void FeedV2(int count, int firstCycle = 1) { FeedV2To(store, count, firstCycle); }

  std::int64_t now = 1000;
  std::vector<std::string> calls;
  // Declared after now and calls, so that both exist before the store can reach them through its
  // callbacks and are destroyed after it.
  CMatchStore store;
};

TEST_F(MatchStoreTest, StartsEmpty) {
  EXPECT_EQ(store.GetSourceMode(), SourceNone);
  EXPECT_EQ(store.GetLinkState(), LinkEmpty);
  EXPECT_EQ(store.Frames().GetFrameCount(), 0);
  EXPECT_EQ(store.Frames().GetFrameCapacity(), 6000u);
  MatchFrame f{};
  EXPECT_FALSE(store.Frames().CopyLastFrame(f));
}

TEST_F(MatchStoreTest, ConnectGreetsInTheChosenProtocol) {
  struct Case {
    MonitorProtocol protocol;
    SourceMode mode;
    const char* greeting;
  };
  for (const Case& c : {Case{MonitorProtocol::V1, SourceMonitorV1, "send (dispinit)"},
                        Case{MonitorProtocol::V2, SourceMonitorV2, "send (dispinit version 2)"},
                        Case{MonitorProtocol::Text, SourceMonitorText, "send (dispinit version 5)"}}) {
    calls.clear();
    EXPECT_TRUE(store.Connect("localhost", 6000, c.protocol));
    EXPECT_EQ(store.GetSourceMode(), c.mode);
    EXPECT_EQ(store.GetLinkState(), LinkConnecting);
    EXPECT_EQ(calls, (std::vector<std::string>{"open localhost:6000", c.greeting, "start"}));
  }
}

// The link's reason reaches the caller; nothing is sent on a link that did not open, and
// the silence that follows reads as no response.
TEST_F(MatchStoreTest, ConnectReportsALinkThatCannotOpen) {
  const Expected<void> connected = store.Connect("nowhere", 6000, MonitorProtocol::V2);
  EXPECT_FALSE(connected);
  EXPECT_EQ(connected.Why(), "unknown host nowhere");
  EXPECT_EQ(calls, (std::vector<std::string>{"open nowhere:6000"}));
  now += 6;
  EXPECT_EQ(store.GetLinkState(), LinkNoResponse);
}

TEST_F(MatchStoreTest, NoResponseAfterMoreThanFiveSecondsOfSilence) {
  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
  now += 5;
  EXPECT_EQ(store.GetLinkState(), LinkConnecting);
  now += 1;
  EXPECT_EQ(store.GetLinkState(), LinkNoResponse);
  FeedV2(1);
  EXPECT_EQ(store.GetLinkState(), LinkReceiving);
  now += 5;
  EXPECT_EQ(store.GetLinkState(), LinkReceiving);
  now += 1;
  EXPECT_EQ(store.GetLinkState(), LinkNoResponse);
}

TEST_F(MatchStoreTest, SilenceNeverChangesALogOrAnEmptyStore) {
  now += 100;
  EXPECT_EQ(store.GetLinkState(), LinkEmpty);
  // The file does not exist, yet the store becomes a log source all the same. Its state then no
  // longer depends on the clock.
  store.OpenLog("no-such-file.rcg");
  now += 100;
  EXPECT_EQ(store.GetLinkState(), LinkLogReady);
}

TEST_F(MatchStoreTest, DatagramsOfTheOtherProtocolAreSignsOfLifeOnly) {
  struct Case {
    MonitorProtocol protocol;
    std::size_t length;
    int frames;
  };
  for (const Case& c : {Case{MonitorProtocol::V1, kDisplayRecordV2Size, 0}, Case{MonitorProtocol::V2, kDisplayRecordV1Size, 0},
                        Case{MonitorProtocol::V1, kDisplayRecordV1Size, 1}, Case{MonitorProtocol::V2, kDisplayRecordV2Size, 1},
                        Case{MonitorProtocol::V2, 39, 0}}) {
    // Each row is a server of its own: a reconnect to the same one would keep its frames.
    static std::uint16_t port = 6000;
    EXPECT_TRUE(store.Connect("localhost", ++port, c.protocol));
    now += 10;
    std::vector<std::uint8_t> datagram(c.length, 0);
    datagram[1] = 1;
    store.Live().OnDatagram(datagram.data(), datagram.size());
    EXPECT_EQ(store.GetLinkState(), LinkReceiving);
    EXPECT_EQ(store.Frames().GetFrameCount(), c.frames) << ProtocolInfo(c.protocol).version << " " << c.length;
  }
}

// Text datagrams end in a NUL; each is one record, and only shows make frames.
TEST_F(MatchStoreTest, TextProtocolTakesTextDatagramsOnly) {
  const auto send = [this](const std::string& text) {
    store.Live().OnDatagram(reinterpret_cast<const std::uint8_t*>(text.c_str()), text.size() + 1);
  };
  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::Text));
  EXPECT_FALSE(store.Frames().GetSourceParams().has_value());
  send("(server_param (ball_speed_max 2.5)(kickable_margin 0.9))");
  ASSERT_TRUE(store.Frames().GetSourceParams().has_value());
  EXPECT_EQ(*store.Frames().GetSourceParams(), (ServerParams{2.5, 0.9}));
  send("(show 0 (pm 1) (tm null null 0 0) ((b) 0 0 0 0))");
  TeamSnapshot teams{};
  store.Frames().GetTeams(teams);
  EXPECT_STREQ(teams.leftTeam, "");
  send("(show 1 (pm 4) (tm Alpha Beta 0 0) ((b) 1 2 0 0) ((l 1) 0 0x9 -49 0 0 0 0 0 "
       "(v h 180) (s 8000 1 1 130555)))");
  send("(show 2 ((b) 1 2");
  std::vector<std::uint8_t> binary(kDisplayRecordV2Size, 0);
  binary[1] = 1;
  store.Live().OnDatagram(binary.data(), binary.size());
  ASSERT_EQ(store.Frames().GetFrameCount(), 2);
  MatchFrame last{};
  store.Frames().CopyLastFrame(last);
  EXPECT_EQ(last.cycle, 1);
  EXPECT_EQ(last.matchMode, ModeKickOffLeft);
  EXPECT_EQ(last.objects[1].modeFlags, 0x9);
  store.Frames().GetTeams(teams);
  EXPECT_STREQ(teams.leftTeam, "Alpha");
  EXPECT_STREQ(teams.rightTeam, "Beta");

  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
  send("(show 3 ((b) 1 2 0 0))");
  EXPECT_EQ(store.Frames().GetFrameCount(), 0);
}

// A live server says its halves in its parameters, the first thing it sends, by the text
// protocol and the JSON one alike: the store ends the first half where they end it.
TEST_F(MatchStoreTest, ALiveServersParametersSetTheHalves) {
  const struct {
    const char* name;
    MonitorProtocol protocol;
    std::string params;
    std::string (*show)(int cycle);
  } rows[] = {
      {"text", MonitorProtocol::Text, "(server_param (ball_speed_max 3)(half_time 100)(kickable_margin 0.7))",
       [](int cycle) { return "(show " + std::to_string(cycle) + " (pm 3) ((b) 0 0 0 0))"; }},
      {"json", MonitorProtocol::Json,
       R"({"server_param":{"ball_speed_max":3,"half_time":100,"kickable_margin":0.7}})",
       [](int cycle) {
         return R"({"show":{"time":)" + std::to_string(cycle) +
                R"(,"mode":"play_on","ball":{"x":0,"y":0,"vx":0,"vy":0},"players":[]}})";
       }},
  };
  std::uint16_t port = 7000;
  for (const auto& row : rows) {
    const auto send = [this](const std::string& text) {
      store.Live().OnDatagram(reinterpret_cast<const std::uint8_t*>(text.c_str()), text.size() + 1);
    };
    EXPECT_TRUE(store.Connect("localhost", ++port, row.protocol)) << row.name;
    send(row.params);
    for (int cycle : {998, 999, 1000, 1001}) send(row.show(cycle));
    ASSERT_EQ(store.Frames().GetFrameCount(), 4) << row.name;
    EXPECT_EQ(MatchClockAt(store.Frames(), 3), (MatchClock{1000, 100})) << row.name;
    for (int index = 0; index < 4; ++index) {
      MatchFrame frame{};
      ASSERT_TRUE(store.Frames().CopyFrame(index, frame));
      EXPECT_EQ(frame.eventKind == EventHalfTime, frame.cycle == 1000) << row.name << ", cycle " << frame.cycle;
    }
  }
}

TEST_F(MatchStoreTest, RecordsOtherThanShowsAreIgnored) {
  test::V2Record message;
  test::PutU16(message.bytes.data(), 2);
  store.Frames().OnDisplayRecord(DisplayProtocol::V2, message.bytes.data());
  test::V1Record v1;
  test::PutU16(v1.bytes.data(), 0x0100);
  store.Frames().OnDisplayRecord(DisplayProtocol::V1, v1.bytes.data());
  EXPECT_EQ(store.Frames().GetFrameCount(), 0);
}

TEST_F(MatchStoreTest, DisconnectKeepsReceivedFramesAsALogThenClears) {
  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
  FeedV2(100);
  calls.clear();
  store.Disconnect();
  // The server hears goodbye and the socket closes: it keeps sending to no one otherwise.
  EXPECT_EQ(calls, (std::vector<std::string>{"send (dispbye)", "stop", "close"}));
  EXPECT_EQ(store.GetSourceMode(), SourceLogFile);
  EXPECT_EQ(store.GetLinkState(), LinkLogReady);
  EXPECT_EQ(store.Frames().GetFrameCount(), 100);
  TeamSnapshot teams;
  store.Frames().GetTeams(teams);
  EXPECT_STREQ(teams.leftTeam, "Alpha");
  EXPECT_STREQ(teams.rightTeam, "Beta");

  store.Disconnect();
  EXPECT_EQ(store.GetSourceMode(), SourceNone);
  EXPECT_EQ(store.GetLinkState(), LinkEmpty);
  EXPECT_EQ(store.Frames().GetFrameCount(), 0);
  EXPECT_EQ(store.Frames().GetFrameCapacity(), 0u);

  store.Disconnect();
  EXPECT_EQ(store.GetSourceMode(), SourceNone);
}

TEST_F(MatchStoreTest, DisconnectWithoutFramesEmptiesTheStore) {
  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V1));
  store.Disconnect();
  EXPECT_EQ(store.GetSourceMode(), SourceNone);
  EXPECT_EQ(store.GetLinkState(), LinkEmpty);
}

// A log opened while connected ends the link as Disconnect does before the log replaces it.
TEST_F(MatchStoreTest, OpenLogStopsTheLinkAndStartsAfresh) {
  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
  FeedV2(3);
  calls.clear();
  store.OpenLog("no-such-file.rcg");
  EXPECT_EQ(calls, (std::vector<std::string>{"send (dispbye)", "stop", "close"}));
  EXPECT_EQ(store.GetSourceMode(), SourceLogFile);
  EXPECT_EQ(store.GetLinkState(), LinkLogReady);
  EXPECT_EQ(store.Frames().GetFrameCount(), 0);
  TeamSnapshot teams;
  store.Frames().GetTeams(teams);
  EXPECT_STREQ(teams.leftTeam, "");
  EXPECT_FALSE(teams.teamsChanged);
  calls.clear();
  store.OpenLog("no-such-file.rcg");
  EXPECT_EQ(calls, std::vector<std::string>{"stop"}) << "no server to say goodbye to";
}

TEST_F(MatchStoreTest, TeamNamesAreTakenOnceFromTheFirstRecordThatCarriesThem) {
  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
  for (int i = 1; i <= 52; ++i) {
    test::V2Record r;
    r.Cycle(i);
    if (i >= 50) r.Teams(i == 50 ? "SixteenCharsLong" : "Other", "");
    store.Live().OnDatagram(r.bytes.data(), r.bytes.size());
    TeamSnapshot teams;
    store.Frames().GetTeams(teams);
    EXPECT_EQ(teams.teamsChanged, i == 50) << i;
    EXPECT_STREQ(teams.leftTeam, i >= 50 ? "SixteenCharsLong" : "");
    EXPECT_STREQ(teams.leftLogo, i >= 50 ? kDefaultLogo : "");
  }
}

TEST_F(MatchStoreTest, StartIsAnnouncedOncePerSource) {
  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
  const int modes[] = {1, 4, 3, 3, 4, 3};
  for (int i = 0; i < 6; ++i) {
    test::V2Record r;
    r.Mode(modes[i]).Cycle(i + 1);
    store.Live().OnDatagram(r.bytes.data(), r.bytes.size());
  }
  std::vector<std::string> texts;
  MatchFrame f{};
  for (int i = 0; i < store.Frames().GetFrameCount(); ++i) {
    store.Frames().CopyFrame(i, f);
    texts.push_back(f.eventText);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"", "", "Start", "", "Red Team Kick Off", ""}));
  store.Frames().CopyFrame(0, f);
  EXPECT_EQ(f.eventKind, EventFirstFrame);
}

TEST_F(MatchStoreTest, BlendedFrameChecksBothIndices) {
  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
  FeedV2(10);
  MatchFrame out{};
  out.cycle = -7;
  for (auto [a, b] : {std::pair{9, 10}, std::pair{-1, 0}, std::pair{10, 10}}) {
    EXPECT_FALSE(store.Frames().GetBlendedFrame(a, b, 0.5f, out)) << a << "," << b;
    EXPECT_EQ(out.cycle, -7);
  }
  EXPECT_TRUE(store.Frames().GetBlendedFrame(9, 9, 1.0f, out));
  EXPECT_EQ(out.cycle, 10);
  ASSERT_TRUE(store.Frames().GetBlendedFrame(5, 4, 0.25f, out));
  EXPECT_EQ(out.cycle, 6);
  EXPECT_NEAR(out.objects[0].x, 4.25, 1e-4);
  MatchFrame copy{};
  ASSERT_TRUE(store.Frames().GetBlendedFrame(3, 3, 0.5f, out));
  ASSERT_TRUE(store.Frames().CopyFrame(3, copy));
  EXPECT_EQ(std::memcmp(&out, &copy, sizeof out), 0);
}

TEST_F(MatchStoreTest, StorageGrowsInStepsOf2000FromEmpty) {
  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
  EXPECT_EQ(store.Frames().GetFrameCapacity(), 0u);
  FeedV2(1);
  EXPECT_EQ(store.Frames().GetFrameCapacity(), 2000u);
  FeedV2(1980, 2);
  EXPECT_EQ(store.Frames().GetFrameCapacity(), 2000u);
  FeedV2(1, 1982);
  EXPECT_EQ(store.Frames().GetFrameCapacity(), 4000u);
}

TEST(MatchStoreLimit, FramesBeyondTheLimitAreDropped) {
  CMatchStore store(CLogoTable{}, {}, {}, 30);
  test::V2Record r;
  for (int i = 1; i <= 40; ++i) store.Frames().OnDisplayRecord(DisplayProtocol::V2, r.Cycle(i).bytes.data());
  EXPECT_EQ(store.Frames().GetFrameCount(), 30);
  MatchFrame last{};
  store.Frames().CopyLastFrame(last);
  EXPECT_EQ(last.cycle, 30);
}

// Frames holding values no server sends are counted and not stored, from datagrams and from
// sources that decode their own frames alike; the names they carry are not taken either.
struct ImpossibleCase {
  const char* what;
  int mode;
  int cycle;
  double ballX;
  double bodyAngle;
  bool stored;
};

class ImpossibleValuesTest : public testing::TestWithParam<ImpossibleCase> {};

TEST_P(ImpossibleValuesTest, AreCountedNotStored) {
  const ImpossibleCase& c = GetParam();
  CMatchStore store(CLogoTable{}, {}, [](IDatagramSink&) { return nullptr; });
  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
  for (int cycle = 1; cycle <= 10; ++cycle) {
    test::V2Record r;
    r.Mode(3).Cycle(cycle).Ball(cycle, 0, 0, 0);
    store.Live().OnDatagram(r.bytes.data(), r.bytes.size());
  }
  MatchFrame frame{};
  frame.cycle = c.cycle;
  frame.matchMode = c.mode;
  frame.objects[0].x = c.ballX;
  frame.objects[3].bodyAngle = c.bodyAngle;
  store.Frames().OnDecodedFrame(frame, "Alpha", "Beta", nullptr);
  test::V2Record binary;
  binary.Mode(c.mode).Cycle(c.cycle).Teams("Gamma", "Delta");
  if (std::isfinite(c.ballX) && std::isfinite(c.bodyAngle)) {
    store.Live().OnDatagram(binary.bytes.data(), binary.bytes.size());
  }
  const int sent = std::isfinite(c.ballX) && std::isfinite(c.bodyAngle) ? 2 : 1;
  EXPECT_EQ(store.Frames().GetFrameCount(), 10 + (c.stored ? sent : 0)) << c.what;
  EXPECT_EQ(store.Frames().GetRejectedCount(), c.stored ? 0u : static_cast<std::uint64_t>(sent)) << c.what;
  TeamSnapshot teams{};
  store.Frames().GetTeams(teams);
  EXPECT_STREQ(teams.leftTeam, c.stored ? "Alpha" : "") << c.what;
  EXPECT_TRUE(store.Connect("localhost", 6001, MonitorProtocol::V2));
  EXPECT_EQ(store.Frames().GetRejectedCount(), 0u) << "a new source counts afresh";
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Frames, ImpossibleValuesTest,
    testing::Values(ImpossibleCase{"last play mode", 51, 11, 0, 0, true},
                    ImpossibleCase{"play mode past the table", 52, 11, 0, 0, false},
                    ImpossibleCase{"negative play mode", -37, 11, 0, 0, false},
                    ImpossibleCase{"same cycle again", 3, 10, 0, 0, true},
                    ImpossibleCase{"five cycles back", 3, 5, 0, 0, true},
                    ImpossibleCase{"six cycles back", 3, 4, 0, 0, false},
                    ImpossibleCase{"ten cycles ahead", 3, 20, 0, 0, true},
                    ImpossibleCase{"ball not a number", 3, 11, kNaN, 0, false},

                    ImpossibleCase{"infinite body angle", 3, 11, 0, kInf, false}));

// Team names are the server's printable words: a live show with other bytes there is another
// program's. (A log's names are its own, shown as they are.)
TEST(MatchStoreNames, LiveShowsWithUnprintableTeamNamesAreCountedNotStored) {
  CFrameStore store;
  store.RequireLiveShows();
  const struct {
    const char* left;
    bool stored;
  } rows[] = {{"Alpha", true}, {"Al\x01pha", false}, {"Alpha\x7f", false}, {"\xc3\xa9quipe", false}};
  int cycle = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.left);
    const int before = store.GetFrameCount();
    test::V2Record binary;
    binary.Mode(3).Cycle(++cycle).Teams(row.left, "Beta");
    store.OnDisplayRecord(DisplayProtocol::V2, binary.bytes.data());
    MatchFrame frame{};
    frame.cycle = ++cycle;
    frame.matchMode = 3;
    store.OnDecodedFrame(frame, row.left, "Beta", nullptr);
    EXPECT_EQ(store.GetFrameCount(), before + (row.stored ? 2 : 0));
  }
}

// Nothing a server sends lies far outside the field.
TEST(MatchStorePositions, LiveShowsWithObjectsFarOutsideTheFieldAreCountedNotStored) {
  CFrameStore store;
  store.RequireLiveShows();
  const struct {
    const char* name;
    int object;
    double x, y;
    bool stored;
  } rows[] = {{"ball 200 m from the centre", 0, -200, 0, true},
              {"ball far outside", 0, 250, 0, false},
              {"player beyond the touch line", 7, 0, 150, true},
              {"player far outside", 15, 0, -201, false}};
  int cycle = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const int before = store.GetFrameCount();
    MatchFrame frame{};
    frame.cycle = ++cycle;
    frame.matchMode = 3;
    frame.objects[row.object].x = row.x;
    frame.objects[row.object].y = row.y;
    store.OnDecodedFrame(frame, "Alpha", "Beta", nullptr);
    EXPECT_EQ(store.GetFrameCount(), before + (row.stored ? 1 : 0));
  }
}

// A reconnect to the same server keeps the match received so far and appends what continues
// it; a new match (its cycle starts again) replaces it only after it is saved as a
// version-3 game log that reads back to the same frames.
TEST_F(MatchStoreTest, AReconnectKeepsTheMatchAndANewMatchIsSavedFirst) {
  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
  FeedV2(100);
  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
  EXPECT_EQ(store.Frames().GetFrameCount(), 100);
  FeedV2(50, 101);
  EXPECT_EQ(store.Frames().GetFrameCount(), 150);
  EXPECT_EQ(WrittenRecording(store).count, 0);

  EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
  FeedV2(10, 1);
  EXPECT_EQ(store.Frames().GetFrameCount(), 10);
  const SavedRecording saved = WrittenRecording(store);
  ASSERT_EQ(saved.count, 1);
  EXPECT_EQ(saved.why, "");
  EXPECT_NE(saved.path.find("/Ardenholt/Corvane II/recordings/"), std::string::npos) << saved.path;
  // Named by date and teams ("-2", "-3", ... behind them when that name was taken).
  EXPECT_NE(saved.path.find("-Alpha-vs-Beta"), std::string::npos) << saved.path;
  EXPECT_TRUE(saved.path.ends_with(".rcg.gz")) << saved.path;

  Expected<MatchFile> reread = ReadMatchFile(saved.path);
  ASSERT_TRUE(reread) << reread.Why();
  EXPECT_EQ(reread->outcome.result, LoadComplete);
  EXPECT_EQ(reread->logVersion, 6);  // received frames are saved as text logs
  ASSERT_EQ(reread->frames->GetFrameCount(), 150);
  MatchFrame frame{};
  for (int i = 0; i < 150; ++i) {
    ASSERT_TRUE(reread->frames->CopyFrame(i, frame));
    EXPECT_EQ(frame.cycle, i + 1);
    EXPECT_EQ(frame.matchMode, 3);
    EXPECT_DOUBLE_EQ(frame.objects[0].x, i < 100 ? i : i - 100);
  }
  TeamSnapshot teams{};
  reread->frames->GetTeams(teams);
  EXPECT_STREQ(teams.leftTeam, "Alpha");
  EXPECT_STREQ(teams.rightTeam, "Beta");
}

// Received frames are saved before anything drops them, once until they grow again; loaded
// frames never are. Each row but the last starts with 30 frames received from localhost.
struct DropCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; they get the
  // store and the feeding function as arguments.
  void (*act)(CMatchStore& store, const std::function<void(int, int)>& feed);
  int saves;        // automatic saves after act
  int savedFrames;  // frames the last automatic save holds
  int framesLeft;   // frames the store holds after act (-1: still loading)
  // False for frames that come from a log: that row starts without a connection or a feed.
  bool receives = true;
};

std::string DataLog(const char* name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

// A file the user chose, as File > Save Recording... writes it.
std::string ChosenPath() { return ProgramScratch().File("chosen-recording.rcg.gz"); }

const DropCase kDropCases[] = {
    {"the second disconnect", [](CMatchStore& s, const auto&) {
       s.Disconnect();
       s.Disconnect();
     }, 1, 30, 0},
    {"a log opened over the kept recording", [](CMatchStore& s, const auto&) {
       s.Disconnect();
       test::OpenAndWait(s, DataLog("head-200-v2.rcg"));
     }, 1, 30, 200},
    {"a log opened while receiving", [](CMatchStore& s, const auto&) {
       s.OpenLog(DataLog("head-200-v2.rcg").c_str());
     }, 1, 30, -1},
    {"the program's end", [](CMatchStore& s, const auto&) {
       s.Disconnect();
       EXPECT_TRUE(s.SaveReceivedRecording());
       EXPECT_FALSE(s.SaveReceivedRecording()) << "nothing grew since";
     }, 1, 30, 30},
    {"another server after a new match was saved", [](CMatchStore& s, const auto& feed) {
       EXPECT_TRUE(s.Connect("localhost", 6000, MonitorProtocol::V2));
       feed(20, 1);
       EXPECT_TRUE(s.Connect("otherhost", 6000, MonitorProtocol::V2));
     }, 2, 20, 0},
    {"saved by the user, not grown since", [](CMatchStore& s, const auto&) {
       EXPECT_TRUE(s.SaveFrames(ChosenPath(), LogFormat::Text));
       s.Disconnect();
       s.Disconnect();
       EXPECT_FALSE(s.SaveReceivedRecording());
     }, 0, 0, 0},
    {"saved by the user, grown since", [](CMatchStore& s, const auto& feed) {
       EXPECT_TRUE(s.SaveFrames(ChosenPath(), LogFormat::Text));
       feed(10, 31);
       s.Disconnect();
       s.Disconnect();
     }, 1, 40, 0},
    {"saved, then the end", [](CMatchStore& s, const auto&) {
       s.Disconnect();
       s.Disconnect();
       EXPECT_FALSE(s.SaveReceivedRecording());
     }, 1, 30, 0},
    {"loaded frames", [](CMatchStore& s, const auto&) {
       test::OpenAndWait(s, DataLog("head-200-v2.rcg"));
       test::OpenAndWait(s, DataLog("head-200-v3.rcg"));
       s.Disconnect();
       EXPECT_FALSE(s.SaveReceivedRecording());
     }, 0, 0, 0, false},
};

TEST_F(MatchStoreTest, ReceivedFramesAreSavedBeforeTheyAreDropped) {
  for (const DropCase& c : kDropCases) {
    SCOPED_TRACE(c.name);
    CMatchStore live(CLogoTable{}, [this] { return now; },
                     [this, &live](IDatagramSink&) { return std::make_unique<FakeLink>(live, calls); });
    const auto feed = [&live](int count, int firstCycle) { FeedV2To(live, count, firstCycle); };
    if (c.receives) {
      EXPECT_TRUE(live.Connect("localhost", 6000, MonitorProtocol::V2));
      feed(30, 1);
    }
    c.act(live, feed);
    if (c.framesLeft >= 0) {
      EXPECT_EQ(live.Frames().GetFrameCount(), c.framesLeft);
    }
    const SavedRecording saved = WrittenRecording(live);
    ASSERT_EQ(saved.count, c.saves);
    if (c.saves == 0) continue;
    EXPECT_EQ(saved.why, "");
    Expected<MatchFile> reread = ReadMatchFile(saved.path);
    ASSERT_TRUE(reread) << reread.Why();
    EXPECT_EQ(reread->outcome.result, LoadComplete);
    EXPECT_EQ(reread->frames->GetFrameCount(), c.savedFrames);
  }
}

// Readers learn that the frames they read were replaced from the epoch, not from the count:
// a new match may hold as many frames as the one it replaced.
TEST_F(MatchStoreTest, TheEpochChangesWhenTheFramesHeldAreReplaced) {
  struct Step {
    const char* what;
    std::function<void()> act;
    bool replaced;
  };
  const Step steps[] = {
      {"connect", [&] { EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2)); }, true},
      {"frames appended", [&] { FeedV2(10); }, false},
      {"a reconnect that goes on", [&] {
         EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
         FeedV2(10, 11);
       }, false},
      {"a new match of the same length", [&] {
         EXPECT_TRUE(store.Connect("localhost", 6000, MonitorProtocol::V2));
         FeedV2(20, 1);
       }, true},
      {"the first disconnect keeps them", [&] { store.Disconnect(); }, false},
      {"the second lets them go", [&] { store.Disconnect(); }, true},
      {"a log opened", [&] { test::OpenAndWait(store, DataLog("head-200-v2.rcg")); }, true},
  };
  for (const Step& step : steps) {
    const std::uint64_t before = store.Frames().Epoch();
    step.act();
    EXPECT_EQ(store.Frames().Epoch() != before, step.replaced) << step.what;
  }
  EXPECT_EQ(store.Frames().GetFrameCount(), 200);
}

TEST_F(MatchStoreTest, SendCommandGoesToTheLink) {
  // The store has no source yet; the command still reaches the link, with its text unchanged.
  EXPECT_TRUE(store.SendCommand("(dispstart)"));
  EXPECT_EQ(calls, std::vector<std::string>{"send (dispstart)"});
}

}  // namespace
