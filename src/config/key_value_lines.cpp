/*
 * Reads a text file line by line and keeps the first two words of each line that has a colon.
 * ReadKeyValueFile passes every line to SplitKeyValueLine, which calls NextWord twice with one
 * shared position, so the second word is sought where the first ended.
 */
#include "config/key_value_lines.h"

#include <cstddef>
#include <fstream>
#include <utility>

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next white-space-delimited word at or after pos; empty at the end of the line.
std::string_view NextWord(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < line.size() && !IsSpace(line[pos])) ++pos;
  return line.substr(start, pos - start);
}

}  // namespace

std::optional<KeyValueLine> SplitKeyValueLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() < 2 || line[0] == '#') return std::nullopt;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string words(line);
  // Blanking the colon lets "a:b" split like "a b". A line ": 5" therefore yields the key "5" and
  // an empty value.
  words[colon] = ' ';
  std::size_t pos = 0;
  KeyValueLine pair;
  pair.key = NextWord(words, pos);
  pair.value = NextWord(words, pos);
  return pair;
}

std::optional<std::vector<KeyValueLine>> ReadKeyValueFile(const char* path) {
  if (path == nullptr) return std::nullopt;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::vector<KeyValueLine> pairs;
  std::string line;
  while (std::getline(in, line)) {
    if (std::optional<KeyValueLine> pair = SplitKeyValueLine(line)) pairs.push_back(std::move(*pair));
  }
  return pairs;
}
