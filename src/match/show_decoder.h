#pragma once
// Turns one show body of monitor protocol 1 or 2 (also the content of game logs) into a
// frame. Any bytes decode; the caller guarantees the body's size. A body is read into its
// values as it carries them (BinaryShow), which then decode into the frame: the store keeps
// the values of the frames it stores from binary shows, a third of a frame's size, and
// decodes them again, to the same bits, when a frame is read.

#include <cstddef>
#include <cstdint>

#include "match/frame_extras.h"
#include "match/match_frame.h"
#include "match/wire_format.h"

// The places of the last protocol-1 body decoded, which give the next record's velocities.
struct DecoderHistory {
  std::int16_t x[kObjectCount] = {};
  std::int16_t y[kObjectCount] = {};
};

// An object of a binary show in the body's own integers: protocol 2 in 65535ths of a metre
// (of a radian for the angles), protocol 1 in 16ths of a metre and whole degrees, its
// velocity the step from the record before.
struct BinaryObject {
  std::int32_t x;
  std::int32_t y;
  std::int32_t vx;
  std::int32_t vy;
  std::int32_t bodyAngle;
  std::int32_t headAngle;
  std::uint16_t modeFlags;
  std::int16_t viewWidth;
  std::int16_t viewQuality;
  std::int16_t stamina;
  std::int16_t effort;
  std::int16_t recovery;
};

struct BinaryShow {
  BinaryObject objects[kObjectCount];
  std::int32_t cycle;
  std::uint16_t scoreLeft;
  std::uint16_t scoreRight;
  std::int8_t matchMode;
  std::uint8_t protocol;  // 1 or 2
};

void ReadShowV1(const std::uint8_t* body, DecoderHistory& history, BinaryShow& out);
void ReadShowV2(const std::uint8_t* body, BinaryShow& out);
// Writes every field of out, whatever out held before (the values a show does not carry
// and those the store derives are zero), so that a frame can be decoded straight into its
// place. Padding bytes are left as they are.
void DecodeShow(const BinaryShow& show, MatchFrame& out);

// The values of one object of the frame show decodes to, without decoding the frame: its
// body angle as DecodeShow gives it, and its speed as the store derives it.
double ShowBodyAngle(const BinaryShow& show, int object);
double ShowSpeed(const BinaryShow& show, int object);
// True when the frame show decodes to surely holds only values a server sends (the store's
// check of a log's frame: play mode, bounded numbers, the view's width), found from the
// show's integers; false when it does not or when that takes the frame's own values.
bool ShowSurelyPassesValueCheck(const BinaryShow& show);

// What a protocol-2 body's player carries beyond his frame's values, in the body's
// integers: stamina, effort and recovery scaled by 65536, the eight command counters in
// the body's order, the player type.
struct BinaryPlayerExtras {
  std::int32_t stamina;
  std::int32_t effort;
  std::int32_t recovery;
  std::uint16_t counters[8];
  std::int16_t playerType;
};

struct BinaryExtras {
  BinaryPlayerExtras players[2 * kPlayersPerTeam];
};

void ReadShowV2Extras(const std::uint8_t* body, BinaryExtras& out);
// Writes every field of out.
void DecodeShowExtras(const BinaryExtras& extras, FrameExtras& out);

// A fresh frame, its padding zero too.
MatchFrame DecodeShowV1(const std::uint8_t* body, DecoderHistory& history);
MatchFrame DecodeShowV2(const std::uint8_t* body);
// The values of a protocol-2 body the frame cannot hold: player types, stamina, effort and
// recovery in full, and the eight command counters the body carries.
void DecodeShowV2Extras(const std::uint8_t* body, FrameExtras& out);
