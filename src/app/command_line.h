#pragma once
// The program's command line:
//   corvane [--server-conf PATH] [--connect HOST[:PORT]] [--protocol 1|2|5|json] [--view 2d|3d] [FILE...]

#include <string>
#include <vector>

#include "base/expected.h"

struct CommandLine {
  std::string serverConf;  // empty: looked for (config/server_params.h)
  bool connect = false;
  std::string host;
  int port = 6000;
  int protocol = -1;  // the row of MonitorProtocols() --protocol named; -1: as remembered
  std::string view;  // "2d" or "3d"; empty: as remembered
  std::vector<std::string> files;
  bool help = false;
  bool version = false;
};

// Fails with one line saying what is wrong with the arguments.
Expected<CommandLine> ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();
