#pragma once
// The soccer server's pitch, in the view's pitch coordinates (metres, x along the length,
// y across, z up).

namespace pitch {
inline constexpr float kHalfLength = 52.5f;
inline constexpr float kHalfWidth = 34.0f;
inline constexpr float kCentreCircleRadius = 9.15f;
inline constexpr float kPenaltyAreaLength = 16.5f;
inline constexpr float kPenaltyAreaHalfWidth = 20.16f;
inline constexpr float kGoalAreaLength = 5.5f;
inline constexpr float kGoalAreaHalfWidth = 9.16f;
inline constexpr float kPenaltySpotDistance = 11.0f;
inline constexpr float kCornerArcRadius = 1.0f;
inline constexpr float kGoalHalfWidth = 7.01f;
inline constexpr float kGoalHeight = 2.44f;
inline constexpr float kGoalDepth = 2.0f;
inline constexpr float kLineWidth = 0.15f;
inline constexpr float kBallRadius = 0.22f;  // drawn larger than life so it reads on screen
}  // namespace pitch
