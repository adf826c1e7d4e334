/*
 * Draws a scroll bar with arrows, a thumb and coloured marks, and turns mouse input into
 * positions. Enabled painting also lays out the rectangles and the thumb's travel that HitTest and
 * PositionAt read later, so mouse handling relies on a paint having taken place. User input
 * changes m_position first and then emits Scrolled; SetPos changes it silently. A timer repeats
 * arrow steps for as long as m_step is not zero.
 */
#include "ui/position_bar.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
constexpr int kRepeatPeriodMs = 100;
// Marks whose edges come closer than this are one group.
constexpr int kMarkGap = 2;
// Hover reaches this far either side of a group.
constexpr int kHoverSlack = 2;

QIcon Swatch(const QColor& colour) {
  QPixmap pixmap(12, 12);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

void DrawButton(QWidget* widget, QPainter& painter, const QRect& rect, bool sunken) {
  QStyleOptionButton option;
  option.initFrom(widget);
  option.rect = rect;
  option.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
  widget->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, widget);
}

void DrawArrow(QWidget* widget, QPainter& painter, const QRect& rect, bool pushed,
               QStyle::PrimitiveElement arrow) {
  DrawButton(widget, painter, rect, pushed);
  QStyleOption option;
  option.initFrom(widget);
  option.rect = rect.adjusted(2, 2, -2, -2);
  if (pushed) option.state |= QStyle::State_Sunken;
  widget->style()->drawPrimitive(arrow, &option, &painter, widget);
}

// The platform's rule for rectangles: left and top edges inside, right and bottom outside.
bool Inside(const QRect& rect, const QPoint& point) {
  // QRect::right() is left + width - 1, so the exclusive edge is computed here instead.
  return point.x() >= rect.left() && point.x() < rect.left() + rect.width() &&
         point.y() >= rect.top() && point.y() < rect.top() + rect.height();
}

// A rectangle from its edges, right and bottom exclusive.
QRect Edges(int left, int top, int right, int bottom) {
  return QRect(left, top, right - left, bottom - top);
}
}  // namespace

CPositionBar::CPositionBar(QWidget* parent) : QWidget(parent) {
  // paintEvent covers the whole bar from its buffer, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&m_repeatTimer, &QTimer::timeout, this, &CPositionBar::OnRepeatTimer);
  // Runs all the time; OnRepeatTimer does nothing while m_step is zero.
  m_repeatTimer.start(kRepeatPeriodMs);
}

// Puts the position back to the minimum, so a caller sets the range first and the position after
// it.
void CPositionBar::SetRange(int minimum, int maximum) {
  m_minimum = minimum;
  m_maximum = maximum;
  m_range = maximum - minimum;
  m_position = minimum;
}

void CPositionBar::SetPos(int pos) {
  m_position = pos > m_maximum ? m_maximum : pos < m_minimum ? m_minimum : pos;
  update();
}

void CPositionBar::Enable(bool on) {
  setEnabled(on);
  update();
}

PositionBarPart CPositionBar::HitTest(const QPoint& point) const {
  // The thumb lies within the track, so it has to be tested before it.
  if (Inside(m_leftArrowRect, point)) return PartLeftArrow;
  if (Inside(m_rightArrowRect, point)) return PartRightArrow;
  if (Inside(m_thumbRect, point)) return PartThumb;
  if (!Inside(m_trackRect, point)) return PartNone;
  // Splits the track at the thumb's middle: a thumb from 180 to 220 gives 200, and x = 200 itself
  // counts as right.
  const int centre = (m_thumbRect.left() + m_thumbRect.left() + m_thumbRect.width()) / 2;
  return point.x() < centre ? PartTrackLeft : PartTrackRight;
}

void CPositionBar::paintEvent(QPaintEvent*) {
  const QRect client = rect();
  const qreal ratio = devicePixelRatioF();
  if (m_buffer.deviceIndependentSize() != QSizeF(client.size()) ||
      m_buffer.devicePixelRatio() != ratio) {
    // The buffer is in device pixels, the drawing in logical ones: a 400 by 20 bar at ratio 2 gets
    // 800 by 40 pixels and stays sharp.
    m_buffer = QPixmap(client.size() * ratio);
    m_buffer.setDevicePixelRatio(ratio);
  }
  {
    QPainter painter(&m_buffer);
    painter.fillRect(client, palette().window());
    if (isEnabled())
      PaintEnabled(painter, client);
    else
      PaintDisabled(painter, client);
  }
  QPainter(this).drawPixmap(0, 0, m_buffer);
}

