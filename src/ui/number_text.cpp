/*
 * Both readings share one parser: LeadingInteger turns failure into 0, while StrictInteger reports
 * it as an empty result.
 */
#include "ui/number_text.h"

#include <climits>

#include "config/integer_text.h"

int LeadingInteger(std::string_view text) {
  return static_cast<int>(ParseInteger(text, kLeadingInteger, INT_MIN, INT_MAX).value_or(0));
}

std::optional<int> StrictInteger(std::string_view text) {
  const std::optional<std::int64_t> value = ParseInteger(text, kTypedInteger, INT_MIN, INT_MAX);
  if (!value) return std::nullopt;
  // A zero from " 0" or "-0" is refused here, while "0" and "00" pass.
  if (*value == 0 && (text.empty() || text[0] != '0')) return std::nullopt;
  return static_cast<int>(*value);
}
