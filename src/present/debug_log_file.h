#pragma once
// The log file beside the debug output window ("Corvane.log"): emptied when opened, every
// text appended as it is, with each line feed written as carriage return + line feed.
// Each text is flushed once written. A file that cannot be created or written is dropped and
// the texts go nowhere, so the window keeps working.

#include <cstdio>

inline constexpr const char* kDebugLogName = "Corvane.log";

class CDebugLogFile {
 public:
  CDebugLogFile() = default;
  ~CDebugLogFile() { Close(); }
  CDebugLogFile(const CDebugLogFile&) = delete;
  CDebugLogFile& operator=(const CDebugLogFile&) = delete;

  // Creates or empties the file. False when it cannot be created.
  bool Open(const char* path);
  // Appends the text; the first failed write closes the file.
  void Write(const char* text);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

 private:
  std::FILE* m_file = nullptr;
};
