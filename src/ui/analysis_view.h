#pragma once
// The analysis side of the viewer: which view shows the match (the library's 3D window or
// the 2D tactical view, one at a time in the same place), the selected player, the
// inspector and the overlays in both views. It owns the options, the selection, the 2D
// window and the inspector dock (parented to the control window); the playback, store,
// timeline and relay belong to the control window and outlive it. After every playback
// tick the control window calls Update(), which hands the frame on screen on when it (or
// a choice) changed. User-interface thread only.

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "config/server_params.h"
#include "match/params_in_force.h"
#include "present/analysis_overlays.h"
#include "ui/analysis_options.h"
#include "ui/player_selection.h"

class CInspectorPanel;
class CMatchStore;
class CMatchTimeline;
class CPlayback;
class CTacticalView;
class CViewWindowRelay;
class QMainWindow;
class QWidget;

class CAnalysisView : public QObject {
  Q_OBJECT

 public:
  // window: the control window, which takes the inspector dock.
  CAnalysisView(CPlayback& playback, CMatchStore& store, const CMatchTimeline& timeline, CViewWindowRelay& relay,
                const ServerParamsChoice& serverParams, QMainWindow& window);
  ~CAnalysisView() override;
  CAnalysisView(const CAnalysisView&) = delete;
  CAnalysisView& operator=(const CAnalysisView&) = delete;

  // Takes the remembered choices.
  void Start();

  CAnalysisOptions& Options() { return m_options; }
  CPlayerSelection& Selection() { return m_selection; }
  CTacticalView& TacticalView() { return *m_tactical; }
  CInspectorPanel& Inspector() { return *m_inspector; }
  // The window that shows the match now.
  QWidget* ShownView() const;

  // Shows the other view in the place of the one shown.
  void ToggleMode();
  void SetMode(ViewMode mode);
  void ToggleInspector();
  // +1 next, -1 previous player on the pitch; 0 clears the selection.
  void StepSelection(int direction);
  void ResetZoom();
  // Drop Ball picks its point in the 2D view while that is shown.
  bool DropBallIn2D();

  // After every playback tick: the frame on screen to the views and the inspector when it
  // or a choice changed.
  void Update();

 signals:
  // From the 2D view, as the relay reports them from the 3D view.
  void ContextMenuRequested(const QPoint& globalPos);
  void LocationPicked(std::int32_t x16, std::int32_t y16);
  void FilesDropped(const QStringList& paths);
  void CloseRequested();

 private:
  void OnViewClicked(const QPointF& position);
  void OnViewKey(int key, bool shift);
  void PlaceShownView(QWidget* from, QWidget* to);
  // The decay the ball's path ahead uses at frame index: the one in force there.
  double BallDecay(int index);
  void Refresh();

  CPlayback& m_playback;
  CMatchStore& m_store;
  const CMatchTimeline& m_timeline;
  CViewWindowRelay& m_relay;
  CParamsInForce m_ballParams;
  CAnalysisOptions m_options;
  CPlayerSelection m_selection;
  COverlayBuilder m_overlays;
  std::unique_ptr<CTacticalView> m_tactical;
  CInspectorPanel* m_inspector;  // owned by the control window
  std::uint64_t m_shownPicture = ~0ull;
  bool m_dirty = true;
  char m_teams[2][32] = {};
};
