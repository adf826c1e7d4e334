#include "serve_source.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "match/big_endian.h"
#include "match/json_records.h"
#include "match/text_records.h"
#include "sources/gz_stream.h"
#include "sources/line_reader.h"
#include "sources/log_reader.h"

namespace {

// The most a UDP datagram can carry over IPv4: 65535 less 20 bytes of IP header and 8 of UDP
// header.
constexpr std::size_t kLargestDatagram = 65507;

bool EndsWith(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  // The size test comes first because the unsigned subtraction would wrap for a text shorter than
  // the suffix.
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The gz stream passes plain files through unchanged, so one reader serves both.
bool ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
  CGzStream file;
  if (!file.Open(path.c_str())) {
    error = "cannot open " + path;
    return false;
  }
  std::array<std::uint8_t, 65536> chunk;
  for (;;) {
    const int got = file.Read(chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got < 0) {
      error = "cannot read " + path;
      return false;
    }
    if (got == 0) return true;
    // A read may fill only part of the chunk, so just the first got bytes are valid.
    out.insert(out.end(), chunk.begin(), chunk.begin() + got);
  }
}

// The show as the server sends it live: its play mode and teams after the cycle.
std::string LiveShow(std::string_view line, const TextMatchState& state) {
  // The header goes in right after the first run of digits: "(show 12 ((b)" becomes "(show 12 (pm
  // 3) (tm A B 1 0) ((b)".
  std::size_t at = line.find_first_of("0123456789");
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  // An empty name would leave the tm group one field short.
  const auto name = [](const char* team) { return team[0] != '\0' ? team : "null"; };
  char header[128];
  std::snprintf(header, sizeof header, " (pm %d) (tm %s %s %d %d)", state.playMode,
                name(state.leftTeam), name(state.rightTeam), state.scoreLeft, state.scoreRight);
  std::string show(line.substr(0, at));
  show += header;
  show += line.substr(at);
  return show;
}

// A JSON text: quoted, with its quotes and backslashes escaped.
std::string JsonText(const char* text) {
  std::string quoted = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') quoted += '\\';
    quoted += *c;
  }
  return quoted + "\"";
}

// The show as the server sends it live: its play mode and teams after its opening.
std::string LiveJsonShow(std::string_view record, const TextMatchState& state) {
  constexpr std::string_view kOpening = "{\"show\":{";
  if (!record.starts_with(kOpening)) return std::string(record);
  const auto team = [](const char* name, int score) {
    return std::string("{\"name\":") + (name[0] != '\0' ? JsonText(name) : "null") +
           ",\"score\":" + std::to_string(score) + "}";
  };
  std::string show(kOpening);
  show += "\"mode\":" + JsonText(std::string(PlayModeName(state.playMode)).c_str());
  show += ",\"team\":{\"l\":" + team(state.leftTeam, state.scoreLeft) +
          ",\"r\":" + team(state.rightTeam, state.scoreRight) + "},";
  show += record.substr(kOpening.size());
  return show;
}

}  // namespace

bool CServeSource::Load(const std::string& path, std::string& error) {
  m_datagrams.clear();
  m_protocol = 0;
  m_parameters = 0;
  const bool loaded = LoadSource(path, error);
  if (loaded) CountParameters();
  return loaded;
}

void CServeSource::CountParameters() {
  m_parameters = 0;
  for (const std::vector<std::uint8_t>& datagram : m_datagrams) {
    const std::string_view text(reinterpret_cast<const char*>(datagram.data()), datagram.size());
    const bool show = text.starts_with("(show") || text.starts_with("{\"show\"") ||
                      (datagram.size() >= 2 && ReadI16BE(datagram.data()) == kShowRecordType);
    if (show) return;
    ++m_parameters;
  }
  m_parameters = 0;  // no show at all: nothing to send first
}

bool CServeSource::LoadSource(const std::string& path, std::string& error) {
  if (EndsWith(path, ".cap") || EndsWith(path, ".cap.gz")) {
    std::vector<std::uint8_t> bytes;
    if (!ReadAll(path, bytes, error) || !ParseCapture(bytes, error)) return false;
    // A capture of the text or JSON protocol starts with its parameter records.
    if (!m_datagrams.empty() && !m_datagrams.front().empty()) {
      const char first = static_cast<char>(m_datagrams.front()[0]);
      if (first == '(') m_protocol = kTextProtocol;
      if (first == '{') m_protocol = kJsonProtocol;
    }
    return true;
  }
  return LoadLog(path, error);
}

