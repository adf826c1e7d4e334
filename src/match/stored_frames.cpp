#include "match/stored_frames.h"

#include <algorithm>
#include <cstring>
#include <iterator>


namespace {

// Whether a value is +0.0, bit for bit: a decoded frame kept compact gets its height and
// vertical speed back as that.
bool PositiveZero(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == 0;
}

}  // namespace

void CStoredFrames::StoredEvent::Keep(const MatchFrame& frame) {
  kind = frame.eventKind;
  side = frame.eventSide;
  player = frame.eventPlayer;
  std::memcpy(text, frame.eventText, sizeof text);
}

void CStoredFrames::StoredEvent::Put(MatchFrame& frame) const {
  frame.eventKind = kind;
  frame.eventSide = side;
  frame.eventPlayer = player;
  std::memcpy(frame.eventText, text, sizeof frame.eventText);
}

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
  const MatchFrame& frame = m_recent[Size() % 2];
  if (m_form == Form::Decoded) {
    if (KeepDecoded(frame, derived)) return;
    MakeWhole();
    m_whole.Place() = frame;
    m_whole.Commit();
    return;
  }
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

void CStoredFrames::CommitShow(const BinaryShow& show, const ShowMotion& motion,
                               const FoundEvent& event) {
  ShowFrame& kept = m_shows.Place();
  if (&show != &kept.show) kept.show = show;
  kept.event.kind = event.kind;
  kept.event.side = event.side;
  kept.event.player = 0;
  CopyEventText(event.text, kept.event.text);
  std::memcpy(kept.motionClass, motion.classes, sizeof kept.motionClass);
  kept.derived = true;
  m_shows.Commit();
  m_lastDecoded = false;
  m_lastBallSpeed = motion.ballSpeed;
}

bool CStoredFrames::KeepDecoded(const MatchFrame& frame, bool derived) {
  // Every frame but the first is derived from the one before; reading them relies on it.
  if (derived == m_decoded.Empty()) return false;
  for (const ObjectState& o : frame.objects) {
    if (!PositiveZero(o.z) || !PositiveZero(o.vz)) return false;
  }
  if (m_decoded.Empty()) m_first = frame;
  DecodedFrame& kept = m_decoded.Place();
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

const MatchFrame& CStoredFrames::Get(std::size_t index, MatchFrame& scratch) const {
  if (m_form == Form::Whole) return m_whole[index];
  if (index + 1 == Size()) return Last();
  if (m_form == Form::Decoded && index == 0) return m_first;
  Expand(index, scratch);
  return scratch;
}

void CStoredFrames::Copy(std::size_t index, MatchFrame& out) const {
  const MatchFrame& frame = Get(index, out);
  if (&frame != &out) out = frame;
}

void CStoredFrames::Expand(std::size_t index, MatchFrame& out) const {
  if (m_form == Form::Decoded) {
    ExpandDecoded(index, out);
  } else {
    ExpandShow(index, out);
  }
}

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
  for (int i = 0; i < kObjectCount; ++i) out.objects[i].motionClass = kept.motionClass[i];
  kept.event.Put(out);
  if (&out != &m_expanded) {
    m_expanded = out;
    m_expandedIndex = index;
  }
}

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

void CStoredFrames::MakeWhole() {
  const std::size_t firstBlock = Visit([](const auto& frames) { return frames.FirstBlock(); });
  const std::size_t capacity = Capacity();
  m_whole.ReserveFirst(firstBlock);
  while (m_whole.Capacity() < capacity) m_whole.Grow();
  for (std::size_t i = 0; i < Size(); ++i) {
    Expand(i, m_whole.Place());
    m_whole.Commit();
  }
  m_shows.Release();
  m_decoded.Release();
  m_form = Form::Whole;
  m_expandedIndex = static_cast<std::size_t>(-1);
  m_lastDecoded = true;
}

CStoredExtras::CStoredExtras(std::size_t step, std::size_t keepLast)
    : m_keepLast(keepLast), m_compact(keepLast == 0), m_whole(step, keepLast), m_compactExtras(step) {}

void CStoredExtras::Release() {
  m_whole.Release();
  m_compactExtras.Release();
  m_compact = m_keepLast == 0;
}

void CStoredExtras::Append(const FrameExtras* extras, const BinaryExtras* show) {
  if (m_compact && extras != nullptr) MakeWhole();
  if (m_compact) {
    if (m_compactExtras.Capacity() == m_compactExtras.Size()) m_compactExtras.Grow();
    CompactExtras& kept = m_compactExtras.Place();
    kept.none = show == nullptr;
    if (show != nullptr && show != &kept.show) kept.show = *show;
    m_compactExtras.Commit();
    return;
  }
  if (m_whole.Capacity() == m_whole.Size()) m_whole.Grow();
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

std::size_t CStoredExtras::Bytes() const {
  return m_compact ? m_compactExtras.Size() * sizeof(CompactExtras) : m_whole.Size() * sizeof(FrameExtras);
}

BinaryExtras* CStoredExtras::NextShowExtras() {
  if (!m_compact) return nullptr;
  if (m_compactExtras.Capacity() == m_compactExtras.Size()) m_compactExtras.Grow();
  return &m_compactExtras.Place().show;
}

bool CStoredExtras::Copy(std::size_t index, FrameExtras& out) const {
  if (m_compact) {
    const CompactExtras& kept = m_compactExtras[index];
    if (kept.none) return false;
    DecodeShowExtras(kept.show, out);
    return true;
  }
  const FrameExtras& kept = m_whole[index];
  const bool carried = std::any_of(std::begin(kept.players), std::end(kept.players),
                                   [](const PlayerExtras& p) { return p.carried != 0; });
  if (!carried) return false;
  out = kept;
  return true;
}

void CStoredExtras::MakeWhole() {
  m_whole.ReserveFirst(m_compactExtras.FirstBlock());
  while (m_whole.Capacity() < m_compactExtras.Capacity()) m_whole.Grow();
  for (std::size_t i = 0; i < m_compactExtras.Size(); ++i) {
    const CompactExtras& kept = m_compactExtras[i];
    FrameExtras& whole = m_whole.Place();
    if (kept.none) {
      whole = FrameExtras{};
    } else {
      DecodeShowExtras(kept.show, whole);
    }
    m_whole.Commit();
  }
  m_compactExtras.Release();
  m_compact = false;
}
