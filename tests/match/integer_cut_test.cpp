/*
 * Checks the cut from double to 32-bit integer, toward zero and held at the ends of the range, and
 * the same cut on metres times sixteen.
 */
#include "match/integer_cut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(IntegerCut, TowardZeroSaturatingNaNAsZero) {
  const struct {
    const char* what;
    double value;
    std::int32_t cut;
  } cases[] = {
      {"positive", 2.9, 2},
      {"negative", -2.9, -2},
      {"top of the range", 2147483647.9, INT32_MAX},
      {"beyond the top", 1e12, INT32_MAX},
      {"bottom of the range", -2147483648.9, INT32_MIN},
      {"beyond the bottom", -1e12, INT32_MIN},
      {"infinity", std::numeric_limits<double>::infinity(), INT32_MAX},
      {"NaN", std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SaturatingCut(c.value), c.cut) << c.what;
}

TEST(IntegerCut, SixteenthsOfAMetre) {
  // 1.03 * 16 is 16.48, cut to 16; 2e8 * 16 is 3.2e9, beyond the range, so it saturates.
  EXPECT_EQ(ToSixteenths(1.03), 16);
  EXPECT_EQ(ToSixteenths(-52.5), -840);
  EXPECT_EQ(ToSixteenths(2e8), INT32_MAX);
}

}  // namespace
