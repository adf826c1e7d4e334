#pragma once
// The user's choices for the analysis views: which view shows the match (2D or 3D), which
// overlays are on, whether the view follows the selected player and whether the inspector
// is shown. Read from and written to the settings (group "Analysis") as they change, so
// that the next start shows the same. User-interface thread only.

#include <QObject>

enum class ViewMode { View3D, View2D };

class CAnalysisOptions : public QObject {
  Q_OBJECT

 public:
  explicit CAnalysisOptions(QObject* parent = nullptr) : QObject(parent) {}

  // Takes what the settings remember (defaults: 3D, no overlays, no follow, no inspector).
  void Load();

  ViewMode Mode() const { return m_mode; }
  unsigned Overlays() const { return m_overlays; }  // AnalysisOverlay bits
  bool Follow() const { return m_follow; }
  bool InspectorShown() const { return m_inspector; }

  // Each stores the choice; Changed follows a change.
  void SetMode(ViewMode mode);
  void ToggleOverlay(unsigned overlay);
  void SetFollow(bool on);
  void SetInspectorShown(bool on);

 signals:
  void Changed();

 private:
  void Save() const;

  ViewMode m_mode = ViewMode::View3D;
  unsigned m_overlays = 0;
  bool m_follow = false;
  bool m_inspector = false;
};
