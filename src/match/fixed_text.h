#pragma once
// Text into a fixed char array: cut to fit, always NUL-terminated, the rest zeroed.

#include <cstddef>
#include <cstring>

template <std::size_t N>
void CopyFixedText(char (&to)[N], const char* from) {
  std::memset(to, 0, N);
  std::memcpy(to, from, strnlen(from, N - 1));
}
