#include "ui/number_text.h"

#include <climits>
#include <cstdint>

namespace {

struct Scan {
  bool digits = false;
  std::int64_t value = 0;
  std::size_t end = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return IsBlank(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

Scan ScanInteger(std::string_view text, std::size_t i) {
  Scan scan;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    scan.digits = true;
    if (scan.value <= std::int64_t{INT_MAX} + 1) scan.value = scan.value * 10 + (text[i] - '0');
  }
  if (negative) scan.value = -scan.value;
  if (scan.value > INT_MAX) scan.value = INT_MAX;
  if (scan.value < INT_MIN) scan.value = INT_MIN;
  scan.end = i;
  return scan;
}

}  // namespace

int LeadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  const Scan scan = ScanInteger(text, i);
  return scan.digits ? static_cast<int>(scan.value) : 0;
}

std::optional<int> StrictInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const Scan scan = ScanInteger(text, i);
  if (!scan.digits) return std::nullopt;
  std::size_t end = scan.end;
  while (end < text.size() && IsBlank(text[end])) ++end;
  if (end != text.size()) return std::nullopt;
  if (scan.value == 0 && (text.empty() || text[0] != '0')) return std::nullopt;
  return static_cast<int>(scan.value);
}
