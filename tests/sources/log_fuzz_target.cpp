// One fuzz input goes through every path that takes outside bytes: the log reader alone and
// the log loader (as a file, plain or gzip) with both decoders behind it, the store's
// datagram entry in both binary monitor protocols and in the text protocol (the whole input,
// and each of its lines, as datagrams), and the text decoder on each line. Broken invariants
// abort, so a fuzzer notices them.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "sources/match_store.h"
#include "sources/log_loader.h"
#include "sources/log_reader.h"
#include "sources/monitor_link.h"
#include "match/text_records.h"

namespace {

std::unique_ptr<IMonitorLink> NoLink(CMatchStore&) { return nullptr; }

// Room for the real slices and more; a whole match's worth of storage per input would cost
// more than the input itself.
constexpr std::size_t kFuzzFrameLimit = 32;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
  }
}

// Binary records carry names of up to 16 bytes, text records up to the field's size.
void CheckFrames(CMatchStore& store, std::size_t longestName) {
  MatchFrame f;
  for (int i = 0; store.CopyFrame(i, f); ++i) {
    Check(std::memchr(f.eventText, '\0', sizeof f.eventText) != nullptr, "event text ends");
    Check(i == 0 || f.eventKind != EventFirstFrame, "one first frame");
    Check(f.matchMode >= 0 && f.matchMode <= 51, "a play mode of the server's table");
    for (const ObjectState& o : f.objects) Check(o.z == 0.0 && o.vz == 0.0, "no height");
  }
  TeamSnapshot teams;
  store.GetTeams(teams);
  Check(strnlen(teams.leftTeam, sizeof teams.leftTeam) <= longestName &&
            strnlen(teams.rightTeam, sizeof teams.rightTeam) <= longestName,
        "short names");
}

// A text frame holds finite values as written, a mode of the table, 1 to 11 players a side.
void CheckTextFrame(const MatchFrame& f) {
  Check(f.cycle >= 0 && f.matchMode >= 0 && f.matchMode < kPlayModeCount, "header of a text show");
  for (const ObjectState& o : f.objects) {
    for (const double v : {o.x, o.y, o.vx, o.vy, o.bodyAngle, o.headAngle, o.speed}) {
      Check(std::isfinite(v) && std::fabs(v) <= 1e6, "finite values");
    }
  }
}

void CheckTextState(const TextMatchState& state) {
  Check(std::memchr(state.leftTeam, '\0', sizeof state.leftTeam) != nullptr &&
            std::memchr(state.rightTeam, '\0', sizeof state.rightTeam) != nullptr,
        "names end");
  Check(state.playMode >= 0 && state.playMode < kPlayModeCount, "a mode of the table");
}

bool SameState(const TextMatchState& a, const TextMatchState& b) {
  const TextServerValues& p = a.serverValues;
  const TextServerValues& q = b.serverValues;
  return a.playMode == b.playMode && std::strcmp(a.leftTeam, b.leftTeam) == 0 &&
         std::strcmp(a.rightTeam, b.rightTeam) == 0 && a.scoreLeft == b.scoreLeft &&
         a.scoreRight == b.scoreRight && p.hasBallSpeedMax == q.hasBallSpeedMax &&
         p.ballSpeedMax == q.ballSpeedMax && p.hasKickableMargin == q.hasKickableMargin &&
         p.kickableMargin == q.kickableMargin;
}

// Each line of the input through the text decoder: a damaged line changes nothing.
void DecodeLines(std::string_view text) {
  TextMatchState state;
  MatchFrame frame{};
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    const std::string_view line = text.substr(0, feed);
    text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
    const TextMatchState before = state;
    const int cycleBefore = frame.cycle;
    switch (DecodeTextRecord(line, state, frame)) {
      case TextRecordKind::Show: CheckTextFrame(frame); break;
      case TextRecordKind::Damaged:
        Check(SameState(before, state) && frame.cycle == cycleBefore,
              "nothing from a damaged record");
        break;
      default: break;
    }
    CheckTextState(state);
  }
}

