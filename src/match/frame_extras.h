#pragma once
// What a source carries per player beyond what MatchFrame holds: the player type, the
// stamina values as written (the frame keeps their integer parts in 16 bits, and stamina
// above 32767 is legal when the server's stamina_max is raised), the stamina capacity, the
// focus target, the command counters and the whole state word. Kept by the frame store
// beside the frame of the same index; plain values with a fixed layout, zero-filled when a
// source carried none.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "corvane/match_numbers.h"

// The server's command counters, in the order its text shows write them ("(c ...)").
enum PlayerCounter : std::int32_t {
  CounterKick = 0,
  CounterDash,
  CounterTurn,
  CounterCatch,
  CounterMove,
  CounterTurnNeck,
  CounterChangeView,
  CounterSay,
  CounterTackle,
  CounterPointTo,
  CounterAttentionTo,
  CounterChangeFocus,
  kPlayerCounterCount,
};

// The counters' names as the server's JSON records write them.
inline constexpr std::string_view kPlayerCounterNames[kPlayerCounterCount] = {
    "kick", "dash",  "turn",   "catch",   "move",        "turn_neck",
    "change_view", "say", "tackle", "pointto", "attentionto", "change_focus"};

// Which values of a PlayerExtras the source carried.
enum PlayerExtrasCarried : std::uint8_t {
  CarriedType = 0x01,
  CarriedState = 0x02,
  CarriedStamina = 0x04,    // stamina, effort and recovery
  CarriedCapacity = 0x08,
  CarriedFocus = 0x10,      // focusSide and focusUnum
  CarriedCounters = 0x20,   // every counter of counterCount
};

// Compact, as the store keeps one per player and frame: single precision holds the six
// significant digits the server writes, and a counter grows at most once a cycle, so 16
// bits hold it for any match under 65,536 cycles (beyond, it stays at 65,535).
struct PlayerExtras {
  float stamina;
  float effort;
  float recovery;
  float capacity;  // stamina capacity left this half
  std::uint32_t stateWord;  // the server's state bits, all 32
  std::uint16_t counters[kPlayerCounterCount];
  std::int16_t playerType;
  std::int8_t focusSide;    // -1 left, +1 right: the player this one attends to
  std::int8_t focusUnum;
  std::uint8_t carried;       // PlayerExtrasCarried bits
  std::uint8_t counterCount;  // counters carried, from CounterKick on (binary shows carry 8)
  std::uint8_t reserved[2];
};

// Players in object order: players[k] belongs to frame.objects[k + 1].
struct FrameExtras {
  PlayerExtras players[2 * kPlayersPerTeam];
};

static_assert(offsetof(PlayerExtras, stateWord) == 16);
static_assert(offsetof(PlayerExtras, counters) == 20);
static_assert(offsetof(PlayerExtras, playerType) == 44);
static_assert(offsetof(PlayerExtras, carried) == 48);
static_assert(sizeof(PlayerExtras) == 52);
static_assert(sizeof(FrameExtras) == 22 * 52);

// A value as the extras keep it: the nearest float, unless rounding to it crossed a whole
// number, then the next toward zero: its integer part stays the frame's, so that the value
// written out reads back to both the frame's field and this float.
inline float StoredValue(double value) {
  float kept = static_cast<float>(value);
  // Whole parts compared as integers where they fit: the same test without two library
  // calls, which cost a binary log's load several percent.
  constexpr double kWholeLimit = 0x1p62;
  const bool crossed = std::fabs(value) < kWholeLimit
                           ? static_cast<std::int64_t>(kept) != static_cast<std::int64_t>(value)
                           : std::trunc(kept) != std::trunc(value);
  if (crossed) kept = std::nextafter(kept, 0.0f);
  return kept;
}

// A counter as the store keeps it.
constexpr std::uint16_t StoredCounter(std::uint64_t count) {
  return count < 65535 ? static_cast<std::uint16_t>(count) : std::uint16_t{65535};
}

// Read access to the extras of stored frames, for those that show or keep them (the
// inspector, the recording writer). Calls may come while a source appends.
class IFrameExtrasSource {
 public:
  // False when index names no stored frame or its source carried no extras; out is left
  // alone then.
  virtual bool CopyFrameExtras(int index, FrameExtras& out) = 0;

 protected:
  ~IFrameExtrasSource() = default;
};
