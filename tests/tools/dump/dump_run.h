#pragma once
// Runs corvane-dump as users do, its output and errors caught in files named after `name` in
// the test's working folder (one name per test program, as they may run at the same time).

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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

inline DumpRun Dump(const std::string& args, const std::string& name = "dump") {
  const std::string command = std::string(CORVANE_BIN_DIR) + "/corvane-dump " + args + " >" +
                              name + "-out.txt 2>" + name + "-err.txt";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(name + "-out.txt"),
          Slurp(name + "-err.txt")};
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace test
