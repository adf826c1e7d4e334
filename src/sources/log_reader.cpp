#include "sources/log_reader.h"

#include <cstring>
#include <string>
#include <utility>

#include "match/big_endian.h"
#include "match/wire_format.h"

namespace {

// JSON records are parsed where the line reader holds them.
static_assert(CLineReader::kReadablePast >= kJsonRecordPadding);

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kTypeSize = 2;
constexpr std::size_t kSkipChunk = 4096;
// Version-2 logs know the record types up to this one (3 and 4 carry nothing).
constexpr std::int16_t kLastV2Type = 4;
// Real logs carry a show every few kilobytes (their headers and team graphics take a few
// hundred); this much input without one is no log, or damage that only looks like records.
constexpr std::uint64_t kMaxBytesWithoutShow = 4u << 20;
// Where the parts of a rebuilt protocol-2 record go.
constexpr std::size_t kV2TeamsOffset = kV2ShowInfoOffset + kLeftTeamNameOffset;
constexpr std::size_t kV2BallOffset = kV2ShowInfoOffset + 40;

// Record types of "ULG" logs.
enum RecordType : std::int16_t {
  TypeShow = kShowRecordType,
  TypeMessage = kMessageRecordType,
  TypePlayMode = kLogPlayModeRecordType,
  TypeTeams = kLogTeamsRecordType,
  TypeServerParams = 7,
  TypePlayerParams = 8,
  TypePlayerType = 9,
};

}  // namespace

std::optional<ServerParams> CarriedServerParams(const TextServerValues& values) {
  if (!values.hasBallSpeedMax && !values.hasKickableMargin) return std::nullopt;
  ServerParams params;
  if (values.hasBallSpeedMax) params.ballSpeedMax = values.ballSpeedMax;
  if (values.hasKickableMargin) params.kickableMargin = values.kickableMargin;
  if (values.hasBallDecay) params.ballDecay = values.ballDecay;
  if (values.hasHalfTime) params.halfTime = values.halfTime;
  if (values.hasSimulatorStep) params.simulatorStep = values.simulatorStep;
  return params;
}

CLogReader::CLogReader(StopCheck stopRequested, Inflate inflate, std::uint64_t readAheadFrom)
    : m_stopRequested(std::move(stopRequested)), m_inflate(inflate), m_readAheadFrom(readAheadFrom) {}

bool CLogReader::Open(const std::string& path, CGzStream::WriterWait wait) {
  m_version = 0;
  m_sawShow = false;
  m_damaged = 0;
  m_inDamage = false;
  m_playMode = 0;
  m_bytesSinceShow = 0;
  m_teams.fill(0);
  m_record.fill(0);
  m_lines.reset();
  m_line = {};
  m_hasFirstLine = false;
  m_jsonClosed = false;
  m_ahead.reset();
  m_source = &m_in;
  m_textState = TextMatchState{};
  m_frame = MatchFrame{};
  if (!m_in.Open(path.c_str(), wait)) return Finish(LoadCannotOpen);
  std::uint8_t header[kHeaderSize];
  const int got = m_in.Read(header, kHeaderSize);
  if (got < 0) return Finish(LoadCannotOpen);
  if (got != static_cast<int>(kHeaderSize)) return Finish(LoadNotALog);
  const bool jsonHeader = std::memcmp(header, "JSON", 4) == 0;
  if (header[0] == '[' || header[0] == '{') {
    // A bare JSON array, as today's server writes it.
    if (!m_in.Rewind()) return Finish(LoadCannotOpen);
    StartRecords();
    m_lines = std::make_unique<CLineReader>(*m_source, m_stopRequested);
    m_version = kJsonVersion;
  } else if (jsonHeader || (header[3] >= '0' + kFirstTextVersion &&
                            header[3] <= '0' + kLastTextVersion &&
                            std::memcmp(header, "ULG", 3) == 0)) {
    // The rest of the first line is its line feed (or a carriage return first).
    StartRecords();
    m_lines = std::make_unique<CLineReader>(*m_source, m_stopRequested);
    std::string_view rest;
    if (m_lines->Next(rest) != CLineReader::Line::Whole || !rest.empty()) {
      return Finish(LoadNotALog);
    }
    m_version = jsonHeader ? kJsonVersion : header[3] - '0';
    LookAtFirstLine();
  } else if (std::memcmp(header, "ULG", 3) != 0) {
    m_version = 1;
    if (!m_in.Rewind()) return Finish(LoadCannotOpen);
    StartRecords();
  } else if (header[3] == 2 || header[3] == 3) {
    m_version = header[3];
    StartRecords();
  } else {
    // "ULG" with any other version byte, 1 included, is no log this viewer knows: its
    // header must not be read as version-1 records.
    return Finish(LoadNotALog);
  }
  if (IsJson()) m_json = std::make_unique<CJsonRecordDecoder>();
  m_result = LoadReading;
  return true;
}

