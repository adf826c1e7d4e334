#pragma once
// One reading of decimal integers from text, whatever the locale, for every place that takes
// a number as text: configuration values, typed boxes, command-line and tool arguments. The
// callers differ only in what they allow around the digits, which IntegerSyntax says.

#include <cstdint>
#include <optional>
#include <string_view>

struct IntegerSyntax {
  enum class Space {
    None,        // the digits (or sign) start at once
    Blanks,      // spaces and tabs
    WhiteSpace,  // spaces, tabs, line breaks, vertical tabs and form feeds
  };
  enum class Sign {
    None,       // digits only
    MinusOnly,  // an optional '-'
    Either,     // an optional '+' or '-'
  };
  enum class Rest {
    Ignored,    // whatever follows the digits is left alone (atoi's reading)
    SpaceOnly,  // only the space the syntax skips before the number may follow
  };
  enum class Range {
    Saturate,  // a value beyond [low, high] becomes the nearer end
    Reject,    // a value beyond [low, high] is no number
  };

  Space space;
  Sign sign;
  Rest rest;
  Range range;
};

// atoi's reading: leading white space, a sign, digits; whatever follows is ignored.
inline constexpr IntegerSyntax kLeadingInteger{IntegerSyntax::Space::WhiteSpace,
                                               IntegerSyntax::Sign::Either,
                                               IntegerSyntax::Rest::Ignored,
                                               IntegerSyntax::Range::Saturate};
// A number typed in a box: blanks around a sign and digits, nothing else.
inline constexpr IntegerSyntax kTypedInteger{IntegerSyntax::Space::Blanks,
                                             IntegerSyntax::Sign::Either,
                                             IntegerSyntax::Rest::SpaceOnly,
                                             IntegerSyntax::Range::Saturate};
// A whole command-line word: digits, with a leading '-' where the word may be negative.
inline constexpr IntegerSyntax kWordInteger{IntegerSyntax::Space::None,
                                            IntegerSyntax::Sign::MinusOnly,
                                            IntegerSyntax::Rest::SpaceOnly,
                                            IntegerSyntax::Range::Reject};
inline constexpr IntegerSyntax kUnsignedWordInteger{IntegerSyntax::Space::None,
                                                    IntegerSyntax::Sign::None,
                                                    IntegerSyntax::Rest::SpaceOnly,
                                                    IntegerSyntax::Range::Reject};

// The integer the text holds in the syntax, within [low, high] as the syntax's range says
// (digits beyond the 64-bit range count as beyond [low, high] on their side). Empty when the
// text holds no digits where the syntax wants them, or holds more than it allows, or the
// value is rejected by the range. low <= high.
std::optional<std::int64_t> ParseInteger(std::string_view text, const IntegerSyntax& syntax,
                                         std::int64_t low, std::int64_t high);