// Lays out everything from the height h. At 400 by 20 the arrows take 0 to 40 and 360 to 400, the
// track the space between, and the thumb's centre travels from 60 to 340, so the thumb never
// leaves the track.
void CPositionBar::PaintEnabled(QPainter& painter, const QRect& client) {
  const int left = client.left();
  const int top = client.top();
  const int right = client.left() + client.width();
  const int bottom = client.top() + client.height();
  const int h = client.height();

  m_leftArrowRect = Edges(left, top, left + 2 * h, bottom);
  DrawArrow(this, painter, m_leftArrowRect, m_leftPushed, QStyle::PE_IndicatorArrowLeft);
  m_rightArrowRect = Edges(right - 2 * h, top, right, bottom);
  DrawArrow(this, painter, m_rightArrowRect, m_rightPushed, QStyle::PE_IndicatorArrowRight);

  m_trackRect = Edges(left + 2 * h, top, right - 2 * h, bottom);
  m_travelLeft = m_trackRect.left() + h;
  m_travelRight = m_trackRect.left() + m_trackRect.width() - h;
  m_travelWidth = m_travelRight - m_travelLeft;
  DrawButton(this, painter, m_trackRect, true);

  // Without a range there is nothing to divide by, and neither marks nor thumb are drawn.
  if (m_maximum > m_minimum) {
    const std::int64_t offset =
        static_cast<std::int64_t>(m_position - m_minimum) * m_travelWidth / m_range;
    const int c = m_travelLeft + static_cast<int>(offset);
    // Before the thumb, so the thumb covers the marks it stands on.
    PaintMarks(painter, client);
    m_thumbRect = Edges(c - h, m_trackRect.top() + 1, c + h, bottom - 1);
    DrawButton(this, painter, m_thumbRect, false);
  }
}

void CPositionBar::PaintDisabled(QPainter& painter, const QRect& client) {
  QRect track = client;
  DrawButton(this, painter, track, true);
  if (m_range != 0) {
    const std::int64_t filled = static_cast<std::int64_t>(track.width()) * m_position / m_range;
    track.setWidth(static_cast<int>(filled));
  }
  if (track.width() > 0) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(palette().color(QPalette::Active, QPalette::Highlight));
    // The outline lies inside the rectangle, as the platform's rectangle primitive draws it.
    painter.drawRect(track.adjusted(0, 0, -1, -1));
  }
  // After the fill, so the marks stay visible on the filled part.
  PaintMarks(painter, client);
}

void CPositionBar::SetMarks(QList<PositionMark> marks) {
  m_marks = std::move(marks);
  update();
}

int CPositionBar::MarkX(int position) const {
  // -1 means no place on the bar; MarkGroups leaves such marks out.
  if (m_range <= 0) return -1;
  const std::int64_t offset = static_cast<std::int64_t>(position - m_minimum);
  if (!isEnabled()) return static_cast<int>(offset * width() / m_range);
  // The thumb's travel, as the enabled painting lays it out.
  const int h = height();
  // Two heights of arrow and one of half a thumb. This must agree with PaintEnabled, or marks and
  // thumb drift apart; it is worked out from the widget's size, so it needs no earlier paint.
  const int travelLeft = 3 * h;
  const int travelWidth = width() - 6 * h;
  return travelWidth > 0 ? travelLeft + static_cast<int>(offset * travelWidth / m_range) : -1;
}

// An action's place in the list is the kind number marks refer to, so the order of kinds matters.
// Each new kind starts out shown, and earlier choices are dropped.
void CPositionBar::SetMarkKinds(const QList<PositionMarkKind>& kinds) {
  qDeleteAll(m_kindActions);
  m_kindActions.clear();
  for (const PositionMarkKind& kind : kinds) {
    auto* action = new QAction(Swatch(kind.colour), kind.name, this);
    action->setCheckable(true);
    action->setChecked(true);
    connect(action, &QAction::toggled, this, [this] { update(); });
    m_kindActions << action;
  }
  update();
}

bool CPositionBar::KindShown(int kind) const {
  // A kind without an action cannot be switched off, so its marks are shown.
  return kind < 0 || kind >= m_kindActions.size() || m_kindActions[kind]->isChecked();
}

