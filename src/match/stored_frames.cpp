/*
 * Keeps frames and their extras in compact records and rebuilds the full values on reading. The
 * first record picks the form: a binary show's integers, or decoded fields without the values that
 * can be derived again. A record that does not fit turns the store into full records, and only
 * Release undoes that. A frame goes in by Next, which gives the place to fill, and then Commit;
 * CommitShow takes a show without a frame. Compact frame reads are const yet fill m_recent,
 * m_expanded and m_before, so they must not overlap between threads.
 */
#include "match/stored_frames.h"

#include <algorithm>
#include <cstring>
#include <iterator>


namespace {

// Whether a value is +0.0, bit for bit: a decoded frame kept compact gets its height and
// vertical speed back as that.
bool PositiveZero(double value) {
  // The bits are compared because -0.0 == 0.0 holds: a -0.0 let through would come back as +0.0,
  // no longer the same bits.
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == 0;
}

// Eight command counters, or their steps from a base, at once; and the steps as bytes.
using Counters8 = std::uint16_t __attribute__((vector_size(16)));
using Steps8 = std::uint8_t __attribute__((vector_size(8)));

// Fills whole with the size records expand writes, with the room the compact ones had.
template <typename Whole, typename Expand>
void FillWhole(Whole& whole, std::size_t firstBlock, std::size_t capacity, std::size_t size,
               Expand expand) {
  // The capacity is carried over because Next and Commit place a frame right after a switch
  // without growing.
  whole.ReserveFirst(firstBlock);
  while (whole.Capacity() < capacity) whole.Grow();
  for (std::size_t i = 0; i < size; ++i) {
    expand(i, whole.Place());
    whole.Commit();
  }
}

}  // namespace

void CStoredFrames::StoredEvent::Keep(const MatchFrame& frame) {
  kind = frame.eventKind;
  side = frame.eventSide;
  player = frame.eventPlayer;
  std::memcpy(text, frame.eventText, sizeof text);
}

// Keep copies by the size of text and Put by that of eventText, so the two arrays must stay the
// same size.
void CStoredFrames::StoredEvent::Put(MatchFrame& frame) const {
  frame.eventKind = kind;
  frame.eventSide = side;
  frame.eventPlayer = player;
  std::memcpy(frame.eventText, text, sizeof frame.eventText);
}

// With keepLast nonzero the form is Whole from the start and after Release, so the compact forms
// are never entered.
CStoredFrames::CStoredFrames(std::size_t step, std::size_t keepLast)
    : m_keepLast(keepLast),
      m_form(keepLast == 0 ? Form::Open : Form::Whole),
      m_whole(step, keepLast),
      m_shows(step),
      m_decoded(step) {}

void CStoredFrames::ReserveFirst(std::size_t count) {
  switch (m_form) {
    case Form::Open:
      // Address space only: the form not taken is let go before it holds a page.
      m_shows.ReserveFirst(count);
      m_decoded.ReserveFirst(count);
      break;
    case Form::Shows:
      m_shows.ReserveFirst(count);
      break;
    case Form::Decoded:
      m_decoded.ReserveFirst(count);
      break;
    case Form::Whole:
      m_whole.ReserveFirst(count);
      break;
  }
}

// While the form is open both compact stores grow together, so the one the first frame picks has
// the room already asked for.
void CStoredFrames::Grow() {
  switch (m_form) {
    case Form::Open:
      m_shows.Grow();
      m_decoded.Grow();
      break;
    case Form::Shows:
      m_shows.Grow();
      break;
    case Form::Decoded:
      m_decoded.Grow();
      break;
    case Form::Whole:
      m_whole.Grow();
      break;
  }
}

void CStoredFrames::Release() {
  m_whole.Release();
  m_shows.Release();
  m_decoded.Release();
  m_form = m_keepLast == 0 ? Form::Open : Form::Whole;
  // Without this, the first reads after a refill could take a frame of the released match for the
  // one before theirs.
  m_expandedIndex = static_cast<std::size_t>(-1);
  m_lastDecoded = true;
}

