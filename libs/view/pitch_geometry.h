#pragma once
// The soccer server's pitch, in the view's pitch coordinates (metres, x along the length,
// y across, z up).

#include "corvane/match_numbers.h"

namespace pitch {
inline constexpr float kHalfLength = static_cast<float>(server_pitch::kHalfLength);
inline constexpr float kHalfWidth = static_cast<float>(server_pitch::kHalfWidth);
inline constexpr float kCentreCircleRadius = static_cast<float>(server_pitch::kCentreCircleRadius);
inline constexpr float kPenaltyAreaLength = static_cast<float>(server_pitch::kPenaltyAreaLength);
inline constexpr float kPenaltyAreaHalfWidth = static_cast<float>(server_pitch::kPenaltyAreaHalfWidth);
inline constexpr float kGoalAreaLength = static_cast<float>(server_pitch::kGoalAreaLength);
inline constexpr float kGoalAreaHalfWidth = static_cast<float>(server_pitch::kGoalAreaHalfWidth);
inline constexpr float kPenaltySpotDistance = static_cast<float>(server_pitch::kPenaltySpotDistance);
inline constexpr float kCornerArcRadius = static_cast<float>(server_pitch::kCornerArcRadius);
inline constexpr float kGoalHalfWidth = static_cast<float>(server_pitch::kGoalHalfWidth);
inline constexpr float kGoalHeight = static_cast<float>(server_pitch::kGoalHeight);
inline constexpr float kGoalDepth = static_cast<float>(server_pitch::kGoalDepth);
inline constexpr float kLineWidth = 0.15f;
inline constexpr float kBallRadius = 0.22f;  // drawn larger than life so it reads on screen
}  // namespace pitch
