#pragma once
// The store's frames (and what it keeps beside them) in arrival order. Storage comes in
// blocks that never move once made, so growing costs no copying of the records already
// kept; indexing stays constant time. A block takes memory only as records fill it, a
// stretch ahead at a time in one kernel call rather than a page fault every 4 KB.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "match/frame_extras.h"
#include "match/match_frame.h"
#include "platform/mapped_block.h"

template <typename Record>
class CBlockSequence {
  static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_destructible_v<Record>,
                "records live in mapped memory, copied whole and never destroyed");

 public:
  // step is the size of every block after the first. A sequence that keeps the last
  // keepLast records only (0: all of them) holds them in one block used round and round:
  // it always has room, and an index below Size() - keepLast names no record any more.
  explicit CBlockSequence(std::size_t step, std::size_t keepLast = 0) : m_step(step), m_keepLast(keepLast) {}
  CBlockSequence(const CBlockSequence&) = delete;
  CBlockSequence& operator=(const CBlockSequence&) = delete;

  std::size_t Size() const { return m_size; }
  bool Empty() const { return m_size == 0; }
  // Records that fit before the caller must Grow.
  std::size_t Capacity() const {
    return m_keepLast > 0 && !m_blocks.empty() ? m_size + m_keepLast : m_capacity;
  }
  // Records the first block holds (0 while there is none).
  std::size_t FirstBlock() const { return m_firstBlock; }
  // Whether index names a record still held.
  bool Holds(std::size_t index) const {
    return index < m_size && (m_keepLast == 0 || index + m_keepLast >= m_size);
  }

  // Gives a sequence without storage a first block of count records (of keepLast records
  // and the next one's place when it keeps only those).
  void ReserveFirst(std::size_t count) {
    if (m_keepLast > 0) count = Ring();
    if (!m_blocks.empty() || count == 0) return;
    m_firstBlock = count;
    AddBlock(count);
  }
  // Adds room for step more records.
  void Grow() {
    if (m_blocks.empty() || m_keepLast > 0) {
      ReserveFirst(m_step);
    } else {
      AddBlock(m_step);
    }
  }
  // Where the next record goes, to be written there and then appended by Commit; the
  // caller has made room (Capacity() > Size()). Until Commit it holds no record: the next
  // Place gives it again, and no record still held is in its memory.
  Record& Place() {
    if (m_size >= m_prepared) PrepareFrom(m_size);
    return *Locate(m_size);
  }
  // Appends the record written at Place().
  Record& Commit() { return *Locate(m_size++); }
  // Forgets every record and releases all storage.
  void Release() {
    std::vector<CMappedBlock>().swap(m_blocks);
    m_firstBlock = m_size = m_capacity = m_prepared = 0;
  }

  Record& operator[](std::size_t index) { return *Locate(index); }
  const Record& operator[](std::size_t index) const { return *Locate(index); }
  Record& Back() { return (*this)[m_size - 1]; }

 private:
  // Records are made present 64 KB at a time: a call for a larger stretch costs the same
  // per page, and a short source then takes little more memory than it fills.
  static constexpr std::size_t kPreparedBytes = 64 * 1024;

  // Records in the one block of a sequence that keeps the last m_keepLast: one more, the
  // place of the next record.
  std::size_t Ring() const { return m_keepLast + 1; }
  // The block holding index and the index of that block's first record.
  std::size_t BlockOf(std::size_t index, std::size_t& first) const {
    if (index < m_firstBlock) {
      first = 0;
      return 0;
    }
    const std::size_t block = (index - m_firstBlock) / m_step;
    first = m_firstBlock + block * m_step;
    return 1 + block;
  }
  Record* Locate(std::size_t index) const {
    if (m_keepLast > 0) return static_cast<Record*>(m_blocks[0].Data()) + index % Ring();
    std::size_t first = 0;
    const std::size_t block = BlockOf(index, first);
    return static_cast<Record*>(m_blocks[block].Data()) + (index - first);
  }
  void AddBlock(std::size_t count) {
    CMappedBlock& block = m_blocks.emplace_back(count * sizeof(Record));
    // Left uninitialised: every record is written whole before it is read.
    std::uninitialized_default_construct_n(static_cast<Record*>(block.Data()), count);
    m_capacity += count;
  }
  // Makes the records from index on present, within index's block.
  void PrepareFrom(std::size_t index) {
    if (m_keepLast > 0) {
      // Once round, the block is present.
      if (index < Ring()) {
        m_blocks[0].Prepare(index * sizeof(Record), kPreparedBytes);
        m_prepared = std::min(index + std::max<std::size_t>(1, kPreparedBytes / sizeof(Record)), Ring());
      } else {
        m_prepared = static_cast<std::size_t>(-1);
      }
      return;
    }
    std::size_t first = 0;
    CMappedBlock& block = m_blocks[BlockOf(index, first)];
    block.Prepare((index - first) * sizeof(Record), kPreparedBytes);
    const std::size_t stretch = std::max<std::size_t>(1, kPreparedBytes / sizeof(Record));
    m_prepared = std::min(index + stretch, first + block.Size() / sizeof(Record));
  }

  // Every block after the first has the same size, so an index maps to its block directly.
  std::vector<CMappedBlock> m_blocks;
  const std::size_t m_step;
  const std::size_t m_keepLast;
  std::size_t m_firstBlock = 0;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
  // Records from m_size up to this index have their memory present already.
  std::size_t m_prepared = 0;
};

using CFrameSequence = CBlockSequence<MatchFrame>;
using CExtrasSequence = CBlockSequence<FrameExtras>;
