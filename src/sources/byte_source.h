#pragma once
// Bytes read in order from one place (a file, a stream read ahead on another thread).

class IByteSource {
 public:
  virtual ~IByteSource() = default;
  // Bytes read (at most count), 0 at the end, -1 once the bytes that could be read are used
  // up and the rest cannot be (a read error, damaged data).
  virtual int Read(void* buffer, unsigned count) = 0;
  // False once the end has been reached and every byte read; true while more may follow.
  virtual bool NotEof() const = 0;
};
