#pragma once
// Reads one game log (headerless version 1, "ULG" 2 or 3, plain or gzip) a show record at a
// time, each as the display record a monitor would receive: 2052 bytes for versions 1 and 2,
// 2056 bytes rebuilt from the short shows, play modes and teams of version 3.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "match/wire_format.h"
#include "sources/gz_stream.h"
#include "sources/load_result.h"

class CLogReader {
 public:
  // Asked between records and while long payloads are skipped; true ends reading with
  // LoadStopped.
  using StopCheck = std::function<bool()>;

  explicit CLogReader(StopCheck stopRequested = {});
  CLogReader(const CLogReader&) = delete;
  CLogReader& operator=(const CLogReader&) = delete;

  // Opens path and reads its header. False when the file cannot be read (LoadCannotOpen) or
  // its header is no log's (LoadNotALog).
  bool Open(const std::string& path);
  // Reads on to the next show record. False once reading has ended; Result says how.
  bool Next();

  const std::uint8_t* Record() const { return m_record.data(); }
  std::size_t RecordSize() const {
    return m_version == 3 ? kDisplayRecordV2Size : kDisplayRecordV1Size;
  }
  int Version() const { return m_version; }  // 0 until a header was recognised
  LoadResult Result() const { return m_result; }  // LoadReading while records may follow

 private:
  enum class Step { Record, End, Short, Stop };

  bool NextV1();
  bool NextV2();
  bool NextV3();
  // Reads exactly count bytes; Short on a partial read or a read error, End when nothing at
  // all was left.
  Step ReadWhole(void* buffer, std::size_t count);
  // Reads past count bytes in bounded chunks.
  Step Skip(std::size_t count);
  Step SkipMessage();
  bool Stopping() const { return m_stopRequested && m_stopRequested(); }
  bool Finish(LoadResult result);
  bool FinishAt(Step step);

  StopCheck m_stopRequested;
  CGzStream m_in;
  int m_version = 0;
  LoadResult m_result = LoadNone;
  bool m_sawShow = false;
  std::uint8_t m_playMode = 0;
  std::array<std::uint8_t, 36> m_teams{};  // both names and scores, as a team record holds them
  // Bytes a record does not fill stay zero, as in the records the server sends.
  std::array<std::uint8_t, kDisplayRecordV2Size> m_record{};
};
