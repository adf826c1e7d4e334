#pragma once
// A file read (or written) through zlib's gz interface, which passes data that is not
// gzip-compressed through unchanged.

struct gzFile_s;

class CGzStream {
 public:
  CGzStream() = default;
  ~CGzStream();
  CGzStream(const CGzStream&) = delete;
  CGzStream& operator=(const CGzStream&) = delete;

  bool Open(const char* path, bool write);
  // Bytes read, 0 at the end or when not open, -1 on a read error (damaged data).
  int Read(void* buffer, unsigned count);
  bool NotEof() const;
  void Rewind();
  void Close();

 private:
  gzFile_s* m_file = nullptr;
  bool m_write = false;
};
