/*
 * Decides whether a path can be played by trying it: a file system check first, then a real read
 * up to the first show. ProbeLog turns what the reader reports into a short reason for the user,
 * and HeaderVersion looks at the header a second time just to word that reason better. No state
 * outlives the call.
 */
#include "sources/log_probe.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "sources/gz_stream.h"
#include "sources/log_reader.h"

namespace {

LogProbe Failed(LoadResult result, std::string reason) {
  return LogProbe{false, result, std::move(reason)};
}

// The version byte of a "ULG" header, or -1 when the file starts otherwise.
int HeaderVersion(const std::string& path) {
  CGzStream in;
  std::uint8_t header[4];
  if (!in.Open(path.c_str()) || in.Read(header, sizeof header) != static_cast<int>(sizeof header)) return -1;
  return std::memcmp(header, "ULG", 3) == 0 ? header[3] : -1;
}

}  // namespace

LogProbe ProbeLog(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Failed(LoadCannotOpen, std::strerror(errno));
  // Told apart here because a folder would otherwise fail later with a vaguer reason.
  if (S_ISDIR(st.st_mode)) return Failed(LoadCannotOpen, "a folder, not a file");
  if (!S_ISREG(st.st_mode)) return LogProbe{true, LoadReading, {}};

  CLogReader reader;
  if (reader.Open(path) && reader.Next()) return LogProbe{true, LoadReading, {}};
  // A log cut off before its first show ends as LoadTruncated, not LoadCannotOpen, so it passes
  // this test and is reported below as no game log.
  if (reader.Result() == LoadCannotOpen) return Failed(LoadCannotOpen, "cannot be read");
  const int version = HeaderVersion(path);
  if (version >= 0 && (version < 2 || version > CLogReader::kLastTextVersion)) {
    return Failed(LoadNotALog, "a game log of version " + std::to_string(version) +
                                   ", which this program cannot read");
  }
  return Failed(LoadNotALog, "not a game log (no match frames)");
}
