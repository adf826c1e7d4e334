#pragma once
// The test data folder's files, by name and read whole.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string TestDataPath(const char* name) {
  return std::string(CORVANE_TEST_DATA) + "/" + name;
}

// All of a file's bytes; none when it cannot be read.
inline std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}
