/*
 * Builds the report of a whole stored match in two readings of its frames. The first runs a
 * CMomentFinder to the end, and its events, marks, touches and running totals give the shots, pass
 * links, goals and possession samples. The second copies the frames again for what the finder does
 * not keep: where the players stood and when a card first showed. Moments are gathered from
 * several of these steps in no common order and sorted by cycle at the end.
 */
#include "commentary/match_report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "corvane/match_numbers.h"
#include "match/frame_source.h"
#include "match/params_in_force.h"
#include "match/player_state.h"

namespace {

using server_pitch::kHalfLength;
using server_pitch::kHalfWidth;
constexpr int kProgressEvery = 500;

// Maps -half..half onto cells 0..cells - 1. With half 50 and 10 cells, 0 falls in cell 5, while 50
// gives 10 and is clamped to 9; a place beyond the edge counts in the outermost cell.
int Cell(double value, double half, int cells) {
  const int cell = static_cast<int>((value + half) / (2.0 * half) * cells);
  return std::clamp(cell, 0, cells - 1);
}

// The side of the last touch before each frame's cycle: who had the ball in that frame.
class HolderByTouches {
 public:
  // Keeps a reference, so the touches must outlive this object and stay unchanged.
  explicit HolderByTouches(const std::vector<BallTouch>& touches) : m_touches(touches) {}
  // Moves forward only, so cycles must be asked for in rising order. A touch takes effect in the
  // cycle after its own: with a left touch at 10 and a right one at 14, cycle 10 gives 0, 11 to 14
  // give left and 15 gives right.
  int SideAt(std::int32_t cycle) {
    while (m_next < m_touches.size() && m_touches[m_next].cycle < cycle) m_side = m_touches[m_next++].side;
    return m_side;
  }

 private:
  const std::vector<BallTouch>& m_touches;
  std::size_t m_next = 0;
  int m_side = 0;
};

// Sums of a player's positions; dividing by frames at the end gives his mean place.
struct PlaceSum {
  double x = 0.0;
  double y = 0.0;
  std::int32_t frames = 0;
};

void CollectShots(const std::vector<MatchEvent>& events, MatchReportData& out) {
  for (const MatchEvent& e : events) {
    if (e.type == MatchEventType::Shot) {
      (e.side < 0 ? out.left : out.right).shots.push_back(e);
      out.moments.push_back({e.cycle, ReportMomentKind::Shot, e.side, e.player, e.onTarget});
    }
  }
}

void CollectLinks(const std::vector<MatchEvent>& events, int side, TeamReport& team) {
  std::map<std::pair<int, int>, std::int32_t> counts;
  for (const MatchEvent& e : events) {
    if (e.type != MatchEventType::Pass || !e.completed || e.side != side) continue;
    if (e.to < 1 || e.to > kPlayersPerTeam || e.player < 1 || e.player > kPlayersPerTeam || e.to == e.player) continue;
    // The lower number goes first, so a link has no direction: passes from 7 to 10 and from 10 to
    // 7 add to the same pair.
    ++counts[{std::min<int>(e.player, e.to), std::max<int>(e.player, e.to)}];
  }
  for (const auto& [pair, passes] : counts)
    team.links.push_back({static_cast<std::int8_t>(pair.first), static_cast<std::int8_t>(pair.second), passes});
}

// Goals named after the shot that scored, when the events found one of that side before it.
void CollectGoals(const std::vector<MomentMark>& marks, const std::vector<MatchEvent>& events,
                  MatchReportData& out) {
  for (const MomentMark& mark : marks) {
    if (mark.kind == MomentKind::HalfTime) out.halfTimes.push_back(mark.cycle);
    if (mark.kind != MomentKind::Goal) continue;
    std::int8_t scorer = 0;
    // Later matches overwrite earlier ones, so the latest scoring shot up to the goal wins. With
    // scoring shots at 900 and 2100, a goal marked at 905 takes the first and one at 2105 the
    // second. Without a match the scorer stays 0.
    for (const MatchEvent& e : events) {
      if (e.type == MatchEventType::Shot && e.goal && e.side == mark.side && e.cycle <= mark.cycle) scorer = e.player;
    }
    out.moments.push_back({mark.cycle, ReportMomentKind::Goal, static_cast<std::int8_t>(mark.side), scorer, true});
  }
}

}  // namespace

void HeatGrid::Add(double x, double y) {
  // Cells are stored row by row, with y choosing the row and x the column. Cell clamps both, so
  // the index stays inside the grid.
  ++counts[static_cast<std::size_t>(Cell(y, kHalfWidth, kRows) * kColumns + Cell(x, kHalfLength, kColumns))];
  ++total;
}

