#pragma once
// A file read through ISA-L's inflate when it is gzip-compressed, and passed through unchanged
// when it is not. Every byte decoded before damage is delivered before the damage is reported,
// and a compressed stream that ends before its trailer is damaged, not complete.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sources/byte_source.h"

class CGzStream final : public IByteSource {
 public:
  CGzStream();
  ~CGzStream() override;
  CGzStream(const CGzStream&) = delete;
  CGzStream& operator=(const CGzStream&) = delete;

  // How a FIFO without a writer is opened: waiting for one (a tool reading a pipe), or at
  // once (the viewer, which must never hang on it), and then it reads as ended.
  enum class WriterWait { Wait, DoNotWait };
  // False when the file cannot be opened.
  bool Open(const char* path, WriterWait wait = WriterWait::Wait);
  // Bytes read (at most count), 0 at the end or when not open, -1 once the data that could
  // be read is used up and the rest cannot be: a read error, damaged or cut-short gzip data.
  int Read(void* buffer, unsigned count) override;
  // False once the end has been reached and every byte read.
  bool NotEof() const override;
  // The size of the file on disk while it is open: 0 for anything but a regular file.
  std::uint64_t FileSize() const;
  // Back to the first byte. False when that is no longer possible (a pipe read past its
  // first buffer).
  bool Rewind();
  void Close();

 private:
  enum class Mode { Unknown, Plain, Gzip };
  struct Inflater;

  // Refills m_out from the file; false when nothing more comes (end or failure).
  bool Fill();
  // Decodes up to size bytes into to once the mode is known; 0 when nothing more comes.
  std::size_t Decode(std::uint8_t* to, std::size_t size);
  std::size_t ReadPlain(std::uint8_t* to, std::size_t size);
  std::size_t Inflate(std::uint8_t* to, std::size_t size);
  // Reads more compressed bytes into m_in; false at the end of the file or on an error.
  bool ReadInput();
  void Reset();

  int m_fd = -1;
  Mode m_mode = Mode::Unknown;
  std::unique_ptr<Inflater> m_inflater;
  // Allocated by Open and left uninitialised: only bytes read into them are used.
  std::unique_ptr<std::uint8_t[]> m_in;
  std::size_t m_inStart = 0;
  std::size_t m_inEnd = 0;
  bool m_inputEnded = false;
  std::unique_ptr<std::uint8_t[]> m_out;
  std::size_t m_outStart = 0;
  std::size_t m_outEnd = 0;
  // Whether m_out still holds the stream from its first byte (so Rewind needs no seek).
  bool m_outAtStart = true;
  bool m_ended = false;   // nothing more will be decoded
  bool m_failed = false;  // ended by damage or a read error, reported once m_out is empty
};
