#pragma once
// Finds the one announcement of a new frame from the play-mode change, the half-time cycle
// and the ball's rise in speed.

#include "match/match_frame.h"

// previous is null for the first frame of a sequence. startAnnounced is the store's flag
// that lets "Start" fire once per source.
void DetectEvent(const MatchFrame* previous, MatchFrame& current, bool& startAnnounced);
