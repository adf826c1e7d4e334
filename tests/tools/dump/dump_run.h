#pragma once
// Runs corvane-dump as users do, its output and errors caught in files of a scratch folder
// made for the run and removed after it.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace test {

struct DumpRun {
  int exitCode;
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// shellWords go in front of the command (a "cd FOLDER &&", variables for it).
inline DumpRun Dump(const std::string& args, const std::string& shellWords = "") {
  const CScratchFolder scratch;
  const std::string out = scratch.File("out.txt");
  const std::string err = scratch.File("err.txt");
  const std::string command =
      shellWords + std::string(CORVANE_BIN_DIR) + "/corvane-dump " + args + " >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace test
