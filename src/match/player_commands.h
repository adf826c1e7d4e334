#pragma once
// The commands players sent that can move the ball (kicks, tackles, goalkeeper catches), as
// the server's text log records them: plain values, read in sources and used by the event
// extractor.

#include <cstddef>
#include <cstdint>
#include <vector>

enum class PlayerCommandKind : std::uint8_t { Kick, Tackle, Catch };

struct PlayerCommand {
  std::int32_t cycle;
  std::int8_t side;  // -1 left, +1 right
  std::int8_t unum;  // 1..11
  PlayerCommandKind kind;
  double power;      // kick power, tackle power or angle; the catch's direction
  double direction;  // kick direction; 0 for the others
};

struct CommandLog {
  std::vector<PlayerCommand> commands;  // in cycle order, in file order within a cycle
  std::size_t skippedLines = 0;         // too long, malformed, cut, or of a third team
};
