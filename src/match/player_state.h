#pragma once
// The bits of a player's state word as the soccer server sets them (ObjectState::modeFlags).
// The word is 0 for a player who is not in the match.

#include <cstdint>

inline constexpr std::int32_t kStateStand = 0x1;
inline constexpr std::int32_t kStateKick = 0x2;
inline constexpr std::int32_t kStateKickFault = 0x4;
inline constexpr std::int32_t kStateGoalie = 0x8;
inline constexpr std::int32_t kStateCatch = 0x10;
inline constexpr std::int32_t kStateCatchFault = 0x20;
inline constexpr std::int32_t kStateBallToPlayer = 0x40;
inline constexpr std::int32_t kStatePlayerToBall = 0x80;
inline constexpr std::int32_t kStateDiscard = 0x100;
inline constexpr std::int32_t kStateLost = 0x200;
inline constexpr std::int32_t kStateBallCollide = 0x400;
inline constexpr std::int32_t kStatePlayerCollide = 0x800;
inline constexpr std::int32_t kStateTackle = 0x1000;
inline constexpr std::int32_t kStateTackleFault = 0x2000;
inline constexpr std::int32_t kStateBackPass = 0x4000;
inline constexpr std::int32_t kStateFreeKickFault = 0x8000;
inline constexpr std::int32_t kStatePostCollide = 0x10000;
inline constexpr std::int32_t kStateFoulCharged = 0x20000;
inline constexpr std::int32_t kStateYellowCard = 0x40000;
inline constexpr std::int32_t kStateRedCard = 0x80000;
inline constexpr std::int32_t kStateIllegalDefense = 0x100000;
