// The one integer reading in each syntax its callers use: the configuration values and the
// leading number of a box (leading), a typed box (typed), tool and command-line words (word,
// unsigned word).

#include "config/integer_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr std::int64_t kMin64 = INT64_MIN;
constexpr std::int64_t kMax64 = INT64_MAX;

// One input with the result expected from each of the four syntaxes; an empty optional means that
// the text is refused.
struct Row {
  const char* name;
  std::string text;
  std::optional<std::int64_t> leading;   // kLeadingInteger, 32-bit range
  std::optional<std::int64_t> typed;     // kTypedInteger, 32-bit range
  std::optional<std::int64_t> word;      // kWordInteger, [-1000, 65535]
  std::optional<std::int64_t> unsignedWord;  // kUnsignedWordInteger, [1, 65535]
};

const std::optional<std::int64_t> kNone;

// Out-of-range numbers separate the columns: leading and typed settle on the nearest limit, while
// the word syntaxes refuse. So 99999999999 gives INT32_MAX twice and then nothing, and 65536 is
// refused as a word though 65535 passes. Signs differ too: +17 lies within both word ranges, yet
// both word syntaxes refuse it.
const Row kRows[] = {
    {"plain", "6000", 6000, 6000, 6000, 6000},
    {"leading zeros", "007", 7, 7, 7, 7},
    {"zero", "0", 0, 0, 0, kNone},
    {"plus sign", "+17", 17, 17, kNone, kNone},
    {"minus sign", "-17", -17, -17, -17, kNone},
    {"minus zero", "-0", 0, 0, 0, kNone},
    {"sign alone", "-", kNone, kNone, kNone, kNone},
    {"two signs", "+-3", kNone, kNone, kNone, kNone},
    {"empty", "", kNone, kNone, kNone, kNone},
    {"blanks only", " \t ", kNone, kNone, kNone, kNone},
    {"blanks around", " \t6000 ", 6000, 6000, kNone, kNone},
    {"line break before", "\n\r\v\f42", 42, kNone, kNone, kNone},
    {"line break after", "42\n", 42, kNone, kNone, kNone},
    {"blank between sign and digits", "- 5", kNone, kNone, kNone, kNone},
    {"leading junk", "x12", kNone, kNone, kNone, kNone},
    {"trailing junk", "12a", 12, kNone, kNone, kNone},
    {"trailing colon", "6000:x", 6000, kNone, kNone, kNone},
    {"two numbers", "1 2", 1, kNone, kNone, kNone},
    {"decimal point", "2.7", 2, kNone, kNone, kNone},
    {"hexadecimal", "0x10", 0, kNone, kNone, kNone},
    {"32-bit top", "2147483647", INT32_MAX, INT32_MAX, kNone, kNone},
    {"over 32 bits", "99999999999", INT32_MAX, INT32_MAX, kNone, kNone},
    {"under 32 bits", "-99999999999", INT32_MIN, INT32_MIN, kNone, kNone},
    {"32-bit bottom", "-2147483648", INT32_MIN, INT32_MIN, kNone, kNone},
    {"over 64 bits", "99999999999999999999999", INT32_MAX, INT32_MAX, kNone, kNone},
    {"under 64 bits", "-99999999999999999999999", INT32_MIN, INT32_MIN, kNone, kNone},
    {"word range top", "65535", 65535, 65535, 65535, 65535},
    {"word range over", "65536", 65536, 65536, kNone, kNone},
    {"word range bottom", "-1000", -1000, -1000, -1000, kNone},
    {"word range under", "-1001", -1001, -1001, kNone, kNone},
};

TEST(IntegerText, ReadsAsEachSyntaxAllows) {
  for (const Row& row : kRows) {
    // Adds the row's name to a failure message, since the four checks below are the same for every
    // row.
    SCOPED_TRACE(row.name);
    // The limits passed in these calls must stay in step with the ranges noted at the fields of
    // Row, because the expected values depend on them. Zero, for example, is refused as an
    // unsigned word because that range starts at 1.
    EXPECT_EQ(ParseInteger(row.text, kLeadingInteger, INT32_MIN, INT32_MAX), row.leading)
        << "leading";
    // Typed text may have blanks around the number but nothing else: a line break or a trailing
    // letter refuses the whole text, where the leading syntax still takes 12 from 12a.
    EXPECT_EQ(ParseInteger(row.text, kTypedInteger, INT32_MIN, INT32_MAX), row.typed) << "typed";
    EXPECT_EQ(ParseInteger(row.text, kWordInteger, -1000, 65535), row.word) << "word";
    EXPECT_EQ(ParseInteger(row.text, kUnsignedWordInteger, 1, 65535), row.unsignedWord)
        << "unsigned word";
  }
}

// The whole 64-bit range is readable where a caller asks for it; one past it is not.
TEST(IntegerText, SixtyFourBitEnds) {
  // Each limit is paired with the number one beyond it, so a reader that overflows while gathering
  // digits would show up as a wrapped value instead of a refusal.
  const struct {
    const char* name;
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"top", "9223372036854775807", kMax64},
      {"one over the top", "9223372036854775808", kNone},
      {"bottom", "-9223372036854775808", kMin64},
      {"one under the bottom", "-9223372036854775809", kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseInteger(c.text, kWordInteger, kMin64, kMax64), c.value) << c.name;
  }
  // The leading syntax clamps even when the limit is that of the 64-bit type itself, so the excess
  // has to be noticed before the value wraps: 9223372036854775808 must give the maximum and not a
  // negative number.
  EXPECT_EQ(ParseInteger("9223372036854775808", kLeadingInteger, kMin64, kMax64), kMax64);
  EXPECT_EQ(ParseInteger("-9223372036854775809", kLeadingInteger, kMin64, kMax64), kMin64);
}

}  // namespace
