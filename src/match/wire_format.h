#pragma once
// Sizes and offsets of the soccer server's display records, as monitor protocols 1 and 2
// send them and game logs hold them. The decoders, the log reader and the sources share
// these; a record's fields inside a show body stay with the decoder that reads them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// A display record starts with its big-endian type; the show body follows at the offset of
// its protocol.
inline constexpr std::size_t kDisplayRecordV1Size = 2052;
inline constexpr std::size_t kDisplayRecordV2Size = 2056;
inline constexpr std::int16_t kShowRecordType = 1;
// A server message (board, length, text) in a record of the same size.
inline constexpr std::int16_t kMessageRecordType = 2;
// The server parameters protocol 2 sends first, before the player parameters and types.
inline constexpr std::int16_t kServerParamsRecordType = 8;
inline constexpr std::size_t kV1ShowInfoOffset = 2;
inline constexpr std::size_t kV2ShowInfoOffset = 4;

// Show bodies.
inline constexpr std::size_t kShowInfoV1Size = 316;
inline constexpr std::size_t kShowInfoV2Size = 1468;
// Where the two team name fields start inside a show body (the same in both layouts).
inline constexpr std::size_t kLeftTeamNameOffset = 2;
inline constexpr std::size_t kRightTeamNameOffset = 20;
inline constexpr std::size_t kTeamNameSize = 16;

// A team name field: up to kTeamNameSize characters, ended by a NUL only when shorter.
inline std::string WireTeamName(const std::uint8_t* field) {
  const auto* begin = reinterpret_cast<const char*>(field);
  return std::string(begin, std::find(begin, begin + kTeamNameSize, '\0'));
}

// Version-3 logs ("ULG" 3): typed records, shows without the team names ahead of the ball.
inline constexpr std::int16_t kLogPlayModeRecordType = 5;
inline constexpr std::int16_t kLogTeamsRecordType = 6;
inline constexpr std::size_t kLogShortShowSize = 1428;

static_assert(kV1ShowInfoOffset + kShowInfoV1Size <= kDisplayRecordV1Size);
static_assert(kV2ShowInfoOffset + kShowInfoV2Size <= kDisplayRecordV2Size);
