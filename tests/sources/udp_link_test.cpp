// The link against sockets of the test's own that play the server (its init port and its
// dedicated port) and a stranger on another loopback address.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "live_testing.h"
#include "loopback_socket.h"
#include "scratch_folder.h"
#include "sources/match_store.h"
#include "sources/udp_link.h"

namespace {

// Received frames are saved when they would be dropped: each test saves into a folder of its own.
const bool kScratchDataHome = ScratchDataHomeForEachTest();

using namespace std::chrono_literals;

constexpr const char* kServer = "127.0.0.1";

// A show datagram of protocol 2: type 1, everything else zero.
std::string ShowV2() {
  std::string datagram(kDisplayRecordV2Size, '\0');
  datagram[1] = 1;
  return datagram;
}

// The server parameters protocol 2 sends first: its first answer.
std::string ParamsV2() {
  std::string datagram(kDisplayRecordV2Size, '\0');
  datagram[1] = static_cast<char>(kServerParamsRecordType);
  return datagram;
}

// A store greeting the test's init socket, with the port its link sends from; unless told
// otherwise the dedicated socket has answered with the server parameters.
struct LiveStore {
  explicit LiveStore(MonitorProtocol protocol = MonitorProtocol::V2, bool answered = true)
      : store(CLogoTable{}, clock.Function()) {
    EXPECT_TRUE(init.Bind(kServer));
    EXPECT_TRUE(dedicated.Bind(kServer));
    EXPECT_TRUE(store.Connect(kServer, init.Port(), protocol));
    sockaddr_in from{};
    EXPECT_TRUE(init.Receive(greeting, from, 10s));
    linkPort = ntohs(from.sin_port);
    if (answered) Answer();
  }
  void Answer() { EXPECT_TRUE(dedicated.SendTo(kServer, linkPort, ParamsV2())); }

  CTestClock clock;
  CMatchStore store{CLogoTable{}};
  CLoopbackSocket init;
  CLoopbackSocket dedicated;
  std::string greeting;
  std::uint16_t linkPort = 0;
};

std::string ReceiveText(CLoopbackSocket& socket, std::uint16_t& fromPort) {
  std::string data;
  sockaddr_in from{};
  if (!socket.Receive(data, from, 10s)) return "(nothing)";
  fromPort = ntohs(from.sin_port);
  return data;
}

TEST(UdpLink, GreetsWithTheProtocolsOwnText) {
  const struct {
    MonitorProtocol protocol;
    const char* greeting;
  } cases[] = {{MonitorProtocol::V1, "(dispinit)"}, {MonitorProtocol::V2, "(dispinit version 2)"}};
  for (const auto& c : cases) {
    LiveStore live(c.protocol);
    EXPECT_EQ(live.greeting, c.greeting) << "protocol " << ProtocolInfo(c.protocol).version;
  }
}

TEST(UdpLink, CommandsGoToThePortTheServerAnswersFrom) {
  LiveStore live(MonitorProtocol::V2, false);
  std::uint16_t from = 0;
  live.store.SendCommand("(early)");
  EXPECT_EQ(ReceiveText(live.init, from), "(early)");

  // The link takes the port of the first answer, the parameters: a show stored after them
  // came through that port.
  live.Answer();
  ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, ShowV2()));
  ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, ShowV2()));
  ASSERT_TRUE(WaitUntil([&] { return live.store.Frames().GetFrameCount() == 2; }));
  live.store.SendCommand("(dispstart)");
  EXPECT_EQ(ReceiveText(live.dedicated, from), "(dispstart)");
  EXPECT_EQ(from, live.linkPort);

  // A new connection greets the configured port again, from a new socket.
  EXPECT_TRUE(live.store.Connect(kServer, live.init.Port(), MonitorProtocol::V2));
  EXPECT_EQ(ReceiveText(live.init, from), "(dispinit version 2)");
  EXPECT_NE(from, live.linkPort);
}

// A show of protocol 2 for the given cycle, to tell the server's datagrams apart.
std::string ShowV2At(int cycle) {
  std::string datagram = ShowV2();
  constexpr std::size_t kCycleAt = kV2ShowInfoOffset + 1464;
  datagram[kCycleAt] = static_cast<char>(cycle >> 8);
  datagram[kCycleAt + 1] = static_cast<char>(cycle);
  return datagram;
}

