// Many connect, reconnect and disconnect cycles against a live server: run under the
// thread sanitizer, it shows the socket replacement and the receive thread's stop are
// free of races; no thread is left behind.

#include <gtest/gtest.h>

#include <string>

#include "live_testing.h"
#include "scratch_folder.h"
#include "sources/match_store.h"
#include "serve_child.h"

namespace {

// Received frames are saved when they would be dropped: each test saves into a folder of its own.
const bool kScratchDataHome = ScratchDataHomeForEachTest();

constexpr const char* kServer = "127.0.0.1";
constexpr int kCycles = 200;

TEST(LiveChurn, ConnectReconnectDisconnectCycles) {
  CServeChild serve;
  std::string error;
  ASSERT_TRUE(serve.Start(CORVANE_BIN_DIR,
                          {"--interval-ms", "1", std::string(CORVANE_SAMPLE_DATA) +
                                                     "/sample-match.rcg.gz"},
                          error))
      << error;
  CMatchStore store{CLogoTable{}};
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    EXPECT_TRUE(store.Connect(kServer, serve.Port(), MonitorProtocol::V2));
    ASSERT_TRUE(WaitUntil([&] { return store.Frames().GetFrameCount() > 0; }));
    // The reconnect timer's path: a new socket while the receive thread is waiting.
    EXPECT_TRUE(store.Connect(kServer, serve.Port(), MonitorProtocol::V2));
    ASSERT_TRUE(WaitUntil([&] { return store.Frames().GetFrameCount() > 0; }));
    EXPECT_TRUE(WaitUntil([] { return ReceiveThreadCount() == 1; }));
    store.SendCommand("(dispstart)");
    store.Disconnect();
    EXPECT_EQ(store.GetLinkState(), LinkLogReady);
  }
  // A joined thread can linger in /proc for a moment; a leaked one stays.
  EXPECT_TRUE(WaitUntil([] { return ReceiveThreadCount() == 0; }, std::chrono::seconds(5)));
}

}  // namespace
