/*
 * Keeps the monitor protocols in one constant table and answers lookups by protocol, version, name
 * or position from it. Beside the table it reads the version out of a greeting, recognises a
 * server's first answer and builds the referee's kick command. The functions keep no state between
 * calls.
 */
#include "sources/monitor_protocol.h"

#include <charconv>

#include "match/big_endian.h"
#include "match/wire_format.h"

namespace {

// Row order matters: ProtocolIndex and ProtocolAt use it as the index, and ProtocolVersionsText
// lists names in it, giving "1|2|5|json".
constexpr MonitorProtocolInfo kProtocols[] = {
    {MonitorProtocol::V1, 1, "1", "Version 1", "(dispinit)"},
    {MonitorProtocol::V2, 2, "2", "Version 2", "(dispinit version 2)"},
    {MonitorProtocol::Text, 5, "5", "Version 5", "(dispinit version 5)"},
    {MonitorProtocol::Json, -1, "json", "JSON", "(dispinit version -1)"},
};

constexpr std::string_view kPlainGreeting = "(dispinit)";
constexpr std::string_view kVersionGreeting = "(dispinit version ";

}  // namespace

std::span<const MonitorProtocolInfo> MonitorProtocols() { return kProtocols; }

const MonitorProtocolInfo& ProtocolInfo(MonitorProtocol protocol) {
  return kProtocols[ProtocolIndex(protocol)];
}

std::optional<MonitorProtocol> ProtocolOfVersion(int version) {
  for (const MonitorProtocolInfo& row : kProtocols) {
    if (row.version == version) return row.protocol;
  }
  return std::nullopt;
}

std::optional<MonitorProtocol> ProtocolOfName(std::string_view name) {
  for (const MonitorProtocolInfo& row : kProtocols) {
    if (name == row.name) return row.protocol;
  }
  return std::nullopt;
}

std::optional<MonitorProtocol> ProtocolAt(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kProtocols))) return std::nullopt;
  return kProtocols[index].protocol;
}

int ProtocolIndex(MonitorProtocol protocol) {
  for (int i = 0; i < static_cast<int>(std::size(kProtocols)); ++i) {
    if (kProtocols[i].protocol == protocol) return i;
  }
  // A value without a row falls back to the first, so ProtocolInfo can index the table unchecked.
  return 0;
}

std::string ProtocolVersionsText() {
  std::string text;
  for (const MonitorProtocolInfo& row : kProtocols) {
    if (!text.empty()) text += '|';
    text += row.name;
  }
  return text;
}

std::optional<int> GreetingVersion(std::string_view text) {
  if (text == kPlainGreeting) return 1;
  if (!text.starts_with(kVersionGreeting)) return std::nullopt;
  text.remove_prefix(kVersionGreeting.size());
  int version = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), version);
  // from_chars stops at the first character after the number, so "(dispinit version -1)" gives -1.
  // A missing or overflowing number gives 0, which no row has, while nullopt means the text is no
  // greeting.
  return parsed.ec == std::errc{} ? version : 0;
}

bool IsFirstAnswer(MonitorProtocol protocol, const std::uint8_t* data, std::size_t length,
                   bool fromGreetingPort) {
  if (data == nullptr) return false;
  const auto* text = reinterpret_cast<const char*>(data);
  const std::string_view record(text, length);
  switch (protocol) {
    // The content is not examined here; the sending port alone decides.
    case MonitorProtocol::V1: return fromGreetingPort;
    case MonitorProtocol::V2:
      // The length is tested first, so the type is read only from a record of full size.
      return length == kDisplayRecordV2Size && ReadI16BE(data) == kServerParamsRecordType;
    case MonitorProtocol::Text:
    case MonitorProtocol::Json:
      // The server of one release answered the text greeting in JSON: either form counts.
      return record.starts_with("(server_param ") || record.starts_with("{\"server_param\":");
  }
  return false;
}

// The kick goes out as its enum number, after both coordinates unchanged: 160 and -80 give
// "(dispfoul 160 -80 " and then that number.
std::string RefereeKickCommand(std::int32_t x16, std::int32_t y16, RefereeKick kick) {
  return "(dispfoul " + std::to_string(x16) + " " + std::to_string(y16) + " " +
         std::to_string(static_cast<int>(kick)) + ")";
}
