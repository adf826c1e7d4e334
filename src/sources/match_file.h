#pragma once
// Reading a game log whole. ReadMatchFile reads it on the caller's thread into a frame store
// of its own and returns it with how reading ended and the log's version (the tools, the
// tests). ReadShowsInto hands the shows of an opened reader to any frame sink as they are
// read: the loader's thread feeds the viewer's store through it, and a tool may hand them to
// a sink that keeps only what it needs.

#include <cstddef>
#include <memory>
#include <string>

#include "base/expected.h"
#include "match/frame_sink.h"
#include "match/frame_store.h"
#include "match/logo_table.h"
#include "sources/load_result.h"
#include "sources/log_reader.h"

// Hands every show the opened reader yields down to sink, with the server values a text log
// carried (once, before the show that follows them), on the caller's thread, and tells it
// when the shows have ended. Returns how reading ended: the reader's result, or
// LoadFrameLimit once the sink was full.
LoadResult ReadShowsInto(CLogReader& reader, IFrameSink& sink);

struct MatchFileOptions {
  CLogoTable logos;  // the team logo table the caller found; empty: no logos
  std::size_t frameLimit = kMaxStoredFrames;
  // Inflating ahead on a thread of its own pays for logs of several matches (see
  // CLogReader::Inflate); many small reads (the fuzz target) read without one.
  CLogReader::Inflate inflate = CLogReader::Inflate::Ahead;
  // Asked between records; true ends reading with LoadStopped (a cancelled job).
  CLogReader::StopCheck stop;
};

struct MatchFile {
  // The frames, the team names with their logos and the server values the log carried;
  // owned by the caller.
  std::unique_ptr<CFrameStore> frames;
  // How reading ended (LoadComplete, LoadTruncated, LoadDamaged, LoadFrameLimit or
  // LoadStopped) with the records dropped as damaged, by the reader and by the frames.
  LoadOutcome outcome;
  int logVersion = 0;  // as CLogReader::Version: 1 to 6, kJsonVersion for a JSON log
};

// Fails for a file that cannot be read or is no game log; why is LoadResultText of the two
// ("cannot be read", "not a game log").
Expected<MatchFile> ReadMatchFile(const std::string& path, MatchFileOptions options = {});
