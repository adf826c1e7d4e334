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

// The values of a frame its announcement is found from.
struct EventMoment {
  std::int32_t cycle;
  std::int32_t matchMode;
  double ballSpeed;
};

// A frame's announcement: its kind, side and text (static, never null); the player is none.
struct FoundEvent {
  std::int32_t kind;
  std::int32_t side;
  const char* text;
};

// The same as DetectEvent for a frame that follows another.
FoundEvent FindEvent(const EventMoment& previous, const EventMoment& current, bool& startAnnounced,
                     std::int32_t halfCycles);
// An announcement's text in a frame's field, cut to fit and zero-filled.
void CopyEventText(const char* text, char (&out)[sizeof MatchFrame::eventText]);
