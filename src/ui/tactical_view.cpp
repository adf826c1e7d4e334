/*
 * Turns stored match data into a picture and turns input into changes of zoom, selection and
 * options. Show copies what it is given and asks for a repaint. paintEvent and Picture both go
 * through Draw, so the window and a saved image have the same content. Draw works in a fixed
 * order: following may move the projection, then the cached pitch is reused or repainted, then the
 * scene goes over it. The mouse handlers share the press state, which decides between a click and
 * a drag.
 */
#include "ui/tactical_view.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <cstring>

#include "match/integer_cut.h"
#include "ui/analysis_options.h"
#include "ui/app_texts.h"
#include "ui/dropped_paths.h"
#include "ui/pitch_painter.h"
#include "ui/player_selection.h"

namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr double kDragPixels = 4.0;  // a press that moves less is a click
constexpr double kWheelStep = 1.25;  // zoom per notch

bool SameTrails(const Trails& a, const Trails& b) {
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    if (a.points[i] != b.points[i]) return false;
  }
  return true;
}

bool SameOverlays(const OverlayData& a, const OverlayData& b) {
  return a.shown == b.shown && a.offsideLeft == b.offsideLeft && a.offsideRight == b.offsideRight &&
         a.ballPath == b.ballPath && a.passes == b.passes && SameTrails(a.trails, b.trails);
}

}  // namespace

CTacticalView::CTacticalView(CPlayerSelection& selection, CAnalysisOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window), m_selection(selection), m_options(options) {
  setWindowTitle(QStringLiteral("%1 - 2D").arg(QString::fromLatin1(kAppTitle)));
  // Qt does not clear the background first, so Draw has to cover every pixel; the pitch image, as
  // large as the window, does that.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  resize(kDefaultWidth, kDefaultHeight);
  // A hidden widget gets its resizeEvent only when it is shown, so the projection is told the size
  // here for any use before that.
  m_projection.Resize(kDefaultWidth, kDefaultHeight);
  connect(&m_selection, &CPlayerSelection::Changed, this, [this] { update(); });
  connect(&m_options, &CAnalysisOptions::Changed, this, [this] { update(); });
}

void CTacticalView::Show(const MatchFrame& frame, const OverlayData& overlays, const QString& leftTeam,
                         const QString& rightTeam, const MatchClock& clock) {
  // The frame is compared byte by byte: a difference that means nothing, as in padding, costs one
  // extra repaint, while equal bytes never hide a change.
  const bool same = std::memcmp(&frame, &m_frame, sizeof frame) == 0 && leftTeam == m_leftTeam &&
                    rightTeam == m_rightTeam && clock == m_clock && SameOverlays(overlays, m_overlays);
  if (same) return;
  m_frame = frame;
  m_overlays = overlays;
  m_leftTeam = leftTeam;
  m_rightTeam = rightTeam;
  m_clock = clock;
  update();
}

void CTacticalView::ResetZoom() {
  m_projection.Reset();
  update();
}

void CTacticalView::FollowSelected() {
  const int selected = m_selection.Selected();
  // Index 0 means no one is selected. At zoom 1 or below the view is left where it is.
  if (!m_options.Follow() || selected == 0 || m_projection.Zoom() <= 1.0) return;
  const ObjectState& player = m_frame.objects[selected];
  // With modeFlags 0 the player is not followed in this frame, and the view rests on its last
  // centre.
  if (player.modeFlags == 0) return;
  m_projection.CentreOn({player.x, player.y});
}

void CTacticalView::Draw(QPainter& painter) {
  // Comes before the cache check and both paint calls, because it can move the centre; pitch and
  // players must be drawn with the same projection.
  FollowSelected();
  PitchPicture picture;
  picture.frame = &m_frame;
  picture.selected = m_selection.Selected();
  picture.leftTeam = m_leftTeam;
  picture.rightTeam = m_rightTeam;
  picture.clock = m_clock;
  OverlayData overlays = m_overlays;
  // What is shown comes from the options at paint time, not from the last Show, so a toggle takes
  // effect without a new frame. The picture holds a pointer to this copy, which lives until
  // PaintScene is done.
  overlays.shown = m_options.Overlays();
  picture.overlays = &overlays;
  const CPitchPainter pitchPainter;
  const qreal ratio = painter.device()->devicePixelRatioF();
  // The cache is kept in device pixels: a 1280 x 720 window at ratio 1.5 needs 1920 x 1080.
  const QSize pixels = (QSizeF(m_projection.Width(), m_projection.Height()) * ratio).toSize();
  const bool samePitch = m_pitch.size() == pixels && m_pitch.devicePixelRatio() == ratio &&
                         m_pitchProjection.Zoom() == m_projection.Zoom() &&
                         m_pitchProjection.Centre() == m_projection.Centre() &&
                         m_pitchProjection.Width() == m_projection.Width() &&
                         m_pitchProjection.Height() == m_projection.Height();
  if (!samePitch) {
    m_pitch = QImage(pixels, QImage::Format_RGB32);
    // Set before the painter is opened, so that it paints in logical coordinates, as the
    // projection does.
    m_pitch.setDevicePixelRatio(ratio);
    QPainter pitch(&m_pitch);
    pitch.setRenderHint(QPainter::Antialiasing, true);
    pitchPainter.PaintPitch(pitch, m_projection);
    m_pitchProjection = m_projection;
  }
  painter.drawImage(QPointF(0, 0), m_pitch);
  pitchPainter.PaintScene(painter, m_projection, picture);
}

