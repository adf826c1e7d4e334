#pragma once
// The moments of a match that the position bar marks and the jumps go to, and the running
// statistics, found by the action analyzer over the stored frames in their order: the same
// results the presentation gets when it plays the match from its first frame.

#include <cstdint>
#include <string>
#include <vector>

#include "commentary/action_analyzer.h"
#include "commentary/event_extractor.h"
#include "commentary/match_statistics.h"
#include "commentary/player_statistics.h"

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

// Where the counts of passes, completed passes, shots, dribbles, catches and tackles and the
// shot and catch marks come from: the event extractor (the default; commands may be null,
// and must outlive the finder), or the action analyzer (no tackles then). players false: no
// one asks for each player's numbers, so how the players move is not followed (PlayersAt
// then gives their event counts alone).
struct MomentCounting {
  bool fromEvents = true;
  const CommandLog* commands = nullptr;
  bool players = true;
};

// The marks and the statistics after every frame, for one source. Frames are fed in store
// order from index 0; the finder owns its own analyzer and event extractor, reading the
// store it is given. Possession and goals come from the analyzer and the frames always.
class CMomentFinder {
 public:
  // As for CActionAnalyzer (the values in force at each frame are taken from serverParams and
  // what the store carried there); the frames must outlive the finder.
  CMomentFinder(IFrameSource* store, const ServerParamsChoice& serverParams, MomentCounting counting = {},
                FrameHistory history = FrameHistory::Whole);

  // Analyses stored frame FramesFed(); false when the store has no such frame.
  bool FeedNext();
  // The match has ended (a loaded log read to its last frame): events still open, such as a
  // shot the match ended on, are counted into the last frame's statistics.
  void Finish();
  int FramesFed() const { return m_fed; }
  // The server parameters the latest frame fed was judged with, and whether they differ from
  // those of the frame before (see CParamsInForce).
  const ServerParamsChoice& ParamsInUse() const { return m_analyzer.ServerParameters(); }
  bool ParamsChanged() const { return m_analyzer.ParamsChanged(); }

  const std::vector<MomentMark>& Marks() const { return m_marks; }
  // The statistics up to and including frame `index` (clamped to the frames fed; all zero
  // before the first). Keeping the latest only, those after the last frame fed.
  MatchStatistics StatisticsAt(int index) const;
  // Each player's numbers up to and including frame `index`, counted as StatisticsAt counts
  // the team's (the analyzer's counts: no events, only the motion). Keeping the latest only,
  // those after the last frame fed.
  PlayerTable PlayersAt(int index) const;
  // The cycle of every frame fed, by index.
  const std::vector<std::int32_t>& Cycles() const { return m_cycles; }
  // The match events resolved so far, in match order.
  const std::vector<MatchEvent>& Events() const { return m_extractor.Events(); }
  // Every touch of the ball so far, in match order.
  // Keeping the latest only, they are counted and let go as they come: none are kept.
  const std::vector<BallTouch>& Touches() const { return m_extractor.Touches(); }

 private:
  void CountAction(const ActionReport& report);
  // Counts the events the extractor resolved since the last call, marking shots and catches
  // at the frame of their cycle.
  void CountNewEvents();
  void AddMark(int index, int cycle, MomentKind kind, int side, std::string text);

  IFrameSource* m_store;
  // Whole: the marks and the numbers after every frame; Latest: the numbers so far only, no
  // marks, in memory that does not grow with the match.
  const FrameHistory m_history;
  int m_fed = 0;
  CActionAnalyzer m_analyzer;
  MomentCounting m_counting;
  CEventExtractor m_extractor;
  std::size_t m_eventsCounted = 0;
  std::vector<int> m_eventFrame;  // the frame at which each event was counted
  std::size_t m_touchesCounted = 0;
  std::vector<int> m_touchFrame;  // the frame at which each touch was found
  PlayerTable m_touchesSoFar;     // keeping the latest only: each player's touches, counted as they came
  CPlayerMotion m_motion;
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
MatchStatistics CountMatchStatistics(IFrameSource& store, const ServerParamsChoice& serverParams,
                                     MomentCounting counting = {});

struct MatchNumbers {
  MatchStatistics teams;
  PlayerTable players;
};
// The same with each player's numbers.
MatchNumbers CountMatchNumbers(IFrameSource& store, const ServerParamsChoice& serverParams,
                               MomentCounting counting = {});
