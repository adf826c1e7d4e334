/*
 * Reads the options, connects a match store to a server and polls it, printing the newly stored
 * frames until the count, the deadline or a refused link ends the loop. The link state and the
 * team names are taken before the disconnect; the summary line, or the reason why no frame came,
 * is made from them. The exit status is 2 for a usage mistake and 1 when the connection fails,
 * nothing was printed or the summary line fails.
 */
#include "frames_connect_command.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "dump_json.h"
#include "sources/logo_search.h"
#include "sources/match_store.h"
#include "sources/monitor_protocol.h"
#include "number_argument.h"

namespace {

constexpr const char* kUsage =
    "usage: corvane-dump frames --connect HOST[:PORT] --protocol 1|2|5|json [--count N] "
    "[--timeout S]\n";
constexpr std::uint16_t kDefaultPort = 6000;
constexpr int kDefaultTimeoutSeconds = 10;
constexpr auto kPollEvery = std::chrono::milliseconds(10);

// Splits at the last colon: "host" gives port 6000, "host:7000" gives 7000, and ":7000" is refused
// because no host is left.
bool ParseEndpoint(std::string_view text, std::string& host, std::uint16_t& port) {
  port = kDefaultPort;
  const std::size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    if (!ParseNumber<std::uint16_t>(text.substr(colon + 1), 1, 65535, port)) return false;
    text = text.substr(0, colon);
  }
  host = text;
  return !host.empty();
}

int Usage(const char* problem) {
  if (problem != nullptr) std::fprintf(stderr, "corvane-dump: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int FramesConnectCommand(int argc, char** argv) {
  std::string host;
  std::uint16_t port = 0;
  std::optional<MonitorProtocol> chosen;
  // Negative means no limit; --count itself accepts nothing below 1.
  int count = -1;
  int timeoutSeconds = kDefaultTimeoutSeconds;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Each option here takes a value, so a last argument standing alone is a mistake whatever its
    // name.
    if (i + 1 >= argc) return Usage("missing value");
    const std::string_view value = argv[++i];
    if (arg == "--connect") {
      if (!ParseEndpoint(value, host, port)) return Usage("bad HOST[:PORT]");
    } else if (arg == "--protocol") {
      chosen = ProtocolOfName(value);
      if (!chosen) return Usage(("protocol must be " + ProtocolVersionsText()).c_str());
    } else if (arg == "--count") {
      if (!ParseNumber(value, 1, 1 << 30, count)) return Usage("bad count");
    } else if (arg == "--timeout") {
      if (!ParseNumber(value, 1, 86400, timeoutSeconds)) return Usage("bad timeout");
    } else {
      return Usage(nullptr);
    }
  }
  if (host.empty() || !chosen) return Usage(nullptr);

  CMatchStore store(SearchLogoTable());
  if (const Expected<void> connected = store.Connect(host.c_str(), port, *chosen); !connected) {
    std::fprintf(stderr, "corvane-dump: %s\n", connected.Why().c_str());
    return 1;
  }
  // The time covers the whole run, not only the wait for the first frame, and a steady clock keeps
  // it free of changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int printed = 0;
  MatchFrame frame;
  bool refused = false;
  while ((count < 0 || printed < count) && std::chrono::steady_clock::now() < deadline) {
    // A closed port (no server, or one that has gone) ends the wait; what came is printed.
    refused = store.GetLinkState() == LinkRefused;
    // Counted after the link state was read, so frames stored before a refusal was seen are still
    // printed before the loop ends.
    const int stored = store.Frames().GetFrameCount();
    for (; printed < stored && (count < 0 || printed < count) && store.Frames().CopyFrame(printed, frame);
         ++printed) {
      PrintFrameLine(printed, frame);
    }
    // Flushed every round, so that a program reading from a pipe gets the frames as they come.
    std::fflush(stdout);
    if (refused) break;
    std::this_thread::sleep_for(kPollEvery);
  }
  const bool answered = store.GetLinkState() == LinkReceiving;
  TeamSnapshot teams;
  store.Frames().GetTeams(teams);
  store.Disconnect();

  if (printed == 0) {
    if (refused) {
      std::fprintf(stderr, "corvane-dump: %s:%u refused: no server listens there\n", host.c_str(), port);
    } else if (answered) {
      std::fprintf(stderr, "corvane-dump: %s:%u answered, but with no protocol-%s frame\n",
                   host.c_str(), port, ProtocolInfo(*chosen).name);
    } else {
      std::fprintf(stderr, "corvane-dump: no frame from %s:%u within %d s\n", host.c_str(), port,
                   timeoutSeconds);
    }
    return 1;
  }
  return PrintSummaryLine(printed, teams) ? 0 : 1;
}
