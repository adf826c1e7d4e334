/*
 * Checks the flat view of the pitch in three layers: the mapping between metres and pixels, the
 * picture painted through it, and the view that turns mouse, wheel and key events into a
 * selection, a zoom or a picked point. The picture tests paint a made-up frame into an image, work
 * out with an equal projection where each thing should be, and read the colour there. The view
 * tests aim their events through the view's own projection and read the outcome from the shared
 * selection, the projection or a signal.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <string>

#include "match/params_in_force.h"
#include "match/player_state.h"
#include "match_reading.h"
#include "offscreen_app.h"
#include "present/scene_record.h"
#include "ui/analysis_options.h"
#include "ui/pitch_painter.h"
#include "ui/pitch_projection.h"
#include "ui/player_selection.h"
#include "ui/tactical_view.h"

namespace {

struct SizeCase {
  const char* name;
  double width, height;
};

class ProjectionRoundTrip : public testing::TestWithParam<SizeCase> {};

// Runs for each size with a fresh projection, first at zoom 1 and then zoomed and panned. The
// points include corners of the 105 x 68 m pitch, whose origin is its centre, so a swapped axis or
// a wrong sign shows up.
TEST_P(ProjectionRoundTrip, MapsPitchPointsToPixelsAndBackWithThePitchInside) {
  const SizeCase& c = GetParam();
  CPitchProjection projection(c.width, c.height);
  const PitchPoint points[] = {{0, 0}, {-52.5, -34}, {52.5, 34}, {-52.5, 34}, {11.3, -7.25}, {-40, 20}};
  // At zoom 1 the whole pitch and its margin are in the picture, centred, at its aspect.
  for (const PitchPoint& p : points) {
    const PixelPoint pixel = projection.ToPixel(p);
    EXPECT_GE(pixel.x, 0.0) << c.name;
    EXPECT_LE(pixel.x, c.width) << c.name;
    EXPECT_GE(pixel.y, 0.0) << c.name;
    EXPECT_LE(pixel.y, c.height) << c.name;
  }
  // The tighter side of the picture sets the scale. At 1280 x 720 the height does, so the upper
  // margin maps to y 0 and the left one stays inside; at 600 x 900 it is the other way round.
  const PixelPoint left = projection.ToPixel({-52.5 - CPitchProjection::kMargin, 0});
  const PixelPoint top = projection.ToPixel({0, -34 - CPitchProjection::kMargin});
  EXPECT_TRUE(std::abs(left.x) < 1e-6 || std::abs(top.y) < 1e-6) << "the margin touches one pair of edges";
  const PixelPoint centre = projection.ToPixel({0, 0});
  EXPECT_DOUBLE_EQ(centre.x, c.width / 2);
  EXPECT_DOUBLE_EQ(centre.y, c.height / 2);
  // One scale both ways: 105 m across and 68 m down keep their ratio.
  const PixelPoint a = projection.ToPixel({-52.5, -34}), b = projection.ToPixel({52.5, 34});
  EXPECT_NEAR((b.x - a.x) / (b.y - a.y), 105.0 / 68.0, 1e-9);
  // And back, zoomed and panned too.
  for (int step = 0; step < 3; ++step) {
    // The first round tests the untouched projection, the later ones what the zooms and pans so
    // far have added up to.
    for (const PitchPoint& p : points) {
      const PitchPoint back = projection.ToPitch(projection.ToPixel(p));
      EXPECT_NEAR(back.x, p.x, 1e-9) << c.name << " step " << step;
      EXPECT_NEAR(back.y, p.y, 1e-9) << c.name << " step " << step;
    }
    // Zooms about a point off the centre, so that the centre shifts along with the scale and the
    // inverse mapping has to take in both.
    projection.ZoomAbout({c.width * 0.3, c.height * 0.6}, 2.5);
    projection.PanBy(37, -12);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProjectionRoundTrip,
                         testing::Values(SizeCase{"Hd", 1280, 720}, SizeCase{"Wide", 1590, 780},
                                         SizeCase{"Tall", 600, 900}, SizeCase{"Small", 320, 200},
                                         SizeCase{"OnePixel", 1, 1}),
                         [](const testing::TestParamInfo<SizeCase>& named) { return std::string(named.param.name); });

TEST(Projection, ZoomKeepsThePointUnderThePointer) {
  CPitchProjection projection(1280, 720);
  const PixelPoint pointer{900, 200};
  // Remembers the pitch point before the zoom; afterwards it must map to the same pixel again.
  const PitchPoint under = projection.ToPitch(pointer);
  projection.ZoomAbout(pointer, 3.0);
  EXPECT_DOUBLE_EQ(projection.Zoom(), 3.0);
  const PixelPoint after = projection.ToPixel(under);
  EXPECT_NEAR(after.x, pointer.x, 1e-9);
  EXPECT_NEAR(after.y, pointer.y, 1e-9);
  // The factor multiplies the present zoom: 3 * 0.01 would be 0.03, which is held at 1.
  projection.ZoomAbout(pointer, 0.01);  // never below the whole pitch
  EXPECT_DOUBLE_EQ(projection.Zoom(), 1.0);
  projection.Reset();
  EXPECT_EQ(projection.Centre(), (PitchPoint{0, 0}));
}

// A player who counts as on the pitch, since modeFlags isn't 0. The tests add cards and the
// goalkeeper bit to these flags, and set them to 0 to take a player off.
ObjectState Player(double x, double y, double facing) {
  ObjectState o{};
  o.x = x;
  o.y = y;
  o.facing = facing;
  o.stamina = 8000;
  o.modeFlags = 1;
  return o;
}

// A frame with players of both sides spread over the pitch, some off it.
MatchFrame SpreadFrame() {
  MatchFrame frame{};
  frame.cycle = 1234;
  frame.matchMode = 3;
  frame.objects[0].x = 20.5;
  frame.objects[0].y = -15.0;
  frame.objects[0].modeFlags = 1;
  // Indexes 1 to 11 are the left side and 12 to 22 the right, and k counts 0 to 10 within each.
  // Index 3 has k = 2 and stands at (-13, -18); index 14 has the same k and stands at (13, -18),
  // its mirror image.
  for (int i = 1; i <= 22; ++i) {
    const int k = (i - 1) % 11;
    const double x = (i <= 11 ? -1 : 1) * (5.0 + 4.0 * k);
    const double y = -30.0 + 6.0 * k;
    frame.objects[i] = Player(x, y, i <= 11 ? 0.0 : 180.0);
  }
  // Only the flags change. The coordinates stay, so a test can look at the very place where the
  // disc would have been.
  frame.objects[9].modeFlags = 0;   // left 9 off the pitch
  frame.objects[16].modeFlags = 0;  // right 5 too
  return frame;
}

// Paints the frame at zoom 1 with the whole pitch in the image, so that a test which builds its
// own projection of this size finds the same pixels. A selected value of 0 means no one, as index
// 0 is the ball.
QImage Paint(const MatchFrame& frame, int width, int height, int selected = 0) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  PitchPicture picture;
  picture.frame = &frame;
  picture.selected = selected;
  CPitchPainter().Paint(painter, CPitchProjection(width, height), picture);
  return image;
}

// The board names the half and the time as the log's parameters set them: halves of 1000
// cycles, or the defaults' 3000 when the log carries no server_param record.
TEST(TacticalBoard, NamesTheHalvesTheLogsParametersSet) {
  test::HalvesOf1000 logs;
  ASSERT_TRUE(logs.Load());
  test::LoadedMatch& halves = logs.said;
  test::LoadedMatch& unsaid = logs.unsaid;
  // Ten cycles make a second: 999 is 99.9 s and reads 01:39, 1001 is 100.1 s and reads 01:40. The
  // rows stand around each change of half: the last cycle of a half still belongs to it, so 1000
  // is in the first and 1001 in the second. With the default length of 3000, cycle 2001 is still
  // in the first half.
  const struct {
    const char* name;
    test::LoadedMatch& log;
    int cycle;
    const char* time;
  } rows[] = {
      {"halves of 1000: 999", halves, 999, "01:39  1st half"},
      {"halves of 1000: 1000", halves, 1000, "01:40  1st half"},
      {"halves of 1000: 1001", halves, 1001, "01:40  2nd half"},
      {"halves of 1000: 2000", halves, 2000, "03:20  2nd half"},
      {"halves of 1000: 2001", halves, 2001, "03:20  Extra time"},
      {"no server_param: 1001", unsaid, 1001, "01:40  1st half"},
      {"no server_param: 2001", unsaid, 2001, "03:20  1st half"},
  };
  for (const auto& row : rows) {
    IFrameSource& frames = row.log.Frames();
    // Frames are fetched by their index in the log, which needn't equal the cycle. The clock is
    // asked for the same index as the frame.
    const int index = test::IndexOfCycle(frames, row.cycle);
    MatchFrame frame{};
    // Without a frame the picture below would show the empty one, so the test ends here.
    ASSERT_TRUE(frames.CopyFrame(index, frame)) << row.name;
    PitchPicture picture;
    picture.frame = &frame;
    picture.clock = MatchClockAt(frames, index);
    const CPitchPainter::BoardLines lines = CPitchPainter::BoardTexts(picture);
    EXPECT_EQ(lines.time, QString::fromLatin1(row.time)) << row.name;
    EXPECT_TRUE(lines.line.startsWith(QStringLiteral("cycle %1").arg(row.cycle))) << row.name;
  }
}

// Compares each channel on its own, which allows for blending at smoothed edges. With the default
// tolerance 243 still passes for 255, and 242 doesn't.
bool Near(const QColor& a, const QColor& b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

struct PictureSize {
  const char* name;
  int width, height;
};

class PitchPicture2D : public testing::TestWithParam<PictureSize> {};

TEST_P(PitchPicture2D, ShowsEachDiscAndTheBallWhereTheProjectionPutsThem) {
  const PictureSize& size = GetParam();
  const MatchFrame frame = SpreadFrame();
  const QImage image = Paint(frame, size.width, size.height);
  const CPitchProjection projection(size.width, size.height);
  // The painter's own radius places the samples, so they stay inside the disc when its size
  // changes with the picture.
  const double radius = CPitchPainter::DiscRadius(projection);
  EXPECT_GE(radius, 10.0);  // room for an 11-pixel number
  for (int i = 1; i <= 22; ++i) {
    const ObjectState& p = frame.objects[i];
    const PixelPoint at = projection.ToPixel({p.x, p.y});
    // Left of the number, inside the disc.
    const QColor seen = image.pixelColor(static_cast<int>(at.x - radius * 0.7), static_cast<int>(at.y));
    // A goalkeeper's shirt may differ from his team's, so the expected colour is chosen by the
    // same marks that name the keeper.
    const bool keeper = (PlayerMarksOf(frame, i) & kPlayerMarkGoalkeeper) != 0;
    const QColor shirt = CPitchPainter::ShirtColor(SideOfIndex(i), keeper);
    // A player off the pitch still has coordinates, and his colour must not be found there.
    if (p.modeFlags == 0) {
      EXPECT_FALSE(Near(seen, shirt)) << size.name << ": no disc for player " << i << " off the pitch";
    } else {
      EXPECT_TRUE(Near(seen, shirt)) << size.name << ": player " << i << " at " << at.x << "," << at.y << " shows "
                                     << seen.name().toStdString();
    }
  }
  const PixelPoint ball = projection.ToPixel({frame.objects[0].x, frame.objects[0].y});
  // The radius is doubled: the ball is to be at least 6 pixels across even in the smallest
  // picture.
  EXPECT_GE(CPitchPainter::BallRadius(projection) * 2, 6.0);
  EXPECT_TRUE(Near(image.pixelColor(static_cast<int>(ball.x), static_cast<int>(ball.y)), Qt::white, 30))
      << size.name << ": the ball";
  // Its outline is dark against the grass.
  const QColor edge = image.pixelColor(static_cast<int>(ball.x + CPitchPainter::BallRadius(projection)),
                                       static_cast<int>(ball.y));
  // Lightness runs from 0 to 255, so below 90 is clearly dark.
  EXPECT_LT(edge.lightness(), 90) << size.name << ": the ball's outline";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PitchPicture2D,
                         testing::Values(PictureSize{"Hd", 1280, 720}, PictureSize{"Wide", 1590, 780},
                                         PictureSize{"Small", 640, 400}),
                         [](const testing::TestParamInfo<PictureSize>& named) { return std::string(named.param.name); });

// The plain TEST may share its name with the fixture above, because the parameterised tests are
// registered under the prefix Sizes/.
TEST(PitchPicture2D, RingsTheSelectedPlayer) {
  const MatchFrame frame = SpreadFrame();
  const CPitchProjection projection(1280, 720);
  const ObjectState& p = frame.objects[14];
  const PixelPoint at = projection.ToPixel({p.x, p.y});
  // Seven pixels above the disc's upper edge, where the ring passes.
  const int ringY = static_cast<int>(std::lround(at.y - CPitchPainter::DiscRadius(projection) - 7.0));
  // The same pixel without a selection must not be white, or a pitch line there could be taken for
  // the ring.
  EXPECT_FALSE(Near(Paint(frame, 1280, 720).pixelColor(static_cast<int>(at.x), ringY), Qt::white, 40));
  EXPECT_TRUE(Near(Paint(frame, 1280, 720, 14).pixelColor(static_cast<int>(at.x), ringY), Qt::white, 40));
}

TEST(PitchPicture2D, ShowsCardsAndTheGoalkeepersColour) {
  MatchFrame frame = SpreadFrame();
  // The bits are added with |= so that the one which keeps the player on the pitch stays set. An
  // index above 11 is a right player: 18 - 11 = 7.
  frame.objects[4].modeFlags |= kStateYellowCard;  // left 4
  frame.objects[18].modeFlags |= kStateRedCard;    // right 7
  frame.objects[12].modeFlags |= kStateGoalie;     // right 1 carries the server's goalkeeper bit
  const QImage image = Paint(frame, 1280, 720);
  const CPitchProjection projection(1280, 720);
  const double r = CPitchPainter::DiscRadius(projection);
  auto cardPixel = [&](int index) {
    const PixelPoint at = projection.ToPixel({frame.objects[index].x, frame.objects[index].y});
    // The card sits at the upper right of the disc, here three quarters of the radius across and
    // nearly a whole radius up.
    return image.pixelColor(static_cast<int>(at.x + r * 0.75), static_cast<int>(at.y - r * 0.95));
  };
  EXPECT_TRUE(Near(cardPixel(4), QColor(255, 225, 0), 20)) << cardPixel(4).name().toStdString();
  EXPECT_TRUE(Near(cardPixel(18), QColor(225, 25, 25), 20)) << cardPixel(18).name().toStdString();
  // Player 5 has no card, so the yellow above doesn't come from something drawn for everyone.
  EXPECT_FALSE(Near(cardPixel(5), QColor(255, 225, 0), 40));
  const PixelPoint keeper = projection.ToPixel({frame.objects[12].x, frame.objects[12].y});
  EXPECT_TRUE(Near(image.pixelColor(static_cast<int>(keeper.x - r * 0.7), static_cast<int>(keeper.y)),
                   CPitchPainter::ShirtColor(+1, true)));
}

class TacticalViewTest : public testing::Test {
 protected:
  void SetUp() override {
    view.resize(1280, 720);
    view.Show(frame, OverlayData{}, QStringLiteral("Left"), QStringLiteral("Right"));
  }

  // Asks the view's projection on each call, so the result is still right after a zoom or a pan. A
  // pixel kept from before would miss the player.
  QPoint PixelOf(int index) const {
    const ObjectState& p = frame.objects[index];
    const PixelPoint at = view.Projection().ToPixel({p.x, p.y});
    return QPoint(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
  }

  MatchFrame frame = SpreadFrame();
  CPlayerSelection selection;
  CAnalysisOptions options;
  // Declared last, so it is built after the selection and the options it is given, and destroyed
  // before them.
  CTacticalView view{selection, options};
};

TEST_F(TacticalViewTest, AClickOnADiscSelectsThatPlayerAndOneBesideAllClears) {
  for (int index : {1, 7, 11, 12, 22}) {
    // The offset puts the click 5 pixels from the centre, well within a disc whose radius is at
    // least 10 at this size: the whole disc takes the click, not just its middle.
    QTest::mouseClick(&view, Qt::LeftButton, {}, PixelOf(index) + QPoint(3, -4));
    EXPECT_EQ(selection.Selected(), index);
  }
  // A spot on the middle line more than 30 m below the centre. The players that far down stand 45
  // m to either side.
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(640, 700));
  EXPECT_EQ(selection.Selected(), 0);
  // Zoomed in, the same player is under his new pixel.
  QWheelEvent wheel(QPointF(400, 300), QPointF(400, 300), QPoint(), QPoint(0, 360), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // An angle of 360 is three wheel notches of 120 each.
  QApplication::sendEvent(&view, &wheel);
  EXPECT_GT(view.Projection().Zoom(), 1.5);
  QTest::mouseClick(&view, Qt::LeftButton, {}, PixelOf(3));
  EXPECT_EQ(selection.Selected(), 3);
}

TEST_F(TacticalViewTest, ADragPansAndSelectsNoOne) {
  const PitchPoint before = view.Projection().Centre();
  // The press lands on player 5, whom a plain click would select. The selection must therefore
  // wait until it is clear that the mouse doesn't move.
  QTest::mousePress(&view, Qt::LeftButton, {}, PixelOf(5));
  // Built by hand to say that the left button is held during the move, which is what makes it a
  // drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(PixelOf(5) + QPoint(60, 20)), QPointF(), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&view, &move);
  QTest::mouseRelease(&view, Qt::LeftButton, {}, PixelOf(5) + QPoint(60, 20));
  EXPECT_EQ(selection.Selected(), 0);
  // The pitch follows the pointer to the right, so the point now in the middle of the picture lies
  // further left.
  EXPECT_LT(view.Projection().Centre().x, before.x);
}

TEST_F(TacticalViewTest, TabStepsThroughThePlayersOnThePitchAndEscapeClears) {
  // With no one selected the index is 0, and the first step leads to player 1.
  QTest::keyClick(&view, Qt::Key_Tab);
  EXPECT_EQ(selection.Selected(), 1);
  selection.SelectIndex(8);
  QTest::keyClick(&view, Qt::Key_Tab);
  EXPECT_EQ(selection.Selected(), 10);  // 9 is off the pitch
  selection.SelectIndex(22);
  QTest::keyClick(&view, Qt::Key_Tab);
  EXPECT_EQ(selection.Selected(), 1);  // round again
  // Stepping back can arrive as a key of its own or as Tab with Shift held; both forms are tested,
  // one over the round from 1 to 22 and one over a gap.
  QTest::keyClick(&view, Qt::Key_Backtab);
  EXPECT_EQ(selection.Selected(), 22);
  selection.SelectIndex(17);
  QTest::keyClick(&view, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(selection.Selected(), 15);  // 16 is off the pitch
  QTest::keyClick(&view, Qt::Key_Escape);
  EXPECT_EQ(selection.Selected(), 0);
}

TEST_F(TacticalViewTest, DropBallPicksThePitchPointInTheThreeDViewsCoordinates) {
  std::int32_t x16 = 0, y16 = 0;
  // The handler writes to locals of this test, which the view outlives, so a pick must not happen
  // after the test body ends.
  QObject::connect(&view, &CTacticalView::LocationPicked, [&](std::int32_t x, std::int32_t y) {
    x16 = x;
    y16 = y;
  });
  // Switches the view to picking, so that the next click reports a place on the pitch.
  view.DropBall();
  const PixelPoint pixel = view.Projection().ToPixel({10.0, 20.0});
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(static_cast<int>(pixel.x), static_cast<int>(pixel.y)));
  // The signal carries sixteenths of a metre: 10 * 16 = 160, and 20 * 16 = 320 with the sign
  // turned, as y points the other way there. The tolerance of 2 covers the part of a pixel cut off
  // when the click was made whole.
  EXPECT_NEAR(x16, 160, 2);
  EXPECT_NEAR(y16, -320, 2);
  // One click ends the picking, so the one after it would select again.
  EXPECT_FALSE(view.IsLocating());
  EXPECT_EQ(selection.Selected(), 0);
}

}  // namespace
