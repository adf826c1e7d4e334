// A fuzz input's first byte picks the path its other bytes take, so that one input pays for
// one path only:
//   0: a game log file (plain or gzip, any version) through the log loader into a store;
//   1, 2, 3, 4: datagrams of monitor protocol 1, 2, the text or the JSON protocol into a
//            connected store, each datagram as in a capture: a 4-byte big-endian length, then
//            its bytes (the text and JSON datagrams' lines also go through their decoder alone).
// Broken invariants abort, so a fuzzer notices them.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <string_view>

#include "match/big_endian.h"
#include "sources/match_store.h"
#include "sources/log_loader.h"
#include "sources/monitor_link.h"
#include "match/json_records.h"
#include "match/text_records.h"

namespace {

std::unique_ptr<IMonitorLink> NoLink(IDatagramSink&) { return nullptr; }

// A few frames are enough for every path of the store, the cut at the limit included; a whole
// match's worth of storage per input would cost more than the input itself.
constexpr std::size_t kFuzzFrameLimit = 8;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
  }
}

// Binary records carry names of up to 16 bytes, text records up to the field's size.
void CheckFrames(IMatchFrames& frames, std::size_t longestName) {
  MatchFrame f;
  for (int i = 0; frames.CopyFrame(i, f); ++i) {
    Check(std::memchr(f.eventText, '\0', sizeof f.eventText) != nullptr, "event text ends");
    Check(i == 0 || f.eventKind != EventFirstFrame, "one first frame");
    Check(f.matchMode >= 0 && f.matchMode <= 51, "a play mode of the server's table");
    for (const ObjectState& o : f.objects) Check(o.z == 0.0 && o.vz == 0.0, "no height");
  }
  TeamSnapshot teams;
  frames.GetTeams(teams);
  Check(strnlen(teams.leftTeam, sizeof teams.leftTeam) <= longestName &&
            strnlen(teams.rightTeam, sizeof teams.rightTeam) <= longestName,
        "short names");
}

// A text frame holds finite values as written, a mode of the table, 1 to 11 players a side.
void CheckTextFrame(const MatchFrame& f) {
  Check(f.cycle >= 0 && f.matchMode >= 0 && f.matchMode < kPlayModeCount, "header of a text show");
  for (const ObjectState& o : f.objects) {
    for (const double v : {o.x, o.y, o.vx, o.vy, o.bodyAngle, o.headAngle}) {
      Check(std::isfinite(v) && std::fabs(v) <= 1e6, "finite values");
    }
    // The speed of two velocities each at the bound is the bound times the root of two.
    Check(std::isfinite(o.speed) && o.speed <= 1e6 * std::numbers::sqrt2, "a finite speed");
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

// Lines through the text or JSON decoder alone: a damaged line changes nothing.
class CLineChecker {
 public:
  void Feed(std::string_view text) {
    while (!text.empty()) {
      const std::size_t feed = text.find('\n');
      Decode(text.substr(0, feed));
      text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
    }
  }

 private:
  void Decode(std::string_view line) {
    const TextMatchState before = m_state;
    const int cycleBefore = m_frame.cycle;
    const TextRecordKind kind = LooksLikeJson(line)
                                    ? m_json.Decode(line, m_state, m_frame, m_extras)
                                    : DecodeTextRecord(line, m_state, m_frame, m_extras);
    switch (kind) {
      case TextRecordKind::Show: CheckTextFrame(m_frame); break;
      case TextRecordKind::Damaged:
        Check(SameState(before, m_state) && m_frame.cycle == cycleBefore,
              "nothing from a damaged record");
        break;
      default: break;
    }
    CheckTextState(m_state);
  }

  TextMatchState m_state;
  MatchFrame m_frame{};
  FrameExtras m_extras{};
  CJsonRecordDecoder m_json;
};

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

  // Overwrites the file, then cuts it to size: its pages stay, where emptying it first
  // would free them for every input.
  const std::string& Fill(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(m_fd, data + done, size - done, static_cast<off_t>(done));
      Check(n > 0, "written input");
      done += static_cast<std::size_t>(n);
    }
    Check(::ftruncate(m_fd, static_cast<off_t>(size)) == 0, "input cut to size");
    return m_path;
  }

 private:
  int m_fd;
  std::string m_path;
};

