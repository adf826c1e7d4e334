#pragma once
// Names as they come from logs, servers and file systems are bytes. Read the way the viewer
// shows them: a name that is valid UTF-8 is taken as such, any other byte by byte as
// Latin-1. For output, as UTF-8 always; for a terminal, with every control character (C0,
// DEL, C1) written as a visible \xNN so that no name can send the terminal a command.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
inline bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    std::uint32_t low = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
      low = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      low = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      low = 0x10000;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    std::uint32_t point = lead & (0xff >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      point = (point << 6) | (next & 0x3f);
    }
    if (point < low || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) return false;
    i += length;
  }
  return true;
}

// Calls take(code point) for each character of a name read as above.
template <typename Take>
void ForEachNameCharacter(std::string_view bytes, Take&& take) {
  if (!IsValidUtf8(bytes)) {
    for (const char c : bytes) take(static_cast<std::uint32_t>(static_cast<unsigned char>(c)));
    return;
  }
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    std::uint32_t point = length == 1 ? lead : lead & (0xff >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3f);
    take(point);
    i += length;
  }
}

inline void AppendUtf8(std::string& out, std::uint32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xc0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3f));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xe0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (point & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (point & 0x3f));
  }
}

// C0 controls, DEL and the C1 controls: what a terminal may take as a command.
inline bool IsControlCharacter(std::uint32_t point) {
  return point < 0x20 || (point >= 0x7f && point <= 0x9f);
}

// A name for plain output to a terminal or a file: UTF-8, control characters as \xNN.
inline std::string PrintableName(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  ForEachNameCharacter(bytes, [&out](std::uint32_t point) {
    if (IsControlCharacter(point)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(point));
      out += escape;
    } else {
      AppendUtf8(out, point);
    }
  });
  return out;
}

// The same for a name in a fixed field of N bytes, ended by its first 0 byte or the field's
// end (the frames' team names).
template <std::size_t N>
std::string PrintableName(const char (&field)[N]) {
  return PrintableName(std::string_view(field, strnlen(field, N)));
}
