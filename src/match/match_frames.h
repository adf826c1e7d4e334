#pragma once
// What readers of the current match use (the presentation, the timeline, the windows, the
// tools): the frames, the team names and logos, the server values the source carried, and
// the epoch that tells a reader the frames it read were replaced. Every call is consistent
// on its own and may come while a source appends; see CFrameStore for the locking.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "config/server_params.h"
#include "match/frame_source.h"
#include "match/match_frame.h"

// Team names and logo paths as the presentation reads them, copied under the lock.
struct TeamSnapshot {
  char leftTeam[32];
  char rightTeam[32];
  char leftLogo[256];
  char rightLogo[256];
  bool teamsChanged;
};

class IMatchFrames : public IFrameSource {
 public:
  bool CopyFrame(int index, MatchFrame& out) override = 0;
  int GetFrameCount() override = 0;
  virtual bool CopyLastFrame(MatchFrame& out) = 0;  // false when no frame is stored
  // Blends frames a and b (either order) into out; false unless both are stored.
  virtual bool GetBlendedFrame(int a, int b, float fraction, MatchFrame& out) = 0;
  virtual void GetTeams(TeamSnapshot& out) = 0;
  // What the current source carried as text, if anything: the values in force at the first
  // frame (those at a frame: GetSourceParamsAt).
  virtual std::optional<ServerParams> GetSourceParams() = 0;
  std::optional<ServerParams> GetSourceParamsAt(int index) override = 0;
  // Frames of the current source dropped for values no server sends.
  virtual std::uint64_t GetRejectedCount() = 0;
  // Changes whenever the frames held are forgotten (a new source, a new match received, a
  // recording closed); frames appended leave it alone. A reader that kept results of an
  // older epoch starts afresh.
  virtual std::uint64_t Epoch() = 0;

 protected:
  ~IMatchFrames() = default;
};
