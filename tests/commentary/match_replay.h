#pragma once
// Plays a real log through the analyzer as the viewer does: a reset at the first frame of
// the recording, then every stored frame once, in order.

#include <functional>
#include <string>

#include "commentary/action_analyzer.h"
#include "config/server_params.h"
#include "match/match_frames.h"
#include "match_reading.h"

namespace test {

// Calls onReport for every analysed frame; stops after `limit` frames when limit > 0.
inline void ReplayActions(IMatchFrames& frames, const ServerParamsChoice& serverParams,
                          const std::function<void(const ActionReport&)>& onReport,
                          int limit = 0) {
  CActionAnalyzer analyzer(&frames, serverParams);
  ActionReport report{};
  MatchFrame frame;
  const int count = frames.GetFrameCount();
  for (int i = 0; i < count && (limit <= 0 || i < limit) && frames.CopyFrame(i, frame); ++i) {
    if (frame.eventKind == EventFirstFrame) analyzer.Reset();
    if (analyzer.Analyze(i, report)) onReport(report);
  }
}

}  // namespace test