int LastCycle(CMatchStore& store) {
  MatchFrame last{};
  return store.Frames().CopyLastFrame(last) ? last.cycle : -1;
}

// Another program on the server's machine, on a port of its own, sends to the link before
// or after the server's first answer. None of its datagrams becomes a frame or a sign of
// life once the server has answered, and commands keep going to the server's own port.
struct ForeignCase {
  const char* what;
  bool beforeAnswer;
  std::string datagram;
};

class ForeignDatagramTest : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignDatagramTest, NeitherStoredNorTakenAsTheServersPort) {
  const ForeignCase& c = GetParam();
  LiveStore live(MonitorProtocol::V2, false);
  CLoopbackSocket foreign;
  ASSERT_TRUE(foreign.Bind(kServer));
  if (c.beforeAnswer) {
    ASSERT_TRUE(foreign.SendTo(kServer, live.linkPort, c.datagram));
    // Even a show from the server's own port is no answer before its parameters.
    ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, ShowV2At(7)));
  }
  live.Answer();
  ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, ShowV2At(1)));
  ASSERT_TRUE(WaitUntil([&] { return LastCycle(live.store) == 1; }));
  if (!c.beforeAnswer) {
    ASSERT_TRUE(foreign.SendTo(kServer, live.linkPort, c.datagram));
  }
  // The server's next show queues behind the foreign datagram: once it is stored, the
  // foreign one was read.
  ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, ShowV2At(2)));
  ASSERT_TRUE(WaitUntil([&] { return LastCycle(live.store) == 2; }));
  EXPECT_EQ(live.store.Frames().GetFrameCount(), 2) << c.what;
  // The parameters and the two shows: nothing before the answer reached the store.
  EXPECT_EQ(live.clock.Delivered(), 3) << c.what;

  for (int i = 0; i < 4; ++i) live.store.SendCommand("(dispfoul_left)");
  std::uint16_t from = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ReceiveText(live.dedicated, from), "(dispfoul_left)") << c.what;
  }
  std::string stolen;
  sockaddr_in sender{};
  EXPECT_FALSE(foreign.Receive(stolen, sender, 50ms)) << c.what << ": " << stolen;
}

INSTANTIATE_TEST_SUITE_P(
    Datagrams, ForeignDatagramTest,
    testing::Values(ForeignCase{"one byte before the answer", true, "x"},
                    ForeignCase{"a record of no known type before the answer", true,
                                std::string(kDisplayRecordV2Size, '\xff')},
                    ForeignCase{"a right-sized show before the answer", true, ShowV2At(65535)},
                    ForeignCase{"the parameters from another port after the answer", false,
                                ParamsV2()},
                    ForeignCase{"one byte after the answer", false, "x"},
                    ForeignCase{"a right-sized show after the answer", false, ShowV2At(65535)},
                    ForeignCase{"a record of no known type after the answer", false,
                                std::string(kDisplayRecordV2Size, '\xff')}),
    [](const testing::TestParamInfo<ForeignCase>& named) {
      std::string name;
      for (const char* c = named.param.what; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

// Protocol 1 is answered from the port the greeting went to: shows from any other port of
// the server's machine are no answer, before or after it.
TEST(UdpLink, ProtocolOneTakesOnlyThePortItGreeted) {
  LiveStore live(MonitorProtocol::V1, false);
  std::string show(kDisplayRecordV1Size, '\0');
  show[1] = 1;
  ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, show));
  ASSERT_TRUE(live.init.SendTo(kServer, live.linkPort, show));
  ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, show));
  ASSERT_TRUE(live.init.SendTo(kServer, live.linkPort, show));
  ASSERT_TRUE(WaitUntil([&] { return live.store.Frames().GetFrameCount() == 2; }));
  EXPECT_EQ(live.clock.Delivered(), 2);
  live.store.SendCommand("(dispstart)");
  std::uint16_t from = 0;
  EXPECT_EQ(ReceiveText(live.init, from), "(dispstart)");
}

