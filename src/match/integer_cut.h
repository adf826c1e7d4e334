#pragma once
// The one cut of a real value to a 32-bit integer: toward zero, saturating at the ends of
// the range, NaN read as 0. Values from a file, a datagram or a library may be anything.

#include <cmath>
#include <cstdint>

inline std::int32_t SaturatingCut(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// Metres in the soccer server's sixteenths of a metre, as referee commands carry places.
inline std::int32_t ToSixteenths(double metres) { return SaturatingCut(metres * 16.0); }
