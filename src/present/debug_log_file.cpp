#include "present/debug_log_file.h"

#include <cstring>

bool CDebugLogFile::Open(const char* path) {
  Close();
  m_file = std::fopen(path, "wb");
  return m_file != nullptr;
}

void CDebugLogFile::Write(const char* text) {
  if (m_file == nullptr) return;
  // Text mode: every line feed goes out as carriage return + line feed.
  const char* rest = text;
  bool ok = true;
  while (ok && *rest != '\0') {
    const char* lineFeed = std::strchr(rest, '\n');
    const std::size_t length =
        lineFeed ? static_cast<std::size_t>(lineFeed - rest) : std::strlen(rest);
    ok = std::fwrite(rest, 1, length, m_file) == length;
    if (ok && lineFeed) ok = std::fwrite("\r\n", 1, 2, m_file) == 2;
    rest += length + (lineFeed ? 1 : 0);
  }
  // Every text reaches the file at once: a tail shows it, and a crash loses nothing before it.
  if (ok) ok = std::fflush(m_file) == 0;
  if (!ok) Close();
}

void CDebugLogFile::Close() {
  if (m_file == nullptr) return;
  std::fclose(m_file);
  m_file = nullptr;
}
