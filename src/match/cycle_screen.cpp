/*
 * Keeps frames with damaged cycle numbers out of a match by holding back those that do not fit the
 * last one stored until later frames show which belong together. PlaceOf judges an arriving frame,
 * Hold copies one that is in doubt, and Next says what to do with the oldest held. Next and Settle
 * change nothing themselves: the caller acts on the answer, reporting back through NoteStored and
 * DropOldest.
 */
#include "match/cycle_screen.h"

#include <algorithm>
#include <iterator>

#include "match/fixed_text.h"

namespace {

// The cycles come in as 64 bits so that adding or taking away the margins cannot overflow near the
// ends of the int32 range.
bool Behind(std::int64_t from, std::int64_t to) { return to < from - CCycleScreen::kCyclesBack; }

bool Follows(std::int64_t from, std::int64_t to) {
  return !Behind(from, to) && to <= from + CCycleScreen::kCyclesAhead;
}

}  // namespace

// While anything is held, even a frame that follows the last stored is held too, or it would
// overtake the older ones. A lone first frame may itself be the damaged one, so a frame behind it
// is held, not refused.
CCycleScreen::Place CCycleScreen::PlaceOf(std::int32_t cycle) const {
  if (m_stored == 0) return Place::Store;
  if (m_held == 0 && Follows(m_last[0], cycle)) return Place::Store;
  // No run from frames that follow each other goes back behind them.
  if (m_stored > 1 && Behind(m_last[0], cycle)) return Place::Damaged;
  return Place::Hold;
}

void CCycleScreen::Hold(const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
                        const FrameExtras* extras, const BinaryShow* show,
                        const BinaryExtras* showExtras) {
  // The store settles before the held shows fill up.
  if (m_held == kMostHeld) return;
  // Slots are used again after DropOldest, so the has flags, not what a slot still contains, tell
  // which parts belong to this frame.
  HeldShow& held = m_shows[m_held++];
  held.frame = frame;
  held.hasExtras = extras != nullptr;
  if (extras != nullptr) held.extras = *extras;
  held.hasShow = show != nullptr;
  if (show != nullptr) held.show = *show;
  held.hasShowExtras = showExtras != nullptr;
  if (showExtras != nullptr) held.showExtras = *showExtras;
  CopyFixedText(held.leftTeam, leftTeam);
  CopyFixedText(held.rightTeam, rightTeam);
}

// Extends the best run ending at each earlier show, longest first and then with the most close
// steps; a full tie keeps the earlier run. Length counts the stored frame. If 10 and 11 are held
// behind a lone first frame 5000, their run of 2 beats the stored frame's 1.
CCycleScreen::Run CCycleScreen::LongestRun(Oldest oldest) const {
  // best[i]: the longest run ending at held show i; a run starts at the last frame stored,
  // or anywhere when that is a first frame alone.
  Run best[kMostHeld];
  std::size_t from[kMostHeld];
  const std::size_t first = oldest == Oldest::Left ? 1 : 0;
  const bool mayLeaveStored = m_stored == 1;
  Run overall;
  if (oldest != Oldest::Taken) {
    overall.length = 1;
    overall.withStored = true;
  }
  for (std::size_t i = first; i < m_held; ++i) {
    const std::int64_t cycle = m_shows[i].frame.cycle;
    Run& here = best[i];
    // kMostHeld is no valid index, so it marks the start of a run and ends the walk back that
    // fills overall.on.
    from[i] = kMostHeld;
    // A run that takes the oldest show starts before it.
    const bool mayStart = oldest != Oldest::Taken || i == 0;
    if (mayStart && !Behind(m_last[0], cycle)) {
      here.length = 2;
      here.close = Follows(m_last[0], cycle) ? 1 : 0;
      here.withStored = true;
    } else if (mayStart && mayLeaveStored) {
      here.length = 1;
    }
    for (std::size_t j = first; j < i; ++j) {
      if (best[j].length == 0 || Behind(m_shows[j].frame.cycle, cycle)) continue;
      const std::size_t length = best[j].length + 1;
      const std::size_t close =
          best[j].close + (Follows(m_shows[j].frame.cycle, cycle) ? 1 : 0);
      if (length > here.length || (length == here.length && close > here.close)) {
        here.length = length;
        here.close = close;
        here.withStored = best[j].withStored;
        from[i] = j;
      }
    }
    if (here.length == 0) continue;
    if (here.length > overall.length ||
        (here.length == overall.length && here.close > overall.close)) {
      overall = here;
      std::fill(std::begin(overall.on), std::end(overall.on), false);
      for (std::size_t k = i; k != kMostHeld; k = from[k]) overall.on[k] = true;
    }
  }
  return overall;
}

// Say 100 is stored and 900, too far ahead to follow, is held. With 101 held as well, both runs
// have length 2 and Next waits; 102 makes it 3 against 2, so 900 is dropped and 101 can be stored.
CCycleScreen::Step CCycleScreen::Next(bool ended) const {
  if (m_held == 0) return Step::Wait;
  if (Follows(m_last[0], m_shows[0].frame.cycle)) return Step::StoreOldest;
  if (LongestRun(Oldest::Left).length > LongestRun(Oldest::Taken).length) return Step::DropOldest;
  return ended || m_held == kMostHeld ? Step::Settle : Step::Wait;
}

CCycleScreen::Settlement CCycleScreen::Settle() const {
  const Run run = LongestRun(Oldest::Any);
  Settlement settled;
  // Can be true only while a single frame is stored, since no other run may start without it.
  settled.replaceFirst = !run.withStored;
  std::copy(std::begin(run.on), std::end(run.on), std::begin(settled.keep));
  return settled;
}

void CCycleScreen::DropOldest() {
  if (m_held == 0) return;
  std::move(m_shows + 1, m_shows + m_held, m_shows);
  --m_held;
}

void CCycleScreen::NoteStored(std::int32_t cycle) {
  m_last[1] = m_last[0];
  m_last[0] = cycle;
  // Stops at 2 because the code only asks whether none, one or more are stored.
  m_stored = std::min<std::size_t>(m_stored + 1, 2);
}

// m_last may keep its old cycles: with m_stored at 0, PlaceOf answers before reading them.
void CCycleScreen::Clear() {
  m_stored = 0;
  m_held = 0;
}
