// The JSON records' decoding alone against inflating the same log: the log's records are
// taken out of its lines as the loader takes them (through its line reader) and kept one
// after the other in memory, each followed by what followed it in its line, then every
// record is decoded in place as the loader decodes it (frame and extras, the state carried
// from record to record). Rounds of both are interleaved; the figures are medians of the
// rounds' thread CPU times.
//
// usage: json_records_bench [--rounds N] JSON_LOG

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decoding_rounds.h"
#include "match/json_records.h"
#include "sources/gz_stream.h"
#include "sources/line_reader.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  int rounds = 0;
  const char* path = nullptr;
  if (!ReadDecodingBenchLine(argc, argv, "json_records_bench", "JSON_LOG", rounds, path)) return 2;
  Records records;
  if (!ReadRecords(path, records)) {
    std::fprintf(stderr, "json_records_bench: cannot read %s to its end\n", path);
    return 1;
  }
  const DecodingFigures figures = RunDecodingRounds(
      rounds, [&] { InflateOnly(path); }, [&] { return DecodeAll(records); });
  return PrintDecodingFigures("json_records_bench", path, static_cast<double>(records.inflated) / 1e6,
                              records.places.size(), "records", "JSON show", rounds, figures);
}