void CStoredFrames::Open(bool fromShow) {
  if (fromShow) {
    m_decoded.Release();
    m_form = Form::Shows;
  } else {
    m_shows.Release();
    m_form = Form::Decoded;
  }
}

// Compact frames are filled in one of two slots picked by parity, so the newest frame stays
// readable while the next is derived from it: with 5 frames held, the new one gets slot 1 and
// frame 4 stays in slot 0.
MatchFrame& CStoredFrames::Next(bool fromShow) {
  if (m_form == Form::Open) Open(fromShow);
  if ((m_form == Form::Shows && !fromShow) || (m_form == Form::Decoded && fromShow)) MakeWhole();
  if (m_form == Form::Whole) return m_whole.Place();
  return m_recent[Size() % 2];
}

void CStoredFrames::Commit(const BinaryShow* show, bool derived) {
  if (m_form == Form::Whole) {
    m_whole.Commit();
    return;
  }
  // Size has not moved since Next, so this is the slot Next gave out.
  const MatchFrame& frame = m_recent[Size() % 2];
  if (m_form == Form::Decoded) {
    // A refusal comes before anything is placed, so MakeWhole rebuilds just the earlier frames,
    // and this one, still untouched in its slot, follows them.
    if (KeepDecoded(frame, derived)) return;
    MakeWhole();
    m_whole.Place() = frame;
    m_whole.Commit();
    return;
  }
  // The show is dereferenced here, so a frame begun with Next(true) must be committed with its
  // show. The motion classes are kept beside it because they follow from a run of frames, not from
  // this one and its neighbour.
  ShowFrame& kept = m_shows.Place();
  kept.show = *show;
  kept.event.Keep(frame);
  for (int i = 0; i < kObjectCount; ++i) {
    kept.motionClass[i] = static_cast<std::int8_t>(frame.objects[i].motionClass);
  }
  kept.derived = derived;
  m_shows.Commit();
  m_lastDecoded = true;
}

// Works only once the form is Shows and a frame is held, since the record is marked as derived
// from the one before it.
void CStoredFrames::CommitShow(const BinaryShow& show, const ShowMotion& motion,
                               const FoundEvent& event) {
  ShowFrame& kept = m_shows.Place();
  // The caller may have read the show straight into this place; then there is nothing to copy.
  if (&show != &kept.show) kept.show = show;
  kept.event.kind = event.kind;
  kept.event.side = event.side;
  kept.event.player = 0;
  CopyEventText(event.text, kept.event.text);
  std::memcpy(kept.motionClass, motion.classes, sizeof kept.motionClass);
  kept.derived = true;
  m_shows.Commit();
  // The slot in m_recent for this frame was not written; Last fills it when somebody asks. The
  // ball's speed is kept aside so that asking for it alone costs no decoding.
  m_lastDecoded = false;
  m_lastBallSpeed = motion.ballSpeed;
}

bool CStoredFrames::KeepDecoded(const MatchFrame& frame, bool derived) {
  // Every frame but the first is derived from the one before; reading them relies on it.
  if (derived == m_decoded.Empty()) return false;
  for (const ObjectState& o : frame.objects) {
    // The compact record has no room for height or vertical speed, and reading sets both to +0.0.
    if (!PositiveZero(o.z) || !PositiveZero(o.vz)) return false;
  }
  // The first frame has no predecessor to derive from, so it is kept in full. Its compact record
  // is still written, as frame 1 takes its cycle and angles from there.
  if (m_decoded.Empty()) m_first = frame;
  DecodedFrame& kept = m_decoded.Place();
  // Directions, turn rates and speed are left out, as DeriveMotionValues gives them again. A new
  // field of ObjectState must be added here and in ExpandDecoded unless it is derived there too.
  for (int i = 0; i < kObjectCount; ++i) {
    const ObjectState& o = frame.objects[i];
    DecodedObject& k = kept.objects[i];
    k.x = o.x;
    k.y = o.y;
    k.vx = o.vx;
    k.vy = o.vy;
    k.bodyAngle = o.bodyAngle;
    k.headAngle = o.headAngle;
    k.modeFlags = o.modeFlags;
    k.stamina = o.stamina;
    k.effort = o.effort;
    k.recovery = o.recovery;
    k.viewWidth = o.viewWidth;
    k.viewQuality = o.viewQuality;
    k.motionClass = static_cast<std::int8_t>(o.motionClass);
  }
  kept.cycle = frame.cycle;
  kept.matchMode = frame.matchMode;
  kept.scoreLeft = frame.scoreLeft;
  kept.scoreRight = frame.scoreRight;
  kept.event.Keep(frame);
  m_decoded.Commit();
  return true;
}

