/*
 * Ranks the choice made at start again only when the source's carried values differ from the last
 * look-up's, and notes whether the outcome changed.
 */
#include "match/params_in_force.h"

#include <utility>

#include "match/frame_source.h"

MatchClock MatchClockAt(IFrameSource& frames, int index) {
  return MatchClockOf(frames.GetSourceParamsAt(index));
}

CParamsInForce::CParamsInForce(ServerParamsChoice chosen)
    : m_chosen(std::move(chosen)), m_current(m_chosen) {}

const ServerParamsChoice& CParamsInForce::At(IFrameSource& frames, int index) {
  std::optional<ServerParams> carried = frames.GetSourceParamsAt(index);
  m_changed = false;
  if (carried == m_carried) return m_current;
  m_carried = std::move(carried);
  // Ranked from m_chosen, not m_current, so that values carried earlier do not linger.
  ServerParamsChoice next = WithSourceParams(m_chosen, m_carried);
  m_changed = !(next == m_current);
  if (m_changed) m_current = std::move(next);
  return m_current;
}
