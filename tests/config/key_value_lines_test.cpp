// The one key-colon-value line reading of the configuration files and the team logo table.

#include "config/key_value_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "scratch_folder.h"

namespace {

// Owns its strings and can be compared, so that expected and read pairs go straight into
// EXPECT_EQ.
struct Pair {
  std::string key;
  std::string value;
  bool operator==(const Pair&) const = default;
};

// Keeps apart a line that gives no pair (nullopt) and one that gives a pair of empty words.
std::optional<Pair> Split(std::string_view line) {
  const std::optional<KeyValueLine> pair = SplitKeyValueLine(line);
  if (!pair) return std::nullopt;
  return Pair{pair->key, pair->value};
}

// The first colon acts like a blank, and the line's first two words are then key and value. That
// is why " : value" has the key "value", and "no colon: 7" gives "no" and "colon". The carriage
// return goes before the length is judged, so "x\r" is as short as "x".
TEST(KeyValueLines, SplitsALineIntoItsFirstTwoWords) {
  const struct {
    const char* name;
    std::string line;
    std::optional<Pair> pair;
  } rows[] = {
      {"key, colon, blank, value", "ball_speed_max: 2.7", Pair{"ball_speed_max", "2.7"}},
      {"no blank after the colon", "beta:b.bmp", Pair{"beta", "b.bmp"}},
      {"blanks around the colon", "  kickable_margin  :  0.7", Pair{"kickable_margin", "0.7"}},
      {"tabs", "\tkey\t:\tvalue\t", Pair{"key", "value"}},
      {"further words are ignored", "key: value more words", Pair{"key", "value"}},
      {"only the first colon splits", "host:1.2.3.4:80", Pair{"host", "1.2.3.4:80"}},
      {"carriage return dropped", "key: value\r", Pair{"key", "value"}},
      {"no value", "a:", Pair{"a", ""}},
      {"blanks after the colon only", "empty_value:   ", Pair{"empty_value", ""}},
      {"no key", " : value", Pair{"value", ""}},
      {"colon between blanks only", "  :  ", Pair{"", ""}},
      {"two words before the colon", "no colon: 7", Pair{"no", "colon"}},
      {"comment", "# commented: 5", std::nullopt},
      {"hash after a blank is a key", " #hash: 6", Pair{"#hash", "6"}},
      {"one character", "x", std::nullopt},
      {"one character and a carriage return", "x\r", std::nullopt},
      {"a colon alone", ":", std::nullopt},
      {"empty", "", std::nullopt},
      {"no colon", "delta d.bmp", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(Split(row.line), row.pair) << row.name;
}

// A repeated key is kept twice, in file order; choosing between the two is left to the caller. The
// comment, the empty line and the single character give no pair.
TEST(KeyValueLines, ReadsTheFilesPairsInOrder) {
  const std::string path = WriteScratchFile("pairs.conf", "a: 1\r\n# b: 2\n\nx\na: 3\nlast:4");
  const Expected<std::vector<KeyValueLine>> lines = ReadKeyValueFile(path.c_str());
  ASSERT_TRUE(lines.HasValue());
  std::vector<Pair> pairs;
  for (const KeyValueLine& line : *lines) pairs.push_back({line.key, line.value});
  EXPECT_EQ(pairs, (std::vector<Pair>{{"a", "1"}, {"a", "3"}, {"last", "4"}}));

  // The reason is the system's own error text. A null path is a failure like any other.
  EXPECT_EQ(ReadKeyValueFile("/nonexistent/teams.conf").Why(), "No such file or directory");
  EXPECT_FALSE(ReadKeyValueFile(nullptr).HasValue());
}

// Only regular files up to a bound are read, and none of the others blocks or is read on:
// a FIFO nobody writes to, a device of endless zeros, a folder, a file of megabytes.
TEST(KeyValueLines, ReadsOnlyRegularFilesOfBoundedSize) {
  const CScratchFolder scratch;
  const std::string fifo = scratch.File("teams.conf");
  // Nobody opens the FIFO for writing, so a plain blocking open for reading would hang the test
  // here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The line end and "a: 1" with its own line end take 6 bytes, which brings the file to exactly
  // the bound. The long first line is a comment, so one pair is left.
  const std::string whole = scratch.Write("whole.conf", std::string(kMaxConfigFileSize - 6, '#') + "\na: 1\n");
  const std::string large = scratch.Write("large.conf", std::string(kMaxConfigFileSize + 1, '#'));
  const struct {
    const char* name;
    std::string path;
    const char* why;
  } rows[] = {
      {"a FIFO", fifo, "not a regular file"},
      {"a device of zeros", "/dev/zero", "not a regular file"},
      {"a folder", scratch.Path(), "not a regular file"},
      {"one byte over the bound", large, "larger than 1 MB"},
      {"at the bound", whole, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Expected<std::vector<KeyValueLine>> lines = ReadKeyValueFile(row.path.c_str());
    // A successful read has an empty reason, so the file at the bound is checked by the same line
    // as the failures.
    EXPECT_EQ(lines.Why(), row.why);
    if (lines) {
      EXPECT_EQ(lines->size(), 1u);
    }
  }
}

}  // namespace