// Needs at least one frame, or the index wraps. A frame added by CommitShow is decoded on the
// first call and then stays in its slot.
const MatchFrame& CStoredFrames::Last() const {
  if (m_form == Form::Whole) return m_whole[m_whole.Size() - 1];
  const std::size_t index = Size() - 1;
  MatchFrame& last = m_recent[index % 2];
  if (!m_lastDecoded) {
    ExpandShow(index, last);
    m_lastDecoded = true;
  }
  return last;
}

double CStoredFrames::LastBallSpeed() const {
  if (m_form == Form::Shows && !m_lastDecoded) return m_lastBallSpeed;
  return Last().objects[0].speed;
}

// The result may lie in the store or in scratch, so scratch must outlive it. A reference into
// m_recent survives the following frame but not the one after, which takes the same slot.
const MatchFrame& CStoredFrames::Get(std::size_t index, MatchFrame& scratch) const {
  if (m_form == Form::Whole) return m_whole[index];
  if (index + 1 == Size()) return Last();
  if (m_form == Form::Decoded && index == 0) return m_first;
  Expand(index, scratch);
  return scratch;
}

void CStoredFrames::Copy(std::size_t index, MatchFrame& out) const {
  const MatchFrame& frame = Get(index, out);
  // Get may have used out as its scratch, and then the frame is already in place.
  if (&frame != &out) out = frame;
}

void CStoredFrames::Expand(std::size_t index, MatchFrame& out) const {
  if (m_form == Form::Decoded) {
    ExpandDecoded(index, out);
  } else {
    ExpandShow(index, out);
  }
}

// m_expanded holds the frame last read, so reading forward decodes one show a frame: after 7,
// frame 8 finds its predecessor there. A jump to 3 decodes both 2 and 3. A derived record must
// have one before it.
void CStoredFrames::ExpandShow(std::size_t index, MatchFrame& out) const {
  const ShowFrame& kept = m_shows[index];
  DecodeShow(kept.show, out);
  if (kept.derived) {
    // Only the frame before's own values count, which its decoding alone gives.
    if (m_expandedIndex != index - 1) {
      DecodeShow(m_shows[index - 1].show, m_expanded);
      m_expandedIndex = index - 1;
    }
    DeriveMotionValues(m_expanded, out);
  }
  // Classes and event come last: DecodeShow clears both, and DeriveMotionValues leaves the classes
  // alone.
  for (int i = 0; i < kObjectCount; ++i) out.objects[i].motionClass = kept.motionClass[i];
  kept.event.Put(out);
  if (&out != &m_expanded) {
    m_expanded = out;
    m_expandedIndex = index;
  }
}

