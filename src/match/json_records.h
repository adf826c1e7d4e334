#pragma once
// Takes apart one JSON record of the soccer server: a record of a JSON game log (one a
// line) or a datagram of the JSON monitor protocol. The values map as the text records'
// do (text_records.h): the same state, the same kinds, the same frame and extras for the
// same show. Any bytes may be given; the caller owns them and they are not kept. A record
// that does not parse changes nothing. One decoder serves one thread.
// Shows written as the server writes them (most of a log) are read where they stand,
// without a tree; every other record, and any show written otherwise, by simdjson's tree
// parser. Both give the same values and the same damage for the same record.

#include <cstddef>
#include <memory>
#include <string_view>

#include "match/frame_extras.h"
#include "match/match_frame.h"
#include "match/text_records.h"

// Bytes the parser may read past a record's end (never write, whatever they hold).
inline constexpr std::size_t kJsonRecordPadding = 64;

class CJsonRecordDecoder {
 public:
  CJsonRecordDecoder();
  ~CJsonRecordDecoder();
  CJsonRecordDecoder(const CJsonRecordDecoder&) = delete;
  CJsonRecordDecoder& operator=(const CJsonRecordDecoder&) = delete;

  // Reads one record ({"show":{...}}, {"playmode":{...}}, {"team":{...}},
  // {"server_param":{...}}, ...), without the array's comma. Show fills frame and extras
  // as fresh values of the cycle, before motion derivation and events.
  TextRecordKind Decode(std::string_view text, TextMatchState& state, MatchFrame& frame,
                        FrameExtras& extras);
  // The same, reading the record where it stands: kJsonRecordPadding bytes after its end
  // must be readable.
  TextRecordKind DecodeInPlace(std::string_view text, TextMatchState& state, MatchFrame& frame,
                               FrameExtras& extras);

 private:
  struct Parser;
  std::unique_ptr<Parser> m_parser;
};

// A line of a JSON log without the array's punctuation around its record: the brackets
// that open and close the array and the comma between records. closes tells whether the
// line closed the array. Empty for a line that holds no record.
std::string_view JsonLogRecord(std::string_view line, bool& closes);

// Whether a record, a line or a datagram is JSON rather than a text record: its first
// byte that is no space opens an object or an array.
bool LooksLikeJson(std::string_view text);
