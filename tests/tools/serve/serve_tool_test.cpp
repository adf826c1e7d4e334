// corvane-serve towards a monitor, seen from a plain socket of the test.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "loopback_socket.h"
#include "scratch_folder.h"
#include "run_tool.h"
#include "serve_child.h"

namespace {

using namespace std::chrono_literals;

// Each case runs corvane-serve as a child process, greets it over UDP from a loopback socket and
// checks what comes back. The greeting's version selects the protocol, and ReceiveAll gathers the
// answer until a second passes without a datagram, also noting the port it came from. Commands go
// to that port, and the child's ReadCommand shows which of them the server took in. The greeting
// has to come first, since a command sent before it is answered with an error. The last case needs
// no socket: it runs the program with bad arguments and reads its exit status and message.
constexpr const char* kHost = "127.0.0.1";

std::string Data(const char* name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

// What the monitor receives until the server falls silent for a while.
std::vector<std::string> ReceiveAll(CLoopbackSocket& monitor, std::uint16_t& fromPort) {
  // The silence that ends the loop costs a full second on each call, even when nothing arrives. In
  // that case fromPort keeps the caller's value; otherwise it holds the port of the last datagram.
  std::vector<std::string> datagrams;
  std::string data;
  sockaddr_in from{};
  while (monitor.Receive(data, from, 1s)) {
    datagrams.push_back(data);
    fromPort = ntohs(from.sin_port);
  }
  return datagrams;
}

TEST(ServeTool, BehavesLikeTheServerTowardsAMonitor) {
  CServeChild serve;
  std::string error;
  // An interval of 2 ms stays far below the one-second silence that ends ReceiveAll, so a gap
  // between records is not mistaken for the end. At that pace 121 datagrams take about a quarter
  // of a second.
  ASSERT_TRUE(serve.Start(CORVANE_BIN_DIR, {"--interval-ms", "2", Data("match-head-v3.rcg.gz")},
                          error))
      << error;
  CLoopbackSocket monitor;
  ASSERT_TRUE(monitor.Bind(kHost));
  std::string reply;
  sockaddr_in from{};

  // Sent before any greeting, so the listening port itself answers with the error and opens no
  // session.
  ASSERT_TRUE(monitor.SendTo(kHost, serve.Port(), "(dispstart)"));
  ASSERT_TRUE(monitor.Receive(reply, from, 10s));
  // The text has 38 characters; the length of 39 takes in the literal's terminating NUL, which the
  // server sends as part of the datagram.
  EXPECT_EQ(reply, std::string("(error only_init_allowed_on_init_port)", 39));
  EXPECT_EQ(ntohs(from.sin_port), serve.Port());

  ASSERT_TRUE(monitor.SendTo(kHost, serve.Port(), "(dispinit version 2)"));
  std::uint16_t dedicated = 0;
  const std::vector<std::string> datagrams = ReceiveAll(monitor, dedicated);
  // The server's parameters first, then the log's shows.
  ASSERT_EQ(datagrams.size(), 121u);
  EXPECT_EQ(datagrams.front().size(), 2056u);
  EXPECT_EQ(datagrams.front()[1], 8);  // the server parameters' record type
  // A version 2 monitor is answered from a port other than the one it greeted, and the commands
  // that follow must go there.
  EXPECT_NE(dedicated, serve.Port());

  // The command is 20 characters long and the explicit 21 adds the NUL; without a length the
  // string would stop before it. The server has to drop that byte, as the line read back below
  // ends at the parenthesis.
  ASSERT_TRUE(monitor.SendTo(kHost, dedicated, std::string("(dispfoul 160 -80 0)\0", 21)));
  std::string line;
  ASSERT_TRUE(serve.ReadCommand(line, 10s));
  EXPECT_EQ(line, "(dispfoul 160 -80 0)");
  EXPECT_EQ(serve.Terminate(), 0);
}

TEST(ServeTool, ServesEachSourceInItsProtocol) {
  // A greeting without a version expects 120 datagrams with a first one of 2052 bytes, while
  // version 2 expects a first one of 2056. The source's own version does not decide the size: the
  // v1 and v2 logs are both greeted without a version here.
  const struct {
    const char* source;
    const char* greeting;
    std::size_t datagrams;
    std::size_t firstLength;
  } cases[] = {{"match-head-v1.rcg.gz", "(dispinit)", 120, 2052},
               {"match-head-v2.rcg.gz", "(dispinit)", 120, 2052},
               {"match-head-v3.rcg.gz", "(dispinit version 2)", 121, 2056},
               {"live-v2-head.cap.gz", "(dispinit version 2)", 150, 2056}};
  for (const auto& c : cases) {
    // Names the row in a failure message. A failed ASSERT leaves the whole test, so the rows after
    // it do not run.
    SCOPED_TRACE(c.source);
    CServeChild serve;
    std::string error;
    ASSERT_TRUE(serve.Start(CORVANE_BIN_DIR, {"--interval-ms", "2", Data(c.source)}, error))
        << error;
    CLoopbackSocket monitor;
    ASSERT_TRUE(monitor.Bind(kHost));
    ASSERT_TRUE(monitor.SendTo(kHost, serve.Port(), c.greeting));
    std::uint16_t dedicated = 0;
    const std::vector<std::string> datagrams = ReceiveAll(monitor, dedicated);
    // Has to be an ASSERT, because front() below needs a vector that is not empty.
    ASSERT_EQ(datagrams.size(), c.datagrams);
    EXPECT_EQ(datagrams.front().size(), c.firstLength);
    // Protocol 1 is answered from the port it greeted, and its commands go there.
    if (std::string_view(c.greeting) == "(dispinit)") {
      EXPECT_EQ(dedicated, serve.Port());
      // The same command that drew an error in the first test is accepted here, because this
      // monitor has already greeted the port.
      ASSERT_TRUE(monitor.SendTo(kHost, serve.Port(), "(dispstart)"));
      std::string line;
      ASSERT_TRUE(serve.ReadCommand(line, 10s));
      EXPECT_EQ(line, "(dispstart)");
    }
  }
}

// Text and JSON sources go to monitors greeting with version 3 or more (JSON also to -1),
// one NUL-terminated record a datagram; a log's shows carry their play mode and teams as
// the server's do.
TEST(ServeTool, ServesTextSourcesAsTheServerSendsText) {
  // Rows with 0 datagrams and an empty first text are pairs of source and greeting that the server
  // must leave unanswered, such as a text log greeted with version 2.
  const struct {
    const char* source;
    const char* greeting;
    std::size_t datagrams;
    const char* first;
  } cases[] = {{"text-v6-head.rcg.gz", "(dispinit version 4)", 80, "(server_param ("},
               {"live-text-head.cap.gz", "(dispinit version 5)", 83, "(server_param ("},
               {"text-v6-head.rcg.gz", "(dispinit version 2)", 0, ""},
               {"live-text-head.cap.gz", "(dispinit)", 0, ""},
               {"json-head.rcg.gz", "(dispinit version -1)", 53, "{\"server_param\":{"},
               {"json-head.rcg.gz", "(dispinit version 5)", 53, "{\"server_param\":{"},
               {"live-json-head.cap.gz", "(dispinit version -1)", 62, "{\"server_param\":{"},
               {"json-head.rcg.gz", "(dispinit version 2)", 0, ""}};
  for (const auto& c : cases) {
    // The greeting is part of the trace because sources repeat among the rows.
    SCOPED_TRACE(std::string(c.source) + " " + c.greeting);
    CServeChild serve;
    std::string error;
    ASSERT_TRUE(serve.Start(CORVANE_BIN_DIR, {"--interval-ms", "2", Data(c.source)}, error))
        << error;
    CLoopbackSocket monitor;
    ASSERT_TRUE(monitor.Bind(kHost));
    ASSERT_TRUE(monitor.SendTo(kHost, serve.Port(), c.greeting));
    std::uint16_t dedicated = 0;
    const std::vector<std::string> datagrams = ReceiveAll(monitor, dedicated);
    ASSERT_EQ(datagrams.size(), c.datagrams);
    // An unanswered greeting leaves nothing to look at, and front() on an empty vector would be
    // undefined.
    if (c.datagrams == 0) continue;
    EXPECT_TRUE(datagrams.front().starts_with(c.first));
    for (const std::string& d : datagrams) ASSERT_EQ(d.back(), '\0');
  }
  CServeChild serve;
  std::string error;
  ASSERT_TRUE(serve.Start(CORVANE_BIN_DIR, {"--interval-ms", "2", Data("text-v6-head.rcg.gz")},
                          error));
  CLoopbackSocket monitor;
  ASSERT_TRUE(monitor.Bind(kHost));
  ASSERT_TRUE(monitor.SendTo(kHost, serve.Port(), "(dispinit version 5)"));
  std::uint16_t dedicated = 0;
  const std::vector<std::string> datagrams = ReceiveAll(monitor, dedicated);
  ASSERT_EQ(datagrams.size(), 80u);
  // Index 20 is valid because the count of 80 was asserted just above.
  EXPECT_TRUE(datagrams[20].starts_with(
      "(show 1 (pm 4) (tm Dev_Left Dev_Right_Team 0 0) ((b) 0 0 0 0) ((l 1) 0 0x9 -49.1588"))
      << datagrams[20].substr(0, 100);

  // Runs beside the text server, on its own port, and shares the monitor socket. The ReceiveAll
  // before it ended in silence, so no late text datagram should mix with the JSON records.
  CServeChild json;
  ASSERT_TRUE(json.Start(CORVANE_BIN_DIR, {"--interval-ms", "2", Data("json-head.rcg.gz")}, error));
  ASSERT_TRUE(monitor.SendTo(kHost, json.Port(), "(dispinit version -1)"));
  const std::vector<std::string> records = ReceiveAll(monitor, dedicated);
  ASSERT_EQ(records.size(), 53u);
  EXPECT_TRUE(records[20].starts_with(
      "{\"show\":{\"mode\":\"kick_off_l\",\"team\":{\"l\":{\"name\":\"JSON_Left\",\"score\":0},"
      "\"r\":{\"name\":\"JSON_Right\",\"score\":0}},\"time\":1,"))
      << records[20].substr(0, 160);
}

// A log cut short inside its gzip stream is served up to the damage, as the viewer reads it.
TEST(ServeTool, ServesADamagedLogUpToTheDamage) {
  // Declared before the server so that it is destroyed after it; the cut log must stay in place
  // while the child may read it.
  const CScratchFolder scratch;
  std::string cut;
  {
    std::FILE* whole = std::fopen(Data("match-head-v3.rcg.gz").c_str(), "rb");
    ASSERT_NE(whole, nullptr);
    std::vector<char> bytes(40000);
    // Shrinks the buffer to what was really read, so a log under 40000 bytes would be copied
    // whole, with no zero padding, and then fail the upper bound below.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), whole));
    std::fclose(whole);
    cut = scratch.Write("cut-v3.rcg.gz", std::string_view(bytes.data(), bytes.size()));
  }
  CServeChild serve;
  std::string error;
  ASSERT_TRUE(serve.Start(CORVANE_BIN_DIR, {"--interval-ms", "2", cut}, error))
      << error;
  CLoopbackSocket monitor;
  ASSERT_TRUE(monitor.Bind(kHost));
  ASSERT_TRUE(monitor.SendTo(kHost, serve.Port(), "(dispinit version 2)"));
  std::uint16_t dedicated = 0;
  const std::vector<std::string> datagrams = ReceiveAll(monitor, dedicated);
  EXPECT_GT(datagrams.size(), 0u);
  // The whole log gives 121 datagrams, so fewer than 120 shows that the cut took effect. The exact
  // number is left open; the size check below rules out a partial record at the damage.
  EXPECT_LT(datagrams.size(), 120u);
  for (const std::string& d : datagrams) EXPECT_EQ(d.size(), 2056u);
}

TEST(ServeTool, FallsSilentAfterItsAllowanceUntilResumed) {
  CServeChild serve;
  std::string error;
  ASSERT_TRUE(serve.Start(CORVANE_BIN_DIR,
                          {"--interval-ms", "1", "--silent-after", "4",
                           Data("match-head-v3.rcg.gz")},
                          error))
      << error;
  CLoopbackSocket monitor;
  ASSERT_TRUE(monitor.Bind(kHost));
  ASSERT_TRUE(monitor.SendTo(kHost, serve.Port(), "(dispinit version 2)"));
  std::uint16_t dedicated = 0;
  // ReceiveAll returns only after a second of silence, so a count of 4 proves both that the
  // allowance was spent and that nothing followed it.
  EXPECT_EQ(ReceiveAll(monitor, dedicated).size(), 4u);
  // Resuming grants one more allowance of 4 and does not lift the limit.
  serve.Resume();
  EXPECT_EQ(ReceiveAll(monitor, dedicated).size(), 4u);
  // A new greeting is a new monitor with an allowance of its own.
  ASSERT_TRUE(monitor.SendTo(kHost, serve.Port(), "(dispinit version 2)"));
  EXPECT_EQ(ReceiveAll(monitor, dedicated).size(), 4u);
}

TEST(ServeTool, RefusesBadInvocations) {
  // RunTool takes the arguments as one string, so the path is quoted to remain a single word even
  // if the folder's name has a space.
  const std::string log = "'" + Data("match-head-v3.rcg.gz") + "'";
  // A capture whose first datagram claims more bytes than follow.
  const CScratchFolder scratch;
  // The length of 7 is needed because the data starts with NUL bytes. The first four bytes, read
  // as a big-endian number, claim 0x64 = 100 bytes, and only three follow.
  const std::string damaged = scratch.Write("damaged.cap", std::string_view("\0\0\0\x64\x01\x02\x03", 7));
  const struct {
    std::string words;
    const char* message;
  } cases[] = {{"", "usage"},
               {"--port 70000 " + log, "bad port"},
               {"--interval-ms 0 " + log, "bad interval"},
               {"--silent-after -1 " + log, "bad count"},
               {"--bind 127.0.0.300 " + log, "not an IPv4 address"},
               {"--frobnicate " + log, "usage"},
               {"'" + Data("no-such-file.rcg") + "'", "cannot open"},
               {"'" + Data("../tools/serve/CMakeLists.txt") + "'", "no show records"},
               {"'" + damaged + "'", "capture cut short"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    const ToolRun run = RunTool("corvane-serve", c.words, true);
    // Wrong options and unreadable input share exit status 2, so only the message tells them
    // apart.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

}  // namespace
