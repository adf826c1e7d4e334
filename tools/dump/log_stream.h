#pragma once
// Reads a game log on this thread front to back (inflating it here too) into a frame store
// that keeps only the latest frames, and hands the store to the command after every record,
// so that a command's memory stays the same however long the log runs and no frame limit
// applies. The command reads the frames it has not read yet before the next record comes: a
// frame more than kWindow frames behind is no longer held.

#include <functional>

#include "match/frame_store.h"
#include "sources/load_result.h"

class CLogStream final : public IFrameSink {
 public:
  // Room for the shows the store settles at once (eight at most) and for the wait for the
  // team names (TeamsSettled); every frame more is fresh memory each process fills once.
  static constexpr std::size_t kWindow = 128;
  // Called after every record with the store; the frames taken so far are counted by its
  // GetFrameCount.
  using Reader = std::function<void(CFrameStore& frames)>;

  // What the command reads of the frames: every value, as the viewer holds them, or only
  // what counting the match needs (CFrameStore::LeaveOutViewValues), which costs less.
  enum class Values { Whole, ForCounting };
  explicit CLogStream(Values values);

  // Reads the whole log. False, with a one-line reason on stderr, when the file cannot be
  // read or is no game log; frames read before damage were handed on, and Outcome says how
  // reading ended (also on stderr when records were dropped).
  bool Read(const char* path, Reader reader);
  const LoadOutcome& Outcome() const { return m_outcome; }
  int Version() const { return m_version; }
  CFrameStore& Frames() { return m_frames; }

  // Whether a command that needs the team names (to read the server's text log) can start
  // on the frames: both are known, or so many frames have come without them that waiting
  // longer would let the first frames go.
  static bool TeamsSettled(CFrameStore& frames);

  bool OnDisplayRecord(DisplayProtocol protocol, const std::uint8_t* record) override;
  bool OnDecodedFrame(const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
                      const FrameExtras* extras) override;
  void OnServerParams(const ServerParams& params) override;
  bool OnSourceEnd() override;

 private:
  CFrameStore m_frames;
  Reader m_reader;
  LoadOutcome m_outcome;
  int m_version = 0;
};
