#include "sources/log_probe.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "sources/gz_stream.h"
#include "sources/log_reader.h"

namespace {

// What a file that yields no show says it is, by its header: a version byte below the
// printable ones is a binary log's version, a digit a text log's.
std::string NoShowReason(const std::string& path) {
  CGzStream in;
  std::uint8_t header[4];
  const bool ulg = in.Open(path.c_str()) && in.Read(header, sizeof header) == static_cast<int>(sizeof header) &&
                   std::memcmp(header, "ULG", 3) == 0;
  if (!ulg) return "not a game log (no match frames)";
  const int version = header[3];
  if (version == 2 || version == 3) {
    return "not a game log (no match frames after its version-" + std::to_string(version) + " header)";
  }
  if (version < ' ') {
    return "a game log of version " + std::to_string(version) + ", which this program cannot read";
  }
  if (version >= '0' + CLogReader::kFirstTextVersion && version <= '0' + CLogReader::kLastTextVersion) {
    return "not a game log (no match frames after its text header ULG" +
           std::string(1, static_cast<char>(version)) + ")";
  }
  if (version >= '0' && version <= '9') {
    return "a text game log of version " + std::string(1, static_cast<char>(version)) +
           ", which this program cannot read";
  }
  return "a game log of a version this program cannot read";
}

}  // namespace

Expected<void> ProbeLog(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Failure{std::strerror(errno)};
  if (S_ISDIR(st.st_mode)) return Failure{"a folder, not a file"};
  if (!S_ISREG(st.st_mode)) return {};

  CLogReader reader;
  if (reader.Open(path) && reader.Next()) return {};
  if (reader.Result() == LoadCannotOpen) return Failure{"cannot be read"};
  return Failure{NoShowReason(path)};
}
