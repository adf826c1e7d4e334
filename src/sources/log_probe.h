#pragma once
// Whether a file is a game log this program can show, found before the current match is
// given up for it: the file is read on the caller's thread up to its first show (the reader
// gives up on input without a show within its first megabytes).

#include <string>

#include "base/expected.h"

// Fails with why, in a few words for the user, when the file cannot be read or holds no match
// frame. Files that are no regular file or folder (a FIFO, a device) are not read here:
// reading them could block, so they pass and the loader finds out on its own thread.
Expected<void> ProbeLog(const std::string& path);