void CLogReader::LookAtFirstLine() {
  m_firstLine = m_lines->Next(m_firstLineText);
  m_hasFirstLine = true;
  if (m_firstLine == CLineReader::Line::Whole && LooksLikeJson(m_firstLineText)) {
    m_version = kJsonVersion;
  }
}

CLineReader::Line CLogReader::NextLine(std::string_view& line) {
  if (m_hasFirstLine) {
    m_hasFirstLine = false;
    line = m_firstLineText;
    return m_firstLine;
  }
  return m_lines->Next(line);
}

bool CLogReader::Next() {
  if (m_result != LoadReading) return false;
  switch (m_version) {
    case 1: return NextV1();
    case 2: return NextV2();
    case 3: return NextV3();
    default: return NextLineRecord();
  }
}

void CLogReader::StartRecords() {
  if (m_inflate != Inflate::Ahead || m_in.FileSize() < m_readAheadFrom) return;
  m_ahead = std::make_unique<CReadAhead>(m_in);
  m_source = m_ahead.get();
}

bool CLogReader::Finish(LoadResult result) {
  // Input that ends without a single show is no game log, whatever came before.
  const bool ended = result == LoadComplete || result == LoadTruncated;
  m_result = ended && !m_sawShow ? LoadNotALog : result;
  // The read-ahead thread is done with the stream before it closes.
  m_lines.reset();
  m_line = {};
  m_hasFirstLine = false;
  m_ahead.reset();
  m_source = &m_in;
  m_in.Close();
  return false;
}

bool CLogReader::Yield() {
  m_bytesSinceShow = 0;
  m_sawShow = true;
  m_inDamage = false;
  return true;
}

void CLogReader::NoteUnknownType(bool known) {
  // Records of unknown types come from damage that puts the reading out of step until it
  // happens on a record again: the run counts as one damaged record.
  if (!known && !m_inDamage) ++m_damaged;
  m_inDamage = !known;
}

// Exactly 4194304 bytes without a show are still accepted; one more is too many.
bool CLogReader::TooLongWithoutShow() const { return m_bytesSinceShow > kMaxBytesWithoutShow; }

bool CLogReader::FinishWithoutShow() {
  return Finish(m_sawShow ? LoadTruncated : LoadNotALog);
}

bool CLogReader::FinishAt(Step step) {
  // Skip reports Short both when input ends and when the limit is passed. The byte count tells the
  // two apart, so that a file without shows ends as no log instead of as truncated.
  if (step == Step::Short && TooLongWithoutShow()) return FinishWithoutShow();
  switch (step) {
    case Step::End: return Finish(LoadComplete);
    case Step::Stop: return Finish(LoadStopped);
    default: return Finish(LoadTruncated);
  }
}

// Loops because a source may hand out fewer bytes than asked. If 1000 of 2052 bytes arrive and
// then nothing, the record is Short; nothing from the start is End, a clean finish between
// records. Bytes are counted as they arrive, so partial records count towards the limit too.
CLogReader::Step CLogReader::ReadWhole(void* buffer, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const int got = m_source->Read(bytes + done, static_cast<unsigned>(count - done));
    if (got < 0) return Step::Short;
    if (got == 0) return done == 0 ? Step::End : Step::Short;
    done += static_cast<std::size_t>(got);
    m_bytesSinceShow += static_cast<std::size_t>(got);
  }
  return Step::Record;
}

CLogReader::Step CLogReader::Skip(std::size_t count) {
  // A fixed buffer keeps memory use independent of the length in the log. 10000 bytes go as 4096,
  // 4096 and 1808, with the stop check and the limit tested before each part.
  std::uint8_t chunk[kSkipChunk];
  while (count > 0) {
    if (Stopping()) return Step::Stop;
    if (TooLongWithoutShow()) return Step::Short;
    const std::size_t part = count < kSkipChunk ? count : kSkipChunk;
    // Input that ends inside a payload is Short even when it ends exactly between two chunks,
    // because bytes are still owed.
    if (ReadWhole(chunk, part) != Step::Record) return Step::Short;
    count -= part;
  }
  return Step::Record;
}

CLogReader::Step CLogReader::SkipMessage() {
  std::uint8_t boardAndLength[4];
  if (ReadWhole(boardAndLength, sizeof boardAndLength) != Step::Record) return Step::Short;
  // The length is the second 16-bit value, so a message is at most 65535 bytes, or 16 chunks.
  return Skip(ReadU16BE(boardAndLength + 2));
}

