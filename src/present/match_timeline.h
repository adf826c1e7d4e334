#pragma once
// The moments and running statistics of the current source, for the position bar's marks,
// the jumps and the statistics panel. A log is analysed once it has loaded, on a worker
// thread of its own; a live match as its frames arrive. Both use a CMomentFinder, so they
// get what the presentation gets when it plays the frames from the first. User-interface
// thread only, except for the worker, which reads the store through its locked readers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commentary/match_moments.h"

class CMomentAnalysis;
class IMatchFrames;
class ISourceStatus;

class CMatchTimeline {
 public:
  // frames and source must outlive the timeline.
  CMatchTimeline(IMatchFrames& frames, ISourceStatus& source, const ServerParamsChoice& serverParams);
  ~CMatchTimeline();
  CMatchTimeline(const CMatchTimeline&) = delete;
  CMatchTimeline& operator=(const CMatchTimeline&) = delete;

  // A new source: what was found is forgotten and a running analysis stopped. For a log,
  // logPath names it, so that the server's text log beside it (NAME.rcl[.gz]) can tell the
  // match events who touched the ball; empty: the frames alone.
  void Restart(bool live, std::string logPath = {});
  // Takes the next results: the finished analysis of a loaded log, or a live match's new
  // frames. True when the marks or statistics changed.
  bool Update();

  const std::vector<MomentMark>& Marks() const;
  // The statistics up to frame index; false (and out untouched) while that frame has not
  // been analysed yet.
  bool StatisticsAt(int index, MatchStatistics& out) const;
  // Each player's numbers up to frame index, on the same terms.
  bool PlayersAt(int index, PlayerTable& out) const;
  // The events behind the numbers were found with the server's text log of the match.
  bool UsesTextLog() const { return m_finder != nullptr && m_commands != nullptr; }
  // The match events found so far, in match order (none before a log's analysis finished).
  const std::vector<MatchEvent>& Events() const;
  // The touches of the ball found so far, in match order.
  const std::vector<BallTouch>& Touches() const;
  // The log's analysis has finished (a live match: never).
  bool IsComplete() const { return !m_live && m_finder != nullptr; }
  // The server parameters chosen at start (the analysis ranks them at every frame with what
  // the source carried there), and the server's text log it read (null: none yet, or none
  // found); for others that analyse the same match.
  const ServerParamsChoice& ChosenParams() const { return m_serverParams; }
  const CommandLog* CommandsInUse() const { return m_commands.get(); }

 private:

  IMatchFrames& m_frames;
  ISourceStatus& m_source;
  const ServerParamsChoice m_serverParams;
  bool m_live = false;
  std::uint64_t m_epoch = 0;  // of the frames the results were found in
  std::string m_logPath;
  std::unique_ptr<CommandLog> m_commands;      // read by m_finder
  std::unique_ptr<CMomentFinder> m_finder;     // the results shown
  std::shared_ptr<CMomentAnalysis> m_analysis;  // a log's analysis still running
};
