/*
 * Builds integers from single bytes, most significant first, so the result depends on neither the
 * host's byte order nor the pointer's alignment.
 */
#pragma once
// Explicit big-endian readers for wire and log bytes; the caller guarantees the bytes exist.

#include <cstdint>

inline std::uint16_t ReadU16BE(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::int16_t ReadI16BE(const std::uint8_t* p) {
  // The bytes FF FE give 0xFFFE, which reads as -2.
  return static_cast<std::int16_t>(ReadU16BE(p));
}

inline std::uint32_t ReadU32BE(const std::uint8_t* p) {
  // The casts precede the shifts because a promoted int could overflow when shifted by 24.
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

inline std::int32_t ReadI32BE(const std::uint8_t* p) {
  return static_cast<std::int32_t>(ReadU32BE(p));
}

inline void WriteU16BE(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
