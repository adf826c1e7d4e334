#include "sources/log_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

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
  const bool read = in.Open(path.c_str()) && in.Read(header, sizeof header) == static_cast<int>(sizeof header);
  const bool ulg = read && std::memcmp(header, "ULG", 3) == 0;
  if (!ulg) {
    const bool json = read && (header[0] == '[' || std::memcmp(header, "JSON", 4) == 0);
    return json ? "not a game log (no match frames in its JSON records)" : "not a game log (no match frames)";
  }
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

// Waits, without reading, until the FIFO has bytes for the loader, its writer has closed it
// or the check is stopped.
Expected<CHeldFile> WaitForFifo(const std::string& path, const ProbeStop& stop) {
  // Opening for reading without O_NONBLOCK would wait for a writer, out of reach of a stop.
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return Failure{std::strerror(errno)};
  CHeldFile held(descriptor);
  pollfd waits[2] = {{descriptor, POLLIN, 0}, {stop.wakeDescriptor, POLLIN, 0}};
  for (;;) {
    // Before any writer came, the FIFO neither is readable nor hangs up: the wait lasts
    // until one writes, or closes it, or the stop wakes it.
    const int ready = ::poll(waits, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Failure{std::strerror(errno)};
    if (waits[1].revents != 0 || (stop.requested && stop.requested())) return Failure{"not checked: given up"};
    if (waits[0].revents & POLLIN) return held;
    if (waits[0].revents != 0) return Failure{"not a game log (its writer closed it with nothing written)"};
  }
}

}  // namespace

CHeldFile::CHeldFile(int descriptor)
    : m_descriptor(new int(descriptor), [](const int* held) {
        ::close(*held);
        delete held;
      }) {}

Expected<CHeldFile> ProbeLog(const std::string& path, const ProbeStop& stop) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Failure{std::strerror(errno)};
  if (S_ISDIR(st.st_mode)) return Failure{"a folder, not a file"};
  if (S_ISFIFO(st.st_mode)) return WaitForFifo(path, stop);
  if (!S_ISREG(st.st_mode)) return CHeldFile{};

  CLogReader reader(stop.requested);
  if (reader.Open(path) && reader.Next()) return CHeldFile{};
  if (reader.Result() == LoadCannotOpen) return Failure{"cannot be read"};
  if (reader.Result() == LoadStopped) return Failure{"not checked: given up"};
  return Failure{NoShowReason(path)};
}
