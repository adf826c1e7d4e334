#pragma once
// Turns one show body of monitor protocol 1 or 2 (also the content of game logs) into a
// fresh frame. Any bytes decode; the caller guarantees the body's size.

#include <cstddef>
#include <cstdint>

#include "match/match_frame.h"

inline constexpr std::size_t kShowInfoV1Size = 316;
inline constexpr std::size_t kShowInfoV2Size = 1468;
// Where the two team name fields start inside a show body (the same in both layouts).
inline constexpr std::size_t kLeftTeamNameOffset = 2;
inline constexpr std::size_t kRightTeamNameOffset = 20;
inline constexpr std::size_t kTeamNameSize = 16;

// The last protocol-1 body decoded: its positions give the next record's velocities.
struct DecoderHistory {
  std::uint8_t body[kShowInfoV1Size] = {};
};

MatchFrame DecodeShowV1(const std::uint8_t* body, DecoderHistory& history);
MatchFrame DecodeShowV2(const std::uint8_t* body);
