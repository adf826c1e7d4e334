// The monitor protocols as the boxes, --protocol, the greeting and the referee use them.

#include "sources/monitor_protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "match/wire_format.h"

namespace {

// Pins the table of monitor protocols and the texts tied to it against literal values. The first
// two tests look rows up by version, name and index, first for hits and then for misses. The next
// two cover the strings on the wire, greetings being parsed and referee commands being built. The
// last runs sample datagrams through IsFirstAnswer. The tests share no state, so they can run in
// any order.
TEST(MonitorProtocol, RowsInTheBoxesOrderWithTheirVersionsAndGreetings) {
  struct Row {
    MonitorProtocol protocol;
    int version;
    const char* name;
    const char* label;
    const char* greeting;
  };
  // Array position counts here: the loop compares i with ProtocolIndex and ProtocolAt. Row and
  // version are different numbers, as Text sits in row 2 with version 5 and Json in row 3 with
  // version -1.
  const Row expected[] = {{MonitorProtocol::V1, 1, "1", "Version 1", "(dispinit)"},
                          {MonitorProtocol::V2, 2, "2", "Version 2", "(dispinit version 2)"},
                          {MonitorProtocol::Text, 5, "5", "Version 5", "(dispinit version 5)"},
                          {MonitorProtocol::Json, -1, "json", "JSON", "(dispinit version -1)"}};
  // Stops the test on a mismatch, as a protocol added without a row here would otherwise go
  // unchecked by the loop.
  ASSERT_EQ(MonitorProtocols().size(), std::size(expected));
  for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
    const Row& row = expected[i];
    SCOPED_TRACE(row.label);
    const MonitorProtocolInfo& info = ProtocolInfo(row.protocol);
    EXPECT_EQ(info.version, row.version);
    EXPECT_STREQ(info.label, row.label);
    EXPECT_STREQ(info.greeting, row.greeting);
    EXPECT_EQ(ProtocolIndex(row.protocol), i);
    EXPECT_EQ(ProtocolAt(i), row.protocol);
    EXPECT_EQ(ProtocolOfVersion(row.version), row.protocol);
    EXPECT_EQ(ProtocolOfName(row.name), row.protocol);
    // What a server reads from the greeting is the version asked for.
    EXPECT_EQ(GreetingVersion(row.greeting), row.version);
  }
  EXPECT_EQ(ProtocolVersionsText(), "1|2|5|json");
}

TEST(MonitorProtocol, VersionsAndRowsOutsideTheTableAreNone) {
  // 3 and 4 fall in the gap between versions 2 and 5. 0 is what GreetingVersion gives for an
  // unreadable version, so such a greeting selects no protocol.
  for (int version : {0, 3, 4, 6, -2}) EXPECT_EQ(ProtocolOfVersion(version), std::nullopt) << version;
  // Names match exactly: case and a trailing blank count, and "-1" is JSON's version but not its
  // name.
  for (const char* name : {"", "0", "-1", "JSON", "json "}) {
    EXPECT_EQ(ProtocolOfName(name), std::nullopt) << name;
  }
  for (int index : {-1, 4}) EXPECT_EQ(ProtocolAt(index), std::nullopt) << index;
}

TEST(MonitorProtocol, GreetingVersionOfWhatMonitorsSend) {
  struct Case {
    const char* what;
    const char* text;
    // nullopt means the text is no greeting at all, while 0 is a greeting whose version can't be
    // read. A version without a protocol, such as 4, is still reported as sent.
    std::optional<int> version;
  };
  for (const Case& c : {Case{"plain greeting", "(dispinit)", 1},
                        Case{"version 4", "(dispinit version 4)", 4},
                        Case{"unreadable version", "(dispinit version x)", 0},
                        Case{"a referee command", "(dispstart)", std::nullopt},
                        Case{"goodbye", "(dispbye)", std::nullopt},
                        Case{"empty", "", std::nullopt}}) {
    EXPECT_EQ(GreetingVersion(c.text), c.version) << c.what;
  }
}

TEST(MonitorProtocol, RefereeCommandTexts) {
  EXPECT_STREQ(kKickOffCommand, "(dispstart)");
  EXPECT_STREQ(kMonitorGoodbye, "(dispbye)");
  // The last number carries the kick: -1 for left, 1 for right, 0 for a drop ball.
  EXPECT_EQ(RefereeKickCommand(160, -32, RefereeKick::Left), "(dispfoul 160 -32 -1)");
  EXPECT_EQ(RefereeKickCommand(0, 0, RefereeKick::Right), "(dispfoul 0 0 1)");
  EXPECT_EQ(RefereeKickCommand(-848, 544, RefereeKick::DropBall), "(dispfoul -848 544 0)");
}

}  // namespace

namespace {

// What counts as the server's first answer to a monitor: for protocol 1 whatever comes from
// the port it greeted, for the others the server's parameters from any of its ports.
TEST(MonitorProtocol, FirstAnswerIsWhatTheServerSendsFirst) {
  std::string params(kDisplayRecordV2Size, '\0');
  params[1] = static_cast<char>(kServerParamsRecordType);
  std::string show(kDisplayRecordV2Size, '\0');
  // Same length as params and different only in byte 1, so the protocol 2 rows show that the type
  // decides; the row cut to 100 bytes shows that the length does too.
  show[1] = 1;
  const struct {
    const char* name;
    MonitorProtocol protocol;
    // A std::string keeps its length, so zero bytes count. The text parameters pass 21 explicitly:
    // 20 characters and the closing NUL.
    std::string datagram;
    bool fromGreetingPort;
    bool answer;
  } rows[] = {
      {"protocol 1 from the greeted port", MonitorProtocol::V1, "x", true, true},
      {"protocol 1 from another port", MonitorProtocol::V1, show, false, false},
      {"protocol 2 parameters", MonitorProtocol::V2, params, false, true},
      {"protocol 2 show", MonitorProtocol::V2, show, false, false},
      {"protocol 2 parameters cut short", MonitorProtocol::V2, params.substr(0, 100), false, false},
      {"text parameters", MonitorProtocol::Text, std::string("(server_param (a 1))\0", 21), false, true},
      {"text show", MonitorProtocol::Text, "(show 1 ((b) 0 0 0 0))", false, false},
      {"text message", MonitorProtocol::Text, "(msg 1 1 \"x\")", true, false},
      {"JSON parameters to the text greeting", MonitorProtocol::Text, "{\"server_param\":{}}", false, true},
      {"JSON parameters", MonitorProtocol::Json, "{\"server_param\":{}}", false, true},
      {"JSON show", MonitorProtocol::Json, "{\"show\":{\"time\":1}}", false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto* data = reinterpret_cast<const std::uint8_t*>(row.datagram.data());
    EXPECT_EQ(IsFirstAnswer(row.protocol, data, row.datagram.size(), row.fromGreetingPort),
              row.answer);
  }
}

}  // namespace
