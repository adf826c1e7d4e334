#pragma once
// How reading a game log went, for the dump tool and the status texts. The numbers are
// kept: tools print them.

#include <cstdint>

enum LoadResult : std::int32_t {
  LoadNone = 0,        // no log opened
  LoadReading = 1,     // the loader is still reading
  LoadComplete = 2,    // read to the end
  LoadTruncated = 3,   // ended at an incomplete or damaged record; the records before it are kept
  LoadStopped = 4,     // the loader was stopped before the end
  LoadCannotOpen = 5,  // the file could not be opened or read
  LoadNotALog = 6,     // too short, an unknown "ULG" version, or no show record at all
  LoadFrameLimit = 7,  // the store was full; the frames up to its limit are kept
};

const char* LoadResultText(LoadResult result);
