#include "commentary/player_statistics.h"

#include <algorithm>
#include <cmath>

#include "match/player_state.h"

namespace {

// A player runs at most about 1.2 m a step (the fastest player type); anything longer is a
// placement.
constexpr double kLongestRunningStep = 1.3;
constexpr double kStepsPerSecond = 10.0;

bool InRange(int side, int unum) { return (side == -1 || side == +1) && unum >= 1 && unum <= kPlayersPerTeam; }

}  // namespace

PlayerTable::PlayerTable() {
  for (std::size_t i = 0; i < players.size(); ++i) {
    players[i].side = static_cast<std::int8_t>(i < kPlayersPerTeam ? -1 : +1);
    players[i].unum = static_cast<std::int8_t>(i % kPlayersPerTeam + 1);
  }
}

void PlayerTable::Count(const MatchEvent& e) {
  if (!InRange(e.side, e.player)) return;
  PlayerStatistics& p = Of(e.side, e.player);
  switch (e.type) {
    case MatchEventType::Pass:
      ++p.passes;
      if (e.completed) {
        ++p.passesCompleted;
        if (InRange(e.side, e.to)) ++Of(e.side, e.to).passesReceived;
      } else {
        ++p.passesLost;
      }
      break;
    case MatchEventType::Shot:
      ++p.shots;
      p.shotsOnTarget += e.onTarget;
      p.goals += e.goal;
      break;
    case MatchEventType::Dribble: ++p.dribbles; break;
    case MatchEventType::Tackle:
      ++p.tackles;
      p.fouls += e.foul;
      break;
    case MatchEventType::Catch: ++p.catches; break;
    case MatchEventType::Clearance:
    case MatchEventType::OutOfPlay: break;
  }
}

void PlayerTable::Count(const BallTouch& touch) {
  if (InRange(touch.side, touch.unum)) ++Of(touch.side, touch.unum).touches;
}

void CPlayerMotion::Reset() {
  m_steps.clear();
  m_added = 0;
  m_havePrevious = false;
}

void CPlayerMotion::AddFrame(const MatchFrame& frame) {
  if (m_steps.empty()) {
    m_yellowAt.fill(kNever);
    m_redAt.fill(kNever);
  }
  // Counted in place: keeping the latest only, there is the one; otherwise a copy of the
  // numbers so far goes on.
  if (m_steps.empty()) {
    m_steps.emplace_back();
  } else if (m_history == FrameHistory::Whole) {
    m_steps.push_back(m_steps.back());
  }
  Running& now = m_steps.back();
  const int index = m_added;
  // Widened: a frame after cycle INT32_MAX must not overflow the sum.
  const std::int64_t cycles = std::int64_t{frame.cycle} - m_previousCycle;
  const bool oneStep = m_havePrevious && (cycles == 0 || cycles == 1);
  for (std::size_t i = 0; i < kPlayers; ++i) {
    const ObjectState& p = frame.objects[i + 1];
    const Place was = m_previous[i];
    m_previous[i] = Place{p.x, p.y, p.modeFlags != 0};
    if (p.modeFlags == 0) continue;
    ++now.framesIn[i];
    now.staminaSum[i] += p.stamina;
    if ((p.modeFlags & kStateYellowCard) && m_yellowAt[i] == kNever) m_yellowAt[i] = index;
    if ((p.modeFlags & kStateRedCard) && m_redAt[i] == kNever) m_redAt[i] = index;
    if (!was.inMatch || !oneStep) continue;
    // A plain root rather than std::hypot, which cost a tenth of a binary log's statistics:
    // show numbers are far from overflowing, and the step is kept as a float, to which both
    // round alike.
    const double dx = p.x - was.x;
    const double dy = p.y - was.y;
    const double step = std::sqrt(dx * dx + dy * dy);
    if (!(step <= kLongestRunningStep)) continue;
    now.distance[i] += static_cast<float>(step);
    now.topSpeed[i] = std::max(now.topSpeed[i], static_cast<float>(step * kStepsPerSecond));
  }
  ++m_added;
  m_previousCycle = frame.cycle;
  m_havePrevious = true;
}

void CPlayerMotion::At(int index, PlayerTable& table) const {
  if (m_steps.empty() || index < 0) return;
  const std::size_t last = static_cast<std::size_t>(m_added) - 1;
  const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(index), last);
  // Keeping the latest only, that is the one there is.
  const Running& r = m_history == FrameHistory::Latest ? m_steps.back() : m_steps[at];
  for (std::size_t i = 0; i < kPlayers; ++i) {
    PlayerStatistics& p = table.players[i];
    p.tookPart = r.framesIn[i] > 0;
    p.distance = r.distance[i];
    p.topSpeed = r.topSpeed[i];
    p.meanStamina = r.framesIn[i] > 0 ? r.staminaSum[i] / r.framesIn[i] : 0.0;
    p.yellowCards = m_yellowAt[i] != kNever && m_yellowAt[i] <= static_cast<int>(at);
    p.redCards = m_redAt[i] != kNever && m_redAt[i] <= static_cast<int>(at);
  }
}
