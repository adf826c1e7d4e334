/*
 * Keeps one selected object index and tells listeners when it changes. Select, Clear and Cycle all
 * go through SelectIndex, which checks the range and emits Changed only for a real change.
 */
#include "ui/player_selection.h"

int CPlayerSelection::Side() const { return m_index == 0 ? 0 : SideOfIndex(m_index); }

int CPlayerSelection::Unum() const { return m_index == 0 ? 0 : UniformOfIndex(m_index); }

void CPlayerSelection::Select(int side, int unum) {
  if ((side != -1 && side != 1) || unum < 1 || unum > kPlayersPerTeam) {
    SelectIndex(0);
    return;
  }
  SelectIndex(side < 0 ? unum : kPlayersPerTeam + unum);
}

void CPlayerSelection::SelectIndex(int index) {
  const int next = index >= 1 && index < kObjectCount ? index : 0;
  if (next == m_index) return;
  m_index = next;
  emit Changed(m_index);
}

void CPlayerSelection::Cycle(const MatchFrame& frame, int direction) {
  const int players = kObjectCount - 1;
  const int step = direction < 0 ? -1 : 1;
  int at = m_index != 0 ? m_index : (step > 0 ? players : 1);
  for (int tried = 0; tried < players; ++tried) {
    // Works from zero so the remainder wraps: forward from 22 gives 1. Adding players keeps the
    // backward step from going negative: from 1 it gives 22.
    at = (at - 1 + step + players) % players + 1;
    if (frame.objects[at].modeFlags != 0) {
      SelectIndex(at);
      return;
    }
  }
}
