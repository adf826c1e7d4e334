// The monitor protocols as the boxes, --protocol, the greeting and the referee use them.

#include "sources/monitor_protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(MonitorProtocol, RowsInTheBoxesOrderWithTheirVersionsAndGreetings) {
  struct Row {
    MonitorProtocol protocol;
    int version;
    const char* name;
    const char* label;
    const char* greeting;
  };
  const Row expected[] = {{MonitorProtocol::V1, 1, "1", "Version 1", "(dispinit)"},
                          {MonitorProtocol::V2, 2, "2", "Version 2", "(dispinit version 2)"},
                          {MonitorProtocol::Text, 5, "5", "Version 5", "(dispinit version 5)"},
                          {MonitorProtocol::Json, -1, "json", "JSON", "(dispinit version -1)"}};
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
  for (int version : {0, 3, 4, 6, -2}) EXPECT_EQ(ProtocolOfVersion(version), std::nullopt) << version;
  for (const char* name : {"", "0", "-1", "JSON", "json "}) {
    EXPECT_EQ(ProtocolOfName(name), std::nullopt) << name;
  }
  for (int index : {-1, 4}) EXPECT_EQ(ProtocolAt(index), std::nullopt) << index;
}

TEST(MonitorProtocol, GreetingVersionOfWhatMonitorsSend) {
  struct Case {
    const char* what;
    const char* text;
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
  EXPECT_EQ(RefereeKickCommand(160, -32, RefereeKick::Left), "(dispfoul 160 -32 -1)");
  EXPECT_EQ(RefereeKickCommand(0, 0, RefereeKick::Right), "(dispfoul 0 0 1)");
  EXPECT_EQ(RefereeKickCommand(-848, 544, RefereeKick::DropBall), "(dispfoul -848 544 0)");
}

}  // namespace
