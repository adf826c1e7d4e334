#pragma once
// Turns one show body of monitor protocol 1 or 2 (also the content of game logs) into a
// frame. Any bytes decode; the caller guarantees the body's size.

#include <cstddef>
#include <cstdint>

#include "match/frame_extras.h"
#include "match/match_frame.h"
#include "match/wire_format.h"

// The last protocol-1 body decoded: its positions give the next record's velocities.
struct DecoderHistory {
  std::uint8_t body[kShowInfoV1Size] = {};
};

// Write every field of out, whatever out held before (the values a body does not carry
// and those the store derives are zero), so that a frame can be decoded straight into its
// place in the store. Padding bytes are left as they are.
void DecodeShowV1(const std::uint8_t* body, DecoderHistory& history, MatchFrame& out);
void DecodeShowV2(const std::uint8_t* body, MatchFrame& out);
// A fresh frame, its padding zero too.
MatchFrame DecodeShowV1(const std::uint8_t* body, DecoderHistory& history);
MatchFrame DecodeShowV2(const std::uint8_t* body);
// The values of a protocol-2 body the frame cannot hold: player types, stamina, effort and
// recovery in full, and the eight command counters the body carries.
void DecodeShowV2Extras(const std::uint8_t* body, FrameExtras& out);
