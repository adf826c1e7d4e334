#pragma once
// Whether a file is a game log this program can show, found before the current match is
// given up for it: the file is read on the caller's thread up to its first show (the reader
// gives up on input without a show within its first megabytes).

#include <string>

#include "sources/load_result.h"

struct LogProbe {
  bool playable = false;  // the file opened and yielded a show
  LoadResult result = LoadNone;  // when not playable: LoadCannotOpen or LoadNotALog
  std::string reason;     // when not playable: why, in a few words for the user
};

// Files that are no regular file or folder (a FIFO, a device) are not read here: reading
// them could block, so they count as playable and the loader finds out on its own thread.
LogProbe ProbeLog(const std::string& path);
