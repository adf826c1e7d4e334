/*
 * Stores frames in separately allocated blocks and finds a slot by arithmetic. Append takes its
 * slot without checking for room, so ReserveFirst or Grow must have provided it.
 */
#include "match/frame_sequence.h"

void CFrameSequence::ReserveFirst(std::size_t count) {
  if (!m_blocks.empty() || count == 0) return;
  m_firstBlock = count;
  AddBlock(count);
}

void CFrameSequence::Grow() {
  if (m_blocks.empty()) {
    ReserveFirst(m_step);
  } else {
    AddBlock(m_step);
  }
}

void CFrameSequence::AddBlock(std::size_t count) {
  // Left uninitialised: the pages are touched only as frames arrive.
  m_blocks.push_back(std::unique_ptr<MatchFrame[]>(new MatchFrame[count]));
  m_capacity += count;
}

MatchFrame& CFrameSequence::Append(const MatchFrame& frame) {
  MatchFrame& slot = *Locate(m_size);
  slot = frame;
  ++m_size;
  return slot;
}

void CFrameSequence::Release() {
  std::vector<std::unique_ptr<MatchFrame[]>>().swap(m_blocks);
  m_firstBlock = m_size = m_capacity = 0;
}

MatchFrame* CFrameSequence::Locate(std::size_t index) const {
  if (index < m_firstBlock) return &m_blocks[0][index];
  const std::size_t rest = index - m_firstBlock;
  // With a first block of 6000 and a step of 2000, index 8500 leaves 2500, hence block 2, slot
  // 500.
  return &m_blocks[1 + rest / m_step][rest % m_step];
}
