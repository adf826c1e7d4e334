#pragma once
// The match's clock as the server keeps it: halves of so many cycles, each cycle so many
// milliseconds (its parameters half_time, in seconds, and simulator_step). Shared by the host
// and the view library so that every window names the half and the time alike; a source
// that carries no parameters plays the server's defaults, halves of 3000 cycles of 100 ms.

#include <cstdint>

#include "corvane/match_numbers.h"

inline constexpr std::int32_t kDefaultCycleMs = 100;

struct MatchClock {
  std::int32_t halfCycles = kHalfTimeCycle;  // the cycle that ends the first half
  std::int32_t cycleMs = kDefaultCycleMs;    // a cycle's length in match time
  bool operator==(const MatchClock&) const = default;
};

enum class MatchPeriod { FirstHalf, SecondHalf, ExtraTime };

// The cycle that ends the first half, the default's for a value no server plays.
constexpr std::int32_t HalfCyclesOf(const MatchClock& clock) {
  return clock.halfCycles > 0 ? clock.halfCycles : kHalfTimeCycle;
}

// The server ends a half at its last cycle: up to halfCycles is the first half, up to twice
// that the second, later cycles extra time.
constexpr MatchPeriod PeriodOfCycle(const MatchClock& clock, std::int32_t cycle) {
  const std::int64_t half = HalfCyclesOf(clock);
  if (cycle <= half) return MatchPeriod::FirstHalf;
  if (cycle <= 2 * half) return MatchPeriod::SecondHalf;
  return MatchPeriod::ExtraTime;
}

constexpr const char* PeriodName(MatchPeriod period) {
  switch (period) {
    case MatchPeriod::FirstHalf: return "1st half";
    case MatchPeriod::SecondHalf: return "2nd half";
    case MatchPeriod::ExtraTime: return "Extra time";
  }
  return "";
}

// Whole seconds of match time at a cycle; none before cycle 0.
constexpr std::int64_t MatchSecondsOf(const MatchClock& clock, std::int32_t cycle) {
  const std::int64_t ms = clock.cycleMs > 0 ? clock.cycleMs : kDefaultCycleMs;
  return cycle > 0 ? cycle * ms / 1000 : 0;
}
