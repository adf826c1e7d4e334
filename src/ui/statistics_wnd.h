#pragma once
// The "Statistics" window: per team, the possession share, passes attempted and completed,
// shots, dribbles, goalkeeper catches, tackles and goals up to the frame on screen, with
// the team names in the teams' colours; under them each team's players in a table that
// sorts by any column; and one line that says where the numbers come from. It shows what
// it is given; closing it only hides it. Choosing a player's row reports him (PlayerChosen)
// for the view to select.

#include <QDialog>
#include <QString>

#include "commentary/match_statistics.h"
#include "commentary/player_statistics.h"

class QLabel;
class QTableWidget;

class CStatisticsWnd : public QDialog {
  Q_OBJECT

 public:
  explicit CStatisticsWnd(QWidget* parent = nullptr);
  CStatisticsWnd(const CStatisticsWnd&) = delete;
  CStatisticsWnd& operator=(const CStatisticsWnd&) = delete;

  void ShowStatistics(const QString& leftTeam, const QString& rightTeam, int cycle,
                      const MatchStatistics& statistics, const PlayerTable& players);
  // While the numbers for the frame on screen are not known yet (a log still loading).
  void ShowPending(const QString& why);
  // Where the numbers come from, in one line under the team totals.
  void SetSource(const QString& text);
  // Marks the player's row (side -1 or +1, 1..11) without reporting it; anything else
  // clears the mark.
  void MarkPlayer(int side, int unum);

  // The cell's text as shown: row 0 possession ... row 7 goals; column 0 left, 1 right.
  QString Cell(int row, int column) const;
  QString Caption() const;
  QString Source() const;
  // A team's player table (side -1 or +1).
  QTableWidget* PlayerTableOf(int side) const;
  // The colour the team is shown in: the left team's red, the right team's yellow, as their
  // shirts in the views.
  static QColor TeamColour(int side);

 signals:
  // The user chose a player's row: side -1 or +1, uniform number 1..11.
  void PlayerChosen(int side, int unum);

 private:
  QTableWidget* MakePlayerTable();
  void FillPlayers(int side, const PlayerTable& players);
  void OnPlayerRowChosen(int side);

  QLabel* m_caption;
  QTableWidget* m_table;
  QLabel* m_source;
  QLabel* m_teamTitle[2];
  QTableWidget* m_players[2];
  bool m_filling = false;  // the tables are being filled or marked: no choice to report
};
