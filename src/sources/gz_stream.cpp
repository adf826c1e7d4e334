#include "sources/gz_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kBufferSize = 32 * 1024;

bool IsGzipStart(const std::uint8_t* bytes, std::size_t count) {
  return count >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

}  // namespace

// ISA-L's inflate: it reads the gzip header and checks the trailer (CRC-32 and length) of
// each member itself, in about a third of zlib's time.
struct CGzStream::Inflater {
  Inflater() { Start(); }
  // Ready for the next member.
  void Start() {
    isal_inflate_init(&state);
    state.crc_flag = ISAL_GZIP;
  }

  inflate_state state;
};

CGzStream::CGzStream() = default;

CGzStream::~CGzStream() { Close(); }

bool CGzStream::Open(const char* path, WriterWait wait) {
  Close();
  if (path == nullptr) return false;
  const int nonBlocking = wait == WriterWait::DoNotWait ? O_NONBLOCK : 0;
  do {
    m_fd = ::open(path, O_RDONLY | O_CLOEXEC | nonBlocking);
  } while (m_fd < 0 && errno == EINTR);
  if (m_fd < 0) return false;
  // Open without waiting, the reads then wait for bytes as any file's do.
  const int flags = nonBlocking != 0 ? ::fcntl(m_fd, F_GETFL) : 0;
  if (flags < 0 || (nonBlocking != 0 && ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) < 0)) {
    Close();
    return false;
  }
  if (!m_in) m_in.reset(new std::uint8_t[kBufferSize]);
  if (!m_out) m_out.reset(new std::uint8_t[kBufferSize]);
  return true;
}

void CGzStream::Reset() {
  m_mode = Mode::Unknown;
  m_inflater.reset();
  m_inStart = m_inEnd = 0;
  m_inputEnded = false;
  m_outStart = m_outEnd = 0;
  m_outAtStart = true;
  m_ended = false;
  m_failed = false;
}

void CGzStream::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  Reset();
}

bool CGzStream::Rewind() {
  if (m_fd < 0) return false;
  // m_out still holds the start, so stepping back in it is enough, which works on a pipe too.
  if (m_outAtStart) {
    m_outStart = 0;
    return true;
  }
  if (::lseek(m_fd, 0, SEEK_SET) != 0) return false;
  Reset();
  return true;
}

std::uint64_t CGzStream::FileSize() const {
  struct stat status {};
  if (m_fd < 0 || ::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

// The end is known only after a read has met it, so this can be true when no byte is left.
bool CGzStream::NotEof() const { return m_fd >= 0 && (m_outStart < m_outEnd || !m_ended); }

int CGzStream::Read(void* buffer, unsigned count) {
  if (m_fd < 0) return 0;
  auto* to = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    if (m_outStart == m_outEnd) {
      const std::size_t want = count - done;
      // Needs m_out empty and the mode known; the first read goes through Fill, which finds the
      // mode. These bytes never pass through m_out, so a later Rewind has to seek.
      if (want >= kBufferSize && m_mode != Mode::Unknown) {
        // A large request is decoded straight into the caller's buffer, with no copy.
        m_outAtStart = false;
        const std::size_t got = Decode(to + done, want);
        if (got == 0) break;
        done += got;
        continue;
      }
      if (!Fill()) break;
    }
    const std::size_t part = std::min<std::size_t>(count - done, m_outEnd - m_outStart);
    std::memcpy(to + done, m_out.get() + m_outStart, part);
    m_outStart += part;
    done += part;
  }
  // Bytes already copied are returned first; the next call finds m_failed set and nothing left,
  // and reports -1.
  if (done == 0 && m_failed) return -1;
  return static_cast<int>(done);
}

bool CGzStream::ReadInput() {
  if (m_inputEnded) return false;
  // The bytes not used yet move to the front, so there is always room behind them.
  if (m_inStart > 0) {
    std::memmove(m_in.get(), m_in.get() + m_inStart, m_inEnd - m_inStart);
    m_inEnd -= m_inStart;
    m_inStart = 0;
  }
  ssize_t got;
  do {
    got = ::read(m_fd, m_in.get() + m_inEnd, kBufferSize - m_inEnd);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    m_inputEnded = true;
    if (got < 0) m_failed = true;
    return false;
  }
  m_inEnd += static_cast<std::size_t>(got);
  return true;
}

bool CGzStream::Fill() {
  if (m_failed) m_ended = true;
  if (m_ended) return false;
  const bool first = m_mode == Mode::Unknown;
  if (first) {
    // Two bytes tell a gzip stream from plain data; a pipe may hand them over one at a time.
    while (m_inEnd < 2 && ReadInput()) {
    }
    if (m_failed) {
      m_ended = true;
      return false;
    }
    if (IsGzipStart(m_in.get(), m_inEnd)) {
      m_inflater = std::make_unique<Inflater>();
      m_mode = Mode::Gzip;
    } else {
      m_mode = Mode::Plain;
      // What was read to look at stays the first plain bytes.
      std::memcpy(m_out.get(), m_in.get(), m_inEnd);
      m_outStart = 0;
      m_outEnd = m_inEnd;
      m_inStart = m_inEnd = 0;
      if (m_outEnd > 0) return true;
    }
  }
  m_outAtStart = first;
  m_outStart = 0;
  m_outEnd = Decode(m_out.get(), kBufferSize);
  return m_outEnd > 0;
}

std::size_t CGzStream::Decode(std::uint8_t* to, std::size_t size) {
  // A failure noted by the last call ends the stream only now, after the bytes that came with it
  // were handed out.
  if (m_failed) m_ended = true;
  if (m_ended) return 0;
  const std::size_t got = m_mode == Mode::Plain ? ReadPlain(to, size) : Inflate(to, size);
  if (got == 0) m_ended = true;
  return got;
}

std::size_t CGzStream::ReadPlain(std::uint8_t* to, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(m_fd, to, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) m_failed = true;
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

std::size_t CGzStream::Inflate(std::uint8_t* to, std::size_t size) {
  inflate_state& z = m_inflater->state;
  // ISA-L takes at most 4 GB a call; a larger request is filled in part.
  size = std::min<std::size_t>(size, std::numeric_limits<std::uint32_t>::max());
  std::size_t produced = 0;
  for (;;) {
    if (m_inStart == m_inEnd) ReadInput();
    z.next_in = m_in.get() + m_inStart;
    z.avail_in = static_cast<std::uint32_t>(m_inEnd - m_inStart);
    z.next_out = to + produced;
    z.avail_out = static_cast<std::uint32_t>(size - produced);
    const int result = isal_inflate(&z);
    m_inStart = m_inEnd - z.avail_in;
    produced = size - z.avail_out;
    if (result != ISAL_DECOMP_OK) {
      // Damage, a bad checksum or length included: what was decoded up to it is still
      // delivered.
      m_failed = true;
      return produced;
    }
    if (z.block_state == ISAL_BLOCK_FINISH) {
      // Another member may follow; anything else after a member is ignored, as gzip does.
      while (m_inEnd - m_inStart < 2 && ReadInput()) {
      }
      if (m_failed) return produced;
      if (!IsGzipStart(m_in.get() + m_inStart, m_inEnd - m_inStart)) {
        m_inputEnded = true;
        m_ended = true;
        return produced;
      }
      m_inflater->Start();
      continue;
    }
    if (produced == size) return produced;
    if (m_inStart == m_inEnd && m_inputEnded) {
      // The file ended inside a member (its trailer included): the data is cut short.
      m_failed = true;
      return produced;
    }
    if (produced > 0 && m_inStart == m_inEnd) return produced;
  }
}
