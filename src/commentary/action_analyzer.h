#pragma once
// Follows the ball from one stored frame to the next: who holds it, which dribbles,
// passes, shots and catches happen, per-player statistics, and a report per frame.

#include <cstdint>

#include "commentary/action_report.h"
#include "match/match_frame.h"

class CMatchStore;
class CConfigFile;

class CActionAnalyzer {
 public:
  // serverConf supplies "ball_speed_max" and "kickable_margin"; it may be null (both 0.0).
  CActionAnalyzer(CMatchStore* store, const CConfigFile* serverConf);
  virtual ~CActionAnalyzer() = default;

  void Reset();
  // Analyses stored frame `index` and fills out; false (nothing changed) when there is no
  // such frame.
  bool Analyze(int index, ActionReport& out);

  // The private members below are the analyzer's own to shape.
 private:
  CMatchStore* m_store;
  const CConfigFile* m_serverConf;
};
