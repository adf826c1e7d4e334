#pragma once
// Reading a test log: whole on this thread into a match of its own (ReadMatchFile), or
// through a store's loader, waited for until it has read all of it; or its bytes inflated.

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "match/frame_store.h"
#include "sources/gz_stream.h"
#include "sources/match_file.h"
#include "sources/match_store.h"

namespace test {

// A file's bytes, inflated when it is gzip-compressed; those before damage when it is damaged.
inline std::string Inflated(const std::string& path) {
  std::string bytes;
  CGzStream in;
  if (!in.Open(path.c_str())) return bytes;
  char chunk[65536];
  for (int got = 0; (got = in.Read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(got));
  return bytes;
}

// A log read whole, its frames reached as a store's are; readers may hold on to Frames()
// before the log is read into it.
struct LoadedMatch {
  CFrameStore frames;
  LoadResult outcome = LoadNone;
  CFrameStore& Frames() { return frames; }
};

// Reads path into match as ReadMatchFile reads it. False when the file cannot be read, is
// no game log or holds no frame.
inline bool LoadMatch(LoadedMatch& match, const std::string& path) {
  CLogReader reader({}, CLogReader::Inflate::Ahead);
  match.outcome = reader.Open(path) ? ReadShowsInto(reader, match.frames) : reader.Result();
  return match.frames.GetFrameCount() > 0;
}

// A match of halves of 1000 cycles (shows 1-3, 998-1002, 1999-2002) read whole: said, by
// its server_param record (half_time 100), and unsaid, the same log without the record.
struct HalvesOf1000 {
  LoadedMatch said;
  LoadedMatch unsaid;
  bool Load() {
    return LoadMatch(said, CORVANE_TEST_DATA "/text-v6-halves-1000.rcg.gz") &&
           LoadMatch(unsaid, CORVANE_TEST_DATA "/text-v6-halves-unsaid.rcg.gz");
  }
};

// The index of the first frame of cycle in frames; -1 when none is.
inline int IndexOfCycle(IFrameSource& frames, int cycle) {
  MatchFrame frame{};
  for (int i = 0; frames.CopyFrame(i, frame); ++i)
    if (frame.cycle == cycle) return i;
  return -1;
}

// Returns once the store's loader has finished (at once when no log is being read).
inline void WaitUntilLoaded(CMatchStore& store) {
  while (store.IsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Opens path in store and waits until the loader has read all of it.
inline void OpenAndWait(CMatchStore& store, const std::string& path) {
  store.OpenLog(path);
  WaitUntilLoaded(store);
}

}  // namespace test
