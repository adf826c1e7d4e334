#pragma once
// Completes a new frame from the one before it: display directions, turn rates, speed and
// the motion class of every object.

#include <cstdint>

#include "match/match_frame.h"
#include "match/show_decoder.h"

// holdoff is the store's append counter for the tackle-bit rule; it is set to 10 when it fires.
void DeriveMotion(const MatchFrame& previous, MatchFrame& current, std::int32_t& holdoff);
// All of it but the motion classes, which follow the frames before through holdoff: the
// values a frame's own and the one before it give again whenever they are derived.
void DeriveMotionValues(const MatchFrame& previous, MatchFrame& current);
// DeriveMotionValues' speed of the ball alone: every other value and every motion class keep
// what they held.
void DeriveBallSpeed(MatchFrame& current);

// What DeriveMotion gives a frame decoded from a binary show that the store keeps as the
// show: the motion classes and the ball's speed.
struct ShowMotion {
  std::int8_t classes[kObjectCount];
  double ballSpeed;
};

// The same motion classes and ball speed as DeriveMotion gives the frames the two shows
// decode to, found mostly from their integers, without decoding them. False, with holdoff
// and out as they were, when a speed lies too near a class's bound to tell that way; the
// frames are then decoded and derived.
bool DeriveShowMotion(const BinaryShow& previous, const BinaryShow& current,
                      std::int32_t& holdoff, ShowMotion& out);
