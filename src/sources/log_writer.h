#pragma once
// Writes frames as a gzip-compressed version-3 game log ("ULG3"): a play-mode record when the
// mode changes, a team record when a name or a score changes, and a short show per frame,
// with positions, speeds and angles in the fixed point the decoder reads (1/65535). The log reads
// back through CLogReader to the same frames within that fixed point.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "match/match_frame.h"

struct LogWriteResult {
  bool ok = false;
  std::string error;  // why not, in words, when ok is false
};

// Writes to a temporary file beside path and renames it into place, so a failed write never
// leaves half a log under the name. The caller owns frames; nothing is kept.
LogWriteResult WriteGameLogV3(const std::string& path, const std::vector<MatchFrame>& frames,
                              const std::string& leftTeam, const std::string& rightTeam);

// Where received recordings are kept: $XDG_DATA_HOME/Ardenholt/Corvane II/recordings, or
// ~/.local/share/... when XDG_DATA_HOME is not set. Empty when neither is known.
std::string RecordingsFolder();
// A file name for a recording made at when: "YYYYMMDD-HHMMSS-LEFT-vs-RIGHT.rcg.gz", with
// characters that do not belong in a file name replaced.
std::string RecordingFileName(std::time_t when, const std::string& leftTeam,
                              const std::string& rightTeam);
// folder/name when no such file is there yet, else the first free of folder/name with "-2",
// "-3", ... before ".rcg.gz": two recordings saved within one second keep both.
std::string FreeRecordingPath(const std::string& folder, const std::string& name);
