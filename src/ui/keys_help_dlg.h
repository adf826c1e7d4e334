#pragma once
// The "Keyboard Help" window: every command that has a key, with the key, made from the
// command table so that it always tells the truth, and the keys of the 3D view.

#include <QDialog>

class QTableWidget;

class CKeysHelpDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CKeysHelpDlg(QWidget* parent = nullptr);
  CKeysHelpDlg(const CKeysHelpDlg&) = delete;
  CKeysHelpDlg& operator=(const CKeysHelpDlg&) = delete;

  int RowCount() const;
  // Row n's key and what it does, as shown.
  QString KeyText(int row) const;
  QString CommandText(int row) const;

 private:
  QTableWidget* m_table;
};
