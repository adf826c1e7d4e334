/*
 * Combines the frame on screen with the selection and the options, and shows the result in the 2D
 * view, the library's 3D view and the inspector. A changed selection or option sets m_dirty and
 * calls Update, which goes on to Refresh only when the picture count has moved or m_dirty is set.
 * Refresh builds the overlay data once for both views and converts it to the library's own record
 * for the 3D one.
 */
#include "ui/analysis_view.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "present/match_timeline.h"
#include "present/playback.h"
#include "present/player_inspection.h"
#include "present/scene_record.h"
#include "sources/match_store.h"
#include "ui/inspector_panel.h"
#include "ui/name_qtext.h"
#include "ui/tactical_view.h"
#include "ui/view_window_relay.h"

namespace {

// FillViewOverlays copies the shown bits to the library's record unchanged, so both sets of
// constants must have equal values.
static_assert(kViewOverlayOffside == kOverlayOffside && kViewOverlayBallTrail == kOverlayBallTrail &&
              kViewOverlaySelectedTrail == kOverlaySelectedTrail && kViewOverlayAllTrails == kOverlayAllTrails &&
              kViewOverlayBallPath == kOverlayBallPath && kViewOverlaySelectedCone == kOverlaySelectedCone &&
              kViewOverlayAllCones == kOverlayAllCones && kViewOverlayPasses == kOverlayPasses);

// The view library's coordinates: y the other way of the server's.
ViewPoint ToView(const PitchPoint& p) { return {static_cast<float>(p.x), static_cast<float>(-p.y)}; }

// Flattens the overlay data into the library's fixed-size arrays. A ball path that is too long
// keeps its first points, and passes beyond kOverlayPassCount are dropped from the end of the
// list.
void FillViewOverlays(const OverlayData& data, int selected, bool follow, ViewOverlays& out) {
  out = ViewOverlays{};
  out.version = kViewOverlaysVersion;
  out.shown = data.shown;
  out.selected = selected;
  out.follow = follow ? 1 : 0;
  out.offsideLeft = static_cast<float>(data.offsideLeft);
  out.offsideRight = static_cast<float>(data.offsideRight);
  const int path = std::min<int>(static_cast<int>(data.ballPath.size()), kOverlayPathPoints);
  out.pathCount = path;
  for (int i = 0; i < path; ++i) out.path[i] = ToView(data.ballPath[static_cast<std::size_t>(i)]);
  for (int object = 0; object < kObjectCount; ++object) {
    const std::vector<PitchPoint>& points = data.trails.points[static_cast<std::size_t>(object)];
    // The newest points when there are more than the record holds.
    const int count = std::min<int>(static_cast<int>(points.size()), kOverlayTrailPoints);
    // If the record held 50 points and the trail had 60, first would be 10 and points 10 to 59
    // would be copied, oldest first.
    const std::size_t first = points.size() - static_cast<std::size_t>(count);
    out.trails[object].count = count;
    for (int i = 0; i < count; ++i) out.trails[object].points[i] = ToView(points[first + static_cast<std::size_t>(i)]);
  }
  const int passes = std::min<int>(static_cast<int>(data.passes.size()), kOverlayPassCount);
  out.passCount = passes;
  for (int i = 0; i < passes; ++i) {
    const PassArrow& pass = data.passes[static_cast<std::size_t>(i)];
    out.passes[i] = {ToView(pass.from), ToView(pass.to), pass.side, pass.completed ? 1 : 0};
  }
}

}  // namespace