// Checks what the loader hands on before the store takes it: whole show records of one
// protocol, text frames as the decoder makes them, names that end.
class CCheckingSink final : public IFrameSink {
 public:
  explicit CCheckingSink(CFrameStore& store) : m_store(store) {}

  bool OnDisplayRecord(DisplayProtocol protocol, const std::uint8_t* record) override {
    Check(ReadI16BE(record) == kShowRecordType, "a show record");
    Check(m_records == 0 || protocol == m_protocol, "one protocol a log");
    m_protocol = protocol;
    ++m_records;
    return m_store.OnDisplayRecord(protocol, record);
  }
  bool OnDecodedFrame(const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
                      const FrameExtras* extras) override {
    CheckTextFrame(frame);
    Check(strnlen(leftTeam, kTextTeamNameSize) < kTextTeamNameSize &&
              strnlen(rightTeam, kTextTeamNameSize) < kTextTeamNameSize,
          "names end");
    ++m_records;
    return m_store.OnDecodedFrame(frame, leftTeam, rightTeam, extras);
  }
  void OnServerParams(const ServerParams& params) override { m_store.OnServerParams(params); }
  bool OnSourceEnd() override { return m_store.OnSourceEnd(); }

  std::size_t Records() const { return m_records; }
  DisplayProtocol Protocol() const { return m_protocol; }

 private:
  CFrameStore& m_store;
  std::size_t m_records = 0;
  DisplayProtocol m_protocol = DisplayProtocol::V1;
};

void FuzzLogFile(const std::uint8_t* data, std::size_t size) {
  static CInputFile input;
  const std::string& path = input.Fill(data, size);
  CFrameStore store(CLogoTable{}, kFuzzFrameLimit);
  CCheckingSink sink(store);
  // No thread an input: the fuzzer runs thousands of them a second.
  CLogLoader loader(sink, CLogLoader::kStopWait, CLogReader::Inflate::OnCallersThread);
  loader.Run(path);
  const LoadResult result = loader.Result();
  Check(result >= LoadComplete && result <= LoadFrameLimit && result != LoadStopped, "a result");
  Check(result != LoadNotALog || store.GetFrameCount() == 0, "no frames from no log");
  const int version = loader.Version();
  Check(sink.Records() == 0 || version == 0 || version >= 4 || version == CLogReader::kJsonVersion ||
            (sink.Protocol() == DisplayProtocol::V2) == (version == 3),
        "the protocol of the version");
  CheckFrames(store, kTextTeamNameSize - 1);
  const auto frames = static_cast<std::size_t>(store.GetFrameCount());
  if (result == LoadFrameLimit) {
    Check(frames == kFuzzFrameLimit && sink.Records() > frames, "cut at the limit");
  } else {
    Check(sink.Records() == frames + store.GetRejectedCount(), "a frame per record, or a rejection");
  }
}

// Hands each datagram of a capture to fn; a length beyond the bytes left takes what is left.
template <typename Fn>
void ForEachDatagram(const std::uint8_t* data, std::size_t size, Fn fn) {
  std::size_t at = 0;
  while (size - at >= 4) {
    const std::size_t length = std::min<std::size_t>(ReadU32BE(data + at), size - at - 4);
    fn(data + at + 4, length);
    at += 4 + length;
  }
}

void FuzzDatagrams(int protocol, const std::uint8_t* data, std::size_t size) {
  CMatchStore store(CLogoTable{}, {}, NoLink, kFuzzFrameLimit);
  (void)store.Connect("127.0.0.1", 9, *ProtocolAt(protocol));
  std::size_t datagrams = 0;
  CLineChecker lines;
  ForEachDatagram(data, size, [&](const std::uint8_t* datagram, std::size_t length) {
    store.Live().OnDatagram(datagram, length);
    ++datagrams;
    if (protocol >= 2) {
      const auto* text = reinterpret_cast<const char*>(datagram);
      lines.Feed(std::string_view(text, strnlen(text, length)));
    }
  });
  Check(static_cast<std::size_t>(store.Frames().GetFrameCount()) <= datagrams, "a frame per datagram");
  CheckFrames(store.Frames(), protocol >= 2 ? kTextTeamNameSize - 1 : 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int path = data[0] % 5;
  if (path == 0) {
    FuzzLogFile(data + 1, size - 1);
  } else {
    FuzzDatagrams(path - 1, data + 1, size - 1);
  }
  return 0;
}
