#pragma once
// The player the user picked: one for the whole program, shared by both views, the
// inspector and the statistics panel. A player is named by his object index (1..11 the left
// team's uniform numbers, 12..22 the right team's), so the choice holds across frames,
// seeks and logs of the same match. User-interface thread only.

#include <QObject>

#include "match/match_frame.h"

class CPlayerSelection : public QObject {
  Q_OBJECT

 public:
  explicit CPlayerSelection(QObject* parent = nullptr) : QObject(parent) {}

  // Object index 1..22; 0 when no one is selected.
  int Selected() const { return m_index; }
  bool HasSelection() const { return m_index != 0; }
  // -1 left, +1 right; 0 without a selection.
  int Side() const;
  // 1..11; 0 without a selection.
  int Unum() const;

  // Selects a player by side (-1, +1) and uniform number (1..11); anything else clears.
  void Select(int side, int unum);
  // By object index; outside 1..22 clears.
  void SelectIndex(int index);
  void Clear() { SelectIndex(0); }
  // The next (direction +1) or previous (-1) player on the pitch in frame, after the one
  // selected: the left team 1..11, then the right team 1..11, round again. Without a
  // selection, forward starts at the first and backward at the last. Nothing happens when
  // no player is on the pitch.
  void Cycle(const MatchFrame& frame, int direction);

 signals:
  // The selection changed; index 0 when it was cleared.
  void Changed(int index);

 private:
  int m_index = 0;
};
