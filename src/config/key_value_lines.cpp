/*
 * Reads a small text file whole, cuts it at line feeds and takes the first two words of each line
 * as key and value. A file that cannot be opened or read ends in a Failure with its reason,
 * whereas a line without a pair is dropped silently.
 */
#include "config/key_value_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next white-space-delimited word at or after pos; empty at the end of the line.
std::string_view NextWord(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < line.size() && !IsSpace(line[pos])) ++pos;
  return line.substr(start, pos - start);
}

}  // namespace

std::optional<KeyValueLine> SplitKeyValueLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // A '#' marks a comment only as the very first character; after a blank it is read as part of a
  // word.
  if (line.size() < 2 || line[0] == '#') return std::nullopt;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string words(line);
  // Only the first colon becomes a blank: "a:b:c" gives key "a" and value "b:c", while "a b: 3"
  // gives "a" and "b", the 3 being ignored.
  words[colon] = ' ';
  std::size_t pos = 0;
  KeyValueLine pair;
  pair.key = NextWord(words, pos);
  pair.value = NextWord(words, pos);
  return pair;
}

Expected<std::vector<std::string>> ReadConfigLines(const char* path) {
  if (path == nullptr) return Failure{"no file named"};
  // Not blocking: a FIFO opens at once (and is refused below), a device is never read.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Failure{std::strerror(errno)};
  struct stat st {};
  std::string bytes;
  std::string why;
  // Asking the open descriptor, not the path, makes the checks apply to the very file read below.
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (static_cast<std::uint64_t>(st.st_size) > kMaxConfigFileSize) {
    why = "larger than 1 MB";
  } else {
    // One byte more than the bound tells a file that grew since.
    bytes.resize(kMaxConfigFileSize + 1);
    std::size_t got = 0;
    // A read may deliver less than asked, so this goes on until end of file, an error or a full
    // buffer.
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) why = std::strerror(errno);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    if (got > kMaxConfigFileSize) why = "larger than 1 MB";
  }
  ::close(fd);
  if (!why.empty()) return Failure{why};
  std::vector<std::string> lines;
  // "a\n\nb\n" gives "a", "" and "b": blank lines stay, but a final line feed adds none.
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    lines.emplace_back(bytes, start, end - start);
    start = end + 1;
  }
  return lines;
}

Expected<std::vector<KeyValueLine>> ReadKeyValueFile(const char* path) {
  Expected<std::vector<std::string>> lines = ReadConfigLines(path);
  if (!lines) return Failure{lines.Why()};
  std::vector<KeyValueLine> pairs;
  // Repeated keys all stay, in file order, so the caller decides which one counts.
  for (const std::string& line : *lines) {
    if (std::optional<KeyValueLine> pair = SplitKeyValueLine(line)) pairs.push_back(std::move(*pair));
  }
  return pairs;
}
