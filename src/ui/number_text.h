#pragma once
// Locale-independent integer readings of typed text.

#include <optional>
#include <string_view>

// The leading decimal integer of the text, as atoi reads it: blanks, an optional sign and
// digits; 0 when the text does not start with a number. Saturates at the 32-bit range.
int LeadingInteger(std::string_view text);

// The whole text as one decimal integer: blanks and tabs around it, an optional sign,
// digits and nothing else. A value of zero counts only when the text begins with the digit
// 0. Out-of-range values become the nearest end of the 32-bit range. Empty when the text is
// no such integer.
std::optional<int> StrictInteger(std::string_view text);