// Only the cycle and the two angles of m_before are filled; its other fields are stale. If
// DeriveMotionValues comes to read more of the previous frame, those values must be copied here as
// well.
void CStoredFrames::ExpandDecoded(std::size_t index, MatchFrame& out) const {
  if (index == 0) {
    out = m_first;
    return;
  }
  const DecodedFrame& kept = m_decoded[index];
  const DecodedFrame& before = m_decoded[index - 1];
  m_before.cycle = before.cycle;
  for (int i = 0; i < kObjectCount; ++i) {
    const DecodedObject& k = kept.objects[i];
    ObjectState& o = out.objects[i];
    o.x = k.x;
    o.y = k.y;
    o.z = 0.0;
    o.bodyAngle = k.bodyAngle;
    o.headAngle = k.headAngle;
    o.vx = k.vx;
    o.vy = k.vy;
    o.vz = 0.0;
    o.stamina = k.stamina;
    o.effort = k.effort;
    o.recovery = k.recovery;
    o.viewWidth = k.viewWidth;
    o.viewQuality = k.viewQuality;
    o.modeFlags = k.modeFlags;
    o.motionClass = k.motionClass;
    m_before.objects[i].bodyAngle = before.objects[i].bodyAngle;
    m_before.objects[i].headAngle = before.objects[i].headAngle;
  }
  out.cycle = kept.cycle;
  out.matchMode = kept.matchMode;
  out.scoreLeft = kept.scoreLeft;
  out.scoreRight = kept.scoreRight;
  // Every frame after the first was derived from the one before, in order.
  DeriveMotionValues(m_before, out);
  kept.event.Put(out);
}

// Frames are expanded in index order, which lets ExpandShow reuse each one for the next. The
// compact records are released and m_form is changed only after the fill, because Expand reads the
// former and chooses by the latter.
void CStoredFrames::MakeWhole() {
  FillWhole(m_whole, Visit([](const auto& frames) { return frames.FirstBlock(); }), Capacity(),
            Size(), [this](std::size_t i, MatchFrame& out) { Expand(i, out); });
  m_shows.Release();
  m_decoded.Release();
  m_form = Form::Whole;
  m_expandedIndex = static_cast<std::size_t>(-1);
  m_lastDecoded = true;
}

CStoredExtras::CStoredExtras(std::size_t step, std::size_t keepLast)
    : m_keepLast(keepLast),
      m_form(keepLast == 0 ? Form::Open : Form::Whole),
      m_whole(step, keepLast),
      m_shows(step),
      m_decoded(step) {}

void CStoredExtras::Release() {
  m_whole.Release();
  m_shows.Release();
  m_decoded.Release();
  // Swapping with an empty vector gives the memory back, which clear() would not.
  std::vector<FrameExtras>().swap(m_bases);
  m_form = m_keepLast == 0 ? Form::Open : Form::Whole;
}

// Counts the records held and the bases, not the room reserved beyond them.
std::size_t CStoredExtras::Bytes() const {
  return Visit([](const auto& records) {
           return records.Size() * sizeof(std::remove_cvref_t<decltype(records[0])>);
         }) +
         m_bases.size() * sizeof(FrameExtras);
}

// Unlike the frames' store, this one grows by itself. A record with neither extras nor show fits
// both compact forms, so it never forces a switch; extras after shows, or a show after extras,
// does.
void CStoredExtras::Append(const FrameExtras* extras, const BinaryExtras* show) {
  // The first record decides; records without extras are kept the shows' way.
  if (m_form == Form::Open) m_form = extras != nullptr ? Form::Decoded : Form::Shows;
  if ((m_form == Form::Shows && extras != nullptr) || (m_form == Form::Decoded && show != nullptr)) {
    MakeWhole();
  }
  switch (m_form) {
    case Form::Open:
    case Form::Shows:
      AppendShow(show);
      return;
    case Form::Decoded:
      AppendDecoded(extras);
      return;
    case Form::Whole:
      break;
  }
  if (m_whole.Capacity() == m_whole.Size()) m_whole.Grow();
  // Each branch assigns the whole record, so nothing the place held before shows through.
  FrameExtras& kept = m_whole.Place();
  if (extras != nullptr) {
    kept = *extras;
  } else if (show != nullptr) {
    DecodeShowExtras(*show, kept);
  } else {
    kept = FrameExtras{};
  }
  m_whole.Commit();
}

