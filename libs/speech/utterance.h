#pragma once
// One sentence the commentator wants to say, with what decides when it is said.

#include <cstdint>
#include <string>

// Higher speaks first: goals, shots, passes, then the rest (referee calls above
// dribbles, catches and changes of possession).
enum class Priority : int { Play = 0, Announcement = 1, Pass = 2, Shot = 3, Goal = 4 };

struct Utterance {
  std::string text;
  Priority priority = Priority::Play;
  std::int32_t cycle = 0;        // match cycle the sentence is about
  std::int64_t queuedAtMs = 0;   // commentator clock when it was queued
};
