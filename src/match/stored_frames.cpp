#include "match/stored_frames.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "match/motion_derivation.h"

CStoredFrames::CStoredFrames(std::size_t step, std::size_t keepLast)
    : m_keepLast(keepLast), m_compact(keepLast == 0), m_whole(step, keepLast), m_compactFrames(step) {}

void CStoredFrames::ReserveFirst(std::size_t count) {
  if (m_compact) {
    m_compactFrames.ReserveFirst(count);
  } else {
    m_whole.ReserveFirst(count);
  }
}

void CStoredFrames::Grow() {
  if (m_compact) {
    m_compactFrames.Grow();
  } else {
    m_whole.Grow();
  }
}

void CStoredFrames::Release() {
  m_whole.Release();
  m_compactFrames.Release();
  m_compact = m_keepLast == 0;
  m_expandedIndex = static_cast<std::size_t>(-1);
}

MatchFrame& CStoredFrames::Next(bool fromShow) {
  if (m_compact && !fromShow) MakeWhole();
  if (!m_compact) return m_whole.Place();
  return m_recent[m_compactFrames.Size() % 2];
}

void CStoredFrames::Commit(const BinaryShow* show, bool derived) {
  if (!m_compact) {
    m_whole.Commit();
    return;
  }
  const MatchFrame& frame = m_recent[m_compactFrames.Size() % 2];
  CompactFrame& kept = m_compactFrames.Place();
  kept.show = *show;
  kept.eventKind = frame.eventKind;
  kept.eventSide = frame.eventSide;
  kept.eventPlayer = frame.eventPlayer;
  std::memcpy(kept.eventText, frame.eventText, sizeof kept.eventText);
  for (int i = 0; i < kObjectCount; ++i) {
    kept.motionClass[i] = static_cast<std::int8_t>(frame.objects[i].motionClass);
  }
  kept.derived = derived;
  m_compactFrames.Commit();
}

const MatchFrame& CStoredFrames::Last() const {
  if (!m_compact) return m_whole[m_whole.Size() - 1];
  return m_recent[(m_compactFrames.Size() - 1) % 2];
}

const MatchFrame& CStoredFrames::Get(std::size_t index, MatchFrame& scratch) const {
  if (!m_compact) return m_whole[index];
  if (index + 1 == m_compactFrames.Size()) return Last();
  Expand(index, scratch);
  return scratch;
}

void CStoredFrames::Copy(std::size_t index, MatchFrame& out) const {
  const MatchFrame& frame = Get(index, out);
  if (&frame != &out) out = frame;
}

void CStoredFrames::Expand(std::size_t index, MatchFrame& out) const {
  const CompactFrame& kept = m_compactFrames[index];
  DecodeShow(kept.show, out);
  if (kept.derived) {
    // Only the frame before's own values count, which its decoding alone gives.
    if (m_expandedIndex != index - 1) {
      DecodeShow(m_compactFrames[index - 1].show, m_expanded);
      m_expandedIndex = index - 1;
    }
    DeriveMotionValues(m_expanded, out);
  }
  for (int i = 0; i < kObjectCount; ++i) out.objects[i].motionClass = kept.motionClass[i];
  out.eventKind = kept.eventKind;
  out.eventSide = kept.eventSide;
  out.eventPlayer = kept.eventPlayer;
  std::memcpy(out.eventText, kept.eventText, sizeof out.eventText);
  if (&out != &m_expanded) {
    m_expanded = out;
    m_expandedIndex = index;
  }
}

void CStoredFrames::MakeWhole() {
  m_whole.ReserveFirst(m_compactFrames.FirstBlock());
  while (m_whole.Capacity() < m_compactFrames.Capacity()) m_whole.Grow();
  for (std::size_t i = 0; i < m_compactFrames.Size(); ++i) {
    Expand(i, m_whole.Place());
    m_whole.Commit();
  }
  m_compactFrames.Release();
  m_compact = false;
  m_expandedIndex = static_cast<std::size_t>(-1);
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
    if (show != nullptr) kept.show = *show;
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
