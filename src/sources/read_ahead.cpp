/*
 * Bytes pass through a ring of blocks. ReadBlocks fills the next free block outside the lock and
 * then counts it in m_filled; Read copies from the block at m_taken, and NextBlock hands a used-up
 * block back by raising m_taken. Both counters only grow, so their difference is the number of
 * blocks not yet handed back. A block of size 0 or less ends the thread and, once reached, the
 * reading.
 */
#include "sources/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "sources/gz_stream.h"

CReadAhead::CReadAhead(CGzStream& in) : m_in(in) {
  for (Block& block : m_blocks) block.bytes.reset(new char[kBlockSize]);
  try {
    m_thread = std::thread([this] { ReadBlocks(); });
  } catch (const std::system_error&) {
    // Read goes to the stream itself.
  }
}

CReadAhead::~CReadAhead() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopping = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void CReadAhead::ReadBlocks() {
  for (;;) {
    std::size_t index = 0;
    {
      std::unique_lock<std::mutex> lock(m_lock);
      m_changed.wait(lock, [this] { return m_stopping || m_filled - m_taken < kBlockCount; });
      if (m_stopping) return;
      index = m_filled % kBlockCount;
    }
    Block& block = m_blocks[index];
    // The slow read needs no lock, as the reader stays below m_filled: with m_filled 9 and m_taken
    // 2, seven blocks are held and slot 1 is free.
    const int got = m_in.Read(block.bytes.get(), static_cast<unsigned>(kBlockSize));
    {
      std::lock_guard<std::mutex> lock(m_lock);
      block.size = got;
      ++m_filled;
    }
    m_changed.notify_all();
    if (got <= 0) return;
  }
}

bool CReadAhead::NextBlock() {
  if (m_current) {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      ++m_taken;
    }
    m_changed.notify_all();
    m_current = false;
    m_offset = 0;
  }
  {
    std::unique_lock<std::mutex> lock(m_lock);
    // The thread publishes its final 0 or -1 as a block too, so this wait also ends at the end of
    // the stream.
    m_changed.wait(lock, [this] { return m_taken < m_filled; });
  }
  m_current = true;
  const int size = m_blocks[m_taken % kBlockCount].size;
  if (size > 0) return true;
  m_ended = true;
  m_endResult = size;
  return false;
}

int CReadAhead::Read(void* buffer, unsigned count) {
  if (!m_thread.joinable()) return m_in.Read(buffer, count);
  if (m_ended) return m_endResult;
  if (count == 0) return 0;
  const Block* block = m_current ? &m_blocks[m_taken % kBlockCount] : nullptr;
  if (block == nullptr || m_offset == static_cast<std::size_t>(block->size)) {
    if (!NextBlock()) return m_endResult;
    block = &m_blocks[m_taken % kBlockCount];
  }
  // A read stops at the block's end: with 100 bytes left, a request for 300 returns 100.
  const std::size_t part =
      std::min<std::size_t>(count, static_cast<std::size_t>(block->size) - m_offset);
  std::memcpy(buffer, block->bytes.get() + m_offset, part);
  m_offset += part;
  return static_cast<int>(part);
}

bool CReadAhead::NotEof() const {
  if (!m_thread.joinable()) return m_in.NotEof();
  return !m_ended;
}
