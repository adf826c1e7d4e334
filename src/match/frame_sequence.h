#pragma once
// The store's frames (and what it keeps beside them) in arrival order. Storage comes in
// blocks that never move once made, so growing costs no copying of the records already
// kept; indexing stays constant time.

#include <cstddef>
#include <memory>
#include <vector>

#include "match/frame_extras.h"
#include "match/match_frame.h"

template <typename Record>
class CBlockSequence {
 public:
  // step is the size of every block after the first.
  explicit CBlockSequence(std::size_t step) : m_step(step) {}
  CBlockSequence(const CBlockSequence&) = delete;
  CBlockSequence& operator=(const CBlockSequence&) = delete;

  std::size_t Size() const { return m_size; }
  bool Empty() const { return m_size == 0; }
  std::size_t Capacity() const { return m_capacity; }

  // Gives a sequence without storage a first block of count records.
  void ReserveFirst(std::size_t count) {
    if (!m_blocks.empty() || count == 0) return;
    m_firstBlock = count;
    AddBlock(count);
  }
  // Adds room for step more records.
  void Grow() {
    if (m_blocks.empty()) {
      ReserveFirst(m_step);
    } else {
      AddBlock(m_step);
    }
  }
  // Appends a copy; the caller has made room (Capacity() > Size()).
  Record& Append(const Record& record) {
    Record& slot = *Locate(m_size);
    slot = record;
    ++m_size;
    return slot;
  }
  // Forgets every record and releases all storage.
  void Release() {
    std::vector<std::unique_ptr<Record[]>>().swap(m_blocks);
    m_firstBlock = m_size = m_capacity = 0;
  }

  Record& operator[](std::size_t index) { return *Locate(index); }
  const Record& operator[](std::size_t index) const { return *Locate(index); }
  Record& Back() { return (*this)[m_size - 1]; }

 private:
  Record* Locate(std::size_t index) const {
    if (index < m_firstBlock) return &m_blocks[0][index];
    const std::size_t rest = index - m_firstBlock;
    return &m_blocks[1 + rest / m_step][rest % m_step];
  }
  void AddBlock(std::size_t count) {
    // Left uninitialised: the pages are touched only as records arrive.
    m_blocks.push_back(std::unique_ptr<Record[]>(new Record[count]));
    m_capacity += count;
  }

  // Every block after the first has the same size, so an index maps to its block directly.
  std::vector<std::unique_ptr<Record[]>> m_blocks;
  const std::size_t m_step;
  std::size_t m_firstBlock = 0;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};

using CFrameSequence = CBlockSequence<MatchFrame>;
using CExtrasSequence = CBlockSequence<FrameExtras>;
