#pragma once
// The playback position bar in the status bar. Enabled it is a seek control that looks like
// a scroll bar: arrows that step by one and repeat every 100 ms while held, a track that
// jumps where it is clicked and a thumb that can be dragged. Disabled it shows progress: the
// track filled from the left in proportion to the position.

#include <QAction>
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

enum PositionBarPart : int {
  PartNone = 0,
  PartLeftArrow = 1,
  PartRightArrow = 2,
  PartThumb = 3,
  PartTrackLeft = 4,   // left of the thumb's centre
  PartTrackRight = 5,  // at or right of the thumb's centre
};

// Notification codes, as the horizontal-scroll requests they stand for.
enum PositionBarCode : int {
  CodeLineLeft = 0,
  CodeLineRight = 1,
  CodeThumbPosition = 4,
  CodeThumbTrack = 5,
};

// A moment drawn on the track at a position, in its colour, at least kMinMarkWidth wide,
// named on hover. Marks closer than that are drawn as one group, at most kMaxGroupWidth
// wide, in a band of each colour it holds (top to bottom in the order of their kinds), and
// named together.
struct PositionMark {
  int position;
  QColor colour;
  int width;  // pixels; at least kMinMarkWidth is drawn
  int kind;   // an index into the bar's kinds; lower kinds colour a group
  QString text;
};

// A kind of mark: its name in the filter (the context menu), and the colour of its swatch.
struct PositionMarkKind {
  QString name;
  QColor colour;
};

// Marks drawn together on the track, left to right edge (right exclusive).
struct PositionMarkGroup {
  int left;
  int right;
  QList<QColor> colours;  // each colour once, in the order of the kinds
  QStringList texts;
};

class CPositionBar : public QWidget {
  Q_OBJECT

 public:
  explicit CPositionBar(QWidget* parent = nullptr);
  CPositionBar(const CPositionBar&) = delete;
  CPositionBar& operator=(const CPositionBar&) = delete;

  // Sets the range and moves the position to its lower end, without repainting.
  void SetRange(int minimum, int maximum);
  // Clamps pos into the range and repaints.
  void SetPos(int pos);
  int GetPos() const { return m_position; }
  void Enable(bool on);

  static constexpr int kMinMarkWidth = 4;
  // A run of marks wider than this is drawn as several groups, a pixel apart.
  static constexpr int kMaxGroupWidth = 12;
  // A group's hover text lists this many marks, then how many more there are.
  static constexpr int kMaxListedMarks = 12;

  // The moments to draw over the track (enabled) or the progress (disabled), and repaints.
  void SetMarks(QList<PositionMark> marks);
  const QList<PositionMark>& Marks() const { return m_marks; }
  // The kinds of marks, each with a checkable action that shows or hides its marks (all
  // shown at first); the context menu holds them, and a menu of the window may too.
  void SetMarkKinds(const QList<PositionMarkKind>& kinds);
  const QList<QAction*>& KindActions() const { return m_kindActions; }
  // What the marks mean, shown on hover where there is no mark.
  void SetLegend(const QString& legend) { m_legend = legend; }
  // The groups of the shown marks as the bar lays them out at its present size.
  QList<PositionMarkGroup> MarkGroups() const;
  // The texts of the group drawn at client x (two pixels either side), one per line, at
  // most kMaxListedMarks of them and then how many more; empty where there is none.
  QString MarkTextAt(int x) const;
  // The hover text at client x: the marks there, else the legend.
  QString HoverTextAt(int x) const;

  // The part under a point in client pixels, from the rectangles of the last enabled painting.
  virtual PositionBarPart HitTest(const QPoint& point) const;

  // One expiry of the 100 ms repeat timer (public so that tests need not wait for it).
  void OnRepeatTimer();

 signals:
  // Sent synchronously after the new position is stored; read it with GetPos.
  void Scrolled(int code);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void PaintEnabled(QPainter& painter, const QRect& client);
  void PaintDisabled(QPainter& painter, const QRect& client);
  void PaintMarks(QPainter& painter, const QRect& client);
  // Where a position lies on the track, as the thumb's centre would be there.
  int MarkX(int position) const;
  bool KindShown(int kind) const;
  // The position under client x, x clamped to the thumb's travel; false on a bar too narrow
  // for the thumb to travel.
  bool PositionAt(int x, int& position) const;
  void Notify(int code);

  int m_minimum = 0;
  int m_maximum = 0;
  int m_range = 0;
  int m_travelLeft = 0;
  int m_travelRight = 0;
  int m_travelWidth = 0;
  int m_position = 0;
  int m_pressedPart = PartNone;
  int m_step = 0;
  bool m_leftPushed = false;
  bool m_rightPushed = false;
  bool m_tracking = false;
  QRect m_leftArrowRect;
  QRect m_rightArrowRect;
  QRect m_trackRect;
  QRect m_thumbRect;
  QPixmap m_buffer;
  QList<PositionMark> m_marks;
  QList<QAction*> m_kindActions;  // children of the bar
  QString m_legend;
  QTimer m_repeatTimer;
};
