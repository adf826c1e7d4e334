#pragma once
// Sentences waiting to be spoken. The most important one goes first; a sentence the match
// has left behind is dropped instead of being said late. Pure: time and the match's
// newest cycle come in as arguments.

#include <cstdint>
#include <optional>
#include <vector>

#include "utterance.h"

class CUtteranceQueue {
 public:
  static constexpr std::size_t kCapacity = 8;

  // Queues a sentence. A newer sentence about play supersedes waiting ones about play of
  // lower or equal priority (only the latest news is worth saying); goals and referee calls
  // wait their turn. A full queue drops its least important, oldest sentence.
  void Push(Utterance utterance);
  // The next sentence to say, after dropping those that are stale at nowMs with the match
  // at newestCycle; none when nothing fresh waits.
  std::optional<Utterance> Pop(std::int64_t nowMs, std::int32_t newestCycle);
  void Clear() { m_items.clear(); }
  std::size_t Size() const { return m_items.size(); }

  // How long a sentence of this priority stays worth saying.
  static std::int64_t MaxAgeMs(Priority priority);
  static std::int32_t MaxLagCycles(Priority priority);

 private:
  std::vector<Utterance> m_items;  // in arrival order
};
