/*
 * Supplies a picture for a command id and draws the application icon. CommandIcon either asks the
 * current widget style through Standard or calls a small function that paints on a transparent
 * 16-pixel canvas. AppIcon instead paints one scalable design at several sizes. Pixmaps and the
 * style both need the QApplication object, so neither function may be called before it exists.
 */
#include "ui/app_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>

namespace {

// A new QPixmap has undefined contents, so the fill is what keeps the area around the shapes
// see-through.
QPixmap Canvas(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// The upright edge is at x0 and the tip at x1, so x0 < x1 points right and x0 > x1 points left. At
// size 16 the corners lie at heights 3.2, 8 and 12.8.
QPolygonF Triangle(double x0, double x1, double size) {
  return QPolygonF({QPointF(x0, size * 0.2), QPointF(x1, size * 0.5), QPointF(x0, size * 0.8)});
}

// A triangle with a bar in front of it: one frame forward, or mirrored, backward.
QIcon StepIcon(bool forward) {
  QPixmap pixmap = Canvas(16);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 40, 40));
  if (forward) {
    p.drawPolygon(Triangle(3, 10, 16));
    p.drawRect(QRectF(11, 3.2, 2, 9.6));
  } else {
    // Each x is 16 minus its forward counterpart: 3 and 10 become 13 and 6, and the bar from 11 to
    // 13 becomes 3 to 5.
    p.drawPolygon(Triangle(13, 6, 16));
    p.drawRect(QRectF(3, 3.2, 2, 9.6));
  }
  return QIcon(pixmap);
}

QIcon PlayBackwardIcon() {
  QPixmap pixmap = Canvas(16);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 40, 40));
  p.drawPolygon(Triangle(12, 4, 16));
  return QIcon(pixmap);
}

// A page of text lines: the debug output window.
QIcon DebugIcon() {
  QPixmap pixmap = Canvas(16);
  QPainter p(&pixmap);
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  p.drawRect(2, 1, 11, 13);
  for (int y = 4; y <= 11; y += 2) p.drawLine(4, y, 11, y);
  return QIcon(pixmap);
}

// Two plug halves, joined to connect or apart to disconnect.
QIcon PlugIcon(bool joined) {
  QPixmap pixmap = Canvas(16);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = joined ? QColor(20, 140, 40) : QColor(190, 30, 30);
  p.setPen(QPen(colour, 2));
  p.setBrush(colour);
  // The 2-wide pen adds 1 around each rectangle, so without a gap the halves, 3 to 7 and 9 to 13,
  // meet at 8. A gap of 2.5 moves them out to 0.5 to 4.5 and 11.5 to 15.5.
  const double gap = joined ? 0 : 2.5;
  p.drawRect(QRectF(3 - gap, 5, 4, 6));
  p.drawRect(QRectF(9 + gap, 5, 4, 6));
  p.drawLine(QPointF(0, 8), QPointF(3 - gap, 8));
  p.drawLine(QPointF(13 + gap, 8), QPointF(16, 8));
  return QIcon(pixmap);
}

// Two bars side by side, red and yellow, as the two teams' numbers.
QIcon StatisticsIcon() {
  QPixmap pixmap = Canvas(16);
  QPainter p(&pixmap);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(210, 30, 30));
  p.drawRect(QRect(2, 5, 5, 10));
  p.setBrush(QColor(235, 200, 0));
  p.drawRect(QRect(9, 2, 5, 13));
  return QIcon(pixmap);
}

QPixmap PitchPixmap(int size) {
  QPixmap pixmap = Canvas(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Positions and pen widths are fractions of s, which keeps the proportions at any size: the
  // white lines are 2 pixels wide at 48. The ball is painted last so that it covers the grass and
  // lines.
  const double s = size;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 130, 50));
  p.drawRoundedRect(QRectF(0, s * 0.12, s, s * 0.76), s * 0.08, s * 0.08);
  p.setPen(QPen(Qt::white, s / 24.0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(s * 0.08, s * 0.2, s * 0.84, s * 0.6));
  p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
  p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.12, s * 0.12);
  p.setPen(QPen(Qt::black, s / 32.0));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(s * 0.68, s * 0.58), s * 0.1, s * 0.1);
  return pixmap;
}

QIcon Standard(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

}  // namespace

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128}) icon.addPixmap(PitchPixmap(size));
  return icon;
}

QIcon CommandIcon(CommandId id) {
  switch (id) {
    case CmdOpenFile: return Standard(QStyle::SP_DialogOpenButton);
    case CmdSeekBegin: return Standard(QStyle::SP_MediaSkipBackward);
    case CmdStepBackward: return StepIcon(false);
    case CmdPlayBackward: return PlayBackwardIcon();
    case CmdStop: return Standard(QStyle::SP_MediaStop);
    case CmdPlayForward: return Standard(QStyle::SP_MediaPlay);
    case CmdStepForward: return StepIcon(true);
    case CmdSeekEnd: return Standard(QStyle::SP_MediaSkipForward);
    case CmdToggleDebug: return DebugIcon();
    case CmdToggleStatistics: return StatisticsIcon();
    case CmdAbout: return Standard(QStyle::SP_MessageBoxInformation);
    case CmdConnect: return PlugIcon(true);
    case CmdDisconnect: return PlugIcon(false);
    default: return {};
  }
}
