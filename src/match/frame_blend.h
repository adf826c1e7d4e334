#pragma once
// The in-between picture of playback: frame a's header, events and integer fields, with
// every real object field blended linearly from the lower-indexed frame to the higher.

#include "match/match_frame.h"

// first is the frame named first by the caller; low and high are the two frames in index
// order (all three may be the same frame).
void BlendFrames(const MatchFrame& first, const MatchFrame& low, const MatchFrame& high,
                 float fraction, MatchFrame& out);
