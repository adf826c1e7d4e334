#include "sources/log_loader.h"

#include <cstring>

#include "match/big_endian.h"
#include "match/match_store.h"
#include "match/show_decoder.h"
#include "sources/gz_stream.h"

namespace {

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kTypeSize = 2;
constexpr std::size_t kShortShowV2Size = 1428;
constexpr std::size_t kTeamBlockSize = 36;
constexpr std::size_t kSkipChunk = 4096;
// Where the parts of a rebuilt protocol-2 record go.
constexpr std::size_t kV2BodyOffset = 4;
constexpr std::size_t kV2TeamsOffset = kV2BodyOffset + 2;
constexpr std::size_t kV2BallOffset = kV2BodyOffset + 40;

enum RecordType : std::int16_t {
  TypeShow = 1,
  TypeMessage = 2,
  TypePlayMode = 5,
  TypeTeams = 6,
  TypeServerParams = 7,
  TypePlayerParams = 8,
  TypePlayerType = 9,
};

}  // namespace

const char* LoadResultText(LoadResult result) {
  switch (result) {
    case LoadNone: return "no log";
    case LoadReading: return "reading";
    case LoadComplete: return "complete";
    case LoadTruncated: return "truncated or damaged";
    case LoadStopped: return "stopped";
    case LoadCannotOpen: return "cannot be read";
    case LoadNotALog: return "not a game log";
  }
  return "unknown";
}

CLogLoader::CLogLoader(CMatchStore& owner, std::chrono::milliseconds stopWait)
    : CWorkerThread(stopWait), m_owner(owner) {}

std::shared_ptr<CLogLoader> CLogLoader::Launch(CMatchStore& owner, const std::string& path) {
  auto loader = std::make_shared<CLogLoader>(owner);
  if (!loader->Start(path)) return nullptr;
  return loader;
}

bool CLogLoader::Run(const std::string& path) {
  CGzStream in;
  LoadResult result = LoadNotALog;
  std::uint8_t header[kHeaderSize];
  if (!in.Open(path.c_str(), false) || !in.NotEof()) {
    result = LoadCannotOpen;
  } else {
    const int got = in.Read(header, kHeaderSize);
    if (got < 0) {
      result = LoadCannotOpen;
    } else if (got == static_cast<int>(kHeaderSize)) {
      if (std::memcmp(header, "ULG", 3) != 0) {
        m_version = 1;
        in.Rewind();
        result = ReadV1Log(in);
      } else if (header[3] == 2) {
        m_version = 2;
        result = ReadV2Log(in);
      } else if (header[3] == 3) {
        m_version = 3;
        result = ReadV3Log(in);
      }
      // "ULG" with any other version byte, 1 included, is no log this viewer knows: its
      // header must not be read as version-1 records.
    }
  }
  in.Close();
  m_result = result;
  return result == LoadComplete || result == LoadTruncated || result == LoadStopped;
}

CLogLoader::Step CLogLoader::ReadWhole(CGzStream& in, void* buffer, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const int got = in.Read(bytes + done, static_cast<unsigned>(count - done));
    if (got < 0) return Step::Short;
    if (got == 0) return done == 0 ? Step::End : Step::Short;
    done += static_cast<std::size_t>(got);
  }
  return Step::Record;
}

CLogLoader::Step CLogLoader::Skip(CGzStream& in, std::size_t count) {
  std::uint8_t chunk[kSkipChunk];
  while (count > 0) {
    if (StopRequested()) return Step::Stop;
    const std::size_t part = count < kSkipChunk ? count : kSkipChunk;
    if (ReadWhole(in, chunk, part) != Step::Record) return Step::Short;
    count -= part;
  }
  return Step::Record;
}

CLogLoader::Step CLogLoader::SkipMessage(CGzStream& in) {
  std::uint8_t boardAndLength[4];
  if (ReadWhole(in, boardAndLength, sizeof boardAndLength) != Step::Record) return Step::Short;
  return Skip(in, ReadU16BE(boardAndLength + 2));
}

bool CLogLoader::Hand(const std::uint8_t* record, bool version2) {
  return Deliver([&] {
    if (version2) {
      m_owner.OnV2Record(record);
    } else {
      m_owner.OnV1Record(record);
    }
  });
}

LoadResult CLogLoader::EndResult(Step step) {
  switch (step) {
    case Step::End: return LoadComplete;
    case Step::Stop: return LoadStopped;
    default: return LoadTruncated;
  }
}

LoadResult CLogLoader::ReadV1Log(CGzStream& in) {
  std::uint8_t record[kDisplayRecordV1Size];
  bool sawShow = false;
  Step step = Step::End;
  while (in.NotEof()) {
    if (StopRequested()) return LoadStopped;
    step = ReadWhole(in, record, sizeof record);
    if (step != Step::Record) break;
    sawShow = sawShow || ReadI16BE(record) == TypeShow;
    if (!Hand(record, false)) return LoadStopped;
    step = Step::End;
  }
  // A file of any bytes reads as headerless records; one without a single show is no log.
  if (!sawShow && step != Step::Stop) return LoadNotALog;
  return EndResult(step);
}

LoadResult CLogLoader::ReadV2Log(CGzStream& in) {
  std::uint8_t record[kDisplayRecordV1Size] = {};
  while (in.NotEof()) {
    if (StopRequested()) return LoadStopped;
    Step step = ReadWhole(in, record, kTypeSize);
    if (step != Step::Record) return EndResult(step);
    switch (ReadI16BE(record)) {
      case TypeShow:
        step = ReadWhole(in, record + kTypeSize, kShowInfoV1Size);
        if (step == Step::Record && !Hand(record, false)) return LoadStopped;
        break;
      case TypeMessage:
        step = SkipMessage(in);
        break;
      default:
        break;
    }
    if (step != Step::Record) return step == Step::Stop ? LoadStopped : LoadTruncated;
  }
  return LoadComplete;
}

LoadResult CLogLoader::ReadV3Log(CGzStream& in) {
  std::uint8_t record[kDisplayRecordV2Size] = {};
  std::uint8_t show[kShortShowV2Size];
  std::uint8_t type[kTypeSize];
  std::uint8_t playMode = 0;
  std::uint8_t teams[kTeamBlockSize] = {};
  while (in.NotEof()) {
    if (StopRequested()) return LoadStopped;
    Step step = ReadWhole(in, type, kTypeSize);
    if (step != Step::Record) return EndResult(step);
    switch (ReadI16BE(type)) {
      case TypeShow:
        step = ReadWhole(in, show, sizeof show);
        if (step == Step::Record) {
          WriteU16BE(record, TypeShow);
          record[kV2BodyOffset] = playMode;
          std::memcpy(record + kV2TeamsOffset, teams, sizeof teams);
          std::memcpy(record + kV2BallOffset, show, sizeof show);
          if (!Hand(record, true)) return LoadStopped;
        }
        break;
      case TypeMessage:
        step = SkipMessage(in);
        break;
      case TypePlayMode:
        step = ReadWhole(in, &playMode, 1);
        break;
      case TypeTeams:
        step = ReadWhole(in, teams, sizeof teams);
        break;
      case TypeServerParams:
        step = Skip(in, 88);
        break;
      case TypePlayerParams:
        step = Skip(in, 396);
        break;
      case TypePlayerType:
        step = Skip(in, 132);
        break;
      default:
        break;
    }
    if (step != Step::Record) return step == Step::Stop ? LoadStopped : LoadTruncated;
  }
  return LoadComplete;
}