// The tactical view is given m_selection and m_options. Both are declared before m_tactical in the
// class, so they are constructed before it and destroyed after it; keep that order.
CAnalysisView::CAnalysisView(CPlayback& playback, CMatchStore& store, const CMatchTimeline& timeline,
                             CViewWindowRelay& relay, const ServerParamsChoice& serverParams, QMainWindow& window)
    : m_playback(playback),
      m_store(store),
      m_timeline(timeline),
      m_relay(relay),
      m_ballParams(serverParams),
      m_tactical(std::make_unique<CTacticalView>(m_selection, m_options)),
      m_inspector(new CInspectorPanel(&window)) {
  window.addDockWidget(Qt::BottomDockWidgetArea, m_inspector);
  m_inspector->hide();
  connect(m_tactical.get(), &CTacticalView::ContextMenuRequested, this, &CAnalysisView::ContextMenuRequested);
  connect(m_tactical.get(), &CTacticalView::LocationPicked, this, &CAnalysisView::LocationPicked);
  connect(m_tactical.get(), &CTacticalView::FilesDropped, this, &CAnalysisView::FilesDropped);
  connect(m_tactical.get(), &CTacticalView::CloseRequested, this, &CAnalysisView::CloseRequested);
  connect(&m_relay, &CViewWindowRelay::PlayerClicked, this, &CAnalysisView::OnViewClicked);
  connect(&m_relay, &CViewWindowRelay::SelectionKey, this, &CAnalysisView::OnViewKey);
  connect(m_inspector, &CInspectorPanel::CloseClicked, this, [this] { m_options.SetInspectorShown(false); });
  connect(&m_selection, &CPlayerSelection::Changed, this, [this](int index) {
    m_playback.SetSelectedPlayer(index);
    // The selection can change while the picture count stands still; without this flag Update
    // would return early and the views would keep the old selection.
    m_dirty = true;
    Update();
  });
  connect(&m_options, &CAnalysisOptions::Changed, this, [this] {
    m_inspector->setVisible(m_options.InspectorShown());
    m_dirty = true;
    Update();
  });
}

CAnalysisView::~CAnalysisView() {
  if (m_relay.Library().gcSetOverlays != nullptr) m_relay.Library().gcSetOverlays(nullptr);
}

void CAnalysisView::Start() {
  // Taken before Load, because ShownView answers from the mode and Load may change it.
  QWidget* before = ShownView();
  m_options.Load();
  PlaceShownView(before, ShownView());
}

QWidget* CAnalysisView::ShownView() const {
  return m_options.Mode() == ViewMode::View2D ? m_tactical.get() : m_relay.Window();
}

// Gives the new view the old one's geometry and shows it before hiding the old one, so there is no
// moment with neither on screen. When the old view is hidden, the new one takes the geometry but
// is not shown. A null target leaves the old view where it is.
void CAnalysisView::PlaceShownView(QWidget* from, QWidget* to) {
  if (to == nullptr || from == to) return;
  if (from != nullptr) {
    to->setGeometry(from->geometry());
    if (from->isVisible()) {
      to->show();
      from->hide();
    }
  }
  m_dirty = true;
}

void CAnalysisView::SetMode(ViewMode mode) {
  QWidget* before = ShownView();
  m_options.SetMode(mode);
  // A real change of view sets m_dirty here, so the Update below refreshes again even though the
  // Changed handler has already done so with the old view in place.
  PlaceShownView(before, ShownView());
  Update();
}

void CAnalysisView::ToggleMode() {
  SetMode(m_options.Mode() == ViewMode::View2D ? ViewMode::View3D : ViewMode::View2D);
}

void CAnalysisView::ToggleInspector() { m_options.SetInspectorShown(!m_options.InspectorShown()); }

void CAnalysisView::StepSelection(int direction) {
  if (direction == 0) {
    m_selection.Clear();
  } else {
    m_selection.Cycle(m_playback.Frame(), direction);
  }
}

void CAnalysisView::ResetZoom() { m_tactical->ResetZoom(); }

bool CAnalysisView::DropBallIn2D() {
  if (m_options.Mode() != ViewMode::View2D) return false;
  m_tactical->DropBall();
  return true;
}

void CAnalysisView::OnViewClicked(const QPointF& position) {
  GcPickPlayerFn pick = m_relay.Library().gcPickPlayer;
  // The library may come without picking; the click is then ignored.
  if (pick == nullptr) return;
  m_selection.SelectIndex(pick(static_cast<float>(position.x()), static_cast<float>(position.y())));
}

