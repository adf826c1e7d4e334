#pragma once
// The store's frames in arrival order. Storage comes in blocks that never move once made,
// so growing costs no copying of the frames already kept; indexing stays constant time.

#include <cstddef>
#include <memory>
#include <vector>

#include "match/match_frame.h"

class CFrameSequence {
 public:
  // step is the size of every block after the first.
  explicit CFrameSequence(std::size_t step) : m_step(step) {}
  CFrameSequence(const CFrameSequence&) = delete;
  CFrameSequence& operator=(const CFrameSequence&) = delete;

  std::size_t Size() const { return m_size; }
  bool Empty() const { return m_size == 0; }
  std::size_t Capacity() const { return m_capacity; }

  // Gives a sequence without storage a first block of count frames.
  void ReserveFirst(std::size_t count);
  // Adds room for step more frames.
  void Grow();
  // Appends a copy; the caller has made room (Capacity() > Size()).
  MatchFrame& Append(const MatchFrame& frame);
  // Forgets every frame and releases all storage.
  void Release();

  MatchFrame& operator[](std::size_t index) { return *Locate(index); }
  const MatchFrame& operator[](std::size_t index) const { return *Locate(index); }
  MatchFrame& Back() { return (*this)[m_size - 1]; }

 private:
  MatchFrame* Locate(std::size_t index) const;
  void AddBlock(std::size_t count);

  // Every block after the first has the same size, so an index maps to its block directly.
  std::vector<std::unique_ptr<MatchFrame[]>> m_blocks;
  const std::size_t m_step;
  std::size_t m_firstBlock = 0;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};
