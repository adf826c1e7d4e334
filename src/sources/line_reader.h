#pragma once
// Splits a byte source into lines of bounded length. A longer "line" is read past in chunks
// and reported, never held whole.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

class IByteSource;

class CLineReader {
 public:
  // Longer than any record the server writes (its longest, the parameters, are a few KB).
  static constexpr std::size_t kMaxLineLength = 65536;
  // A "line" longer than this is no text file's: reading ends there (endless input, such as
  // a device of zeros or a pipe that never sends a line feed).
  static constexpr std::size_t kMaxPassOver = 4u << 20;
  // Bytes after a whole line that may be read, for parsers that look ahead of their input;
  // what they hold is no part of the line.
  static constexpr std::size_t kReadablePast = 64;

  enum class Line {
    Whole,      // line holds the line, without its line feed (and a carriage return)
    TooLong,    // a line longer than kMaxLineLength was passed over
    Endless,    // a line went on past kMaxPassOver bytes; nothing more is read
    CutAtEnd,   // the stream ended inside a line; it is no whole line
    End,        // the stream ended after a line feed (or was empty)
    ReadError,  // the stream is damaged
    Stopped,    // the stop check asked to end while a long line was passed over
  };

  // in must outlive the reader; stopRequested may be empty.
  explicit CLineReader(IByteSource& in, std::function<bool()> stopRequested = {});

  // line stays valid until the next call.
  Line Next(std::string_view& line);

 private:
  // Reads more bytes behind the ones kept; false at the end of the stream, with error set
  // on a read error.
  bool Fill(bool& error);
  // The buffer's bytes that take input: the rest stays readable behind the last line.
  std::size_t Room() const { return m_buffer.size() - kReadablePast; }

  IByteSource& m_in;
  std::function<bool()> m_stopRequested;
  std::vector<char> m_buffer;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
};
