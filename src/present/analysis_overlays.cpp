/*
 * Derives overlays from match frames and events: offside lines, the ball's path ahead, recent pass
 * arrows and object trails. Build refills m_data and returns a reference to it, so the next call
 * overwrites the result. The lines, path and arrows are worked out afresh on each call, while
 * trails read from the store stay in m_stored until the play index, cycle or frame count changes.
 */
#include "present/analysis_overlays.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "corvane/match_numbers.h"

namespace {

using server_pitch::kHalfLength;
using server_pitch::kHalfWidth;
constexpr double kRestSpeed = 0.01;  // metres a cycle

bool OnPitch(double x, double y) { return std::abs(x) <= kHalfLength && std::abs(y) <= kHalfWidth; }

// Where the segment from a (on the pitch) to b (off it) crosses the lines.
PitchPoint Exit(PitchPoint a, PitchPoint b) {
  double t = 1.0;
  // Each call lowers t to the fraction of the segment at which one axis meets its line, so the
  // line crossed first wins. From 48 to 53 with a bound of 50, t is (50 - 48) / 5 = 0.4.
  auto limit = [&](double from, double to, double bound) {
    if (std::abs(to) > bound && to != from) t = std::min(t, ((to > 0 ? bound : -bound) - from) / (to - from));
  };
  limit(a.x, b.x, kHalfLength);
  limit(a.y, b.y, kHalfWidth);
  t = std::clamp(t, 0.0, 1.0);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace

double OffsideLineX(const MatchFrame& frame, int defendingSide) {
  // Measured toward the defended goal: a larger depth is nearer that goal line.
  const double toward = defendingSide < 0 ? -1.0 : 1.0;
  double last = -std::numeric_limits<double>::infinity();
  double secondLast = -std::numeric_limits<double>::infinity();
  const int first = defendingSide < 0 ? 1 : kPlayersPerTeam + 1;
  for (int i = first; i < first + kPlayersPerTeam; ++i) {
    const ObjectState& player = frame.objects[i];
    if (player.modeFlags == 0) continue;
    const double depth = player.x * toward;
    // Depths 30, 50, 40 end as last 50 and secondLast 40. An equal depth falls to the second
    // branch, so two level players fill both places.
    if (depth > last) {
      secondLast = last;
      last = depth;
    } else if (depth > secondLast) {
      secondLast = depth;
    }
  }
  const double ball = frame.objects[0].x * toward;
  // Fewer than two players: the line stands at the ball, which no one can be level with
  // behind the defence.
  double depth = std::isfinite(secondLast) ? std::max(secondLast, ball) : ball;
  // The line stays in the defended half: a negative depth becomes 0, the halfway line.
  depth = std::max(depth, 0.0);
  return depth * toward;
}

std::vector<PitchPoint> BallPathAhead(const ObjectState& ball, double decay, int maxCycles) {
  std::vector<PitchPoint> path;
  // Written as a negation so that a NaN decay is refused too.
  if (!(decay > 0.0 && decay < 1.0) || !OnPitch(ball.x, ball.y)) return path;
  double vx = ball.vx, vy = ball.vy;
  if (!std::isfinite(vx) || !std::isfinite(vy) || std::hypot(vx, vy) < kRestSpeed) return path;
  PitchPoint at{ball.x, ball.y};
  path.push_back(at);
  // Each step moves first and decays after: from x 0 with vx 2 and decay 0.5 the points run 0, 2,
  // 3, 3.5.
  for (int cycle = 0; cycle < maxCycles && std::hypot(vx, vy) >= kRestSpeed; ++cycle) {
    const PitchPoint next{at.x + vx, at.y + vy};
    if (!OnPitch(next.x, next.y)) {
      path.push_back(Exit(at, next));
      break;
    }
    path.push_back(next);
    at = next;
    vx *= decay;
    vy *= decay;
  }
  return path;
}

Trails CollectTrails(IFrameSource& store, int playIndex, int frames) {
  Trails trails;
  const int first = std::max(0, playIndex - std::max(0, frames - 1));
  MatchFrame frame{};
  int lastCycle = std::numeric_limits<int>::min();
  for (int index = first; index <= playIndex; ++index) {
    if (!store.CopyFrame(index, frame)) break;
    // A cycle lower than the one before means the stored frames jumped back, so the older points
    // are dropped and the trails start again from this frame.
    if (frame.cycle < lastCycle) {
      for (auto& points : trails.points) points.clear();
    }
    lastCycle = frame.cycle;
    for (int object = 0; object < kObjectCount; ++object) {
      const ObjectState& o = frame.objects[object];
      if (object > 0 && o.modeFlags == 0) continue;
      trails.points[static_cast<std::size_t>(object)].push_back({o.x, o.y});
    }
  }
  return trails;
}

std::vector<PassArrow> LastPasses(const std::vector<MatchEvent>& events, int cycle, int count) {
  std::vector<PassArrow> arrows;
  // Walks from the back so that count keeps the latest entries, passing over passes that end after
  // cycle; the reverse below restores the list's order.
  for (auto it = events.rbegin(); it != events.rend() && static_cast<int>(arrows.size()) < count; ++it) {
    if (it->type != MatchEventType::Pass || it->endCycle > cycle) continue;
    arrows.push_back({{it->x, it->y}, {it->endX, it->endY}, it->side, it->completed});
  }
  std::reverse(arrows.begin(), arrows.end());
  return arrows;
}

const OverlayData& COverlayBuilder::Build(IFrameSource& store, const MatchFrame& frame, int playIndex,
                                          unsigned shown, const std::vector<MatchEvent>& events, double decay) {
  m_data.shown = shown;
  m_data.offsideLeft = OffsideLineX(frame, -1);
  m_data.offsideRight = OffsideLineX(frame, +1);
  m_data.ballPath = (shown & kOverlayBallPath) != 0 ? BallPathAhead(frame.objects[0], decay) : std::vector<PitchPoint>{};
  m_data.passes = (shown & kOverlayPasses) != 0 ? LastPasses(events, frame.cycle, kPassArrows) : std::vector<PassArrow>{};
  const unsigned trails = kOverlayBallTrail | kOverlaySelectedTrail | kOverlayAllTrails;
  if ((shown & trails) == 0) {
    for (auto& points : m_data.trails.points) points.clear();
    return m_data;
  }
  const int count = store.GetFrameCount();
  if (playIndex != m_trailIndex || frame.cycle != m_trailCycle || count != m_trailCount) {
    m_stored = CollectTrails(store, playIndex, kTrailFrames);
    m_trailIndex = playIndex;
    m_trailCycle = frame.cycle;
    m_trailCount = count;
  }
  // The current positions go onto a copy; added to m_stored, they would pile up with each call
  // that reuses it.
  m_data.trails = m_stored;
  for (int object = 0; object < kObjectCount; ++object) {
    const ObjectState& o = frame.objects[object];
    if (object > 0 && o.modeFlags == 0) continue;
    m_data.trails.points[static_cast<std::size_t>(object)].push_back({o.x, o.y});
  }
  return m_data;
}
