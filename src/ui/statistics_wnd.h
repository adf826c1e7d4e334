#pragma once
// The "Statistics" window: per team, the possession share, passes attempted and completed,
// shots, dribbles, goalkeeper catches and goals up to the frame on screen. It shows what it
// is given; closing it only hides it.

#include <QDialog>
#include <QString>

#include "commentary/match_statistics.h"

class QLabel;
class QTableWidget;

class CStatisticsWnd : public QDialog {
  Q_OBJECT

 public:
  explicit CStatisticsWnd(QWidget* parent = nullptr);
  CStatisticsWnd(const CStatisticsWnd&) = delete;
  CStatisticsWnd& operator=(const CStatisticsWnd&) = delete;

  void ShowStatistics(const QString& leftTeam, const QString& rightTeam, int cycle,
                      const MatchStatistics& statistics);
  // While the numbers for the frame on screen are not known yet (a log still loading).
  void ShowPending(const QString& why);

  // The cell's text as shown: row 0 possession ... row 6 goals; column 0 left, 1 right.
  QString Cell(int row, int column) const;
  QString Caption() const;

 private:
  QLabel* m_caption;
  QTableWidget* m_table;
};
