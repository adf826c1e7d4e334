// The JSON records' decoding alone against inflating the same log: the log's records are
// taken out of its lines as the loader takes them (through its line reader) and kept one
// after the other in memory, each followed by what followed it in its line, then every
// record is decoded in place as the loader decodes it (frame and extras, the state carried
// from record to record). Rounds of both are interleaved; the figures are medians of the
// rounds' thread CPU times.
//
// usage: json_records_bench [--rounds N] JSON_LOG

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/json_records.h"
#include "sources/gz_stream.h"
#include "sources/line_reader.h"

namespace {

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A log's records as places in one buffer, with kJsonRecordPadding bytes readable behind
// the last.
struct Records {
  std::string bytes;
  std::vector<std::pair<std::size_t, std::size_t>> places;  // offset, size
  std::size_t inflated = 0;
};

// False when the log cannot be read to its end.
bool ReadRecords(const char* path, Records& out) {
  CGzStream in;
  if (!in.Open(path)) return false;
  CLineReader lines(in);
  std::string_view line;
  CLineReader::Line got;
  while ((got = lines.Next(line)) == CLineReader::Line::Whole) {
    out.inflated += line.size() + 1;
    bool closes = false;
    const std::string_view record = JsonLogRecord(line, closes);
    if (record.empty()) continue;
    const std::size_t offset = static_cast<std::size_t>(record.data() - line.data());
    out.places.emplace_back(out.bytes.size() + offset, record.size());
    out.bytes.append(line);
    out.bytes.push_back('\n');
  }
  out.bytes.append(kJsonRecordPadding, '\0');
  return got == CLineReader::Line::End;
}

// Reads the whole stream, as the loader's inflating alone; the bytes read.
std::size_t InflateOnly(const char* path) {
  CGzStream in;
  if (!in.Open(path)) return 0;
  static char buffer[64 * 1024];
  std::size_t total = 0;
  int got = 0;
  while ((got = in.Read(buffer, sizeof buffer)) > 0) total += static_cast<std::size_t>(got);
  return total;
}

// Shows decoded from every record, as one log's reading.
long DecodeAll(const Records& records) {
  CJsonRecordDecoder decoder;
  TextMatchState state;
  MatchFrame frame{};
  FrameExtras extras{};
  long shows = 0;
  for (const auto& [offset, size] : records.places) {
    const std::string_view record(records.bytes.data() + offset, size);
    if (decoder.DecodeInPlace(record, state, frame, extras) == TextRecordKind::Show) ++shows;
  }
  return shows;
}

double MedianOf(std::vector<double> values) {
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
    std::fprintf(stderr, "usage: json_records_bench [--rounds N] JSON_LOG\n");
    return 2;
  }
  Records records;
  if (!ReadRecords(path, records)) {
    std::fprintf(stderr, "json_records_bench: cannot read %s to its end\n", path);
    return 1;
  }
  std::vector<double> inflating;
  std::vector<double> decoding;
  long shows = 0;
  for (int round = 0; round < rounds; ++round) {
    double start = CpuMs();
    InflateOnly(path);
    inflating.push_back(CpuMs() - start);
    start = CpuMs();
    shows = DecodeAll(records);
    decoding.push_back(CpuMs() - start);
  }
  if (shows == 0) {
    std::fprintf(stderr, "json_records_bench: %s holds no JSON show\n", path);
    return 1;
  }
  const double inflateMs = MedianOf(inflating);
  const double decodeMs = MedianOf(decoding);
  const double megabytes = static_cast<double>(records.inflated) / 1e6;
  std::printf("%s: %.1f MB, %zu records, %ld shows; thread CPU, median of %d interleaved rounds\n",
              path, megabytes, records.places.size(), shows, rounds);
  std::printf("inflating   %7.2f ms\n", inflateMs);
  std::printf("decoding    %7.2f ms  (%.0f MB/s, %.2f us a show)\n", decodeMs,
              megabytes / (decodeMs / 1e3), decodeMs * 1e3 / static_cast<double>(shows));
  std::printf("decoding / inflating: %.2f\n", decodeMs / inflateMs);
  return 0;
}
