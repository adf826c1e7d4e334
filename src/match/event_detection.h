#pragma once
// Finds the one announcement of a new frame from the play-mode change, the half-time cycle
// and the ball's rise in speed.

#include <cstdint>

#include "match/match_frame.h"

// previous is null for the first frame of a sequence. startAnnounced is the store's flag
// that lets "Start" fire once per source. halfCycles: the cycle that ends the first half,
// as the source's parameters set it (kHalfTimeCycle when it carried none).
void DetectEvent(const MatchFrame* previous, MatchFrame& current, bool& startAnnounced,
                 std::int32_t halfCycles);
