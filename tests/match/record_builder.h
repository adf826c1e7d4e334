/*
 * Lets a test set only the fields it needs: a record starts as zeros at its full wire size with 1
 * in the first two bytes, and each setter writes in place and returns the record, so calls can be
 * chained. Field offsets count from body(), which skips two bytes in V1Record and four in
 * V2Record. Numbers are cut to the width of their field.
 */
#pragma once
// Builds show records byte by byte, in the server's big-endian layouts, for tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "match/wire_format.h"

namespace test {

inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

inline void PutI32(std::uint8_t* p, std::int32_t v) {
  // Shifting an unsigned copy keeps the bit pattern of negative values: -1 becomes four bytes of
  // 0xFF.
  const auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<std::uint8_t>(u >> 24);
  p[1] = static_cast<std::uint8_t>(u >> 16);
  p[2] = static_cast<std::uint8_t>(u >> 8);
  p[3] = static_cast<std::uint8_t>(u);
}

// A protocol-1 display record (2052 bytes); body offsets are those of the show info.
struct V1Record {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kDisplayRecordV1Size, 0);
  V1Record() { PutU16(bytes.data(), 1); }
  std::uint8_t* body() { return bytes.data() + 2; }
  V1Record& Mode(int mode) { body()[0] = static_cast<std::uint8_t>(mode); return *this; }
  // The cycle follows the 23 objects of 12 bytes each: 38 + 23 * 12 = 314.
  V1Record& Cycle(int cycle) { PutU16(body() + 314, static_cast<std::uint16_t>(cycle)); return *this; }
  V1Record& Teams(const std::string& left, const std::string& right) {
    // Copies at most 16 bytes and adds no NUL, so a name of 16 characters fills its field.
    std::memcpy(body() + 2, left.data(), std::min<std::size_t>(left.size(), 16));
    std::memcpy(body() + 20, right.data(), std::min<std::size_t>(right.size(), 16));
    return *this;
  }
  V1Record& Object(int index, int flags, int angle, int rawX, int rawY) {
    std::uint8_t* e = body() + 38 + index * 12;
    PutU16(e, static_cast<std::uint16_t>(flags));
    PutU16(e + 6, static_cast<std::uint16_t>(angle));
    PutU16(e + 8, static_cast<std::uint16_t>(rawX));
    PutU16(e + 10, static_cast<std::uint16_t>(rawY));
    return *this;
  }
};

// A protocol-2 display record (2056 bytes).
struct V2Record {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kDisplayRecordV2Size, 0);
  V2Record() { PutU16(bytes.data(), 1); }
  std::uint8_t* body() { return bytes.data() + 4; }
  V2Record& Mode(int mode) { body()[0] = static_cast<std::uint8_t>(mode); return *this; }
  V2Record& Cycle(int cycle) { PutU16(body() + 1464, static_cast<std::uint16_t>(cycle)); return *this; }
  // Each score follows its team's name: 2 + 16 = 18 and 20 + 16 = 36.
  V2Record& Score(int left, int right) {
    PutU16(body() + 18, static_cast<std::uint16_t>(left));
    PutU16(body() + 36, static_cast<std::uint16_t>(right));
    return *this;
  }
  V2Record& Teams(const std::string& left, const std::string& right) {
    std::memcpy(body() + 2, left.data(), std::min<std::size_t>(left.size(), 16));
    std::memcpy(body() + 20, right.data(), std::min<std::size_t>(right.size(), 16));
    return *this;
  }
  // Ball position and velocity in metres, written as the server scales them.
  V2Record& Ball(double x, double y, double vx, double vy) {
    std::uint8_t* b = body() + 40;
    PutI32(b, Raw(x));
    PutI32(b + 4, Raw(y));
    PutI32(b + 8, Raw(vx));
    PutI32(b + 12, Raw(vy));
    return *this;
  }
  // Players count from 1. Player 22 starts at 56 + 21 * 64 = 1400 and ends at 1464, where the
  // cycle begins.
  std::uint8_t* player(int index) { return body() + 56 + (index - 1) * 64; }
  V2Record& Player(int index, int flags, double x, double y, std::int32_t rawBody = 0) {
    std::uint8_t* p = player(index);
    PutU16(p, static_cast<std::uint16_t>(flags));
    PutI32(p + 4, Raw(x));
    PutI32(p + 8, Raw(y));
    PutI32(p + 20, rawBody);
    return *this;
  }
  // 4.25 metres is 278523.75, cut to 278523. Values must stay below about 32768 metres either way
  // to fit.
  static std::int32_t Raw(double metres) { return static_cast<std::int32_t>(metres * 65535.0); }
};

}  // namespace test
