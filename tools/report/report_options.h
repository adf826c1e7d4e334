#pragma once
// The arguments of corvane-report:
//   FILE [-o report.html] [--rcl PATH | --no-rcl] [--server-conf PATH] [--svg-dir DIR]
//   [--player left|right:N]

#include <string>

#include "base/expected.h"

struct ReportOptions {
  std::string logPath;
  std::string outputPath = "report.html";
  std::string rclPath;         // empty: the one beside the log, if any
  bool noRcl = false;
  std::string serverConfPath;  // empty: looked up as the viewer does
  std::string svgDir;          // empty: no pictures of their own
  int heatPlayer = 0;          // object index 1..22; 0 none
  bool help = false;
  bool version = false;
};

inline constexpr const char* kReportUsage =
    "usage: corvane-report FILE [-o report.html] [--rcl PATH | --no-rcl] [--server-conf PATH] "
    "[--svg-dir DIR] [--player left|right:N]\n"
    "Writes a match report of a game log as one self-contained HTML page: possession over time,\n"
    "shot maps, pass networks and heat maps per team, the numbers per player and the moments.\n"
    "  -o FILE             the page (default report.html)\n"
    "  --rcl PATH          the server's text log of the match (default: NAME.rcl[.gz] beside FILE)\n"
    "  --no-rcl            ignore a text log beside FILE\n"
    "  --server-conf PATH  the server parameter file (else looked up as the viewer does)\n"
    "  --svg-dir DIR       also write each picture as DIR/NAME.svg\n"
    "  --player SIDE:N     add the heat map of one player, e.g. left:9\n"
    "  --version           print the version\n";

// Fails with a one-line reason on a usage mistake.
Expected<ReportOptions> ParseReportOptions(int argc, char** argv);