void CAnalysisView::OnViewKey(int key, bool shift) {
  if (key == Qt::Key_Escape) StepSelection(0);
  // Shift+Tab can arrive as Tab with the modifier or as Qt's separate Backtab key; both step
  // backwards.
  if (key == Qt::Key_Tab) StepSelection(shift ? -1 : +1);
  if (key == Qt::Key_Backtab) StepSelection(-1);
}

double CAnalysisView::BallDecay(int index) {
  return m_ballParams.At(m_store.Frames(), index).values.ballDecay;
}

void CAnalysisView::Update() {
  if (m_playback.PictureCount() == m_shownPicture && !m_dirty) return;
  m_shownPicture = m_playback.PictureCount();
  m_dirty = false;
  Refresh();
}

void CAnalysisView::Refresh() {
  const MatchFrame& frame = m_playback.Frame();
  TeamSnapshot teams{};
  m_store.Frames().GetTeams(teams);
  // Another match: the player selected there is no one here.
  if (std::strncmp(teams.leftTeam, m_teams[0], sizeof m_teams[0]) != 0 ||
      std::strncmp(teams.rightTeam, m_teams[1], sizeof m_teams[1]) != 0) {
    const bool first = m_teams[0][0] == '\0' && m_teams[1][0] == '\0';
    // The names are stored before the selection is cleared: clearing may emit Changed, which leads
    // through Update back into Refresh, and that inner run must find the names equal or it would
    // clear again.
    std::memcpy(m_teams[0], teams.leftTeam, sizeof m_teams[0]);
    std::memcpy(m_teams[1], teams.rightTeam, sizeof m_teams[1]);
    m_teams[0][sizeof m_teams[0] - 1] = m_teams[1][sizeof m_teams[1] - 1] = '\0';
    if (!first) m_selection.Clear();
  }
  const unsigned shown = m_options.Overlays();
  const int index = m_playback.PlayIndex();
  const OverlayData& data =
      m_overlays.Build(m_store.Frames(), frame, index, shown, m_timeline.Events(), BallDecay(index));
  // The mode is tested as well as visibility because, on a change to 2D, the first Refresh runs
  // before the window is shown; it then appears with the current frame in it.
  if (m_tactical->isVisible() || m_options.Mode() == ViewMode::View2D) {
    m_tactical->Show(frame, data, NameText(teams.leftTeam), NameText(teams.rightTeam),
                     MatchClockAt(m_store.Frames(), index));
  }
  // Done whichever view is shown, so the 3D window has current overlays when the user returns to
  // it.
  if (GcSetOverlaysFn set = m_relay.Library().gcSetOverlays) {
    ViewOverlays record;
    FillViewOverlays(data, m_selection.Selected(), m_options.Follow(), record);
    set(&record);
  }
  if (m_inspector->isVisible()) {
    const int selected = m_selection.Selected();
    std::vector<InspectorRow> rows;
    if (selected != 0) {
      InspectedPlayer player;
      player.index = selected;
      player.goalkeeper = (PlayerMarksOf(frame, selected) & kPlayerMarkGoalkeeper) != 0;
      player.bodyDetails = CarriesBodyDetails(m_store.GetSourceMode(), m_store.GetLogVersion());
      FrameExtras extras{};
      // Player indices start at 1 and the array at 0, so index 12 reads players[11]. The pointer
      // refers to the local extras, so InspectPlayer must run inside this block; it stays unset
      // when the copy fails.
      if (m_store.Frames().CopyFrameExtras(index, extras)) player.extras = &extras.players[selected - 1];
      player.events = CountPlayerEvents(m_timeline.Touches(), m_timeline.Events(), SideOfIndex(selected),
                                        UniformOfIndex(selected), frame.cycle);
      rows = InspectPlayer(frame, player);
    }
    m_inspector->ShowRows(rows);
  }
}
