/*
 * Drives a position bar with hand-made mouse events and direct timer calls, then checks the
 * position it holds, the notifications it sends and the pixels it paints. The fixture keeps one
 * bar of fixed size and logs each notification with the position read at that moment. The mouse
 * tests need a painting after a change of size or range, since the layout they aim at comes from
 * it. The later tests give the bar marks and compare the groups it forms with the picture and the
 * hover text.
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
constexpr int kMiddle = kHeight / 2;

class PositionBarTest : public testing::Test {
 protected:
  void SetUp() override {
    m_bar.resize(kWidth, kHeight);
    m_bar.show();
    // The position is read inside the handler, so an entry such as (CodeLineLeft, 49) also proves
    // that the bar had moved before it sent the signal.
    QObject::connect(&m_bar, &CPositionBar::Scrolled,
                     [this](int code) { m_notes.emplace_back(code, m_bar.GetPos()); });
    Setup(0, 100, 50);
  }

  // Range and position, then a painting so that the mouse rules know the layout.
  void Setup(int minimum, int maximum, int pos) {
    // SetRange puts the position at the minimum, so SetPos has to follow it or the wanted position
    // would be lost.
    m_bar.SetRange(minimum, maximum);
    m_bar.SetPos(pos);
    m_bar.Enable(true);
    // grab() paints at once, with no need to wait for an event loop.
    m_bar.grab();
    // Dropped last, so that a test sees nothing that the range, position or enabling above may
    // have reported.
    m_notes.clear();
  }

  // Builds the event as Qt delivers it: a move names no button of its own but holds the left one,
  // and a release names the left one but no longer holds it. sendEvent returns after the bar has
  // handled the event, so the result can be checked on the next line. It also goes to the bar
  // whatever the coordinates are, which lets a test move to x -40 or 400.
  void Mouse(QEvent::Type type, int x, int y = kMiddle) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const QPointF local(x, y);
    QMouseEvent event(type, local, m_bar.mapToGlobal(local), button, held, Qt::NoModifier);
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
    // Leaves the position off the next minimum, so that the check after SetRange can't pass on a
    // value left from the row before. With the range still 10..20 this gives 10, again not the 0
    // that follows.
    m_bar.SetPos(7);
    m_bar.SetRange(c.minimum, c.maximum);
    EXPECT_EQ(m_bar.GetPos(), c.minimum);
    m_bar.SetPos(c.pos);
    EXPECT_EQ(m_bar.GetPos(), c.expected) << c.minimum << ".." << c.maximum << " pos " << c.pos;
  }
}

// The points sit in pairs on both sides of each border, since every part includes its left edge
// and excludes its right one: 139 is track, 140 is thumb, 160 is track again. The point (150, 0)
// lies above the thumb, which begins at y 1, and counts as track; at the thumb's very centre that
// is the right side.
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
  // The press itself makes the first step, 50 to 49, before any timer call.
  Press(10);
  EXPECT_EQ(m_notes, (Notes{{CodeLineLeft, 49}}));
  // Calling the timer's handler directly makes one step per call and keeps the test independent of
  // elapsed time.
  m_bar.OnRepeatTimer();
  m_bar.OnRepeatTimer();
  // Written with the bare 0, this also pins the number behind CodeLineLeft, as the first entry was
  // compared by name above.
  EXPECT_EQ(m_notes, (Notes{{0, 49}, {0, 48}, {0, 47}}));

  // Off the arrow the repeat pauses; back on it, it resumes.
  Move(100);
  m_bar.OnRepeatTimer();
  EXPECT_EQ(m_bar.GetPos(), 47);
  Move(5);
  m_bar.OnRepeatTimer();
  EXPECT_EQ(m_bar.GetPos(), 46);

  Release(5);
  m_bar.OnRepeatTimer();
  EXPECT_EQ(m_bar.GetPos(), 46);
  // Three steps before the pause and one after it; the calls off the arrow and after the release
  // added none.
  EXPECT_EQ(m_notes.size(), 4u);
}

TEST_F(PositionBarTest, HidingTheBarDuringAPressLetsTheMouseGo) {
  Press(290);
  // sendEvent sets no grabber by itself, so the bar must have taken the mouse on the press.
  // Without this check the one after hide() would pass for a bar that never grabbed.
  ASSERT_EQ(QWidget::mouseGrabber(), &m_bar);
  m_bar.hide();
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // The hidden bar has given up the press too: this call adds nothing to the single step from 50
  // to 51.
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

TEST_F(PositionBarTest, RightArrowRepeatStopsSilentlyAtTheMaximum) {
  Setup(0, 100, 98);
  // The press goes to 99 and the first call to 100; the other two calls find the maximum reached
  // and report nothing.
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
  // The press has brought the thumb under the pointer: position 12 puts its centre near x 59. Even
  // so, neither the timer nor the move to 70 may step, drag or report again.
  m_bar.OnRepeatTimer();
  Move(70);
  Release(70);
  EXPECT_EQ(m_notes, (Notes{{CodeThumbPosition, 12}}));

  // Right of the thumb; beyond the travel the click takes the end.
  Setup(0, 100, 50);
  Press(275);
  EXPECT_EQ(m_notes, (Notes{{CodeThumbPosition, 100}}));
  Release(275);
}

TEST_F(PositionBarTest, ThumbDragFollowsEveryMoveAndClampsAtBothEnds) {
  // Taking hold of the thumb at its centre moves nothing, so the log stays empty until the first
  // move.
  Press(150);
  EXPECT_TRUE(m_notes.empty());
  // x 200 is 170 pixels into the travel: 170 * 100 / 240 = 70.8, cut to 70.
  Move(200);
  Move(-40);
  Move(400);
  // Far below the bar the drag goes on, and only x counts: 30 is the start of the travel, so the
  // position is 0.
  Move(30, 50);
  Release(30, 50);
  // After the release a move is no drag any more, so five moves leave four entries.
  Move(100);
  EXPECT_EQ(m_notes, (Notes{{CodeThumbTrack, 70}, {5, 0}, {5, 100}, {5, 0}}));
}

TEST_F(PositionBarTest, OffsetRangeMapsPixelsFromItsMinimum) {
  // The range spans 240 positions, as many as the travel has pixels, so any offset from the
  // minimum shows up directly in the result.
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
  // A bar that was never shown can be painted as well, since grab() renders the widget without a
  // window on the screen.
  bar.grab();
  EXPECT_EQ(bar.HitTest({150, 5}), PartTrackRight);
}

TEST_F(PositionBarTest, NarrowBarNeitherMovesNorFails) {
  // 50 pixels at height 10: the thumb has no room to travel.
  m_bar.resize(50, kHeight);
  // Follows the resize so that the painting lays out the bar at its new width. The arrows leave 50
  // - 40 = 10 pixels of track, less than the 20 of the thumb.
  Setup(0, 100, 50);
  Press(m_bar.width() / 2);
  Move(0);
  Move(49);
  Release(49);
  EXPECT_TRUE(m_notes.empty());
  EXPECT_EQ(m_bar.GetPos(), 50);
}

TEST_F(PositionBarTest, DisabledBarFillsInProportionToThePosition) {
  // The bar is disabled below, yet the fill is expected in the colour of the active group, not in
  // the palette's disabled one.
  const QColor highlight = m_bar.palette().color(QPalette::Active, QPalette::Highlight);
  struct Case {
    int maximum, pos, filledRight;  // filled from x 0 up to filledRight (exclusive)
  };
  // A quarter of the range fills 300 * 25 / 100 = 75 pixels. The empty range 0..0 counts as
  // complete and fills the whole bar.
  const Case cases[] = {{100, 25, 75}, {100, 100, 300}, {0, 0, 300}, {100, 0, 0}};
  for (const Case& c : cases) {
    m_bar.SetRange(0, c.maximum);
    m_bar.SetPos(c.pos);
    m_bar.Enable(false);
    const QImage image = m_bar.grab().toImage();
    // The loops below take x as a pixel of the image, which holds only when the grab has one pixel
    // per unit of width.
    ASSERT_EQ(image.width(), kWidth);
    // Inside the one-pixel outline the fill is the highlight colour, and it ends there.
    for (int x = 1; x < c.filledRight - 1; ++x)
      ASSERT_EQ(image.pixelColor(x, kMiddle), highlight) << "x " << x << " pos " << c.pos;
    // At position 0 nothing is filled, and the outline's right edge would be looked up at x -1.
    if (c.filledRight > 0) {
      EXPECT_EQ(image.pixelColor(c.filledRight - 1, kMiddle), QColor(Qt::black));
    }
    // Starts one pixel past the fill and stops short of the bar's right end. For 75 it covers x 76
    // to 297; for a full bar it doesn't run.
    for (int x = c.filledRight + 1; x < kWidth - 2; ++x)
      ASSERT_NE(image.pixelColor(x, kMiddle), highlight) << "x " << x << " pos " << c.pos;
  }
}

// Marks on the bar of 300 pixels with the range 0..100: position p lies at x 30 + 2.4 p.
const QColor kGoal(210, 30, 30);
const QColor kShot(30, 80, 210);
const QColor kSetPiece(120, 120, 120);

// One set of marks and the groups expected from it. The numbers in hiddenKinds index the list
// given to SetMarkKinds, the same numbering as the marks' own kinds: 0 goals, 1 shots, 2 set
// pieces. Within a group the colours follow that order, while the texts follow the marks: corner,
// goal, shot gives the bands goal, shot, set piece.
struct GroupCase {
  const char* name;
  QList<PositionMark> marks;
  QList<int> hiddenKinds;
  // Per group drawn: its colours, top to bottom, and its texts.
  QList<std::pair<QList<QColor>, QStringList>> groups;
};

class PositionBarGroupTest : public testing::TestWithParam<GroupCase> {};

TEST_P(PositionBarGroupTest, NearbyMarksAreOneReadableGroupNamedTogether) {
  const GroupCase& c = GetParam();
  CPositionBar bar;
  bar.resize(kWidth, kHeight);
  bar.SetMarkKinds({{QStringLiteral("Goals"), kGoal}, {QStringLiteral("Shots"), kShot},
                    {QStringLiteral("Set Pieces"), kSetPiece}});
  bar.SetRange(0, 100);
  bar.SetPos(0);
  bar.Enable(true);
  bar.SetMarks(c.marks);
  // Unchecked after the marks were set, so the bar has to group again what it already holds.
  for (int kind : c.hiddenKinds) bar.KindActions()[kind]->setChecked(false);
  bar.SetLegend(QStringLiteral("the legend"));

  const QList<PositionMarkGroup> groups = bar.MarkGroups();
  // Stops the test here on a mismatch, as the loop indexes both lists with the same g.
  ASSERT_EQ(groups.size(), c.groups.size());
  const QImage image = bar.grab().toImage();
  for (qsizetype g = 0; g < groups.size(); ++g) {
    const PositionMarkGroup& group = groups[g];
    EXPECT_GE(group.right - group.left, CPositionBar::kMinMarkWidth) << g;
    EXPECT_EQ(group.colours, c.groups[g].first) << g;
    EXPECT_EQ(group.texts, c.groups[g].second) << g;
    // Drawn in a band of each colour from edge to edge (the thumb stands at x 30, left of
    // every mark), and named together anywhere over it.
    const qsizetype bands = c.groups[g].first.size();
    for (int x = group.left; x < group.right; ++x) {
      for (qsizetype band = 0; band < bands; ++band) {
        // The middle of each band within the 8 rows inside the outline. Three bands are sampled at
        // y 2, 5 and 7, a single one at y 5.
        const int y = 1 + static_cast<int>((2 * band + 1) * (kHeight - 2) / (2 * bands));
        EXPECT_EQ(image.pixelColor(x, y), c.groups[g].first[band]) << "group " << g << " x " << x << " band " << band;
      }
      EXPECT_EQ(bar.MarkTextAt(x), c.groups[g].second.join(QLatin1Char('\n'))) << x;
    }
  }
  // Where no mark is, the hover text is the legend.
  EXPECT_EQ(bar.MarkTextAt(kWidth - 25), QString());
  EXPECT_EQ(bar.HoverTextAt(kWidth - 25), QStringLiteral("the legend"));
}

INSTANTIATE_TEST_SUITE_P(
    Marks, PositionBarGroupTest,
    testing::Values(
        GroupCase{"a_thin_mark_is_drawn_readable", {{50, kShot, 1, 1, "shot"}}, {}, {{{kShot}, {"shot"}}}},
        GroupCase{"marks_apart_stay_apart",
                  {{20, kShot, 4, 1, "shot"}, {60, kSetPiece, 4, 2, "corner"}},
                  {},
                  {{{kShot}, {"shot"}}, {{kSetPiece}, {"corner"}}}},
        GroupCase{"neighbours_are_one_group_with_a_band_per_kind",
                  {{40, kSetPiece, 4, 2, "corner"}, {41, kGoal, 6, 0, "goal"}, {42, kShot, 4, 1, "shot"}},
                  {},
                  {{{kGoal, kShot, kSetPiece}, {"corner", "goal", "shot"}}}},
        GroupCase{"one_kind_twice_is_one_band",
                  {{40, kSetPiece, 4, 2, "corner"}, {41, kSetPiece, 4, 2, "kick in"}},
                  {},
                  {{{kSetPiece}, {"corner", "kick in"}}}},
        GroupCase{"a_hidden_kind_leaves_the_group",
                  {{40, kSetPiece, 4, 2, "corner"}, {41, kGoal, 6, 0, "goal"}, {80, kSetPiece, 4, 2, "kick in"}},
                  {0},
                  {{{kSetPiece}, {"corner"}}, {{kSetPiece}, {"kick in"}}}},
        GroupCase{"every_kind_hidden_draws_nothing", {{40, kShot, 4, 1, "shot"}}, {0, 1, 2}, {}}),
    [](const testing::TestParamInfo<GroupCase>& named) { return std::string(named.param.name); });

// A long run of marks is no single stripe: groups at most kMaxGroupWidth wide, a pixel or
// more apart, that name every mark once.
TEST_F(PositionBarTest, ALongRunOfMarksIsSeveralGroups) {
  QList<PositionMark> marks;
  QStringList all;
  // Neighbouring marks are 2.4 pixels apart, so the 21 marks span 48 pixels, from x 126 to x 174,
  // with no natural break between them.
  for (int p = 40; p <= 60; ++p) {
    marks << PositionMark{p, kShot, 4, 0, QStringLiteral("shot %1").arg(p)};
    all << marks.back().text;
  }
  m_bar.SetMarks(marks);
  const QList<PositionMarkGroup> groups = m_bar.MarkGroups();
  ASSERT_GT(groups.size(), 2);
  QStringList named;
  for (qsizetype g = 0; g < groups.size(); ++g) {
    EXPECT_LE(groups[g].right - groups[g].left, CPositionBar::kMaxGroupWidth) << g;
    if (g > 0) {
      // right is exclusive, so equal values would mean two groups that touch; a strictly greater
      // left leaves at least one free pixel.
      EXPECT_GT(groups[g].left, groups[g - 1].right) << g;
    }
    named << groups[g].texts;
  }
  // Joining the groups' texts must give the full list in order, which fails if a mark is lost,
  // repeated or moved.
  EXPECT_EQ(named, all);
}

TEST_F(PositionBarTest, AGroupOfManyMarksListsTheFirstAndCountsTheRest) {
  QList<PositionMark> marks;
  for (int n = 0; n < CPositionBar::kMaxListedMarks + 5; ++n)
    marks << PositionMark{50, kShot, 4, 0, QStringLiteral("shot %1").arg(n)};
  m_bar.SetMarks(marks);
  // All marks stand at position 50, which is x 30 + 2.4 * 50 = 150. The listed texts take a line
  // each and the five left over share the last one.
  const QStringList lines = m_bar.MarkTextAt(30 + 120).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), CPositionBar::kMaxListedMarks + 1);
  EXPECT_EQ(lines.front(), QStringLiteral("shot 0"));
  EXPECT_EQ(lines.back(), QStringLiteral("... and 5 more"));
}

// Qt shows tooltips in inactive windows only when the window asks for them.
TEST_F(PositionBarTest, TooltipsShowWhileAnotherWindowIsActive) {
  QWidget window;
  // The window owns the bar and deletes it, so the test must not.
  auto* bar = new CPositionBar(&window);
  window.show();
  EXPECT_TRUE(window.testAttribute(Qt::WA_AlwaysShowToolTips));
  EXPECT_TRUE(bar->window() == &window);
}

}  // namespace
