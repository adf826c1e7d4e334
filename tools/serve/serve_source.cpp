#include "serve_source.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "match/big_endian.h"
#include "sources/gz_stream.h"
#include "sources/log_reader.h"

namespace {

constexpr std::size_t kLargestDatagram = 65507;

bool EndsWith(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The gz stream passes plain files through unchanged, so one reader serves both.
bool ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
  CGzStream file;
  if (!file.Open(path.c_str())) {
    error = "cannot open " + path;
    return false;
  }
  std::array<std::uint8_t, 65536> chunk;
  for (;;) {
    const int got = file.Read(chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got < 0) {
      error = "cannot read " + path;
      return false;
    }
    if (got == 0) return true;
    out.insert(out.end(), chunk.begin(), chunk.begin() + got);
  }
}

}  // namespace

bool CServeSource::Load(const std::string& path, std::string& error) {
  m_datagrams.clear();
  m_protocol = 0;
  if (EndsWith(path, ".cap") || EndsWith(path, ".cap.gz")) {
    std::vector<std::uint8_t> bytes;
    return ReadAll(path, bytes, error) && ParseCapture(bytes, error);
  }
  return LoadLog(path, error);
}

bool CServeSource::LoadLog(const std::string& path, std::string& error) {
  CLogReader reader;
  if (!reader.Open(path)) {
    error = reader.Result() == LoadCannotOpen ? "cannot open " + path
                                              : path + ": not a game log of a known version";
    return false;
  }
  // Versions 1 and 2 log what protocol 1 sends, version 3 what protocol 2 sends.
  m_protocol = reader.Version() == 3 ? 2 : 1;
  while (reader.Next()) {
    m_datagrams.emplace_back(reader.Record(), reader.Record() + reader.RecordSize());
  }
  if (m_datagrams.empty()) {
    error = path + ": no show records";
    return false;
  }
  if (reader.Result() == LoadTruncated) {
    std::fprintf(stderr, "corvane-serve: %s: %s; serving the %zu show records before it\n",
                 path.c_str(), LoadResultText(reader.Result()), m_datagrams.size());
  }
  return true;
}

bool CServeSource::ParseCapture(const std::vector<std::uint8_t>& bytes, std::string& error) {
  std::size_t at = 0;
  while (bytes.size() - at >= 4) {
    const std::uint32_t length = ReadU32BE(bytes.data() + at);
    at += 4;
    if (length > kLargestDatagram || bytes.size() - at < length) {
      error = "capture cut short or damaged after " + std::to_string(m_datagrams.size()) +
              " datagrams";
      return false;
    }
    m_datagrams.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  if (at != bytes.size()) {
    error = "capture ends inside a length field";
    return false;
  }
  return true;
}
