/*
 * Drives CPositionBar with made-up mouse events and with direct OnRepeatTimer() calls in place of
 * waiting, then compares the recorded notifications and the position. Press(), Move() and
 * Release() all go through Mouse(), and each Scrolled signal adds an entry to m_notes. The mouse
 * rules rely on the layout from the last painting, so Setup() has to come after a resize and
 * before the mouse is used. One test reads the painted pixels of the disabled bar instead.
 */
#include "ui/position_bar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <utility>
#include <vector>

#include "offscreen_app.h"

namespace {

// A bar of 300 x 10 pixels: arrows [0, 20) and [280, 300), track [20, 280), the thumb's
// centre travels from x 30 to x 270.
constexpr int kWidth = 300;
constexpr int kHeight = 10;
// Lies within the thumb's rows 1 to 8, so by default the mouse helpers hit whatever part is at x.
constexpr int kMiddle = kHeight / 2;

class PositionBarTest : public testing::Test {
 protected:
  void SetUp() override {
    m_bar.resize(kWidth, kHeight);
    m_bar.show();
    // Reading GetPos() inside the handler shows that the bar has already moved when it sends the
    // signal.
    QObject::connect(&m_bar, &CPositionBar::Scrolled,
                     [this](int code) { m_notes.emplace_back(code, m_bar.GetPos()); });
    Setup(0, 100, 50);
  }

  // Range and position, then a painting so that the mouse rules know the layout.
  void Setup(int minimum, int maximum, int pos) {
    m_bar.SetRange(minimum, maximum);
    m_bar.SetPos(pos);
    m_bar.Enable(true);
    // grab() paints at once, without waiting for a paint event. The notes are cleared last, so a
    // test sees only what its own mouse actions cause.
    m_bar.grab();
    m_notes.clear();
  }

  void Mouse(QEvent::Type type, int x, int y = kMiddle) {
    // Qt reports the buttons still held after the event, so a release has none; a move is caused
    // by no button, though the left one is held.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const QPointF local(x, y);
    QMouseEvent event(type, local, m_bar.mapToGlobal(local), button, held, Qt::NoModifier);
    // sendEvent() returns after the event is handled, so m_notes is complete by then.
    QApplication::sendEvent(&m_bar, &event);
  }
  void Press(int x, int y = kMiddle) { Mouse(QEvent::MouseButtonPress, x, y); }
  void Move(int x, int y = kMiddle) { Mouse(QEvent::MouseMove, x, y); }
  void Release(int x, int y = kMiddle) { Mouse(QEvent::MouseButtonRelease, x, y); }

  using Notes = std::vector<std::pair<int, int>>;  // (code, position read in the handler)