bool CServeSource::LoadLog(const std::string& path, std::string& error) {
  CLogReader reader;
  if (!reader.Open(path)) {
    error = reader.Result() == LoadCannotOpen ? "cannot open " + path
                                              : path + ": not a game log of a known version";
    return false;
  }
  if (reader.IsJson() || reader.IsText()) return LoadLineLog(path, reader.IsJson(), error);
  // Versions 1 and 2 log what protocol 1 sends, version 3 what protocol 2 sends.
  m_protocol = reader.Version() == 3 ? 2 : 1;
  // Protocol 2 starts with the server's parameters, as the server's first answer.
  if (m_protocol == 2) {
    std::vector<std::uint8_t>& params = m_datagrams.emplace_back(kDisplayRecordV2Size, 0);
    WriteU16BE(params.data(), static_cast<std::uint16_t>(kServerParamsRecordType));
  }
  std::size_t shows = 0;
  while (reader.Next()) {
    m_datagrams.emplace_back(reader.Record(), reader.Record() + reader.RecordSize());
    ++shows;
  }
  if (shows == 0) {
    error = path + ": no show records";
    return false;
  }
  if (reader.Result() == LoadTruncated) {
    std::fprintf(stderr, "corvane-serve: %s: %s; serving the %zu show records before it\n",
                 path.c_str(), LoadResultText(reader.Result()), shows);
  }
  return true;
}

void CServeSource::AddDatagram(std::string_view text) {
  std::vector<std::uint8_t>& datagram = m_datagrams.emplace_back(text.begin(), text.end());
  // Text datagrams end in a zero byte, so "(a)" is stored as 4 bytes.
  datagram.push_back(0);
}

bool CServeSource::ParseCapture(const std::vector<std::uint8_t>& bytes, std::string& error) {
  std::size_t at = 0;
  // Each record is a 4-byte big-endian length and that many bytes: a length of 3 at offset 0 moves
  // at to 4, then 7. It never passes the end, so the subtraction cannot wrap.
  while (bytes.size() - at >= 4) {
    const std::uint32_t length = ReadU32BE(bytes.data() + at);
    at += 4;
    // Comparing with the bytes left avoids adding an unchecked length to at. Zero passes and gives
    // an empty datagram.
    if (length > kLargestDatagram || bytes.size() - at < length) {
      error = "capture cut short or damaged after " + std::to_string(m_datagrams.size()) +
              " datagrams";
      return false;
    }
    m_datagrams.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  // One to three bytes are left over here; an empty file leaves none and succeeds without
  // datagrams.
  if (at != bytes.size()) {
    error = "capture ends inside a length field";
    return false;
  }
  return true;
}

// A text or JSON log is served as the server sends it: each show as its live form, the
// records a monitor gets besides (server parameters, messages) as they stand.
bool CServeSource::LoadLineLog(const std::string& path, bool json, std::string& error) {
  m_protocol = json ? kJsonProtocol : kTextProtocol;
  CGzStream in;
  if (!in.Open(path.c_str())) {
    error = "cannot open " + path;
    return false;
  }
  CLineReader lines(in);
  std::string_view line;
  if (!json) lines.Next(line);  // the header, already checked
  CJsonRecordDecoder decoder;
  TextMatchState state;
  MatchFrame frame{};
  FrameExtras extras{};
  bool shows = false;
  bool closed = !json;  // only a JSON log ends on a bracket of its own
  for (;;) {
    const CLineReader::Line got = lines.Next(line);
    if (got == CLineReader::Line::TooLong) continue;
    if (got != CLineReader::Line::Whole) {
      if ((got != CLineReader::Line::End || !closed) && shows) {
        std::fprintf(stderr, "corvane-serve: %s: %s; serving the records before it\n",
                     path.c_str(), LoadResultText(LoadTruncated));
      }
      break;
    }
    std::string_view record = line;
    if (json) {
      bool closes = false;
      record = JsonLogRecord(line, closes);
      closed = closed || closes;
      // The log's own records (its version and time stamp) are not sent to monitors.
      if (record.empty() || record.starts_with("{\"version\"") ||
          record.starts_with("{\"timestamp\"")) {
        continue;
      }
    }
    const TextRecordKind kind = json ? decoder.Decode(record, state, frame, extras)
                                     : DecodeTextRecord(record, state, frame);
    switch (kind) {
      case TextRecordKind::Show:
        AddDatagram(json ? LiveJsonShow(record, state) : LiveShow(record, state));
        shows = true;
        break;
      case TextRecordKind::ServerParam:
      case TextRecordKind::Skipped: AddDatagram(record); break;
      default: break;
    }
  }
  if (!shows) {
    error = path + ": no show records";
    return false;
  }
  return true;
}
