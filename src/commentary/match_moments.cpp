/*
 * Feeds the frames of a store, one FeedNext at a time, to the action analyzer and, when counting
 * from events, to the event extractor, and turns what they report into running totals and marks. A
 * copy of the totals is stored after each frame, so StatisticsAt is a lookup, while PlayersAt
 * recounts from the events and touches found by then. Finish belongs after the last frame and
 * before the numbers are read, since it adds what the extractor still held open. Keeping the
 * latest only, a single copy is overwritten and marks are dropped.
 */
#include "commentary/match_moments.h"

#include <algorithm>
#include <cstring>

#include "commentary/action_text.h"
#include "match/frame_source.h"

namespace {

bool IsSetPiece(std::int32_t eventKind) {
  switch (eventKind) {
    case EventKickIn:
    case EventCornerKick:
    case EventFreeKick:
    case EventGoalKick:
    case EventOffside:
      return true;
    default:
      return false;
  }
}

// The frame's announcement without trailing blanks.
std::string EventLine(const MatchFrame& frame) {
  // strnlen stops at the array's size, so a text that fills it without a closing zero is read no
  // further.
  std::string text(frame.eventText, strnlen(frame.eventText, sizeof frame.eventText));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The debug window's action text on one line.
std::string ActionLine(const ActionReport& report) {
  std::string text = FormatActionText(report, report.cycle);
  std::string line;
  // A carriage return is dropped and a line feed becomes a blank, so two lines joined by CR LF end
  // up one blank apart.
  for (char c : text) {
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  return line;
}

void SumPasses(const StatsTable& table, MatchStatistics& out) {
  // The table holds totals so far, so the sums start from 0 at each call; adding to the old ones
  // would count earlier passes again.
  out.left.passes = out.right.passes = 0;
  for (int p = 1; p < kObjectCount; ++p) {
    TeamStatistics& team = SideOfIndex(p) < 0 ? out.left : out.right;
    team.passes += table.At(p, StatsTable::kPassColumn);
  }
  // Completed passes are not summed over the players: one row per side, 1 for left and 2 for
  // right, carries the figure.
  out.left.passesCompleted = table.At(1, StatsTable::kCompletedColumn);
  out.right.passesCompleted = table.At(2, StatsTable::kCompletedColumn);
}

}  // namespace

CMomentFinder::CMomentFinder(IFrameSource* store, const ServerParamsChoice& serverParams, MomentCounting counting,
                             FrameHistory history)
    : m_store(store),
      m_history(history),
      m_analyzer(store, serverParams),
      m_counting(counting),
      m_extractor(EventPhysicsFrom(serverParams.values), EventSources{true, counting.commands}),
      m_motion(history) {}

// On false m_fed has not moved, so a later call asks for the same index again.
bool CMomentFinder::FeedNext() {
  const int index = FramesFed();
  MatchFrame frame;
  if (m_store == nullptr || !m_store->CopyFrame(index, frame)) return false;
  // m_fed, the marks, the cycles and the stored statistics survive the restart, because they go by
  // the frame's index in the store, which runs on.
  if (frame.eventKind == EventFirstFrame) {
    // The presentation restarts the analysis here; so do the counts.
    m_analyzer.Reset();
    m_running = MatchStatistics{};
    m_holderSide = 0;
    // Otherwise an action with the same cycle and kind as the last one before the restart would be
    // taken for a repeat and skipped.
    m_lastActionCycle = -1;
    m_extractor.Reset();
    // This and m_touchesCounted are positions in the extractor's lists, so they must go back to 0
    // together with its Reset.
    m_eventsCounted = 0;
    m_eventFrame.clear();
    m_touchesCounted = 0;
    m_touchFrame.clear();
    m_touchesSoFar = PlayerTable{};
    m_motion.Reset();
  }
  if (m_counting.fromEvents) {
    // The events count everything but possession: the analyzer only follows the holder.
    m_analyzer.FollowHolder(index, frame);
    // m_holderSide keeps its value until the holder changes, so the frames in between go on
    // counting for that side.
    if (m_analyzer.HolderChanged()) m_holderSide = SideOfIndex(m_analyzer.Holder());
  } else {
    if (!m_analyzer.Analyze(index, m_report)) return false;
    if (m_report.eventKind == EventPossession) m_holderSide = m_report.eventSide;
  }
  // The analyzer took the values in force at this frame; the extractor judges it with them.
  if (m_analyzer.ParamsChanged()) m_extractor.SetPhysics(EventPhysicsFrom(m_analyzer.ServerParameters().values));

  // Possession is counted in frames, not cycles; until a holder is known the frame counts for
  // neither side.
  if (frame.matchMode == ModePlayOn && m_holderSide != 0)
    ++(m_holderSide < 0 ? m_running.left : m_running.right).possessionFrames;
  // Set, not added: the frame carries the score itself, so a goal taken back lowers the count too.
  m_running.left.goals = frame.scoreLeft;
  m_running.right.goals = frame.scoreRight;
  if (m_counting.fromEvents) {
    m_extractor.AddFrame(frame);
  } else {
    SumPasses(m_analyzer.Statistics(), m_running);
    CountAction(m_report);
  }

  if (frame.eventKind == EventGoal) {
    AddMark(index, frame.cycle, MomentKind::Goal, frame.eventSide, EventLine(frame));
  } else if (frame.eventKind == EventHalfTime) {
    AddMark(index, frame.cycle, MomentKind::HalfTime, 0, EventLine(frame));
  } else if (IsSetPiece(frame.eventKind)) {
    AddMark(index, frame.cycle, MomentKind::SetPiece, frame.eventSide, EventLine(frame));
  }

  // CountNewEvents takes m_fed - 1 as the current frame and searches m_cycles, so both must be up
  // to date before it runs.
  ++m_fed;
  if (m_history == FrameHistory::Whole) m_cycles.push_back(frame.cycle);
  if (m_counting.players) {
    // A restart at a first frame keeps the index: the motion has a step for every frame fed.
    while (m_motion.FramesAdded() < index) m_motion.AddFrame(frame);
    m_motion.AddFrame(frame);
  }
  // Has to come before the totals are stored below, or events resolved by this frame would first
  // show in the next frame's entry.
  if (m_counting.fromEvents) CountNewEvents();
  if (m_history == FrameHistory::Whole || m_statistics.empty()) {
    m_statistics.push_back(m_running);
  } else {
    m_statistics.back() = m_running;
  }
  return true;
}

// There is no further frame to hold the late events, so the last entry is overwritten. Without a
// single frame there is no entry to overwrite, hence the early return.
void CMomentFinder::Finish() {
  if (!m_counting.fromEvents || m_statistics.empty()) return;
  m_extractor.Finish();
  CountNewEvents();
  m_statistics.back() = m_running;
}

// An event counts from the frame at which it was resolved, but its mark goes back to where it
// began: a shot kicked at cycle 100 and resolved at 112 raises the totals at 112 and is marked at
// 100.
void CMomentFinder::CountNewEvents() {
  const int now = m_fed - 1;
  // Once the touches are folded into m_touchesSoFar and let go, the loop below finds none to
  // record.
  if (m_history == FrameHistory::Latest) {
    for (const BallTouch& touch : m_extractor.Touches()) m_touchesSoFar.Count(touch);
    m_extractor.ForgetTouches();
  }
  for (; m_touchesCounted < m_extractor.Touches().size(); ++m_touchesCounted) m_touchFrame.push_back(now);
  const std::vector<MatchEvent>& events = m_extractor.Events();
  for (; m_eventsCounted < events.size(); ++m_eventsCounted) {
    const MatchEvent& e = events[m_eventsCounted];
    // Runs parallel to the extractor's events; PlayersAt pairs the two by position.
    m_eventFrame.push_back(now);
    TeamStatistics& team = e.side < 0 ? m_running.left : m_running.right;
    // The event belongs to the frame of its cycle, the latest with that cycle so far.
    int index = static_cast<int>(m_cycles.size()) - 1;
    while (index > 0 && m_cycles[static_cast<std::size_t>(index)] > e.cycle) --index;
    // With cycles 10, 11, 11, 12 and an event of cycle 11 the index is now 2. Keeping the latest
    // only, m_cycles is empty and the index is -1, which AddMark discards.
    const std::string side = e.side < 0 ? "left" : "right";
    switch (e.type) {
      case MatchEventType::Pass:
        ++team.passes;
        if (e.completed) ++team.passesCompleted;
        break;
      case MatchEventType::Dribble: ++team.dribbles; break;
      case MatchEventType::Tackle: ++team.tackles; break;
      case MatchEventType::Shot:
        ++team.shots;
        AddMark(index, e.cycle, MomentKind::Shot, e.side,
                "Shot at cycle " + std::to_string(e.cycle) + ": " + side + " player " + std::to_string(e.player) +
                    (e.goal ? ", goal" : e.onTarget ? ", on target" : ", off target"));
        break;
      case MatchEventType::Catch:
        ++team.catches;
        AddMark(index, e.cycle, MomentKind::Catch, e.side,
                "Catch at cycle " + std::to_string(e.cycle) + ": " + side + " goalkeeper " + std::to_string(e.player));
        break;
      // No team total exists for these two, but they are in m_eventFrame and so reach the player
      // table.
      case MatchEventType::Clearance:
      case MatchEventType::OutOfPlay:
        break;
    }
  }
}

// An action stays in the report on every frame of its cycle: it counts, and is marked, once.
void CMomentFinder::CountAction(const ActionReport& report) {
  if (report.action == ActionNone) return;
  // A different action in the same cycle still counts.
  if (report.cycle == m_lastActionCycle && report.action == m_lastAction) return;
  m_lastActionCycle = report.cycle;
  m_lastAction = report.action;
  TeamStatistics& team = report.side < 0 ? m_running.left : m_running.right;
  // Called before FeedNext advances m_fed, so this is the index of the frame being fed.
  const int index = FramesFed();
  switch (report.action) {
    case ActionShoot:
      ++team.shots;
      AddMark(index, report.cycle, MomentKind::Shot, report.side, ActionLine(report));
      break;
    case ActionCatch:
      ++team.catches;
      AddMark(index, report.cycle, MomentKind::Catch, report.side, ActionLine(report));
      break;
    case ActionDribble:
      ++team.dribbles;
      break;
    default:
      break;
  }
}

void CMomentFinder::AddMark(int index, int cycle, MomentKind kind, int side, std::string text) {
  if (m_history == FrameHistory::Latest) return;
  // Events are marked once they end, behind later marks of the frames: keep frame order.
  const auto at = std::upper_bound(m_marks.begin(), m_marks.end(), index,
                                   [](int frame, const MomentMark& mark) { return frame < mark.frame; });
  // upper_bound places the mark behind those of the same frame: with marks at frames 10, 25 and
  // 40, a new one for 25 goes between 25 and 40.
  m_marks.insert(at, MomentMark{index, cycle, kind, side, std::move(text)});
}

// Keeping the latest only, there is one entry, so the clamp returns it for each index from 0 up.
MatchStatistics CMomentFinder::StatisticsAt(int index) const {
  if (m_statistics.empty() || index < 0) return {};
  return m_statistics[std::min<std::size_t>(static_cast<std::size_t>(index), m_statistics.size() - 1)];
}

PlayerTable CMomentFinder::PlayersAt(int index) const {
  PlayerTable table;
  m_motion.At(index, table);
  if (index < 0) return table;
  const std::vector<MatchEvent>& events = m_extractor.Events();
  // Filters by the frame of resolution, as the team totals do, so both agree at the same index.
  // With the analyzer's counts m_eventFrame stays empty and only the motion remains.
  for (std::size_t i = 0; i < m_eventFrame.size() && i < events.size(); ++i) {
    if (m_eventFrame[i] <= index) table.Count(events[i]);
  }
  // These touches carry no frame, so they are added whatever index was asked for.
  if (m_history == FrameHistory::Latest) {
    for (std::size_t i = 0; i < table.players.size(); ++i) table.players[i].touches += m_touchesSoFar.players[i].touches;
  }
  const std::vector<BallTouch>& touches = m_extractor.Touches();
  for (std::size_t i = 0; i < m_touchFrame.size() && i < touches.size(); ++i) {
    if (m_touchFrame[i] <= index) table.Count(touches[i]);
  }
  return table;
}

MatchStatistics CountMatchStatistics(IFrameSource& store, const ServerParamsChoice& serverParams,
                                     MomentCounting counting) {
  return CountMatchNumbers(store, serverParams, counting).teams;
}

MatchNumbers CountMatchNumbers(IFrameSource& store, const ServerParamsChoice& serverParams, MomentCounting counting) {
  CMomentFinder finder(&store, serverParams, counting);
  while (finder.FeedNext()) {
  }
  finder.Finish();
  // For an empty store the index is -1, which StatisticsAt answers with zeros.
  return {finder.StatisticsAt(finder.FramesFed() - 1), finder.PlayersAt(finder.FramesFed() - 1)};
}
