// The referee's texts as the server reads them.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "match/match_frame.h"
#include "ui/referee_commands.h"

namespace {

struct FreeKickRow {
  const char* name;
  double x, y;
  RefereeKick side;
  const char* text;
};

class FreeKick : public testing::TestWithParam<FreeKickRow> {};

TEST_P(FreeKick, IsGivenWhereTheBallIsInTheNewestFrame) {
  const FreeKickRow& row = GetParam();
  MatchFrame newest{};
  newest.objects[0].x = row.x;
  newest.objects[0].y = row.y;
  EXPECT_EQ(FreeKickText(newest, row.side), row.text);
}

// Sixteenths of a metre, cut toward zero; the server's y as the frame holds it.
INSTANTIATE_TEST_SUITE_P(
    Balls, FreeKick,
    testing::Values(FreeKickRow{"LeftAtTheCentre", 0.0, 0.0, RefereeKick::Left, "(dispfoul 0 0 -1)"},
                    FreeKickRow{"RightInTheUpperHalf", 10.57, -3.2, RefereeKick::Right, "(dispfoul 169 -51 1)"},
                    FreeKickRow{"CutTowardZero", -0.07, 0.05, RefereeKick::Left, "(dispfoul -1 0 -1)"},
                    FreeKickRow{"FarOutsideKeptInRange", 1e12, -1e12, RefereeKick::Right, "(dispfoul 2147483647 -2147483648 1)"}),
    [](const testing::TestParamInfo<FreeKickRow>& named) { return std::string(named.param.name); });

TEST(RefereeTexts, KickOffAndADroppedBallAtThePickedPoint) {
  EXPECT_EQ(KickOffText(), "(dispstart)");
  // The view's y axis points the other way of the server's.
  EXPECT_EQ(DropBallText(169, 51), "(dispfoul 169 -51 0)");
  EXPECT_EQ(DropBallText(-1, 0), "(dispfoul -1 0 0)");
  EXPECT_EQ(DropBallText(0, std::numeric_limits<std::int32_t>::min()), "(dispfoul 0 2147483647 0)");
}

}  // namespace
