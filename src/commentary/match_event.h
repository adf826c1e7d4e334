#pragma once
// What the event extractor finds: every touch of the ball, and the events built from them.
// Plain values; sides are -1 (left) and +1 (right), players are uniform numbers 1..11.

#include <cstdint>

enum class TouchKind : std::uint8_t {
  Kick,    // a kick, or a touch the ball's motion shows when nothing says what it was
  Tackle,
  Catch,   // a goalkeeper's catch
};

enum class Card : std::uint8_t { None, Yellow, Red };

struct BallTouch {
  std::int32_t cycle;  // the cycle whose command moved the ball; the ball moves in the next
  std::int8_t side;
  std::int8_t unum;
  TouchKind kind;
  double ballX;  // the ball when it was touched
  double ballY;
  double nextX;  // the ball one step later, as the touch sent it
  double nextY;
  bool foul = false;      // a tackle the referee punished: the ball goes back to the other side
  Card card = Card::None; // the card the referee showed the tackler for it
};

enum class MatchEventType : std::uint8_t {
  Pass,
  Dribble,
  Shot,
  Tackle,
  Catch,
  Clearance,
  OutOfPlay,
};

struct MatchEvent {
  std::int32_t cycle;     // of the touch that starts it
  std::int32_t endCycle;  // of the touch, stoppage or end that ends it
  MatchEventType type;
  std::int8_t side;
  std::int8_t player;
  std::int8_t to;         // the pass's receiver (of either side); 0 for the others
  bool completed;         // a pass that reached a teammate
  bool onTarget;          // a shot between the posts
  bool goal;              // a shot that scored
  bool foul;              // a tackle that drew a foul
  Card card;              // the card shown for that foul
  double x;               // the ball where it starts
  double y;
  double endX;            // the ball where it ends
  double endY;
  double length;          // metres from start to end
};

const char* MatchEventTypeName(MatchEventType type);
