#pragma once
// A whole command-line word read as a number within [low, high], whatever the locale.

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "config/integer_text.h"

// A '-' is taken only where T can hold a negative value; no '+' and no blanks.
template <typename T>
bool ParseNumber(std::string_view text, T low, T high, T& out) {
  static_assert(std::is_integral_v<T> && (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t)),
                "the range must fit a 64-bit signed value");
  const std::optional<std::int64_t> value =
      ParseInteger(text, std::is_signed_v<T> ? kWordInteger : kUnsignedWordInteger,
                   static_cast<std::int64_t>(low), static_cast<std::int64_t>(high));
  if (!value) return false;
  out = static_cast<T>(*value);
  return true;
}
