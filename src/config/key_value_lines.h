#pragma once
// The lines of a "key: value" text file (configuration files, the team logo table) split
// into their first two words. Each reader decides what a line with a missing word means.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

struct KeyValueLine {
  std::string key;    // the first word; empty when the line has none
  std::string value;  // the second word; empty when the line has none
};

// One line without its line feed; a trailing carriage return is dropped first. Empty for a
// line that carries no pair: 0 or 1 characters, a '#' first, or no ':'. Otherwise the first
// ':' counts as a blank and the first two words separated by white space are the key and
// the value, so neither holds a blank and "port:6000:x" has the value "6000:x".
std::optional<KeyValueLine> SplitKeyValueLine(std::string_view line);

// Configuration files are small; a larger one is no configuration file.
inline constexpr std::size_t kMaxConfigFileSize = 1u << 20;

// The lines of the configuration file at path, without their line feeds. Only a regular
// file of at most kMaxConfigFileSize bytes is read, and opening never waits (a FIFO is
// refused, not opened for reading); otherwise the failure says why ("not a regular file",
// "larger than 1 MB", the system's reason).
Expected<std::vector<std::string>> ReadConfigLines(const char* path);

// Every line of the file at path that carries a pair, in file order (duplicates included);
// the failure of ReadConfigLines otherwise.
Expected<std::vector<KeyValueLine>> ReadKeyValueFile(const char* path);
