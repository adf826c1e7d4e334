/*
 * Cuts a source's bytes into lines inside one growing buffer. The bytes from m_begin to m_end are
 * read but not yet handed out; Next searches them for a line feed and calls Fill when there is
 * none. A line handed out points into that buffer, which a later Fill may shift or reallocate.
 */
#include "sources/line_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "sources/byte_source.h"

namespace {

constexpr std::size_t kChunk = 65536;
// The buffer starts small (most lines are short, and most streams too) and doubles while a
// line fills more than half of it, up to the longest line and a chunk behind it.
constexpr std::size_t kFirstBufferSize = 16384;
constexpr std::size_t kLargestBufferSize = CLineReader::kMaxLineLength + kChunk;

}  // namespace

CLineReader::CLineReader(IByteSource& in, std::function<bool()> stopRequested)
    : m_in(in), m_stopRequested(std::move(stopRequested)), m_buffer(kFirstBufferSize + kReadablePast) {}

bool CLineReader::Fill(bool& error) {
  if (m_begin > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  // Growing here leaves free space for the read below, since a result of 0 counts as the end of
  // the stream. With 8193 bytes kept of 16384, the size becomes 32768 first.
  if (m_end * 2 > Room() && Room() < kLargestBufferSize) {
    m_buffer.resize(std::min(Room() * 2, kLargestBufferSize) + kReadablePast);
  }
  const std::size_t room = Room() - m_end;
  const int got = m_in.Read(m_buffer.data() + m_end, static_cast<unsigned>(room));
  if (got < 0) error = true;
  if (got <= 0) return false;
  m_end += static_cast<std::size_t>(got);
  return true;
}

CLineReader::Line CLineReader::Next(std::string_view& line) {
  std::size_t searched = m_begin;
  for (;;) {
    const char* start = m_buffer.data() + searched;
    const void* feed = std::memchr(start, '\n', m_end - searched);
    if (feed != nullptr) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(feed) -
                                                      m_buffer.data());
      std::size_t length = at - m_begin;
      // Measured before the carriage return is dropped, so 65536 characters followed by one count
      // as too long.
      if (length > kMaxLineLength) {
        m_begin = at + 1;
        return Line::TooLong;
      }
      if (length > 0 && m_buffer[m_begin + length - 1] == '\r') --length;
      line = std::string_view(m_buffer.data() + m_begin, length);
      m_begin = at + 1;
      return Line::Whole;
    }
    if (m_end - m_begin > kMaxLineLength) {
      // Too long to keep: read past it up to its line feed, dropping what was read.
      std::size_t passed = m_end - m_begin;
      for (;;) {
        if (m_stopRequested && m_stopRequested()) return Line::Stopped;
        if (passed > kMaxPassOver) return Line::Endless;
        m_begin = m_end = 0;
        bool error = false;
        if (!Fill(error)) return error ? Line::ReadError : Line::CutAtEnd;
        // Fill started from an empty buffer, so m_end is just what this read added.
        passed += m_end;
        const void* end = std::memchr(m_buffer.data(), '\n', m_end);
        if (end != nullptr) {
          m_begin = static_cast<std::size_t>(static_cast<const char*>(end) - m_buffer.data()) + 1;
          return Line::TooLong;
        }
      }
    }
    searched = m_end;
    const std::size_t kept = m_begin;
    bool error = false;
    if (!Fill(error)) {
      if (error) return Line::ReadError;
      return m_end > m_begin ? Line::CutAtEnd : Line::End;
    }
    // Fill moved the kept bytes down by the old m_begin: with begin 100 and end 300, the new bytes
    // start at 200.
    searched -= kept;
  }
}
