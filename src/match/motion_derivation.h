#pragma once
// Completes a new frame from the one before it: display directions, turn rates, speed and
// the motion class of every object.

#include <cstdint>

#include "match/match_frame.h"

// holdoff is the store's append counter for the tackle-bit rule; it is set to 10 when it fires.
void DeriveMotion(const MatchFrame& previous, MatchFrame& current, std::int32_t& holdoff);
// All of it but the motion classes, which follow the frames before through holdoff: the
// values a frame's own and the one before it give again whenever they are derived.
void DeriveMotionValues(const MatchFrame& previous, MatchFrame& current);
// DeriveMotionValues' values of the ball alone: the players and every motion class keep what
// they held.
void DeriveBallValues(const MatchFrame& previous, MatchFrame& current);