// Sweeps the visible marks from left to right and merges close ones into groups. Painting and
// hover texts both use the result, so what is pointed at matches what is drawn.
QList<PositionMarkGroup> CPositionBar::MarkGroups() const {
  struct Placed {
    int left;
    int right;
    const PositionMark* mark;
  };
  std::vector<Placed> placed;
  for (const PositionMark& mark : m_marks) {
    if (!KindShown(mark.kind)) continue;
    const int x = MarkX(mark.position);
    if (x < 0) continue;
    const int width = std::max(mark.width, kMinMarkWidth);
    // Centred on x with the right edge exclusive: width 5 at x = 100 covers 98 up to 103.
    placed.push_back({x - width / 2, x - width / 2 + width, &mark});
  }
  // Stable, so marks with the same left edge list their texts in the order given.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.left < b.left; });
  QList<PositionMarkGroup> groups;
  std::vector<int> kinds;  // of the last group's colours
  for (const Placed& p : placed) {
    const bool near = !groups.isEmpty() && p.left <= groups.back().right + kMarkGap;
    // Closeness alone could chain a dense row into one endless group; the width limit breaks it.
    // With a last right edge of 103, a mark starting at 105 is near and one at 106 is not.
    if (near && std::max(groups.back().right, p.right) - groups.back().left <= kMaxGroupWidth) {
      groups.back().right = std::max(groups.back().right, p.right);
    } else {
      // A group of its own; one that would overlap the last starts a pixel after it.
      const int left = near ? groups.back().right + 1 : p.left;
      // A start moved right may leave too little of the mark, so the minimum width is applied
      // again.
      groups.push_back({left, std::max(p.right, left + kMinMarkWidth), {}, {}});
      kinds.clear();
    }
    PositionMarkGroup& group = groups.back();
    group.texts << p.mark->text;
    // A colour appears once in a group, while the text above is added for each mark.
    if (group.colours.contains(p.mark->colour)) continue;
    const auto at = std::upper_bound(kinds.begin(), kinds.end(), p.mark->kind);
    // kinds runs parallel to colours and keeps them sorted by kind: with kinds 0 and 2 present, a
    // mark of kind 1 goes between them. Both lists must be inserted into at the same index.
    group.colours.insert(at - kinds.begin(), p.mark->colour);
    kinds.insert(at, p.mark->kind);
  }
  return groups;
}

void CPositionBar::PaintMarks(QPainter& painter, const QRect& client) {
  painter.setPen(Qt::NoPen);
  const int top = client.top() + 1;
  const int height = client.height() - 2;
  for (const PositionMarkGroup& group : MarkGroups()) {
    const int bands = static_cast<int>(group.colours.size());
    for (int band = 0; band < bands; ++band) {
      // Each edge comes from the full height, so rounding leaves no gaps: 18 pixels in 4 bands
      // split at 0, 4, 9, 13 and 18.
      const int from = top + band * height / bands;
      const int to = top + (band + 1) * height / bands;
      painter.setBrush(group.colours[band]);
      painter.drawRect(QRect(group.left, from, group.right - group.left, to - from));
    }
  }
}

QString CPositionBar::MarkTextAt(int x) const {
  for (const PositionMarkGroup& group : MarkGroups()) {
    // Hover zones of neighbouring groups can overlap; the left group then wins, as the first match
    // returns.
    if (x < group.left - kHoverSlack || x >= group.right + kHoverSlack) continue;
    QStringList lines = group.texts.mid(0, kMaxListedMarks);
    if (group.texts.size() > kMaxListedMarks)
      lines << QStringLiteral("... and %1 more").arg(group.texts.size() - kMaxListedMarks);
    return lines.join(QLatin1Char('\n'));
  }
  return QString();
}

QString CPositionBar::HoverTextAt(int x) const {
  const QString marks = MarkTextAt(x);
  return marks.isEmpty() ? m_legend : marks;
}

bool CPositionBar::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = HoverTextAt(help->pos().x());
    if (text.isEmpty()) {
      // Takes down a tip left from a mark when the pointer is now where there is no text.
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }
  return QWidget::event(event);
}

// The marks' texts show while another window (the 3D view) is active too: Qt asks the
// bar's window, not the bar.
void CPositionBar::showEvent(QShowEvent* event) {
  window()->setAttribute(Qt::WA_AlwaysShowToolTips);
  QWidget::showEvent(event);
}

void CPositionBar::contextMenuEvent(QContextMenuEvent* event) {
  if (m_kindActions.isEmpty()) return;
  QMenu menu(this);
  // The menu only borrows the actions; the bar owns them, so they and their check marks outlive
  // it. Toggling one repaints the bar.
  menu.addActions(m_kindActions);
  menu.exec(event->globalPos());
}

