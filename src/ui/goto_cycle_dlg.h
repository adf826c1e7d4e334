#pragma once
// The "Go to Cycle" dialog: a cycle number typed by the user. OK looks it up through the
// function it is given and closes only on a cycle that exists; otherwise it says why and
// stays open.

#include <QDialog>

#include <functional>

#include "present/moment_jumps.h"

class QLabel;
class QLineEdit;

class CGotoCycleDlg : public QDialog {
  Q_OBJECT

 public:
  using Lookup = std::function<CycleLookup(const QString& text)>;
  explicit CGotoCycleDlg(Lookup lookup, QWidget* parent = nullptr);
  CGotoCycleDlg(const CGotoCycleDlg&) = delete;
  CGotoCycleDlg& operator=(const CGotoCycleDlg&) = delete;

  // The frame found, once accepted.
  int Frame() const { return m_frame; }
  QLineEdit* Edit() const { return m_edit; }
  QString ErrorText() const;

  void accept() override;

 private:
  Lookup m_lookup;
  QLineEdit* m_edit;
  QLabel* m_error;
  int m_frame = -1;
};
