/*
 * Turns decimal text into a 64-bit integer in one scan from left to right: skipped space, sign,
 * digits, then a check of what follows. The digits are gathered as an unsigned magnitude with the
 * sign kept apart, and only afterwards joined to it and held against the caller's bounds. What is
 * allowed around the digits comes from the syntax alone, and nothing is kept between calls.
 */
#include "config/integer_text.h"

#include <cstddef>
#include <limits>

namespace {

bool IsSpace(char c, IntegerSyntax::Space space) {
  switch (space) {
    case IntegerSyntax::Space::None:
      return false;
    case IntegerSyntax::Space::Blanks:
      return c == ' ' || c == '\t';
    case IntegerSyntax::Space::WhiteSpace:
      return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  }
  return false;
}

bool TakesSign(char c, IntegerSyntax::Sign sign) {
  switch (sign) {
    case IntegerSyntax::Sign::None:
      return false;
    case IntegerSyntax::Sign::MinusOnly:
      return c == '-';
    case IntegerSyntax::Sign::Either:
      return c == '-' || c == '+';
  }
  return false;
}

// A value beyond one end of the range: that end, or none.
std::optional<std::int64_t> Beyond(const IntegerSyntax& syntax, std::int64_t end) {
  if (syntax.range == IntegerSyntax::Range::Reject) return std::nullopt;
  return end;
}

}  // namespace

std::optional<std::int64_t> ParseInteger(std::string_view text, const IntegerSyntax& syntax,
                                         std::int64_t low, std::int64_t high) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i], syntax.space)) ++i;
  bool negative = false;
  if (i < text.size() && TakesSign(text[i], syntax.sign)) {
    negative = text[i] == '-';
    ++i;
  }
  // The magnitude, held up to one past the largest negative value; beyond that it only
  // matters that it is too far.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  std::uint64_t magnitude = 0;
  bool tooFar = false;
  const std::size_t firstDigit = i;
  // Digits are consumed even after the magnitude is too far, so that the check of the rest starts
  // behind the whole number.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
    // The division tests for overflow before it can happen: 922337203685477580 followed by 8
    // passes and gives exactly 2^63, while a 9 lowers the quotient by one and fails.
    if (!tooFar && magnitude <= (kLimit - digit) / 10) {
      magnitude = magnitude * 10 + digit;
    } else {
      tooFar = true;
    }
  }
  if (i == firstDigit) return std::nullopt;
  if (syntax.rest == IntegerSyntax::Rest::SpaceOnly) {
    while (i < text.size() && IsSpace(text[i], syntax.space)) ++i;
    if (i != text.size()) return std::nullopt;
  }

  // Beyond the 64-bit range on its side, or the value.
  std::int64_t value = 0;
  if (negative) {
    if (tooFar) return Beyond(syntax, low);
    // 2^63 has no positive signed counterpart to negate, so the minimum is given directly.
    value = magnitude == kLimit ? std::numeric_limits<std::int64_t>::min()
                                : -static_cast<std::int64_t>(magnitude);
  } else {
    if (tooFar || magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return Beyond(syntax, high);
    }
    value = static_cast<std::int64_t>(magnitude);
  }
  if (value < low) return Beyond(syntax, low);
  // With 32-bit bounds, 3000000000 becomes 2147483647 when saturating and no value when rejecting.
  if (value > high) return Beyond(syntax, high);
  return value;
}
