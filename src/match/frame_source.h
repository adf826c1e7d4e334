#pragma once
// Read access to stored frames for those that only read them (the analyzer, the tools).
// Calls may come while a source appends; each call is consistent on its own.

#include "match/match_frame.h"

class IFrameSource {
 public:
  virtual int GetFrameCount() = 0;
  // False when index names no stored frame; out is left alone then.
  virtual bool CopyFrame(int index, MatchFrame& out) = 0;

 protected:
  ~IFrameSource() = default;
};
