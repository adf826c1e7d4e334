#include "sources/gz_stream.h"

#include <zlib.h>

namespace {

constexpr unsigned kBufferSize = 32 * 1024;

}  // namespace

CGzStream::~CGzStream() { Close(); }

bool CGzStream::Open(const char* path, bool write) {
  Close();
  if (path == nullptr) return false;
  m_write = write;
  m_file = gzopen(path, write ? "wb" : "rb");
  if (m_file == nullptr) return false;
  // Logs are read in records of a few bytes to a few kilobytes; a larger buffer keeps the
  // cost per read low.
  gzbuffer(m_file, kBufferSize);
  return true;
}

int CGzStream::Read(void* buffer, unsigned count) {
  if (m_file == nullptr || m_write) return 0;
  return gzread(m_file, buffer, count);
}

bool CGzStream::NotEof() const { return m_file != nullptr && gzeof(m_file) == 0; }

void CGzStream::Rewind() {
  if (m_file != nullptr) gzrewind(m_file);
}

void CGzStream::Close() {
  if (m_file != nullptr) {
    gzclose(m_file);
    m_file = nullptr;
  }
}
