#pragma once
// How a show's written values become the frame's fields, the same for text and JSON
// records: numbers within the bound, the view width in radians' integer part, stamina and
// the like held to the frame's 16 bits.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "match/match_frame.h"

// Values beyond this are no server's; the bound keeps every later conversion (to float, to
// the 16-bit fields) defined.
inline constexpr double kLargestShowValue = 1.0e6;

// The widest view a server gives is a half turn; its width is kept in whole radians.
inline constexpr int kWidestView = 7;

// The player types a show may name: -1 for none, the server's types from 0.
inline constexpr int kLowestPlayerType = -1;
inline constexpr int kHighestPlayerType = 1000;

inline bool IsShowNumber(double value) {
  return std::isfinite(value) && std::fabs(value) <= kLargestShowValue;
}

// The integer part of a value that must fit the frame's 16-bit fields.
inline bool ToShort(double value, std::int16_t& out) {
  // The conversion cuts toward zero, as the integer part does; compared before it, the
  // value's integer part is in range exactly when the value is within one of the ends.
  if (!(value > std::numeric_limits<std::int16_t>::min() - 1.0 &&
        value < std::numeric_limits<std::int16_t>::max() + 1.0)) {
    return false;
  }
  out = static_cast<std::int16_t>(value);
  return true;
}

// The integer part held to the 16-bit range: stamina beyond it is legal (a raised
// stamina_max) and kept whole in the extras.
inline std::int16_t SaturatedShort(double value) {
  // Held first, then cut toward zero: the same as holding the integer part.
  return static_cast<std::int16_t>(
      std::clamp(value, double{std::numeric_limits<std::int16_t>::min()},
                 double{std::numeric_limits<std::int16_t>::max()}));
}

// The view: quality high or low, the width written in degrees.
inline bool SetView(bool high, double widthDegrees, ObjectState& o) {
  o.viewQuality = high ? 1 : 0;
  // Full double precision here, not the float pi the binary decoder keeps (kPi).
  return ToShort(widthDegrees * std::numbers::pi / 180.0, o.viewWidth);
}

inline void SetStamina(double stamina, double effort, double recovery, ObjectState& o) {
  o.stamina = SaturatedShort(stamina);
  o.effort = SaturatedShort(effort);
  o.recovery = SaturatedShort(recovery);
}