void CStoredExtras::AppendShow(const BinaryExtras* show) {
  if (m_shows.Capacity() == m_shows.Size()) m_shows.Grow();
  ShowExtras& kept = m_shows.Place();
  kept.none = show == nullptr;
  // A pointer from NextShowExtras is this very place, already filled. It is still valid because
  // that call made the room, so no growth happens in between.
  if (show != nullptr && show != &kept.show) kept.show = *show;
  m_shows.Commit();
}

void CStoredExtras::AppendDecoded(const FrameExtras* extras) {
  if (m_decoded.Capacity() == m_decoded.Size()) m_decoded.Grow();
  DecodedExtras& kept = m_decoded.Place();
  if (extras == nullptr) {
    // Only the mark is written; readers must test it before using the players. The last base stays
    // in use for later records.
    kept.base = kNoBase;
    m_decoded.Commit();
    return;
  }
  // Kept as steps from the last base in one pass; extras that do not fit it become the next
  // base, with no steps.
  const FrameExtras& base = m_bases.empty() ? *extras : m_bases.back();
  Counters8 beyond = {};
  // With no base yet, extras is compared with itself and would match, so the first record is
  // forced to become one.
  unsigned differ = m_bases.empty() ? 1 : 0;
  for (int k = 0; k < 2 * kPlayersPerTeam; ++k) {
    const PlayerExtras& p = extras->players[k];
    const PlayerExtras& b = base.players[k];
    DecodedPlayer& d = kept.players[k];
    d.stamina = p.stamina;
    d.effort = p.effort;
    d.recovery = p.recovery;
    d.capacity = p.capacity;
    d.stateWord = p.stateWord;
    // Counters only grow, at most once a cycle: the twelve steps, as 16-bit numbers that
    // wrap (one that went back is large), in two sets of eight that overlap by four.
    Counters8 low;
    Counters8 high;
    Counters8 baseLow;
    Counters8 baseHigh;
    std::memcpy(&low, p.counters, sizeof low);
    std::memcpy(&high, p.counters + 4, sizeof high);
    std::memcpy(&baseLow, b.counters, sizeof baseLow);
    std::memcpy(&baseHigh, b.counters + 4, sizeof baseHigh);
    const Counters8 stepsLow = low - baseLow;
    const Counters8 stepsHigh = high - baseHigh;
    // Gathers the bits of every player's steps, so one test at the end covers them all. A step of
    // 255 fits; 300 (0x012C) sets a high byte, and so does a counter that fell by one, whose step
    // is 65535.
    beyond |= stepsLow | stepsHigh;
    const Steps8 bytesLow = __builtin_convertvector(stepsLow, Steps8);
    const Steps8 bytesHigh = __builtin_convertvector(stepsHigh, Steps8);
    std::memcpy(d.counterSteps, &bytesLow, 8);
    // The second set covers counters 4 to 11; its first four are already stored, so only bytes 4
    // to 7 are taken, for counters 8 to 11.
    std::memcpy(d.counterSteps + 8, reinterpret_cast<const std::uint8_t*>(&bytesHigh) + 4, 4);
    d.focusSide = p.focusSide;
    d.focusUnum = p.focusUnum;
    d.carried = p.carried;
    // These fields have no place in DecodedPlayer and are read back from the base, so any
    // difference needs a new one.
    differ |= static_cast<unsigned>(p.playerType != b.playerType) |
              static_cast<unsigned>(p.counterCount != b.counterCount) |
              static_cast<unsigned>(p.reserved[0] != b.reserved[0]) |
              static_cast<unsigned>(p.reserved[1] != b.reserved[1]);
  }
  // A step fits its byte when its high byte is clear.
  const Counters8 highBytes = beyond >> 8;
  std::uint64_t highHalves[2];
  std::memcpy(highHalves, &highBytes, sizeof highHalves);
  if (differ != 0 || (highHalves[0] | highHalves[1]) != 0) {
    // This may move the bases, so base must not be used from here on. The record equals its new
    // base, hence the zero steps.
    m_bases.push_back(*extras);
    for (DecodedPlayer& d : kept.players) std::fill(std::begin(d.counterSteps), std::end(d.counterSteps), 0);
  }
  kept.base = static_cast<std::uint32_t>(m_bases.size() - 1);
  // Committed before the check below, since MakeWhole carries over committed records only.
  m_decoded.Commit();
  // Extras that need a base every few frames (players' types or counters that change all
  // the time) take less memory whole.
  if (m_bases.size() > kFewBases && m_bases.size() * kFramesPerBase > m_decoded.Size()) MakeWhole();
}

