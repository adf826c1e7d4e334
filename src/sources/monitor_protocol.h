#pragma once
// The monitor protocols of the soccer server this program speaks: each protocol's version as
// the user names it, its label in the protocol boxes, the greeting that asks the server for
// it, and the texts a monitor sends (goodbye, the referee's commands). One row per protocol
// in MonitorProtocols(); a protocol added there is offered everywhere.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class MonitorProtocol : std::int32_t {
  V1,    // binary display records of 2052 bytes
  V2,    // binary display records of 2056 bytes
  Text,  // the text protocol, one record a datagram
  Json,  // the JSON protocol, one record a datagram
};

struct MonitorProtocolInfo {
  MonitorProtocol protocol;
  int version;           // the greeting's version: 1, 2, 5, -1
  const char* name;      // what --protocol calls it: "1", "2", "5", "json"
  const char* label;     // "Version 2", "JSON"
  const char* greeting;  // "(dispinit version 2)"
};

// In the order the protocol boxes list them; a box's index is a row's index.
std::span<const MonitorProtocolInfo> MonitorProtocols();
const MonitorProtocolInfo& ProtocolInfo(MonitorProtocol protocol);
// None for a version no row has.
std::optional<MonitorProtocol> ProtocolOfVersion(int version);
// None for a name no row has ("5", "json").
std::optional<MonitorProtocol> ProtocolOfName(std::string_view name);
// A row's protocol; none for an index outside the table.
std::optional<MonitorProtocol> ProtocolAt(int index);
int ProtocolIndex(MonitorProtocol protocol);
// The names as a usage text says them: "1|2|5|json".
std::string ProtocolVersionsText();

// The version a monitor's greeting asks for: 1 for "(dispinit)", the number of
// "(dispinit version N)", 0 for a greeting whose version cannot be read; none when the text
// is no greeting.
std::optional<int> GreetingVersion(std::string_view text);

// Whether a datagram is the server's first answer to a monitor that greeted in the protocol:
// for protocol 1, anything from the port the greeting went to (the server answers from it);
// for the others, its server parameters (a binary record of their type, a "(server_param"
// text, a {"server_param": JSON object), from whatever port of its own it answers from.
// Shows and messages before it are no answer: another program could send them.
bool IsFirstAnswer(MonitorProtocol protocol, const std::uint8_t* data, std::size_t length,
                   bool fromGreetingPort);

// What a monitor says when it leaves; the server stops sending to it.
inline constexpr const char* kMonitorGoodbye = "(dispbye)";
// The referee's kick-off.
inline constexpr const char* kKickOffCommand = "(dispstart)";
// Where the referee's free kick and drop ball are taken.
enum class RefereeKick : int { Left = -1, DropBall = 0, Right = 1 };
// A free kick to a side, or a drop ball, at a place in sixteenths of a metre in the server's
// coordinates: "(dispfoul X Y SIDE)".
std::string RefereeKickCommand(std::int32_t x16, std::int32_t y16, RefereeKick kick);
