#pragma once
// A whole command-line word read as a number within [low, high], whatever the locale.

#include <charconv>
#include <string_view>
#include <system_error>

template <typename T>
bool ParseNumber(std::string_view text, T low, T high, T& out) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return false;
  }
  out = value;
  return true;
}