void CTacticalView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw(painter);
}

QImage CTacticalView::Picture() {
  QImage image(size() * devicePixelRatioF(), QImage::Format_RGB32);
  image.setDevicePixelRatio(devicePixelRatioF());
  QPainter painter(&image);
  Draw(painter);
  painter.end();
  return image;
}

void CTacticalView::resizeEvent(QResizeEvent* event) {
  m_projection.Resize(width(), height());
  QWidget::resizeEvent(event);
}

bool CTacticalView::event(QEvent* event) {
  // Tab and Shift+Tab step through the players here instead of moving the focus.
  if (event->type() == QEvent::KeyPress) {
    // Handled here and not in keyPressEvent, because QWidget::event would use Tab to move the
    // focus before that is called.
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Tab:
        m_selection.Cycle(m_frame, (key->modifiers() & Qt::ShiftModifier) != 0 ? -1 : +1);
        return true;
      case Qt::Key_Backtab:
        m_selection.Cycle(m_frame, -1);
        return true;
      case Qt::Key_Escape:
        // Escape also gives up a pending drop-ball pick.
        m_locating = false;
        m_selection.Clear();
        return true;
      case Qt::Key_V:
        m_options.ToggleOverlay(kOverlayAllCones);
        return true;
      default:
        break;
    }
  }
  return QWidget::event(event);
}

void CTacticalView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  m_pressed = true;
  m_dragged = false;
  // m_pressAt stays put to measure the click limit, while m_dragFrom moves along with each step of
  // the pan.
  m_pressAt = m_dragFrom = event->position();
}

void CTacticalView::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pressed) return;
  const QPointF at = event->position();
  // A move from (100, 100) to (102, 102) is 2.8 pixels and still a click; (103, 103) is 4.2 and
  // starts a drag. From then on the limit no longer applies, so coming back to the start stays a
  // drag.
  if (!m_dragged && std::hypot(at.x() - m_pressAt.x(), at.y() - m_pressAt.y()) < kDragPixels) return;
  m_dragged = true;
  m_projection.PanBy(at.x() - m_dragFrom.x(), at.y() - m_dragFrom.y());
  m_dragFrom = at;
  update();
}

void CTacticalView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pressed) return QWidget::mouseReleaseEvent(event);
  m_pressed = false;
  // A drag selects no one and leaves m_locating set, so the pitch can be panned before the
  // drop-ball point is picked.
  if (m_dragged) return;
  const PixelPoint pixel{event->position().x(), event->position().y()};
  if (m_locating) {
    m_locating = false;
    const PitchPoint at = m_projection.ToPitch(pixel);
    // The 3D view's pitch coordinates: y turned the other way.
    emit LocationPicked(ToSixteenths(at.x), ToSixteenths(-at.y));
    return;
  }
  m_selection.SelectIndex(CPitchPainter::PlayerAt(m_frame, m_projection, pixel));
}

void CTacticalView::wheelEvent(QWheelEvent* event) {
  // One notch is 120 units: one forward zooms by 1.25, two by 1.5625, one back by 0.8. Fine wheels
  // send parts of a notch, which the power takes as well.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0.0) return;
  m_projection.ZoomAbout({event->position().x(), event->position().y()}, std::pow(kWheelStep, notches));
  update();
}

void CTacticalView::contextMenuEvent(QContextMenuEvent* event) { emit ContextMenuRequested(event->globalPos()); }

void CTacticalView::closeEvent(QCloseEvent* event) {
  // Closing the view closes the application, through the main window.
  event->ignore();
  emit CloseRequested();
}

void CTacticalView::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CTacticalView::dropEvent(QDropEvent* event) {
  const QStringList paths = DroppedPaths(event->mimeData());
  event->acceptProposedAction();
  if (!paths.isEmpty()) emit FilesDropped(paths);
}
