#include "serve_source.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace {

constexpr std::size_t kRecordV1Size = 2052;
constexpr std::size_t kRecordV2Size = 2056;
constexpr std::size_t kShowInfoV1Size = 316;
constexpr std::size_t kShortShowInfoV2Size = 1428;
constexpr std::size_t kTeamBlockSize = 36;
constexpr std::size_t kLargestDatagram = 65507;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

std::uint32_t U32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

bool EndsWith(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// gzread passes plain files through unchanged, so one reader serves both.
bool ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open " + path;
    return false;
  }
  std::array<std::uint8_t, 65536> chunk;
  for (;;) {
    const int got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got < 0) {
      gzclose(file);
      error = "cannot read " + path;
      return false;
    }
    if (got == 0) break;
    out.insert(out.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  return true;
}

// Reads forward through a byte buffer; every take is checked against what is left.
class Cursor {
 public:
  explicit Cursor(const std::vector<std::uint8_t>& bytes, std::size_t at = 0)
      : m_bytes(bytes), m_at(at) {}
  bool Has(std::size_t n) const { return m_bytes.size() - m_at >= n; }
  const std::uint8_t* Take(std::size_t n) {
    const std::uint8_t* p = m_bytes.data() + m_at;
    m_at += n;
    return p;
  }

 private:
  const std::vector<std::uint8_t>& m_bytes;
  std::size_t m_at;
};

}  // namespace

bool CServeSource::Load(const std::string& path, std::string& error) {
  m_datagrams.clear();
  m_protocol = 0;
  std::vector<std::uint8_t> bytes;
  if (!ReadAll(path, bytes, error)) return false;
  if (EndsWith(path, ".cap") || EndsWith(path, ".cap.gz")) return ParseCapture(bytes, error);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "ULG", 3) == 0) {
    if (bytes[3] == 2) {
      ParseV2Log(bytes);
    } else if (bytes[3] == 3) {
      ParseV3Log(bytes);
    } else {
      error = path + ": unknown log version " + std::to_string(bytes[3]);
      return false;
    }
  } else {
    ParseV1Log(bytes);
  }
  if (m_datagrams.empty()) {
    error = path + ": no show records";
    return false;
  }
  return true;
}

bool CServeSource::ParseCapture(const std::vector<std::uint8_t>& bytes, std::string& error) {
  Cursor cursor(bytes);
  while (cursor.Has(4)) {
    const std::uint32_t length = U32(cursor.Take(4));
    if (length > kLargestDatagram || !cursor.Has(length)) {
      error = "capture cut short or damaged after " + std::to_string(m_datagrams.size()) +
              " datagrams";
      return false;
    }
    const std::uint8_t* p = cursor.Take(length);
    m_datagrams.emplace_back(p, p + length);
  }
  if (cursor.Has(1)) {
    error = "capture ends inside a length field";
    return false;
  }
  return true;
}

void CServeSource::ParseV1Log(const std::vector<std::uint8_t>& bytes) {
  m_protocol = 1;
  Cursor cursor(bytes);
  while (cursor.Has(kRecordV1Size)) {
    const std::uint8_t* record = cursor.Take(kRecordV1Size);
    if (U16(record) == 1) m_datagrams.emplace_back(record, record + kRecordV1Size);
  }
}

void CServeSource::ParseV2Log(const std::vector<std::uint8_t>& bytes) {
  m_protocol = 1;
  Cursor cursor(bytes, 4);
  while (cursor.Has(2)) {
    const std::uint16_t type = U16(cursor.Take(2));
    if (type == 1) {
      if (!cursor.Has(kShowInfoV1Size)) return;
      std::vector<std::uint8_t> record(kRecordV1Size, 0);
      record[1] = 1;
      std::memcpy(record.data() + 2, cursor.Take(kShowInfoV1Size), kShowInfoV1Size);
      m_datagrams.push_back(std::move(record));
    } else if (type == 2) {
      if (!cursor.Has(4)) return;
      const std::uint16_t length = U16(cursor.Take(4) + 2);
      if (!cursor.Has(length)) return;
      cursor.Take(length);
    }
  }
}

void CServeSource::ParseV3Log(const std::vector<std::uint8_t>& bytes) {
  m_protocol = 2;
  std::uint8_t playMode = 0;
  std::array<std::uint8_t, kTeamBlockSize> teams{};
  Cursor cursor(bytes, 4);
  auto skip = [&cursor](std::size_t n) {
    if (!cursor.Has(n)) return false;
    cursor.Take(n);
    return true;
  };
  while (cursor.Has(2)) {
    const std::uint16_t type = U16(cursor.Take(2));
    bool whole = true;
    switch (type) {
      case 1: {
        if (!cursor.Has(kShortShowInfoV2Size)) return;
        // The display record the server would send: play mode and teams from the latest
        // records of their own, then the short show from the ball on.
        std::vector<std::uint8_t> record(kRecordV2Size, 0);
        record[1] = 1;
        record[4] = playMode;
        std::memcpy(record.data() + 6, teams.data(), teams.size());
        std::memcpy(record.data() + 44, cursor.Take(kShortShowInfoV2Size), kShortShowInfoV2Size);
        m_datagrams.push_back(std::move(record));
        break;
      }
      case 2:
        if (!cursor.Has(4)) return;
        whole = skip(U16(cursor.Take(4) + 2));
        break;
      case 5:
        if (!cursor.Has(1)) return;
        playMode = *cursor.Take(1);
        break;
      case 6:
        if (!cursor.Has(teams.size())) return;
        std::memcpy(teams.data(), cursor.Take(teams.size()), teams.size());
        break;
      case 7:
        whole = skip(88);
        break;
      case 8:
        whole = skip(396);
        break;
      case 9:
        whole = skip(132);
        break;
      default:
        break;
    }
    if (!whole) return;
  }
}
