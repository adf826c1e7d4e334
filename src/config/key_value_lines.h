#pragma once
// The lines of a "key: value" text file (configuration files, the team logo table) split
// into their first two words. Each reader decides what a line with a missing word means.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KeyValueLine {
  std::string key;    // the first word; empty when the line has none
  std::string value;  // the second word; empty when the line has none
};

// One line without its line feed; a trailing carriage return is dropped first. Empty for a
// line that carries no pair: 0 or 1 characters, a '#' first, or no ':'. Otherwise the first
// ':' counts as a blank and the first two words separated by white space are the key and
// the value, so neither holds a blank and "port:6000:x" has the value "6000:x".
std::optional<KeyValueLine> SplitKeyValueLine(std::string_view line);

// Every line of the file at path that carries a pair, in file order (duplicates included).
// Empty when the file cannot be opened (or path is null); reading ends at the first error.
std::optional<std::vector<KeyValueLine>> ReadKeyValueFile(const char* path);
