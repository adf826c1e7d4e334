#pragma once
// Where debug and commentary texts go: the debug output window, which also logs them.
// The presentation writes through this interface so that it needs no window.

#include <cstddef>

// A text holds at most this many characters; the 256-byte buffer also takes the "\r\n" the
// window appends and the terminating zero.
inline constexpr std::size_t kDebugTextMax = 253;

class IDebugOutput {
 public:
  virtual ~IDebugOutput() = default;
  // Shows and logs one text; a text longer than kDebugTextMax is cut.
  virtual void Print(const char* text) = 0;
};

// Formats like printf into a buffer of kDebugTextMax characters (a longer result is cut) and
// prints it.
void DebugPrint(IDebugOutput& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
