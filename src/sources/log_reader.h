#pragma once
// Reads one game log (headerless version 1, "ULG" 2 or 3, text "ULG" 4 to 6, JSON, plain or
// gzip) a show record at a time. Binary logs yield each show as the display record a monitor would
// receive: 2052 bytes for versions 1 and 2, 2056 bytes rebuilt from the short shows, play
// modes and teams of version 3. Text logs yield each show as its decoded frame, with the
// names, scores and server values their lines said so far; JSON logs the same. A log is
// JSON by its body (an array of records, one a line), whatever its header line: none,
// "JSON" or "ULG6".

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "match/json_records.h"
#include "match/match_frame.h"
#include "match/text_records.h"
#include "match/wire_format.h"
#include "config/server_params.h"
#include "sources/gz_stream.h"
#include "sources/line_reader.h"
#include "sources/load_result.h"
#include "sources/read_ahead.h"

// The analysis's two values as a text record carried them; a value the record lacked is the
// server's default. None when the record carried neither.
std::optional<ServerParams> CarriedServerParams(const TextServerValues& values);

class CLogReader {
 public:
  // Asked between records and while long payloads are skipped; true ends reading with
  // LoadStopped.
  using StopCheck = std::function<bool()>;

  // Where the file is inflated: on the thread that calls Next, or on a thread of its own a
  // few blocks ahead of the records (for a whole load, whose decoding then overlaps it).
  // Ahead applies to files of readAheadFrom bytes or more. The thread costs CPU (a whole
  // match's load about a tenth more, on another core) to save what inflating takes, a few
  // milliseconds a match: worth it for a log of several matches, which is waited for, and
  // not for one match, which loads in tens of milliseconds either way.
  enum class Inflate { OnCallersThread, Ahead };
  static constexpr std::uint64_t kReadAheadFrom = 16u << 20;

  explicit CLogReader(StopCheck stopRequested = {}, Inflate inflate = Inflate::OnCallersThread,
                      std::uint64_t readAheadFrom = kReadAheadFrom);
  CLogReader(const CLogReader&) = delete;
  CLogReader& operator=(const CLogReader&) = delete;

  // Opens path and reads its header. False when the file cannot be read (LoadCannotOpen) or
  // its header is no log's (LoadNotALog). wait: how a FIFO without a writer is opened.
  bool Open(const std::string& path, CGzStream::WriterWait wait = CGzStream::WriterWait::Wait);
  // Reads on to the next show record. False once reading has ended; Result says how.
  bool Next();

  // Binary logs: the display record of the latest show.
  const std::uint8_t* Record() const { return m_record.data(); }
  std::size_t RecordSize() const {
    return m_version == 3 ? kDisplayRecordV2Size : kDisplayRecordV1Size;
  }
  // 0 until a header was recognised; kJsonVersion for a JSON log.
  int Version() const { return m_version; }
  // Text and JSON logs: the reader decodes their shows.
  bool IsText() const { return m_version >= kFirstTextVersion || IsJson(); }
  bool IsJson() const { return m_version == kJsonVersion; }
  // Text logs: the latest show's frame, its line as written, and what the lines so far said.
  const MatchFrame& Frame() const { return m_frame; }
  const FrameExtras& Extras() const { return m_extras; }
  std::string_view Line() const { return m_line; }
  const TextMatchState& TextState() const { return m_textState; }

  static constexpr int kFirstTextVersion = 4;
  static constexpr int kLastTextVersion = 6;
  // The server's own number for its JSON logs (game_log_version -1).
  static constexpr int kJsonVersion = -1;
  // A version as the tools name it: "json", "text 6" for a ULG6 log, "3" for a binary one.
  static std::string VersionText(int version);
  LoadResult Result() const { return m_result; }  // LoadReading while records may follow
  // Records passed over as damaged so far: text lines that do not parse or are too long,
  // runs of binary records of unknown types, headerless records that are neither shows nor
  // messages.
  std::uint64_t DamagedRecords() const { return m_damaged; }

 private:
  enum class Step { Record, End, Short, Stop };

  bool NextV1();
  bool NextV2();
  bool NextV3();
  // Text and JSON logs: a record a line.
  bool NextLineRecord();
  // The next line of a text or JSON log, the one Open looked at first included.
  CLineReader::Line NextLine(std::string_view& line);
  // After a text header: the first line tells text records from JSON ones.
  void LookAtFirstLine();
  // Reads the records after the header from here on.
  void StartRecords();
  // Reads exactly count bytes; Short on a partial read or a read error, End when nothing at
  // all was left.
  Step ReadWhole(void* buffer, std::size_t count);
  // Reads past count bytes in bounded chunks.
  Step Skip(std::size_t count);
  Step SkipMessage();
  bool Stopping() const { return m_stopRequested && m_stopRequested(); }
  // Hands out the record just read as a show.
  bool Yield();
  // Counts a run of records of unknown types once.
  void NoteUnknownType(bool known);
  bool TooLongWithoutShow() const;
  // Ends input that has gone on too long without a show: damage after shows, else no log.
  bool FinishWithoutShow();
  bool Finish(LoadResult result);
  bool FinishAt(Step step);

  StopCheck m_stopRequested;
  Inflate m_inflate;
  std::uint64_t m_readAheadFrom;
  CGzStream m_in;
  // Reads m_in ahead on its own thread while the records are read, when asked for.
  std::unique_ptr<CReadAhead> m_ahead;
  IByteSource* m_source = &m_in;  // where the records are read from
  int m_version = 0;
  LoadResult m_result = LoadNone;
  bool m_sawShow = false;
  std::uint64_t m_damaged = 0;
  bool m_inDamage = false;  // the last record's type was unknown
  std::uint64_t m_bytesSinceShow = 0;
  std::uint8_t m_playMode = 0;
  std::array<std::uint8_t, 36> m_teams{};  // both names and scores, as a team record holds them
  // Bytes a record does not fill stay zero, as in the records the server sends.
  std::array<std::uint8_t, kDisplayRecordV2Size> m_record{};
  std::unique_ptr<CLineReader> m_lines;
  std::string_view m_line;
  // The line Open read to tell the body's kind, handed out first.
  bool m_hasFirstLine = false;
  CLineReader::Line m_firstLine = CLineReader::Line::End;
  std::string_view m_firstLineText;
  std::unique_ptr<CJsonRecordDecoder> m_json;
  bool m_jsonClosed = false;  // the array's closing bracket was read
  TextMatchState m_textState;
  MatchFrame m_frame{};
  FrameExtras m_extras{};
};
