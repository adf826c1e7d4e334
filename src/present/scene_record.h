#pragma once
// The host's side of the scene record (corvane/view_contract.h): filling it from the frame
// on screen.

#include "corvane/match_clock.h"
#include "corvane/view_contract.h"

#include <cstdint>

struct MatchFrame;

// Converts the frame on screen into the scene record in place: y and the players'
// directions turned the other way, an absent player keeps his last values with present 0.
// holder: the analyzer's ball holder (object index 1..22, 0 for none); selected: the player
// the user selected (the same, 0 for none). A side whose players carry the server's
// goalkeeper bit has its goalkeeper marked by it, another side by number 1. clock: the
// match's halves and cycle length at the frame (MatchClockAt), for the score board.
void FillSceneRecord(const MatchFrame& frame, SceneRecord& scene, int holder = 0, int selected = 0,
                     const MatchClock& clock = {});

// The kPlayerMark... bits of player index 1..22 (goalkeeper, cards), as FillSceneRecord
// marks them.
std::uint8_t PlayerMarksOf(const MatchFrame& frame, int index);
