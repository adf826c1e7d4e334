#pragma once
// What a source carries per player beyond what MatchFrame holds: the player type, the
// stamina values as written (the frame keeps their integer parts in 16 bits, and stamina
// above 32767 is legal when the server's stamina_max is raised), the stamina capacity, the
// focus target, the command counters and the whole state word. Kept by the frame store
// beside the frame of the same index; plain values with a fixed layout, zero-filled when a
// source carried none.

#include <cstddef>
#include <cstdint>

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

// Which values of a PlayerExtras the source carried.
enum PlayerExtrasCarried : std::uint16_t {
  CarriedType = 0x01,
  CarriedState = 0x02,
  CarriedStamina = 0x04,    // stamina, effort and recovery
  CarriedCapacity = 0x08,
  CarriedFocus = 0x10,      // focusSide and focusUnum
  CarriedCounters = 0x20,   // every counter of counterCount
};

struct PlayerExtras {
  double stamina;
  double effort;
  double recovery;
  double capacity;  // stamina capacity left this half
  std::uint32_t counters[kPlayerCounterCount];
  std::uint32_t stateWord;  // the server's state bits, all 32
  std::int16_t playerType;
  std::int8_t focusSide;    // -1 left, +1 right: the player this one attends to
  std::int8_t focusUnum;
  std::uint16_t carried;    // PlayerExtrasCarried bits
  std::uint8_t counterCount;  // counters carried, from CounterKick on (binary shows carry 8)
  std::uint8_t reserved[5];
};

// Players in object order: players[k] belongs to frame.objects[k + 1].
struct FrameExtras {
  PlayerExtras players[2 * kPlayersPerTeam];
};

static_assert(offsetof(PlayerExtras, counters) == 32);
static_assert(offsetof(PlayerExtras, stateWord) == 80);
static_assert(offsetof(PlayerExtras, carried) == 88);
static_assert(sizeof(PlayerExtras) == 96);
static_assert(sizeof(FrameExtras) == 22 * 96);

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