  CPositionBar m_bar;
  Notes m_notes;
};

TEST_F(PositionBarTest, SetRangeMovesToMinimumAndSetPosClamps) {
  struct Case {
    int minimum, maximum, pos, expected;
  };
  const Case cases[] = {
      {0, 100, 42, 42}, {0, 100, 150, 100}, {0, 100, -5, 0}, {10, 20, 5, 10}, {0, 0, 3, 0},
  };
  for (const Case& c : cases) {
    // Moves off the minimum where the old range allows it, so that the check below shows
    // SetRange() doing the reset.
    m_bar.SetPos(7);
    m_bar.SetRange(c.minimum, c.maximum);
    EXPECT_EQ(m_bar.GetPos(), c.minimum);
    m_bar.SetPos(c.pos);
    EXPECT_EQ(m_bar.GetPos(), c.expected) << c.minimum << ".." << c.maximum << " pos " << c.pos;
  }
}

// The thumb leaves out the top and bottom rows: (150, 0) is above it and counts as track, on the
// right side because x is at the thumb's centre.
TEST_F(PositionBarTest, HitTestFindsEachPart) {
  // Thumb at position 50: centre 150, [140, 160) x [1, 9).
  const std::pair<QPoint, PositionBarPart> cases[] = {
      {{0, 5}, PartLeftArrow},    {{19, 5}, PartLeftArrow},   {{20, 5}, PartTrackLeft},
      {{139, 5}, PartTrackLeft},  {{140, 5}, PartThumb},      {{159, 5}, PartThumb},
      {{150, 0}, PartTrackRight}, {{160, 5}, PartTrackRight}, {{279, 5}, PartTrackRight},
      {{280, 5}, PartRightArrow}, {{299, 5}, PartRightArrow}, {{300, 5}, PartNone},
      {{100, 10}, PartNone},      {{-1, 5}, PartNone},
  };
  for (const auto& [point, part] : cases)
    EXPECT_EQ(m_bar.HitTest(point), part) << point.x() << "," << point.y();
}

TEST_F(PositionBarTest, LeftArrowStepsAndRepeatsWhileHeldOverIt) {
  Press(10);
  EXPECT_EQ(m_notes, (Notes{{CodeLineLeft, 49}}));
  m_bar.OnRepeatTimer();
  m_bar.OnRepeatTimer();
  // The press itself makes the first step and each timer call one more. The plain 0 is the value
  // of CodeLineLeft.
  EXPECT_EQ(m_notes, (Notes{{0, 49}, {0, 48}, {0, 47}}));

  // Off the arrow the repeat pauses; back on it, it resumes.
  Move(100);
  m_bar.OnRepeatTimer();
  EXPECT_EQ(m_bar.GetPos(), 47);
  Move(5);
  m_bar.OnRepeatTimer();
  EXPECT_EQ(m_bar.GetPos(), 46);

  Release(5);
  // After the release a late timer call must change nothing, so the notes stay at 49, 48, 47 and
  // 46.
  m_bar.OnRepeatTimer();
  EXPECT_EQ(m_bar.GetPos(), 46);
  EXPECT_EQ(m_notes.size(), 4u);
}

TEST_F(PositionBarTest, HidingTheBarDuringAPressLetsTheMouseGo) {
  Press(290);
  // The grab must be seen first, otherwise the null grabber after hide() would prove nothing.
  ASSERT_EQ(QWidget::mouseGrabber(), &m_bar);
  m_bar.hide();
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  m_bar.OnRepeatTimer();
  EXPECT_EQ(m_notes, (Notes{{CodeLineRight, 51}}));
}

TEST_F(PositionBarTest, ArrowAtTheEndNeitherMovesNorNotifies) {
  Setup(0, 100, 0);
  Press(10);
  m_bar.OnRepeatTimer();
  Release(10);
  Setup(0, 100, 100);
  Press(290);
  m_bar.OnRepeatTimer();
  Release(290);
  EXPECT_TRUE(m_notes.empty());
  EXPECT_EQ(m_bar.GetPos(), 100);
}

// The press gives 99 and the first timer call 100; the two further calls find the maximum and send
// nothing.
TEST_F(PositionBarTest, RightArrowRepeatStopsSilentlyAtTheMaximum) {
  Setup(0, 100, 98);
  Press(290);
  m_bar.OnRepeatTimer();
  m_bar.OnRepeatTimer();
  m_bar.OnRepeatTimer();
  EXPECT_EQ(m_notes, (Notes{{CodeLineRight, 99}, {CodeLineRight, 100}}));
  EXPECT_EQ(m_bar.GetPos(), 100);
}

TEST_F(PositionBarTest, TrackClickJumpsOnceWithoutRepeat) {
  // x 60 lies 30 pixels into the 240-pixel travel: 30 * 100 / 240 = 12.
  Press(60);
  m_bar.OnRepeatTimer();
  // A press on the track does not turn into a drag, so neither this move nor the timer call adds a
  // note.
  Move(70);
  Release(70);
  EXPECT_EQ(m_notes, (Notes{{CodeThumbPosition, 12}}));

  // Right of the thumb; beyond the travel the click takes the end.
  Setup(0, 100, 50);
  // 275 is 245 pixels into a travel of 240, so the position is held at the maximum.
  Press(275);
  EXPECT_EQ(m_notes, (Notes{{CodeThumbPosition, 100}}));
  Release(275);
}

// x 200 is 170 pixels into the travel: 170 * 100 / 240 = 70. A pointer below the bar, at y 50, is
// still followed, and the move after the release is ignored. The plain 5 is CodeThumbTrack.
TEST_F(PositionBarTest, ThumbDragFollowsEveryMoveAndClampsAtBothEnds) {
  Press(150);
  EXPECT_TRUE(m_notes.empty());
  Move(200);
  Move(-40);
  Move(400);
  Move(30, 50);
  Release(30, 50);
  Move(100);
  EXPECT_EQ(m_notes, (Notes{{CodeThumbTrack, 70}, {5, 0}, {5, 100}, {5, 0}}));
}

TEST_F(PositionBarTest, OffsetRangeMapsPixelsFromItsMinimum) {
  Setup(1000, 1240, 1000);
  Press(130);  // 100 pixels into the travel, one position per pixel
  Release(130);
  EXPECT_EQ(m_notes, (Notes{{CodeThumbPosition, 1100}}));
}

TEST_F(PositionBarTest, EmptyRangeDrawsNoThumb) {
  CPositionBar bar;
  bar.resize(kWidth, kHeight);
  bar.SetRange(0, 0);
  bar.Enable(true);
  bar.grab();
  // x 150 is where the thumb was in the other hit test; without a thumb it belongs to the right
  // track.
  EXPECT_EQ(bar.HitTest({150, 5}), PartTrackRight);
}

TEST_F(PositionBarTest, NarrowBarNeitherMovesNorFails) {
  // 50 pixels at height 10: the thumb has no room to travel.
  m_bar.resize(50, kHeight);
  Setup(0, 100, 50);
  Press(m_bar.width() / 2);
  Move(0);
  Move(49);
  Release(49);
  EXPECT_TRUE(m_notes.empty());
  EXPECT_EQ(m_bar.GetPos(), 50);
}

TEST_F(PositionBarTest, DisabledBarFillsInProportionToThePosition) {
  const QColor highlight = m_bar.palette().color(QPalette::Active, QPalette::Highlight);
  struct Case {
    int maximum, pos, filledRight;  // filled from x 0 up to filledRight (exclusive)
  };
  // The fill ends at 300 * pos / maximum, so 25 of 100 gives 75. A maximum of 0 cannot be divided
  // by and counts as full.
  const Case cases[] = {{100, 25, 75}, {100, 100, 300}, {0, 0, 300}, {100, 0, 0}};
  for (const Case& c : cases) {
    m_bar.SetRange(0, c.maximum);
    m_bar.SetPos(c.pos);
    m_bar.Enable(false);
    const QImage image = m_bar.grab().toImage();
    // Columns can be compared one to one only if the image has one pixel per bar pixel.
    ASSERT_EQ(image.width(), kWidth);
    // Inside the one-pixel outline the fill is the highlight colour, and it ends there.
    for (int x = 1; x < c.filledRight - 1; ++x)
      ASSERT_EQ(image.pixelColor(x, kMiddle), highlight) << "x " << x << " pos " << c.pos;
    if (c.filledRight > 0) {
      EXPECT_EQ(image.pixelColor(c.filledRight - 1, kMiddle), QColor(Qt::black));
    }
    // Starts one column beyond the edge of the fill and stops before the bar's own right outline.
    for (int x = c.filledRight + 1; x < kWidth - 2; ++x)
      ASSERT_NE(image.pixelColor(x, kMiddle), highlight) << "x " << x << " pos " << c.pos;
  }
}

}  // namespace
