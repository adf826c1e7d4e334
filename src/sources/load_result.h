#pragma once
// How reading a game log went, for the dump tool and the status texts. The numbers are
// kept: tools print them.

#include <cstdint>
#include <string>

enum LoadResult : std::int32_t {
  LoadNone = 0,        // no log opened
  LoadReading = 1,     // the loader is still reading
  LoadComplete = 2,    // read to the end
  LoadTruncated = 3,   // ended at an incomplete or damaged record; the records before it are kept
  LoadStopped = 4,     // the loader was stopped before the end
  LoadCannotOpen = 5,  // the file could not be opened or read
  LoadNotALog = 6,     // too short, an unknown "ULG" version, or no show record at all
  LoadFrameLimit = 7,  // the store was full; the frames up to its limit are kept
  LoadDamaged = 8,     // read to the end, but damaged records were dropped; the others are kept
};

const char* LoadResultText(LoadResult result);

// A load's result with the records it dropped as damaged: lines or records that do not
// parse, shows with values no server sends or a cycle that disagrees with the shows around
// it. A load read to the end that dropped any is LoadDamaged, never LoadComplete.
struct LoadOutcome {
  LoadResult result = LoadNone;
  std::uint64_t dropped = 0;
};

// The outcome of a reading that ended with result, dropped records and stored frames kept:
// a log read whole or in part with no frame kept is no game log.
LoadOutcome MakeLoadOutcome(LoadResult result, std::uint64_t dropped, std::uint64_t stored);
// "complete", "damaged: 3 records dropped", "stopped at the frame limit, damaged: 1 record
// dropped".
std::string LoadOutcomeText(const LoadOutcome& outcome);
