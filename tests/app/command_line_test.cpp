/*
 * Runs argument lists through ParseCommandLine and compares the result with a table, field by
 * field. Rows that must be refused need only a false ok and some error text; their other columns
 * are fillers that are not compared. serverConf has no column in the table, so a second test
 * covers it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

struct ParseCase {
  std::vector<std::string> args;
  bool ok;
  bool connect;
  std::string host;
  // Stays 6000 when no port is given. One leading zero passes, so "host:08080" gives 8080, but
  // "host:000080" is refused although 80 is in range.
  int port;
  // An index, not the number typed: 1, 2, 5 and json give 0, 1, 2 and 3. It is -1 when the option
  // is absent.
  int protocol;
  std::vector<std::string> files;
};

TEST(CommandLineTest, ReadsOptionsAndFiles) {
  const ParseCase cases[] = {
      {{}, true, false, "", 6000, -1, {}},
      {{"a.rcg", "b.rcg.gz"}, true, false, "", 6000, -1, {"a.rcg", "b.rcg.gz"}},
      {{"--connect", "localhost"}, true, true, "localhost", 6000, -1, {}},
      {{"--connect", "10.0.0.2:6100", "--protocol", "1"}, true, true, "10.0.0.2", 6100, 0, {}},
      {{"--protocol", "2", "--connect", "host:6000"}, true, true, "host", 6000, 1, {}},
      {{"--connect", "host", "--protocol", "5"}, true, true, "host", 6000, 2, {}},
      {{"--connect", "host", "--protocol", "json"}, true, true, "host", 6000, 3, {}},
      {{"--", "--odd-name.rcg"}, true, false, "", 6000, -1, {"--odd-name.rcg"}},
      {{"--connect", "host:0"}, false, false, "", 0, 0, {}},
      {{"--connect", "host:70000"}, false, false, "", 0, 0, {}},
      {{"--connect", "host:08080"}, true, true, "host", 8080, -1, {}},
      {{"--connect", "host:000080"}, false, false, "", 0, 0, {}},
      {{"--connect", "host:+80"}, false, false, "", 0, 0, {}},
      {{"--connect", "host: 80"}, false, false, "", 0, 0, {}},
      {{"--connect", ":6000"}, false, false, "", 0, 0, {}},
      {{"--connect"}, false, false, "", 0, 0, {}},
      {{"--protocol", "3"}, false, false, "", 0, 0, {}},
      {{"--protocol", "4"}, false, false, "", 0, 0, {}},
      {{"--protocol", "-1"}, false, false, "", 0, 0, {}},
      {{"--connect", "host", "a.rcg"}, false, false, "", 0, 0, {}},
      {{"--fullscreen"}, false, false, "", 0, 0, {}},
  };
  for (const ParseCase& c : cases) {
    const CommandLineResult result = ParseCommandLine(c.args);
    // The label is the first argument alone, so many rows share "--connect"; front() must not be
    // called on the empty row.
    const std::string joined = c.args.empty() ? "(none)" : c.args.front();
    // A mismatch here ends the whole test, leaving the later rows unchecked.
    ASSERT_EQ(result.ok, c.ok) << joined << ": " << result.error;
    if (!c.ok) {
      EXPECT_FALSE(result.error.empty());
      continue;
    }
    EXPECT_EQ(result.line.connect, c.connect) << joined;
    EXPECT_EQ(result.line.host, c.host) << joined;
    EXPECT_EQ(result.line.port, c.port) << joined;
    EXPECT_EQ(result.line.protocol, c.protocol) << joined;
    EXPECT_EQ(result.line.files, c.files) << joined;
  }
}

TEST(CommandLineTest, ServerConfOptionIsTakenAsGiven) {
  EXPECT_EQ(ParseCommandLine({}).line.serverConf, "");
  EXPECT_EQ(ParseCommandLine({"--server-conf", "data/server.conf"}).line.serverConf,
            "data/server.conf");
}

}  // namespace
