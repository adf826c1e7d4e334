#pragma once
// Writes frames as a game log: a text log ("ULG6", the form today's server writes) that keeps
// every value the store holds, or a version-3 log ("ULG3") for programs that want one. A name
// ending in ".gz" is written gzip-compressed, any other plain.
//
// Text: a play-mode line when the mode changes, a team line when a name or a score changes,
// and a show line per frame with every player, numbers in the shortest form that reads back
// to the same value. It reads back through CLogReader to frames and extras equal in every
// stored value (state bits, cards and stamina capacity included).
//
// Version 3: a play-mode record when the mode changes, a team record when a name or a score
// changes, and a short show per frame, with positions, speeds and angles in the fixed point
// the decoder reads (1/65535), and 16 bits of each player's state (cards and fouls do not
// fit). It reads back to the same frames within that fixed point.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/expected.h"
#include "config/server_params.h"
#include "match/frame_extras.h"
#include "match/match_frame.h"

// Writes to a partial file of a name of its own beside path (PartFileTemplate) and renames
// it into place, so a failed write never leaves half a log under the name and two writers
// never share a partial file; a failure says which step failed. The caller owns frames;
// nothing is kept.
Expected<void> WriteGameLogV3(const std::string& path, const std::vector<MatchFrame>& frames,
                              const std::string& leftTeam, const std::string& rightTeam);

// What a text log is written from: the frames, their extras (none, or one per frame; a
// zero-filled one carried nothing), the team names and the server values the source carried,
// each record with the first frame it applies to, in order (written before that frame).
struct RecordedMatch {
  std::vector<MatchFrame> frames;
  std::vector<FrameExtras> extras;
  std::string leftTeam;
  std::string rightTeam;
  std::vector<std::pair<std::size_t, ServerParams>> params;
};

enum class LogFormat { Text, Version3 };
Expected<void> WriteGameLog(const std::string& path, LogFormat format, const RecordedMatch& match);

// Writes under folder a new file: the first free of FreeRecordingPath(folder, name), never over
// a file that is there, even when another program takes the same name at the same moment
// (then the next free one). The path written, or why not.
Expected<std::string> WriteNewGameLog(const std::string& folder, const std::string& name, LogFormat format,
                                      const RecordedMatch& match);

// This program's partial files: ".NAME.XXXXXX.part" beside NAME (mkstemps' template).
inline constexpr std::string_view kPartSuffix = ".part";
std::string PartFileTemplate(const std::string& path);
// Partial files left by a program that was killed while writing: those in folder older than
// a day are removed (one younger may be another instance's write). How many were.
inline constexpr std::time_t kStalePartSeconds = 24 * 60 * 60;
int RemoveStalePartFiles(const std::string& folder, std::time_t now);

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
