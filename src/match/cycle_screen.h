#pragma once
// Finds shows whose cycle is damaged. Within a match the cycle grows by one a show (or
// stands while play is stopped); one damaged byte can make it jump far ahead or back.
// A show that follows the last frame stored closely is stored at once; one behind it is
// damaged. Any other is held with the shows after it, and the longest run of them that
// never goes back (counted from the last frame stored) is the match: a show off that run
// is damaged. A jump the match really makes (lost datagrams, a reconnect, a thinned log)
// is on it; a damaged cycle is followed by shows that go on from the frames before it.
// The first frame of a source is stored at once and may itself be found off the run.
// The frame store owns one and asks it about every show, on the store's lock; it has no
// lock of its own.

#include <cstddef>
#include <cstdint>

#include "match/frame_extras.h"
#include "match/match_frame.h"
#include "match/show_decoder.h"

// Within a match the cycle only grows; a cycle up to this many behind the last frame is left
// to the receiving order, one further behind is no frame of the same match.
inline constexpr std::int32_t kCyclesBackInAMatch = 5;

// A show held back, with the team names and extras its source carried, and the binary
// show it was decoded from and that show's extras, if any.
struct HeldShow {
  MatchFrame frame;
  FrameExtras extras;
  BinaryShow show;
  BinaryExtras showExtras;
  bool hasExtras;
  bool hasShow;
  bool hasShowExtras;
  char leftTeam[32];
  char rightTeam[32];
};

class CCycleScreen {
 public:
  static constexpr std::int64_t kCyclesBack = kCyclesBackInAMatch;
  // Cycles a show may run ahead of the one before it and still follow it closely (a few
  // lost datagrams).
  static constexpr std::int64_t kCyclesAhead = 10;
  // Shows held at most; when that many are held, the run among them is taken.
  static constexpr std::size_t kMostHeld = 8;

  enum class Place { Store, Damaged, Hold };
  // Where a new show of this cycle goes.
  Place PlaceOf(std::int32_t cycle) const;
  void Hold(const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
            const FrameExtras* extras, const BinaryShow* show, const BinaryExtras* showExtras);

  enum class Step {
    Wait,         // nothing can be told yet
    StoreOldest,  // the oldest show held follows the last frame stored: store it
    DropOldest,   // the oldest show held is off the longest run: damaged
    Settle,       // take the run now (Settlement says which shows are on it)
  };
  // The next step with the shows held; ended: the source sends no more.
  Step Next(bool ended) const;

  struct Settlement {
    bool replaceFirst = false;  // the one frame stored is off the run: it is damaged
    bool keep[kMostHeld] = {};  // which held shows are on the run
  };
  // The shows held when the source ended are judged alike: a show far ahead with none after
  // it stays, as a recording that ends there reads back.
  Settlement Settle() const;

  std::size_t HeldCount() const { return m_held; }
  const HeldShow& Held(std::size_t index) const { return m_shows[index]; }
  void DropOldest();
  void DropHeld() { m_held = 0; }

  // The store reports every frame it stores, in order, and when it forgot them.
  void NoteStored(std::int32_t cycle);
  void ForgetStored() { m_stored = 0; }
  // A new source: nothing held, nothing stored.
  void Clear();

 private:
  // The longest run that never goes back, from the last frame stored through the shows
  // held (it may leave out a first frame alone): any, one without the oldest show held, or
  // one through it.
  enum class Oldest { Any, Left, Taken };
  struct Run {
    std::size_t length = 0;
    std::size_t close = 0;  // steps in it that follow closely: breaks ties
    bool withStored = false;
    bool on[kMostHeld] = {};
  };
  Run LongestRun(Oldest oldest) const;

  std::int64_t m_last[2] = {};  // cycles of the last two frames stored, newest first
  std::size_t m_stored = 0;     // how many of m_last are known (at most 2)
  HeldShow m_shows[kMostHeld] = {};
  std::size_t m_held = 0;
};
