#pragma once
// Read access to stored frames for those that only read them (the analyzer, the tools).
// Calls may come while a source appends; each call is consistent on its own.

#include <optional>

#include "config/server_params.h"
#include "match/match_frame.h"

class IFrameSource {
 public:
  virtual int GetFrameCount() = 0;
  // False when index names no stored frame; out is left alone then.
  virtual bool CopyFrame(int index, MatchFrame& out) = 0;
  // The server values the source carried as text that are in force at frame index (a record
  // in the middle of a match applies from the frame after it on; an index past the frames
  // stored gives the latest record's), or none. Readers ask through CParamsInForce.
  virtual std::optional<ServerParams> GetSourceParamsAt(int index) = 0;

 protected:
  ~IFrameSource() = default;
};