// The reverse of the thumb's placing in PaintEnabled: with travel 60 to 340 and range 0 to 100, x
// = 200 gives 50, and x = 10 is clamped to 60 and gives 0. Returns false and leaves position alone
// when there is no travel.
bool CPositionBar::PositionAt(int x, int& position) const {
  if (m_travelWidth <= 0) return false;
  const int clamped = std::clamp(x, m_travelLeft, m_travelRight);
  position = static_cast<int>(static_cast<std::int64_t>(clamped - m_travelLeft) * m_range /
                              m_travelWidth) +
             m_minimum;
  return true;
}

void CPositionBar::Notify(int code) { emit Scrolled(code); }

void CPositionBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  const PositionBarPart part = HitTest(point);
  // Moves and the release then reach the bar even when the pointer has left it.
  grabMouse();
  m_tracking = true;
  m_pressedPart = PartNone;
  switch (part) {
    case PartLeftArrow:
      m_pressedPart = PartLeftArrow;
      m_leftPushed = true;
      if (m_position > m_minimum) {
        // The first step happens at once; m_step lets the timer go on with it. At the minimum
        // neither happens, so nothing is sent.
        --m_position;
        m_step = -1;
        Notify(CodeLineLeft);
      }
      break;
    case PartRightArrow:
      m_pressedPart = PartRightArrow;
      m_rightPushed = true;
      if (m_position < m_maximum) {
        ++m_position;
        m_step = +1;
        Notify(CodeLineRight);
      }
      break;
    case PartThumb:
      m_pressedPart = PartThumb;
      break;
    case PartTrackLeft:
    case PartTrackRight: {
      // Both halves are stored as PartTrackLeft, the one track value mouseMoveEvent handles. A
      // press on either side jumps straight to that point.
      m_pressedPart = PartTrackLeft;
      m_step = 0;
      int position;
      if (PositionAt(point.x(), position)) {
        m_position = position;
        Notify(CodeThumbPosition);
      }
      break;
    }
    case PartNone:
      break;
  }
  update();
}

void CPositionBar::mouseMoveEvent(QMouseEvent* event) {
  if (mouseGrabber() != this) {
    if (m_tracking) {
      m_tracking = m_leftPushed = m_rightPushed = false;
      update();
    }
    return;
  }
  if (!m_tracking) return;
  const QPoint point = event->position().toPoint();
  switch (m_pressedPart) {
    case PartLeftArrow:
      // Sliding off the arrow pauses the repeat, and sliding back on while still pressed resumes
      // it.
      m_leftPushed = HitTest(point) == PartLeftArrow;
      m_step = m_leftPushed ? -1 : 0;
      break;
    case PartRightArrow:
      m_rightPushed = HitTest(point) == PartRightArrow;
      m_step = m_rightPushed ? +1 : 0;
      break;
    case PartThumb: {
      m_step = 0;
      int position;
      // Only x counts, so the drag goes on above or below the bar, and past the ends it stays at
      // the limit.
      if (PositionAt(point.x(), position)) {
        m_position = position;
        Notify(CodeThumbTrack);
      }
      break;
    }
    case PartTrackLeft: {
      const PositionBarPart part = HitTest(point);
      if (part != PartTrackLeft && part != PartTrackRight) m_step = 0;
      break;
    }
    default:
      break;
  }
  update();
}

// Sends no code: the last press, drag or repeat has already reported the final position.
void CPositionBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (mouseGrabber() == this) releaseMouse();
  m_tracking = m_leftPushed = m_rightPushed = false;
  m_step = 0;
  update();
}

void CPositionBar::focusOutEvent(QFocusEvent* event) {
  m_tracking = false;
  QWidget::focusOutEvent(event);
}

// A bar hidden during a press (the link state changed) must not keep the mouse to itself.
void CPositionBar::hideEvent(QHideEvent* event) {
  if (mouseGrabber() == this) releaseMouse();
  m_tracking = m_leftPushed = m_rightPushed = false;
  // The timer keeps running while the bar is hidden, so a step left set would go on scrolling.
  m_step = 0;
  QWidget::hideEvent(event);
}

// The timer is not restarted by a press, so the first repeat comes anywhere up to one period after
// it.
void CPositionBar::OnRepeatTimer() {
  if (m_step == 0) return;
  m_position += m_step;
  // A step past the end is taken back and stops the repeat without a code: at maximum 100, 101
  // becomes 100 again and receivers hear nothing.
  if (m_position > m_maximum) {
    m_position = m_maximum;
    m_step = 0;
  } else if (m_position < m_minimum) {
    m_position = m_minimum;
    m_step = 0;
  } else {
    Notify(m_step > 0 ? CodeLineRight : CodeLineLeft);
  }
  update();
}
