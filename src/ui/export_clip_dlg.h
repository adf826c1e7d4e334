#pragma once
// "Export Clip": which cycles go into the clip, either the current cycle and a number of
// seconds around it, or a range of cycles typed in; and how it looks: the camera, the
// picture size and the frame rate, as corvane-render offers them.

#include <QDialog>

#include "ui/clip_export.h"

class QComboBox;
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
  // Puts the camera, size and frame rate chosen into request.
  void ChooseLook(ClipRequest& request) const;
  QComboBox* CameraBox() const { return m_camera; }
  QComboBox* SizeBox() const { return m_size; }
  QComboBox* FpsBox() const { return m_fps; }

 private:
  int m_current;
  int m_first;
  int m_last;
  QRadioButton* m_around;
  QRadioButton* m_cycles;
  QSpinBox* m_seconds;
  QSpinBox* m_from;
  QSpinBox* m_to;
  QComboBox* m_camera;
  QComboBox* m_size;
  QComboBox* m_fps;
};