// Disconnect, and a log opened in the live match's place, end the link alike.
TEST(UdpLink, LeavingTheServerSaysGoodbyeAndClosesTheSocket) {
  const struct {
    const char* name;
    void (*leave)(CMatchStore& store);
  } cases[] = {
      {"disconnect", [](CMatchStore& store) { store.Disconnect(); }},
      {"a log opened", [](CMatchStore& store) { store.OpenLog(CORVANE_TEST_DATA "/head-200-v2.rcg"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LiveStore live;
    ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, ShowV2At(1)));
    ASSERT_TRUE(WaitUntil([&] { return live.store.Frames().GetFrameCount() == 1; }));
    c.leave(live.store);
    std::uint16_t from = 0;
    EXPECT_EQ(ReceiveText(live.dedicated, from), "(dispbye)");
    EXPECT_EQ(from, live.linkPort);
    // The link's port is free again: its socket is closed, not left filling its queue.
    CLoopbackSocket reuse;
    EXPECT_TRUE(reuse.Bind(kServer, live.linkPort));
  }
}

TEST(UdpLink, DropsDatagramsFromAnyOtherAddress) {
  LiveStore live;
  CLoopbackSocket stranger;
  ASSERT_TRUE(stranger.Bind("127.0.0.2"));
  ASSERT_TRUE(stranger.SendTo(kServer, live.linkPort, ShowV2()));
  ASSERT_TRUE(stranger.SendTo(kServer, live.linkPort, ""));
  // The server's datagram queues behind the stranger's, so once it is stored they were read.
  ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, ShowV2()));
  ASSERT_TRUE(WaitUntil([&] { return live.store.Frames().GetFrameCount() == 1; }));
  EXPECT_EQ(live.clock.Delivered(), 2);  // the parameters and the show

  // Nor did the stranger become the place commands go to (once a second show is stored, the
  // link has taken the port of the first).
  ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, ShowV2()));
  ASSERT_TRUE(WaitUntil([&] { return live.store.Frames().GetFrameCount() == 2; }));
  std::uint16_t from = 0;
  live.store.SendCommand("(dispstart)");
  EXPECT_EQ(ReceiveText(live.dedicated, from), "(dispstart)");
}

// The buffer holds the largest datagram IPv4 carries: text datagrams of any length arrive.
TEST(UdpLink, HandsOnEveryDatagramThatFitsItsBuffer) {
  LiveStore live;
  const struct {
    std::size_t length;
    bool handedOn;
  } cases[] = {{0, true}, {39, true}, {kDisplayRecordV1Size, true}, {10241, true},
               {30000, true}, {65507, true}};
  int expected = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, std::string(c.length, 'x')));
    expected += c.handedOn ? 1 : 0;
  }
  ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, ShowV2()));
  ASSERT_TRUE(WaitUntil([&] { return live.store.Frames().GetFrameCount() == 1; }));
  EXPECT_EQ(live.clock.Delivered(), expected + 2);  // with the parameters
  EXPECT_EQ(live.store.GetLinkState(), LinkReceiving);
}

// A server that has answered and falls silent is probed on its greeting port once a second;
// once its process has gone the closed port refuses, and the link says so at once.
TEST(UdpLink, ASilentServerIsProbedAndItsClosedPortRefuses) {
  LiveStore live;
  ASSERT_TRUE(live.dedicated.SendTo(kServer, live.linkPort, ShowV2()));
  ASSERT_TRUE(WaitUntil([&] { return live.store.Frames().GetFrameCount() == 1; }));
  std::uint16_t from = 0;
  EXPECT_EQ(ReceiveText(live.init, from), "");
  EXPECT_EQ(from, live.linkPort);
  EXPECT_EQ(live.store.GetLinkState(), LinkReceiving);

  const std::uint16_t initPort = live.init.Port();
  live.init.Close();
  live.dedicated.Close();
  ASSERT_TRUE(WaitUntil([&] { return live.store.GetLinkState() == LinkRefused; }, 5s));
  EXPECT_EQ(live.store.Frames().GetFrameCount(), 1);

  // A new connection starts afresh, and the greeting to the closed port is refused in turn.
  EXPECT_TRUE(live.store.Connect(kServer, initPort, MonitorProtocol::V2));
  EXPECT_TRUE(WaitUntil([&] { return live.store.GetLinkState() == LinkRefused; }, 5s));
}

