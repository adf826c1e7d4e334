// The text records' decoding alone against inflating the same log: the log (a text log,
// gzip or plain) is inflated into memory through the loader's stream, then every line is
// decoded as the loader decodes it (frame and extras, the state carried from line to line).
// Rounds of both are interleaved; the figures are medians of the rounds' thread CPU times.
//
// usage: text_records_bench [--rounds N] TEXT_LOG

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "decoding_rounds.h"
#include "match/text_records.h"
#include "sources/gz_stream.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  int rounds = 0;
  const char* path = nullptr;
  if (!ReadDecodingBenchLine(argc, argv, "text_records_bench", "TEXT_LOG", rounds, path)) return 2;
  std::string text;
  if (!Inflate(path, text)) {
    std::fprintf(stderr, "text_records_bench: cannot read %s to its end\n", path);
    return 1;
  }
  const std::vector<std::string_view> lines = Lines(text);
  std::string again;
  const DecodingFigures figures = RunDecodingRounds(
      rounds, [&] { Inflate(path, again); }, [&] { return DecodeAll(lines); });
  return PrintDecodingFigures("text_records_bench", path, static_cast<double>(text.size()) / 1e6,
                              lines.size(), "lines", "text show", rounds, figures);
}
