#pragma once
// The program's command line:
//   corvane [--server-conf PATH] [--connect HOST[:PORT]] [--protocol 1|2|5] [FILE...]

#include <string>
#include <vector>

struct CommandLine {
  std::string serverConf;  // empty: CORVANE_SERVER_CONF, else the built-in path
  bool connect = false;
  std::string host;
  int port = 6000;
  int protocol = -1;  // protocol choice 0 (version 1), 1 (version 2) or 2 (version 5, text); -1: as remembered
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

// The server parameter file to read: the option, else the environment's value, else the
// built-in path.
std::string ServerConfPath(const CommandLine& line, const char* environmentValue);