TEST(UdpLink, StartsOneThreadAndStopsWithoutOne) {
  CMatchStore owner{CLogoTable{}};
  CUdpLink link(owner.Live());
  EXPECT_TRUE(link.Stop());
  EXPECT_TRUE(link.Start());
  EXPECT_TRUE(link.Start());
  EXPECT_TRUE(WaitUntil([] { return ReceiveThreadCount() == 1; }));
  EXPECT_TRUE(link.Stop());
  // A joined thread can linger in /proc for a moment; a leaked one stays.
  EXPECT_TRUE(WaitUntil([] { return ReceiveThreadCount() == 0; }, 5s));
}

TEST(UdpLink, SendsAfterStopAndFromANewSocketAfterOpen) {
  CMatchStore owner{CLogoTable{}};
  CUdpLink link(owner.Live());
  CLoopbackSocket server;
  ASSERT_TRUE(server.Bind(kServer));
  std::uint16_t first = 0;
  std::uint16_t later = 0;

  ASSERT_TRUE(link.Open(kServer, server.Port()));
  ASSERT_TRUE(link.Send("(one)"));
  EXPECT_EQ(ReceiveText(server, first), "(one)");
  ASSERT_TRUE(link.Start());
  ASSERT_TRUE(link.Stop());
  ASSERT_TRUE(link.Send("(two)"));
  EXPECT_EQ(ReceiveText(server, later), "(two)");
  EXPECT_EQ(later, first);

  ASSERT_TRUE(link.Open("localhost", server.Port()));
  ASSERT_TRUE(link.Send("(three)"));
  EXPECT_EQ(ReceiveText(server, later), "(three)");
  EXPECT_NE(later, first);
}

TEST(UdpLink, AThreadLeftBehindByStopNeverHandsOnAnotherDatagram) {
  CTestClock clock;
  CMatchStore owner(CLogoTable{}, clock.Function());
  CHeldSink held(&owner.Live());
  CUdpLink link(held, 50ms);
  CLoopbackSocket server;
  ASSERT_TRUE(server.Bind(kServer));
  ASSERT_TRUE(link.Open(kServer, server.Port()));
  ASSERT_TRUE(link.Send("(hello)"));
  std::uint16_t linkPort = 0;
  ASSERT_EQ(ReceiveText(server, linkPort), "(hello)");
  ASSERT_TRUE(link.Start());

  // With the sink held, the receive thread blocks inside it on the first datagram and
  // overstays Stop's wait.
  ASSERT_TRUE(server.SendTo(kServer, linkPort, ShowV2()));
  // Time to reach the store; should it not, Stop simply joins and the checks still hold.
  std::this_thread::sleep_for(100ms);
  std::atomic<bool> stopped{false};
  std::atomic<int> deliveredAtStop{-1};
  std::thread stopper([&] {
    link.Stop();
    deliveredAtStop = clock.Delivered();
    stopped = true;
  });
  WaitUntil([&] { return stopped.load(); }, 500ms);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(server.SendTo(kServer, linkPort, ShowV2()));
  held.Release();
  stopper.join();

  // Once the thread is gone, whatever it handed on was handed on before Stop returned.
  ASSERT_TRUE(WaitUntil([] { return ReceiveThreadCount() == 0; }, 5s));
  EXPECT_LE(deliveredAtStop.load(), 1);
  EXPECT_EQ(clock.Delivered(), deliveredAtStop.load());
}

TEST(UdpLink, UnusableHostLeavesNoSocket) {
  CMatchStore owner{CLogoTable{}};
  CUdpLink link(owner.Live());
  CLoopbackSocket server;
  ASSERT_TRUE(server.Bind(kServer));
  ASSERT_TRUE(link.Open(kServer, server.Port()));
  // Each says why, for the user.
  EXPECT_EQ(link.Open("", server.Port()).Why(), "no server named");
  EXPECT_EQ(link.Open("no-such-host.invalid", server.Port()).Why(),
            "unknown host no-such-host.invalid");
  EXPECT_FALSE(link.Send("(lost)"));
  // The receive thread waits without a socket and still stops at once.
  EXPECT_TRUE(link.Start());
  EXPECT_TRUE(link.Stop());
}

}  // namespace
