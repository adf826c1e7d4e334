#pragma once
// Turns one show body of monitor protocol 1 or 2 (also the content of game logs) into a
// fresh frame. Any bytes decode; the caller guarantees the body's size.

#include <cstddef>
#include <cstdint>

#include "match/frame_extras.h"
#include "match/match_frame.h"
#include "match/wire_format.h"

// The last protocol-1 body decoded: its positions give the next record's velocities.
struct DecoderHistory {
  std::uint8_t body[kShowInfoV1Size] = {};
};

MatchFrame DecodeShowV1(const std::uint8_t* body, DecoderHistory& history);
MatchFrame DecodeShowV2(const std::uint8_t* body);
// The values of a protocol-2 body the frame cannot hold: player types, stamina, effort and
// recovery in full, and the eight command counters the body carries.
void DecodeShowV2Extras(const std::uint8_t* body, FrameExtras& out);