std::string MatchClockText(const MatchClock& clock, std::int32_t cycle) {
  const long long seconds = MatchSecondsOf(clock, cycle);
  char text[32];
  // Minutes are not wrapped into hours: 754 seconds give 12:34 and 6000 give 100:00.
  std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

MatchReportData BuildMatchReport(IFrameSource& frames, const ReportRequest& request) {
  MatchReportData out;
  // Uses the default, whole history; keeping the latest only would leave the marks, cycles and
  // touches read below empty.
  CMomentFinder finder(&frames, request.serverParams, request.counting);
  const int total = frames.GetFrameCount();
  while (finder.FeedNext()) {
    if (request.progress && finder.FramesFed() % kProgressEvery == 0) request.progress(finder.FramesFed(), total);
  }
  finder.Finish();
  out.frames = finder.FramesFed();
  // Without frames there is no first or last cycle to take, and the report stays at its defaults.
  if (out.frames == 0) return out;
  const int last = out.frames - 1;
  out.numbers = {finder.StatisticsAt(last), finder.PlayersAt(last)};
  out.firstCycle = finder.Cycles().front();
  out.lastCycle = finder.Cycles().back();
  out.clock = MatchClockAt(frames, last);

  const std::vector<MatchEvent>& events = finder.Events();
  CollectShots(events, out);
  CollectLinks(events, -1, out.left);
  CollectLinks(events, +1, out.right);
  CollectGoals(finder.Marks(), events, out);

  // Possession: the share over the minute before each step, from the running counts.
  std::size_t windowStart = 0;
  const std::vector<std::int32_t>& cycles = finder.Cycles();
  for (std::int32_t at = out.firstCycle + kPossessionStep;; at += kPossessionStep) {
    // The last sample is pulled back to the final cycle, which also ends the loop. Were the step
    // 100, a match from cycle 0 to 250 would be sampled at 100, 200 and 250; one shorter than a
    // step gets a single sample.
    const std::int32_t sampleCycle = std::min(at, out.lastCycle);
    // The last frame whose cycle is not past the sample, so where a cycle has several frames all
    // of them are included. The search relies on cycles in rising order.
    const auto end = std::upper_bound(cycles.begin(), cycles.end(), sampleCycle) - cycles.begin() - 1;
    while (windowStart + 1 < cycles.size() && cycles[windowStart] < sampleCycle - kPossessionWindow) ++windowStart;
    const MatchStatistics now = finder.StatisticsAt(static_cast<int>(end));
    // The totals just before the window's first frame, so the difference includes that frame. At
    // the start of the match the index is -1 and zeros are subtracted.
    const MatchStatistics before = finder.StatisticsAt(static_cast<int>(windowStart) - 1);
    const int left = now.left.possessionFrames - before.left.possessionFrames;
    const int right = now.right.possessionFrames - before.right.possessionFrames;
    PossessionSample sample{sampleCycle, std::nullopt};
    // 30 frames to 20 give 0.6. If neither side had possession in the window the share stays empty
    // instead of dividing by zero.
    if (left + right > 0) sample.leftShare = static_cast<double>(left) / (left + right);
    out.possession.push_back(sample);
    if (sampleCycle == out.lastCycle) break;
  }

  // Positions: heat maps, places while the team had the ball, cards as they first show.
  std::array<PlaceSum, kObjectCount> places{};
  std::array<std::int32_t, kObjectCount> cardsShown{};
  HolderByTouches holder(finder.Touches());
  MatchFrame frame;
  for (int i = 0; i < out.frames && frames.CopyFrame(i, frame); ++i) {
    // Overwritten by each frame, so the final frame's score remains.
    out.scoreLeft = frame.scoreLeft;
    out.scoreRight = frame.scoreRight;
    const int holderSide = holder.SideAt(frame.cycle);
    const bool playOn = frame.matchMode == ModePlayOn;
    for (int p = 1; p < kObjectCount; ++p) {
      const ObjectState& player = frame.objects[p];
      // A player entry with no state bits set is left out of the cards, heat maps and places
      // alike.
      if (player.modeFlags == 0) continue;
      const int side = SideOfIndex(p);
      for (const auto& [bit, kind] : {std::pair{kStateYellowCard, ReportMomentKind::YellowCard},
                                      std::pair{kStateRedCard, ReportMomentKind::RedCard}}) {
        // The bit can stay set over many frames; cardsShown lets each card of a player through
        // once.
        if ((player.modeFlags & bit) == 0 || (cardsShown[p] & bit) != 0) continue;
        cardsShown[p] |= bit;
        out.moments.push_back({frame.cycle, kind, static_cast<std::int8_t>(side),
                               static_cast<std::int8_t>(UniformOfIndex(p)), false});
      }
      // Cards are looked for above this line because they can show while play is stopped;
      // positions count only in open play.
      if (!playOn) continue;
      (side < 0 ? out.left : out.right).heat.Add(player.x, player.y);
      if (p == request.heatPlayer) out.playerHeat.Add(player.x, player.y);
      if (holderSide == side) {
        places[p].x += player.x;
        places[p].y += player.y;
        ++places[p].frames;
      }
    }
  }
  out.heatPlayer = request.heatPlayer;
  for (int p = 1; p < kObjectCount; ++p) {
    // Avoids dividing by zero; a player with no such frame gets no place at all.
    if (places[p].frames == 0) continue;
    (SideOfIndex(p) < 0 ? out.left : out.right)
        .places.push_back({static_cast<std::int8_t>(UniformOfIndex(p)), places[p].x / places[p].frames,
                           places[p].y / places[p].frames, places[p].frames});
  }
  // Stable, so moments of one cycle keep the order they were added in: shots, then goals, then
  // cards.
  std::stable_sort(out.moments.begin(), out.moments.end(),
                   [](const ReportMoment& a, const ReportMoment& b) { return a.cycle < b.cycle; });
  // The loop above reports only multiples of kProgressEvery, so 1234 frames would stop at 1000
  // without this last call.
  if (request.progress) request.progress(out.frames, total);
  return out;
}
