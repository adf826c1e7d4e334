#pragma once
// Runs one of the project's programs from the build's bin folder and collects what it
// printed and its exit status.

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ToolRun {
  int status = -1;
  std::string output;
};

// words is the rest of the command line, already quoted where it needs to be;
// mergeErrors adds the program's stderr to the output.
inline ToolRun RunTool(const char* program, const std::string& words, bool mergeErrors) {
  const std::string command = std::string("'") + CORVANE_BIN_DIR + "/" + program + "' " + words +
                              (mergeErrors ? " 2>&1" : " 2>/dev/null");
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, got);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
