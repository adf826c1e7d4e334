#pragma once
// The program's command line:
//   corvane [--server-conf PATH] [--connect HOST[:PORT]] [--protocol 1|2|5|json] [--view 2d|3d] [FILE...]

#include <string>
#include <vector>

struct CommandLine {
  std::string serverConf;  // empty: looked for (config/server_params.h)
  bool connect = false;
  std::string host;
  int port = 6000;
  int protocol = -1;  // protocol choice 0 (version 1), 1 (version 2) or 2 (version 5, text); -1: as remembered
  std::string view;  // "2d" or "3d"; empty: as remembered
  std::vector<std::string> files;
  bool help = false;
  bool version = false;
};

struct CommandLineResult {
  bool ok = false;
  std::string error;  // one line, when not ok
  CommandLine line;
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();