bool CLogReader::NextV1() {
  while (m_source->NotEof()) {
    if (Stopping()) return Finish(LoadStopped);
    if (TooLongWithoutShow()) return FinishWithoutShow();
    const Step step = ReadWhole(m_record.data(), kDisplayRecordV1Size);
    if (step != Step::Record) {
      // A file of any bytes reads as headerless records; one without a single show is no log.
      return m_sawShow ? FinishAt(step) : Finish(LoadNotALog);
    }
    const std::int16_t type = ReadI16BE(m_record.data());
    if (type == TypeShow) return Yield();
    NoteUnknownType(type == TypeMessage);
  }
  return m_sawShow ? Finish(LoadComplete) : Finish(LoadNotALog);
}

bool CLogReader::NextV2() {
  std::uint8_t* record = m_record.data();
  while (m_source->NotEof()) {
    if (Stopping()) return Finish(LoadStopped);
    if (TooLongWithoutShow()) return FinishWithoutShow();
    Step step = ReadWhole(record, kTypeSize);
    if (step != Step::Record) return FinishAt(step);
    const std::int16_t type = ReadI16BE(record);
    NoteUnknownType(type >= 0 && type <= kLastV2Type);
    switch (type) {
      case TypeShow:
        step = ReadWhole(record + kV1ShowInfoOffset, kShowInfoV1Size);
        if (step == Step::Record) return Yield();
        break;
      case TypeMessage:
        step = SkipMessage();
        break;
      default:
        break;
    }
    if (step != Step::Record) return FinishAt(step == Step::Stop ? Step::Stop : Step::Short);
  }
  return Finish(LoadComplete);
}

bool CLogReader::NextV3() {
  std::uint8_t* record = m_record.data();
  std::uint8_t type[kTypeSize];
  while (m_source->NotEof()) {
    if (Stopping()) return Finish(LoadStopped);
    if (TooLongWithoutShow()) return FinishWithoutShow();
    Step step = ReadWhole(type, kTypeSize);
    if (step != Step::Record) return FinishAt(step);
    const std::int16_t kind = ReadI16BE(type);
    NoteUnknownType(kind >= 0 && kind <= TypePlayerType);
    switch (kind) {
      case TypeShow:
        step = ReadWhole(record + kV2BallOffset, kLogShortShowSize);
        if (step == Step::Record) {
          // Play mode and teams come from the latest records of their own.
          WriteU16BE(record, TypeShow);
          record[kV2ShowInfoOffset] = m_playMode;
          std::memcpy(record + kV2TeamsOffset, m_teams.data(), m_teams.size());
          return Yield();
        }
        break;
      case TypeMessage:
        step = SkipMessage();
        break;
      case TypePlayMode:
        step = ReadWhole(&m_playMode, 1);
        break;
      case TypeTeams:
        step = ReadWhole(m_teams.data(), m_teams.size());
        break;
      case TypeServerParams:
        step = Skip(88);
        break;
      case TypePlayerParams:
        step = Skip(396);
        break;
      case TypePlayerType:
        step = Skip(132);
        break;
      default:
        break;
    }
    if (step != Step::Record) return FinishAt(step == Step::Stop ? Step::Stop : Step::Short);
  }
  return Finish(LoadComplete);
}

bool CLogReader::NextLineRecord() {
  for (;;) {
    if (Stopping()) return Finish(LoadStopped);
    if (TooLongWithoutShow()) return FinishWithoutShow();
    std::string_view line;
    switch (NextLine(line)) {
      case CLineReader::Line::Whole: {
        // A JSON log's line holds at most one record between the array's brackets and commas.
        std::string_view record = line;
        if (IsJson()) {
          bool closes = false;
          record = JsonLogRecord(line, closes);
          if (closes) m_jsonClosed = true;
        }
        if (!IsJson() || !record.empty()) {
          // A record that does not parse is passed over; the lines after it still count.
          switch (IsJson() ? m_json->DecodeInPlace(record, m_textState, m_frame, m_extras)
                           : DecodeTextRecord(record, m_textState, m_frame, m_extras)) {
            case TextRecordKind::Show:
              m_line = line;
              return Yield();
            case TextRecordKind::Damaged:
              ++m_damaged;
              break;
            default:
              break;
          }
        }
        m_bytesSinceShow += line.size() + 1;
        break;
      }
      case CLineReader::Line::TooLong:
        ++m_damaged;
        m_bytesSinceShow += CLineReader::kMaxLineLength;
        break;
      // A JSON array never closed was cut short, even at the end of a line.
      case CLineReader::Line::End: return Finish(IsJson() && !m_jsonClosed ? LoadTruncated : LoadComplete);
      case CLineReader::Line::Stopped: return Finish(LoadStopped);
      case CLineReader::Line::CutAtEnd:
      case CLineReader::Line::ReadError:
      case CLineReader::Line::Endless: return Finish(LoadTruncated);
    }
  }
}

std::string CLogReader::VersionText(int version) {
  if (version == kJsonVersion) return "json";
  // Text logs are named as such: their numbers follow the binary ones.
  return (version >= kFirstTextVersion ? "text " : "") + std::to_string(version);
}
