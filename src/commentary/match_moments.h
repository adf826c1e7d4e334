#pragma once
// The moments of a match that the position bar marks and the jumps go to, and the running
// statistics, found by the action analyzer over the stored frames in their order: the same
// results the presentation gets when it plays the match from its first frame.

#include <cstdint>
#include <string>
#include <vector>

#include "commentary/action_analyzer.h"
#include "commentary/match_statistics.h"

class IFrameSource;

enum class MomentKind : std::int32_t {
  Goal,
  Shot,
  Catch,
  SetPiece,  // kick-in, corner kick, free kick, goal kick, offside
  HalfTime,
};

struct MomentMark {
  int frame;  // index of the frame in the store
  int cycle;
  MomentKind kind;
  int side;          // -1 left, +1 right, 0 none
  std::string text;  // one line, for the mark's hover text

  bool operator==(const MomentMark&) const = default;
};

// The marks and the statistics after every frame, for one source. Frames are fed in store
// order from index 0; the finder owns its own analyzer, reading the store it is given.
class CMomentFinder {
 public:
  // As for CActionAnalyzer; the frames must outlive the finder.
  CMomentFinder(IFrameSource* store, const ServerParamsChoice& serverParams);

  // Analyses stored frame FramesFed(); false when the store has no such frame.
  bool FeedNext();
  int FramesFed() const { return static_cast<int>(m_statistics.size()); }

  const std::vector<MomentMark>& Marks() const { return m_marks; }
  // The statistics up to and including frame `index` (clamped to the frames fed; all zero
  // before the first).
  MatchStatistics StatisticsAt(int index) const;
  // The cycle of every frame fed, by index.
  const std::vector<std::int32_t>& Cycles() const { return m_cycles; }

 private:
  void CountAction(const ActionReport& report);
  void AddMark(int index, int cycle, MomentKind kind, int side, std::string text);

  IFrameSource* m_store;
  CActionAnalyzer m_analyzer;
  ActionReport m_report{};
  MatchStatistics m_running;
  int m_holderSide = 0;
  std::int32_t m_lastActionCycle = -1;
  std::int32_t m_lastAction = 0;
  std::vector<MomentMark> m_marks;
  std::vector<MatchStatistics> m_statistics;
  std::vector<std::int32_t> m_cycles;
};

// The statistics of a whole stored match, as CMomentFinder counts them.
MatchStatistics CountMatchStatistics(IFrameSource& store, const ServerParamsChoice& serverParams);
