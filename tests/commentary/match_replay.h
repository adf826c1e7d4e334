#pragma once
// Plays a real log through the analyzer as the viewer does: a reset at the first frame of
// the recording, then every stored frame once, in order.

#include <functional>
#include <string>
#include <thread>

#include "commentary/action_analyzer.h"
#include "config/server_params.h"
#include "sources/match_store.h"

namespace test {

inline bool LoadMatch(CMatchStore& store, const std::string& path) {
  if (!store.OpenLog(path.c_str())) return false;
  while (store.IsLoading()) std::this_thread::yield();
  return store.GetFrameCount() > 0;
}

// Calls onReport for every analysed frame; stops after `limit` frames when limit > 0.
inline void ReplayActions(CMatchStore& store, const ServerParamsChoice& serverParams,
                          const std::function<void(const ActionReport&)>& onReport,
                          int limit = 0) {
  CActionAnalyzer analyzer(&store, serverParams);
  ActionReport report{};
  MatchFrame frame;
  const int count = store.GetFrameCount();
  for (int i = 0; i < count && (limit <= 0 || i < limit) && store.CopyFrame(i, frame); ++i) {
    if (frame.eventKind == EventFirstFrame) analyzer.Reset();
    if (analyzer.Analyze(i, report)) onReport(report);
  }
}

}  // namespace test
