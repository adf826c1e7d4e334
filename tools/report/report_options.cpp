/*
 * Reads the command line of the report tool into ReportOptions, stopping at the first mistake.
 * Only the log file is needed, since the output has a default name and the other fields start out
 * as not given. Options that take a value move i past it, so a value is not read again as an
 * argument.
 */
#include "report_options.h"

#include <cstring>
#include <string_view>

#include "corvane/match_numbers.h"
#include "number_argument.h"

namespace {

// "left:9" or "right:11" as an object index.
bool ParsePlayer(std::string_view text, int& index) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view side = text.substr(0, colon);
  int unum = 0;
  if (!ParseNumber(text.substr(colon + 1), 1, kPlayersPerTeam, unum)) return false;
  if (side == "left" || side == "l") {
    index = unum;
  } else if (side == "right" || side == "r") {
    // With 11 players a team, left:9 gives 9 and right:9 gives 20. Index 0 stays free to mean no
    // player.
    index = kPlayersPerTeam + unum;
  } else {
    return false;
  }
  return true;
}

}  // namespace

Expected<ReportOptions> ParseReportOptions(int argc, char** argv) {
  ReportOptions out;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // An empty value counts as missing, because an empty path in ReportOptions stands for an
    // option not given.
    const bool hasValue = i + 1 < argc && argv[i + 1][0] != '\0';
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      out.help = true;
      return out;
    } else if (std::strcmp(arg, "--version") == 0) {
      out.version = true;
      return out;
    } else if (std::strcmp(arg, "-o") == 0) {
      if (!hasValue) return Failure{"-o needs a file name"};
      out.outputPath = argv[++i];
    } else if (std::strcmp(arg, "--rcl") == 0) {
      if (!hasValue) return Failure{"--rcl needs a path"};
      out.rclPath = argv[++i];
    } else if (std::strcmp(arg, "--no-rcl") == 0) {
      out.noRcl = true;
    } else if (std::strcmp(arg, "--server-conf") == 0) {
      if (!hasValue) return Failure{"--server-conf needs a path"};
      out.serverConfPath = argv[++i];
    } else if (std::strcmp(arg, "--svg-dir") == 0) {
      if (!hasValue) return Failure{"--svg-dir needs a folder"};
      out.svgDir = argv[++i];
    } else if (std::strcmp(arg, "--player") == 0) {
      if (!hasValue || !ParsePlayer(argv[i + 1], out.heatPlayer)) return Failure{"--player takes left:N or right:N, N from 1 to 11"};
      ++i;
    } else if (arg[0] != '-' && out.logPath.empty()) {
      // Once this is set, a second plain argument fails as unknown.
      out.logPath = arg;
    } else {
      return Failure{std::string("unknown argument ") + arg};
    }
  }
  if (out.logPath.empty()) return Failure{"FILE is needed"};
  // Tested after the loop, so the order of the two options does not matter.
  if (out.noRcl && !out.rclPath.empty()) return Failure{"--rcl and --no-rcl exclude each other"};
  return out;
}
