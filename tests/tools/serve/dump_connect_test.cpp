// corvane-dump frames --connect against corvane-serve.

#include <gtest/gtest.h>

#include <string>

#include "loopback_socket.h"
#include "run_tool.h"
#include "serve_child.h"

namespace {

// Compares what corvane-dump prints from a live server with what it prints from the log itself,
// then checks how it fails. A CServeChild plays a log on a loopback port, and RunTool runs the
// dump against that port through a shell, which is why log paths are quoted here. Exit status 1
// stands for a connection that brought no usable frame, 2 for arguments that were refused.
std::string Quoted(const char* name) {
  return "'" + std::string(CORVANE_TEST_DATA) + "/" + name + "'";
}

TEST(DumpConnect, PrintsTheFramesLoadingTheLogWouldPrint) {
  const struct {
    const char* log;
    const char* protocol;
    int count;
  } cases[] = {{"match-head-v3.rcg.gz", "2", 120},
               {"text-v6-head.rcg.gz", "5", 60},
               {"json-head.rcg.gz", "json", 33},
               // A text greeting answered with JSON, as one server release did.
               {"json-head.rcg.gz", "5", 33}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    CServeChild serve;
    std::string error;
    ASSERT_TRUE(serve.Start(CORVANE_BIN_DIR,
                            {"--interval-ms", "2", std::string(CORVANE_TEST_DATA) + "/" + c.log},
                            error))
        << error;
    const ToolRun live = RunTool("corvane-dump",
                                 "frames --connect 127.0.0.1:" + std::to_string(serve.Port()) +
                                     " --protocol " + c.protocol +
                                     " --count " + std::to_string(c.count),
                                 false);
    const ToolRun loaded = RunTool("corvane-dump", "frames " + Quoted(c.log), false);
    EXPECT_EQ(live.status, 0);
    EXPECT_EQ(loaded.status, 0);
    EXPECT_NE(live.output.find("\"frames\":" + std::to_string(c.count)), std::string::npos);
    EXPECT_EQ(live.output, loaded.output);
  }
}

TEST(DumpConnect, FailsWhenNoFrameArrives) {
  CServeChild serve;
  std::string error;
  ASSERT_TRUE(serve.Start(CORVANE_BIN_DIR,
                          {"--interval-ms", "2",
                           std::string(CORVANE_TEST_DATA) + "/match-head-v3.rcg.gz"},
                          error))
      << error;
  CLoopbackSocket silent;
  ASSERT_TRUE(silent.Bind("127.0.0.1"));
  // A port where nothing listens refuses the greeting: said at once, not after the wait.
  CLoopbackSocket closed;
  ASSERT_TRUE(closed.Bind("127.0.0.1"));
  const std::uint16_t closedPort = closed.Port();
  closed.Close();
  const struct {
    std::uint16_t port;
    const char* protocol;
    const char* message;
    const char* timeout;
  } cases[] = {{silent.Port(), "2", "no frame from 127.0.0.1", "1"},
               {serve.Port(), "1", "answered, but with no protocol-1 frame", "1"},
               {closedPort, "2", "refused: no server listens there", "30"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ToolRun run = RunTool("corvane-dump",
                                "frames --connect 127.0.0.1:" + std::to_string(c.port) +
                                    " --protocol " + c.protocol + " --timeout " + c.timeout,
                                true);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

TEST(DumpConnect, RefusesBadArguments) {
  // Among the rows are a missing protocol, an empty host, port 0, an unknown protocol, a count of
  // 0 and an option without its value.
  const char* cases[] = {"--connect 127.0.0.1", "--connect :6000 --protocol 2",
                         "--connect 127.0.0.1:0 --protocol 2", "--connect 127.0.0.1 --protocol 3",
                         "--connect 127.0.0.1 --protocol 2 --count 0",
                         "--connect 127.0.0.1 --protocol 2 --timeout"};
  for (const char* words : cases) {
    SCOPED_TRACE(words);
    EXPECT_EQ(RunTool("corvane-dump", std::string("frames ") + words, true).status, 2);
  }
}

}  // namespace
