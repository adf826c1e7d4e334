#pragma once
// "Export Clip": which cycles go into the clip, either the current cycle and a number of
// seconds around it, or a range of cycles typed in.

#include <QDialog>

#include "ui/clip_export.h"

class QRadioButton;
class QSpinBox;

class CExportClipDlg : public QDialog {
  Q_OBJECT

 public:
  // The match runs from firstCycle to lastCycle; currentCycle is on screen.
  CExportClipDlg(int currentCycle, int firstCycle, int lastCycle, QWidget* parent = nullptr);
  CExportClipDlg(const CExportClipDlg&) = delete;
  CExportClipDlg& operator=(const CExportClipDlg&) = delete;

  // The cycles chosen, inside the match.
  CycleRange Range() const;

 private:
  int m_current;
  int m_first;
  int m_last;
  QRadioButton* m_around;
  QRadioButton* m_cycles;
  QSpinBox* m_seconds;
  QSpinBox* m_from;
  QSpinBox* m_to;
};
