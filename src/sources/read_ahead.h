#pragma once
// Reads a gz stream on a thread of its own, a few blocks ahead of its reader, so that
// inflating overlaps with what the reader does with the bytes. From construction to
// destruction the stream is read by that thread alone; the reader calls Read and NotEof
// from one thread. Destruction stops the thread after the block it is reading and waits
// for it. Where no thread can be made, Read reads the stream directly.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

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
  static constexpr std::size_t kBlockSize = 128 * 1024;
  static constexpr std::size_t kBlockCount = 8;

  struct Block {
    std::unique_ptr<char[]> bytes;
    int size = 0;  // what the stream's Read returned: bytes, or 0 or -1 as the last block
  };

  void ReadBlocks();
  // Moves to the next block, waiting for it; false once the last one has been reached.
  bool NextBlock();

  CGzStream& m_in;
  Block m_blocks[kBlockCount];
  std::mutex m_lock;
  std::condition_variable m_changed;
  // Blocks filled and blocks used up, counted from the start; guarded by m_lock. The
  // thread only writes block m_filled % kBlockCount, and only while fewer than
  // kBlockCount are waiting; the reader only reads blocks before m_filled.
  std::size_t m_filled = 0;
  std::size_t m_taken = 0;
  bool m_stopping = false;
  // The reader's place in block m_taken, and whether it has seen the last block.
  std::size_t m_offset = 0;
  bool m_current = false;
  bool m_ended = false;
  int m_endResult = 0;
  std::thread m_thread;  // not joinable when none could be made
};
