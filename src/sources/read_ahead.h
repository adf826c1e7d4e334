#pragma once
// Reads a gz stream on a thread of its own, a few blocks ahead of its reader, so that
// inflating overlaps with what the reader does with the bytes. From construction to
// destruction the stream is read by that thread alone; the reader calls Read and NotEof
// from one thread. Destruction stops the thread after the block it is reading and waits
// for it. Where no thread can be made, Read reads the stream directly.
//
// Each side sleeps only when it must and is woken only when it sleeps: the thread, finding
// every block full, waits until half of them are free again, so that a reader slower than
// the inflating costs one wake-up per half ring rather than one a block.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "platform/mapped_block.h"
#include "sources/byte_source.h"

class CGzStream;

class CReadAhead final : public IByteSource {
 public:
  explicit CReadAhead(CGzStream& in);
  ~CReadAhead() override;
  CReadAhead(const CReadAhead&) = delete;
  CReadAhead& operator=(const CReadAhead&) = delete;

  // As the stream's own: every byte read before damage comes before the -1.
  int Read(void* buffer, unsigned count) override;
  bool NotEof() const override;

 private:
  static constexpr std::size_t kBlockSize = 256 * 1024;
  static constexpr std::size_t kBlockCount = 4;
  // Full blocks below which the waiting thread is woken again.
  static constexpr std::size_t kRefillBelow = kBlockCount / 2 + 1;

  void ReadBlocks();
  // Moves to the next block, waiting for it; false once the last one has been reached.
  bool NextBlock();
  char* BlockBytes(std::size_t index) const {
    return static_cast<char*>(m_bytes.Data()) + index % kBlockCount * kBlockSize;
  }

  CGzStream& m_in;
  // The blocks one after the other, in one mapping whose pages come as blocks are first
  // filled: a file shorter than the ring takes only what it fills.
  CMappedBlock m_bytes;
  // What the stream's Read returned for each block: bytes, or 0 or -1 as the last block.
  int m_sizes[kBlockCount] = {};
  std::mutex m_lock;
  std::condition_variable m_roomMade;  // the thread waits on it
  std::condition_variable m_filledOne;  // the reader waits on it
  // Blocks filled and blocks used up, counted from the start, and who is asleep; guarded
  // by m_lock. The thread only writes block m_filled % kBlockCount, and only while fewer
  // than kBlockCount are waiting; the reader only reads blocks before m_filled.
  std::size_t m_filled = 0;
  std::size_t m_taken = 0;
  bool m_threadWaits = false;
  bool m_readerWaits = false;
  bool m_stopping = false;
  // The reader's place in block m_taken, and whether it has seen the last block.
  std::size_t m_offset = 0;
  bool m_current = false;
  bool m_ended = false;
  int m_endResult = 0;
  std::thread m_thread;  // not joinable when none could be made
};
