#pragma once
// Completes a new frame from the one before it: display directions, turn rates, speed and
// the motion class of every object.

#include <cstdint>

#include "match/match_frame.h"

// holdoff is the store's append counter for the tackle-bit rule; it is set to 10 when it fires.
void DeriveMotion(const MatchFrame& previous, MatchFrame& current, std::int32_t& holdoff);
