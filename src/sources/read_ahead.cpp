/*
 * Two counts that only grow run the ring: the blocks from m_taken up to m_filled hold data, and a
 * count modulo kBlockCount gives the slot. ReadBlocks fills a slot without the lock, then
 * publishes it by raising m_filled under the lock; Read copies from the slot at m_taken, and
 * NextBlock gives it back by raising m_taken. A block of size 0 or -1 ends both sides.
 */
#include "sources/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "sources/gz_stream.h"

CReadAhead::CReadAhead(CGzStream& in) : m_in(in) {
  try {
    m_bytes = CMappedBlock(kBlockSize * kBlockCount);
    m_thread = std::thread([this] { ReadBlocks(); });
  } catch (const std::bad_alloc&) {
    // Read goes to the stream itself.
  } catch (const std::system_error&) {
  }
}

CReadAhead::~CReadAhead() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopping = true;
  }
  m_roomMade.notify_one();
  m_thread.join();
}

void CReadAhead::ReadBlocks() {
  for (;;) {
    std::size_t index = 0;
    {
      std::unique_lock<std::mutex> lock(m_lock);
      if (!m_stopping && m_filled - m_taken == kBlockCount) {
        m_threadWaits = true;
        // With all 4 blocks full, one block used up leaves 3, which is not below kRefillBelow (3);
        // the second leaves 2 and ends the wait.
        m_roomMade.wait(lock, [this] { return m_stopping || m_filled - m_taken < kRefillBelow; });
        m_threadWaits = false;
      }
      if (m_stopping) return;
      index = m_filled % kBlockCount;
    }
    // The first time round, the block's pages are made present in one call.
    if (m_filled < kBlockCount) m_bytes.Prepare(index * kBlockSize, kBlockSize);
    const int got = m_in.Read(BlockBytes(index), static_cast<unsigned>(kBlockSize));
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_sizes[index] = got;
      ++m_filled;
      wake = m_readerWaits;
    }
    if (wake) m_filledOne.notify_one();
    if (got <= 0) return;
  }
}

bool CReadAhead::NextBlock() {
  std::unique_lock<std::mutex> lock(m_lock);
  if (m_current) {
    ++m_taken;
    m_current = false;
    m_offset = 0;
    if (m_threadWaits && m_filled - m_taken < kRefillBelow) {
      lock.unlock();
      m_roomMade.notify_one();
      lock.lock();
    }
  }
  if (m_taken == m_filled) {
    m_readerWaits = true;
    m_filledOne.wait(lock, [this] { return m_taken < m_filled; });
    m_readerWaits = false;
  }
  m_current = true;
  const int size = m_sizes[m_taken % kBlockCount];
  if (size > 0) return true;
  m_ended = true;
  m_endResult = size;
  return false;
}

int CReadAhead::Read(void* buffer, unsigned count) {
  if (!m_thread.joinable()) return m_in.Read(buffer, count);
  // The thread has returned after the last block, so another NextBlock would wait for a block that
  // is never filled.
  if (m_ended) return m_endResult;
  if (count == 0) return 0;
  if (!m_current || m_offset == static_cast<std::size_t>(m_sizes[m_taken % kBlockCount])) {
    if (!NextBlock()) return m_endResult;
  }
  const std::size_t index = m_taken % kBlockCount;
  // A read stops at the block's end: with 100 bytes left, a request for 300 returns 100, and the
  // next call moves on.
  const std::size_t part =
      std::min<std::size_t>(count, static_cast<std::size_t>(m_sizes[index]) - m_offset);
  std::memcpy(buffer, BlockBytes(index) + m_offset, part);
  m_offset += part;
  return static_cast<int>(part);
}

bool CReadAhead::NotEof() const {
  if (!m_thread.joinable()) return m_in.NotEof();
  return !m_ended;
}
