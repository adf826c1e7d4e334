#pragma once
// The inspector: a dock of the control window that lists what the frame on screen says of
// the selected player (present/player_inspection.h), two name-value pairs to a row, in a
// table of a fixed height so that the window keeps its size. Its title names the player, or
// says how to pick one. The owner hands it the rows whenever the frame or the selection
// changes; it keeps nothing else.

#include <QDockWidget>

#include <vector>

#include "present/player_inspection.h"

class QTableWidget;

class CInspectorPanel : public QDockWidget {
  Q_OBJECT

 public:
  explicit CInspectorPanel(QWidget* parent = nullptr);

  // The selected player's rows; an empty list says that no one is selected.
  void ShowRows(const std::vector<InspectorRow>& rows);
  // The value of the row named name as shown; empty when there is none.
  QString Value(const QString& name) const;

 signals:
  // The user closed the dock with its close button.
  void CloseClicked();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QTableWidget* m_table;
  std::vector<InspectorRow> m_rows;
};
