#pragma once
// Whether a file is a game log this program can show, found before the current match is
// given up for it. It reads the file up to its first show (the reader gives up on input
// without a show within its first megabytes), so it may take as long as the file takes to
// read: the viewer runs it on a worker (sources/log_check.h), never on the window's thread.

#include <functional>
#include <memory>
#include <string>

#include "base/expected.h"

// A descriptor kept open while any copy of the object lives, closed with the last one. A
// FIFO's bytes last only while someone holds it open: the check keeps it until the loader
// has opened the file itself.
class CHeldFile {
 public:
  CHeldFile() = default;
  explicit CHeldFile(int descriptor);  // takes the descriptor over
  bool Holds() const { return m_descriptor != nullptr; }

 private:
  std::shared_ptr<const int> m_descriptor;
};

// How a check is told to give up: requested is asked while the file is read; wakeDescriptor
// becomes readable once the check should end (it wakes the wait on a FIFO). Both may be
// left empty (-1) for a check that is never stopped.
struct ProbeStop {
  std::function<bool()> requested;
  int wakeDescriptor = -1;
};

// Fails with why, in a few words for the user, when the file cannot be read or holds no match
// frame. A FIFO is opened without blocking and waited on until it has bytes to read (they are
// not read here: they are the loader's), then passes holding it open; one whose writer
// closed it with nothing written fails. Other files that are no regular file or folder (a
// device) pass unread: the loader finds out on its own thread.
Expected<CHeldFile> ProbeLog(const std::string& path, const ProbeStop& stop = {});
