// Fuzz target of the server's text log (".rcl") and the event extraction that reads it: the
// input is a text log's bytes; its commands go with a real match's frames (a slice loaded
// once) through the event extractor. Checks what both promise: commands and events of the
// match's sides and uniform numbers, finite values, touches in match order.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "commentary/event_extractor.h"
#include "sources/command_log_reader.h"
#include "sources/line_reader.h"
#include "sources/match_file.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
  }
}

struct Match {
  std::vector<MatchFrame> frames;
  TeamSnapshot teams{};
};

// The frames the commands go with, read once.
const Match& TheMatch() {
  static const Match match = [] {
    Match m;
    Expected<MatchFile> read = ReadMatchFile(CORVANE_TEST_DATA "/v6-shot-catch.rcg.gz");
    Check(read.HasValue(), "the match read");
    CFrameStore& frames = *read->frames;
    m.frames.resize(static_cast<std::size_t>(frames.GetFrameCount()));
    for (std::size_t i = 0; i < m.frames.size(); ++i) frames.CopyFrame(static_cast<int>(i), m.frames[i]);
    frames.GetTeams(m.teams);
    Check(!m.frames.empty(), "the match's frames");
    return m;
  }();
  return match;
}

bool IsSide(int side) { return side == -1 || side == 1; }
bool IsUnum(int unum) { return unum >= 1 && unum <= 11; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Match& match = TheMatch();
  CCommandLogReader reader(match.teams.leftTeam, match.teams.rightTeam);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    if (line.size() > CLineReader::kMaxLineLength) {
      reader.AddUnreadableLine();
    } else {
      reader.AddLine(line);
    }
    at = end + 1;
  }
  const CommandLog log = reader.Finish();
  for (std::size_t i = 0; i < log.commands.size(); ++i) {
    const PlayerCommand& c = log.commands[i];
    Check(IsSide(c.side) && IsUnum(c.unum), "a command of a player of the match");
    Check(std::isfinite(c.power) && std::isfinite(c.direction), "finite command values");
    Check(i == 0 || log.commands[i - 1].cycle <= c.cycle, "commands in cycle order");
  }

  CEventExtractor extractor({}, EventSources{true, &log});
  for (const MatchFrame& frame : match.frames) extractor.AddFrame(frame);
  extractor.Finish();
  const std::int32_t first = match.frames.front().cycle - 1;
  const std::int32_t last = match.frames.back().cycle;
  const std::vector<BallTouch>& touches = extractor.Touches();
  for (std::size_t i = 0; i < touches.size(); ++i) {
    const BallTouch& t = touches[i];
    Check(IsSide(t.side) && IsUnum(t.unum), "a touch by a player of the match");
    Check(t.cycle >= first && t.cycle <= last, "a touch within the match");
    Check(i == 0 || touches[i - 1].cycle <= t.cycle, "touches in match order");
  }
  for (const MatchEvent& e : extractor.Events()) {
    Check(IsSide(e.side) && IsUnum(e.player), "an event of a player of the match");
    Check(e.cycle >= first && e.cycle <= e.endCycle && e.endCycle <= last + 1, "an event within the match");
    Check(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.endX) && std::isfinite(e.endY),
          "finite places");
  }
  return 0;
}