// The loader reads files by name; an in-memory file keeps the disk out of every run.
class CInputFile {
 public:
  CInputFile() : m_fd(::memfd_create("log-fuzz-input", 0)) {
    Check(m_fd >= 0, "an in-memory file");
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
  }
  ~CInputFile() { ::close(m_fd); }
  CInputFile(const CInputFile&) = delete;
  CInputFile& operator=(const CInputFile&) = delete;

  const std::string& Fill(const std::uint8_t* data, std::size_t size) {
    Check(::ftruncate(m_fd, 0) == 0, "emptied input");
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(m_fd, data + done, size - done, static_cast<off_t>(done));
      Check(n > 0, "written input");
      done += static_cast<std::size_t>(n);
    }
    return m_path;
  }

 private:
  int m_fd;
  std::string m_path;
};

// Every record the reader yields is a whole show record of its version's size.
std::size_t ReadRecords(const std::string& path, LoadResult& result) {
  CLogReader reader;
  std::size_t records = 0;
  if (reader.Open(path)) {
    const std::size_t size = reader.Version() == 3 ? kDisplayRecordV2Size : kDisplayRecordV1Size;
    while (reader.Next()) {
      if (reader.IsText()) {
        CheckTextFrame(reader.Frame());
        CheckTextState(reader.TextState());
      } else {
        Check(reader.RecordSize() == size, "record size of the version");
        Check(reader.Record()[0] == 0 && reader.Record()[1] == 1, "a show record");
      }
      ++records;
    }
  }
  result = reader.Result();
  Check(result != LoadReading, "reading ended");
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CInputFile input;
  const std::string& path = input.Fill(data, size);
  {
    CMatchStore store(nullptr, {}, NoLink, kFuzzFrameLimit);
    CLogLoader loader(store);
    loader.Run(path);
    const LoadResult result = loader.Result();
    Check(result >= LoadComplete && result <= LoadFrameLimit && result != LoadStopped, "a result");
    Check(result != LoadNotALog || store.GetFrameCount() == 0, "no frames from no log");
    CheckFrames(store, kTextTeamNameSize - 1);
    LoadResult read = LoadNone;
    const std::size_t records = ReadRecords(path, read);
    const auto frames = static_cast<std::size_t>(store.GetFrameCount());
    if (result == LoadFrameLimit) {
      Check(frames == kFuzzFrameLimit && records > frames, "cut at the limit");
    } else {
      Check(read == result, "reader and loader end alike");
      Check(records == frames + store.GetRejectedCount(), "a frame per record, or a rejection");
    }
  }
  for (int protocol : {0, 1}) {
    CMatchStore store(nullptr, {}, NoLink, kFuzzFrameLimit);
    store.Connect("127.0.0.1", 9, protocol);
    store.OnDatagram(data, size);
    const std::size_t record = protocol == 0 ? kDisplayRecordV1Size : kDisplayRecordV2Size;
    for (std::size_t at = 0; at + record <= size; at += record) store.OnDatagram(data + at, record);
    Check(static_cast<std::size_t>(store.GetFrameCount()) <= size / record + 1, "frames per datagram");
    CheckFrames(store, 16);
  }
  {
    CMatchStore store(nullptr, {}, NoLink, kFuzzFrameLimit);
    store.Connect("127.0.0.1", 9, 2);
    store.OnDatagram(data, size);
    std::size_t lines = 1;
    for (std::size_t at = 0; at < size;) {
      const auto* feed = static_cast<const std::uint8_t*>(std::memchr(data + at, '\n', size - at));
      const std::size_t end = feed != nullptr ? static_cast<std::size_t>(feed - data) : size;
      store.OnDatagram(data + at, end - at);
      ++lines;
      at = end + 1;
    }
    Check(static_cast<std::size_t>(store.GetFrameCount()) <= lines, "a frame per text datagram");
    CheckFrames(store, kTextTeamNameSize - 1);
  }
  DecodeLines(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
