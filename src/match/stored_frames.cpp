#include "match/stored_frames.h"

#include <cstring>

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
