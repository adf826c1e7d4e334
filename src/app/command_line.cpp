/*
 * Turns the argument strings into a CommandLineResult in one pass from left to right, and supplies
 * the usage and version texts. The helpers each check one value and report a refusal by an empty
 * optional or false; the parser stops at the first error. Fields are written as the options are
 * read, so after an error the line may be half filled and callers must test ok first.
 */
#include "app/command_line.h"

#include <cstdint>
#include <optional>

#include "config/integer_text.h"
#include "sources/monitor_protocol.h"

namespace {

// The largest port, 65535, has five characters, so the length test refuses no port in plain form;
// the range then excludes 0 and, say, 70000.
std::optional<int> PortNumber(const std::string& text) {
  // At most five characters: "000080" is no port.
  if (text.size() > 5) return std::nullopt;
  const std::optional<std::int64_t> port = ParseInteger(text, kUnsignedWordInteger, 1, 65535);
  if (!port) return std::nullopt;
  return static_cast<int>(*port);
}

// The protocol box's index of a protocol as --protocol names it ("1", "2", "5", "json").
std::optional<int> ProtocolIndexOfVersionText(const std::string& text) {
  const std::optional<MonitorProtocol> protocol = ProtocolOfName(text);
  if (!protocol) return std::nullopt;
  return ProtocolIndex(*protocol);
}

// Splits at the last colon: "host:6001" gives host "host" and port 6001, while "host" alone leaves
// the port as it stands (6000 by default). connect is set only when both parts have passed.
bool SetConnect(const std::string& text, CommandLine& line, std::string& error) {
  const auto colon = text.rfind(':');
  line.host = colon == std::string::npos ? text : text.substr(0, colon);
  if (colon != std::string::npos) {
    const std::optional<int> port = PortNumber(text.substr(colon + 1));
    if (!port) {
      error = "--connect: the port must be a number from 1 to 65535: " + text;
      return false;
    }
    line.port = *port;
  }
  // Catches a value such as ":6000", whose port is fine but whose host part is empty.
  if (line.host.empty()) {
    error = "--connect needs a host name or address: " + text;
    return false;
  }
  line.connect = true;
  return true;
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult result;
  CommandLine& line = result.line;
  // Set by "--": in "-- -x.log" the second argument is then a file although it starts with a dash.
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    // A lone "-" and an empty argument also count as file names.
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      line.files.push_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--server-conf" || arg == "--connect" || arg == "--protocol" || arg == "--view") {
      if (!hasValue) {
        result.error = arg + " needs a value";
        return result;
      }
      // Stepping i here keeps the loop from reading the value as an argument of its own. The value
      // is taken whatever it looks like: "--view --help" fails as a bad view and shows no help.
      const std::string& value = args[++i];
      if (arg == "--server-conf") {
        line.serverConf = value;
      } else if (arg == "--connect") {
        if (!SetConnect(value, line, result.error)) return result;
      } else if (arg == "--view") {
        if (value != "2d" && value != "3d") {
          result.error = "--view must be 2d or 3d, not " + value;
          return result;
        }
        line.view = value;
      } else if (const std::optional<int> index = ProtocolIndexOfVersionText(value)) {
        line.protocol = *index;
      } else {
        result.error = "--protocol must be 1, 2 or 5, not " + value;
        return result;
      }
    } else {
      result.error = "unknown option " + arg;
      return result;
    }
  }
  // Tested after the loop, so the order of the arguments does not matter.
  if (line.connect && !line.files.empty()) {
    result.error = "--connect and log files cannot be given together";
    return result;
  }
  // Reached only when every argument was accepted; "--help" followed by an unknown option is still
  // an error.
  result.ok = true;
  return result;
}

// The port 6000 named here repeats the default of CommandLine::port; change both together.
std::string UsageText() {
  return "Usage: corvane [--server-conf PATH] [--connect HOST[:PORT]] [--protocol 1|2|5|json] [--view 2d|3d] [FILE...]\n"
         "\n"
         "Replays soccer simulation game logs or watches a live match in 3D.\n"
         "\n"
         "  FILE...               game logs to play one after the other, then again\n"
         "  --connect HOST[:PORT] watch the soccer server at HOST (port 6000 by default)\n"
         "  --protocol 1|2|5|json monitor protocol for --connect (5: text, json: JSON)\n"
         "  --server-conf PATH    the server parameter file (also CORVANE_SERVER_CONF)\n"
         "  --view 2d|3d          show the match in the 2D tactical view or in 3D (remembered)\n"
         "  --help                show this text\n"
         "  --version             show the version\n";
}

// CORVANE_VERSION must be a string literal, since it is joined to its neighbours at compile time.
std::string VersionText() { return "Corvane II " CORVANE_VERSION "\n"; }
