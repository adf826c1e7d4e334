// The text records' decoding alone against inflating the same log: the log (a text log,
// gzip or plain) is inflated into memory through the loader's stream, then every line is
// decoded as the loader decodes it (frame and extras, the state carried from line to line).
// Rounds of both are interleaved; the figures are medians of the rounds' thread CPU times.
//
// usage: text_records_bench [--rounds N] TEXT_LOG

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "match/text_records.h"
#include "sources/gz_stream.h"

namespace {

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The whole stream of path; false when it cannot be read to its end.
bool Inflate(const char* path, std::string& out) {
  CGzStream in;
  if (!in.Open(path)) return false;
  out.clear();
  char buffer[64 * 1024];
  int got = 0;
  while ((got = in.Read(buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(got));
  return got == 0;
}

std::vector<std::string_view> Lines(const std::string& text) {
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const void* feed = std::memchr(text.data() + begin, '\n', text.size() - begin);
    const std::size_t end =
        feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - text.data())
                        : text.size();
    std::size_t length = end - begin;
    if (length > 0 && text[begin + length - 1] == '\r') --length;
    lines.emplace_back(text.data() + begin, length);
    begin = end + 1;
  }
  return lines;
}

// Shows decoded from every line, as one log's reading.
long DecodeAll(const std::vector<std::string_view>& lines) {
  TextMatchState state;
  MatchFrame frame{};
  FrameExtras extras{};
  long shows = 0;
  for (const std::string_view line : lines) {
    if (DecodeTextRecord(line, state, frame, extras) == TextRecordKind::Show) ++shows;
  }
  return shows;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 9;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      path = argv[i];
    }
  }
  if (path == nullptr) {
    std::fprintf(stderr, "usage: text_records_bench [--rounds N] TEXT_LOG\n");
    return 2;
  }
  std::string text;
  if (!Inflate(path, text)) {
    std::fprintf(stderr, "text_records_bench: cannot read %s to its end\n", path);
    return 1;
  }
  const std::vector<std::string_view> lines = Lines(text);
  std::vector<double> inflating;
  std::vector<double> decoding;
  long shows = 0;
  std::string again;
  for (int round = 0; round < rounds; ++round) {
    double start = ThreadCpuMs();
    Inflate(path, again);
    inflating.push_back(ThreadCpuMs() - start);
    start = ThreadCpuMs();
    shows = DecodeAll(lines);
    decoding.push_back(ThreadCpuMs() - start);
  }
  if (shows == 0) {
    std::fprintf(stderr, "text_records_bench: %s holds no text show\n", path);
    return 1;
  }
  const double inflateMs = Median(inflating);
  const double decodeMs = Median(decoding);
  const double megabytes = static_cast<double>(text.size()) / 1e6;
  std::printf("%s: %.1f MB, %zu lines, %ld shows; thread CPU, median of %d interleaved rounds\n",
              path, megabytes, lines.size(), shows, rounds);
  std::printf("inflating   %7.2f ms\n", inflateMs);
  std::printf("decoding    %7.2f ms  (%.0f MB/s, %.2f us a show)\n", decodeMs,
              megabytes / (decodeMs / 1e3), decodeMs * 1e3 / static_cast<double>(shows));
  std::printf("decoding / inflating: %.2f\n", decodeMs / inflateMs);
  return 0;
}