void CStoredExtras::Expand(std::size_t index, FrameExtras& out) const {
  switch (m_form) {
    case Form::Open:
    case Form::Shows: {
      const ShowExtras& kept = m_shows[index];
      if (kept.none) {
        out = FrameExtras{};
      } else {
        DecodeShowExtras(kept.show, out);
      }
      return;
    }
    case Form::Decoded: {
      const DecodedExtras& kept = m_decoded[index];
      if (kept.base == kNoBase) {
        out = FrameExtras{};
        return;
      }
      // The base supplies the type, the counter count and the reserved values; everything else is
      // laid over it.
      out = m_bases[kept.base];
      for (int k = 0; k < 2 * kPlayersPerTeam; ++k) {
        const DecodedPlayer& d = kept.players[k];
        PlayerExtras& p = out.players[k];
        p.stamina = d.stamina;
        p.effort = d.effort;
        p.recovery = d.recovery;
        p.capacity = d.capacity;
        p.stateWord = d.stateWord;
        for (int c = 0; c < kPlayerCounterCount; ++c) {
          // Wraps as the subtraction did: a base of 65530 with a step of 10 gives 4.
          p.counters[c] = static_cast<std::uint16_t>(p.counters[c] + d.counterSteps[c]);
        }
        p.focusSide = d.focusSide;
        p.focusUnum = d.focusUnum;
        p.carried = d.carried;
      }
      return;
    }
    case Form::Whole:
      out = m_whole[index];
      return;
  }
}

// Gives the place to read the next show's extras into, or null when the form takes no shows and
// the caller needs a buffer of its own. Nothing is stored until Append gets the pointer.
BinaryExtras* CStoredExtras::NextShowExtras() {
  if (m_form != Form::Open && m_form != Form::Shows) return nullptr;
  if (m_shows.Capacity() == m_shows.Size()) m_shows.Grow();
  return &m_shows.Place().show;
}

// On false, out is left as it was.
bool CStoredExtras::Copy(std::size_t index, FrameExtras& out) const {
  // Extras that carry nothing read as none, whole or compact.
  const auto carries = [](const auto& players) {
    return std::any_of(std::begin(players), std::end(players),
                       [](const auto& p) { return p.carried != 0; });
  };
  switch (m_form) {
    case Form::Open:
    case Form::Shows:
      // The flag is enough here, because DecodeShowExtras marks every player as carrying
      // something.
      if (m_shows[index].none) return false;
      break;
    case Form::Decoded:
      if (m_decoded[index].base == kNoBase || !carries(m_decoded[index].players)) return false;
      break;
    case Form::Whole:
      if (!carries(m_whole[index].players)) return false;
      break;
  }
  Expand(index, out);
  return true;
}

// The bases go only after the fill, since Expand builds each decoded record from them.
void CStoredExtras::MakeWhole() {
  FillWhole(m_whole, Visit([](const auto& records) { return records.FirstBlock(); }),
            Visit([](const auto& records) { return records.Capacity(); }), Size(),
            [this](std::size_t i, FrameExtras& out) { Expand(i, out); });
  m_shows.Release();
  m_decoded.Release();
  std::vector<FrameExtras>().swap(m_bases);
  m_form = Form::Whole;
}
