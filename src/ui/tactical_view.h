#pragma once
// The 2D tactical view: a top-level window that shows the frame it is given from straight
// above through CPitchPainter, with the overlays. The wheel zooms about the pointer, a drag
// pans, a click picks a player (or the drop-ball point while locating); Tab and Shift+Tab
// step through the players, Escape clears the selection, V shows every view cone. It draws
// only when what it shows changed. The owner hands it each new picture and keeps the
// selection and options alive longer than the window.

#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

#include "corvane/match_clock.h"
#include "match/match_frame.h"
#include "present/analysis_overlays.h"
#include "ui/pitch_projection.h"

class CAnalysisOptions;
class CPlayerSelection;

class CTacticalView : public QWidget {
  Q_OBJECT

 public:
  CTacticalView(CPlayerSelection& selection, CAnalysisOptions& options, QWidget* parent = nullptr);

  // The picture to show: the frame on screen, its overlays, the team names and the match's
  // clock. Draws again (soon, once) when anything of it differs from what is shown.
  void Show(const MatchFrame& frame, const OverlayData& overlays, const QString& leftTeam,
            const QString& rightTeam, const MatchClock& clock = {});
  // The next left click picks a pitch point for Drop Ball instead of a player.
  void DropBall() { m_locating = true; }
  bool IsLocating() const { return m_locating; }

  const CPitchProjection& Projection() const { return m_projection; }
  // Zoom 1, the pitch centred.
  void ResetZoom();
  const MatchFrame& Frame() const { return m_frame; }
  // The team name shown for a side (-1 left, +1 right).
  const QString& TeamName(int side) const { return side < 0 ? m_leftTeam : m_rightTeam; }
  // The picture at the window's size, drawn now (for Save Picture and screenshots).
  QImage Picture();

 signals:
  void ContextMenuRequested(const QPoint& globalPos);
  // The drop-ball point, x * 16 and y * 16 in the 3D view's pitch coordinates (y the other
  // way of the server's), as the 3D view's pick gives it.
  void LocationPicked(std::int32_t x16, std::int32_t y16);
  void FilesDropped(const QStringList& paths);
  void CloseRequested();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Draw(class QPainter& painter);
  // Keeps the selected player centred while following and zoomed in.
  void FollowSelected();

  CPlayerSelection& m_selection;
  CAnalysisOptions& m_options;
  CPitchProjection m_projection;
  // The pitch as last painted, for as long as the projection stays: most of the picture
  // and the same from frame to frame.
  QImage m_pitch;
  CPitchProjection m_pitchProjection;
  MatchFrame m_frame{};
  OverlayData m_overlays;
  QString m_leftTeam;
  QString m_rightTeam;
  MatchClock m_clock{};
  bool m_locating = false;
  bool m_pressed = false;
  bool m_dragged = false;
  QPointF m_pressAt;
  QPointF m_dragFrom;
};
