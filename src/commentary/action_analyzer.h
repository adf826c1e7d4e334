#pragma once
// Follows the ball from one stored frame to the next: who holds it, which dribbles,
// passes, shots and catches happen, per-player statistics, and a report per frame.

#include <cstdint>

#include "commentary/action_report.h"
#include "commentary/possession_record.h"
#include "commentary/stats_table.h"
#include "config/server_params.h"
#include "match/frame_source.h"
#include "match/match_frame.h"
#include "match/params_in_force.h"

class CActionAnalyzer {
 public:
  // Reads the frames it is given (not owned; null: no frame to analyse) with the server
  // parameters chosen at start, ranked at every frame with those the source carried there.
  CActionAnalyzer(IFrameSource* frames, const ServerParamsChoice& serverParams);

  void Reset();
  // Takes the values in force at stored frame index (Analyze does so itself). True when
  // the values in use or their origin changed.
  bool UseParamsAt(int index);
  // Whether the latest Analyze or UseParamsAt changed them.
  bool ParamsChanged() const { return m_params.Changed(); }
  const ServerParamsChoice& ServerParameters() const { return m_params.Current(); }
  // Analyses stored frame `index` with the values in force there and fills out; false
  // (nothing changed) when there is no such frame.
  bool Analyze(int index, ActionReport& out);
  // Follows who holds the ball in frame, stored frame index, as Analyze does, with the
  // values in force there, and nothing more: for a reader that counts from the match events
  // and needs no actions, statistics or report. The holder is the same whichever of the two
  // saw the frames before; the actions and the statistics skip the frames followed so.
  void FollowHolder(int index, const MatchFrame& frame);
  // Whether the ball changed hands in the latest frame analysed or followed.
  bool HolderChanged() const { return m_holderChanged; }

  // The whole table, including the cells that do not travel in the report.
  const StatsTable& Statistics() const { return m_statistics; }
  // Who holds the ball: the last player to touch it (object index 1..22), 0 before any touch.
  int Holder() const { return m_current.holder; }

 private:
  void UpdatePossession(const MatchFrame& frame);
  void DetectAction(const MatchFrame& frame);
  bool DetectCatch(const MatchFrame& frame);
  bool DetectShoot(const MatchFrame& frame);
  bool DetectPass(const MatchFrame& frame);
  bool DetectDribble(const MatchFrame& frame);

  IFrameSource* m_store;
  CParamsInForce m_params;
  PossessionRecord m_current;
  PossessionRecord m_previous;  // as it was just before the latest change of holder
  StatsTable m_statistics;
  bool m_holderChanged = false;
};
