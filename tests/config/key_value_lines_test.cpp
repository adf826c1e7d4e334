// The one key-colon-value line reading of the configuration files and the team logo table.

#include "config/key_value_lines.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "scratch_folder.h"

namespace {

// Holds its own strings and compares member by member, so a whole std::optional<Pair> can go into
// one EXPECT_EQ.
struct Pair {
  std::string key;
  std::string value;
  bool operator==(const Pair&) const = default;
};

// Passes a refused line on as nullopt, which keeps it apart from an accepted line whose key and
// value are both empty, as "  :  " gives.
std::optional<Pair> Split(std::string_view line) {
  const std::optional<KeyValueLine> pair = SplitKeyValueLine(line);
  if (!pair) return std::nullopt;
  return Pair{pair->key, pair->value};
}

// The rows fit one rule: the first colon counts as a blank, then the first two words are key and
// value. So "no colon: 7" gives "no" and "colon", and " : value" gives the key "value" with no
// value.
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

TEST(KeyValueLines, ReadsTheFilesPairsInOrder) {
  // Mixes a carriage return, a comment, an empty line, a one-character line, a repeated key and a
  // last line without a newline.
  const std::string path = WriteScratchFile("pairs.conf", "a: 1\r\n# b: 2\n\nx\na: 3\nlast:4");
  const std::optional<std::vector<KeyValueLine>> lines = ReadKeyValueFile(path.c_str());
  ASSERT_TRUE(lines.has_value());
  std::vector<Pair> pairs;
  for (const KeyValueLine& line : *lines) pairs.push_back({line.key, line.value});
  // Both entries for "a" stay, in file order; reading does not merge repeated keys.
  EXPECT_EQ(pairs, (std::vector<Pair>{{"a", "1"}, {"a", "3"}, {"last", "4"}}));

  // A file that cannot be opened and a null path both give no value, not an empty list.
  EXPECT_FALSE(ReadKeyValueFile("/nonexistent/teams.conf").has_value());
  EXPECT_FALSE(ReadKeyValueFile(nullptr).has_value());
}

}  // namespace
