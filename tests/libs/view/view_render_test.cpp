/*
 * Renders match frames through a real view window under OpenGL and judges the result by reading
 * pixels back, by asking the window's layers for their text, and by counting pictures and
 * textures. A frame is turned into a scene record, handed to the window and grabbed; the window's
 * own camera then projects pitch points to pixels, so a check looks where the figure or line
 * should be. Camera poses are taken while drawing, so a picture has to come before any projection.
 * Time is a plain number the tests advance by hand. The sprite batch is tested apart from the
 * window, in an offscreen context with a framebuffer of its own.
 */
#include "view_window.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "gl_test_app.h"
#include "pitch_geometry.h"
#include "player_layer.h"
#include "match/params_in_force.h"
#include "match_reading.h"
#include "present/scene_record.h"
#include "sprite_batch.h"

namespace {

// Grass is judged by how far green leads, not by brightness: (60, 100, 50) passes because 100
// exceeds both 90 and 80. The three kinds below use absolute limits instead, so a dim red or grey
// pixel matches none of them.
bool IsGreen(QRgb c) { return qGreen(c) > qRed(c) + 30 && qGreen(c) > qBlue(c) + 30; }
bool IsRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90; }
bool IsYellow(QRgb c) { return qRed(c) > 180 && qGreen(c) > 150 && qBlue(c) < 90; }
bool IsWhite(QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; }

// Gives each test a fresh shown window of 1000 by 700, a frame read from the fixture file and a
// clock that stands still. Pixel boxes written as numbers in the tests count on this size unless
// the test resizes the window first.
class ViewRenderTest : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_GL();
    // The window asks this function for the time, so adding to m_now is how a test lets seconds
    // pass, without sleeping.
    m_window = std::make_unique<CViewWindow>([this] { return m_now; });
    m_window->resize(1000, 700);
    m_window->show();
    ASSERT_TRUE(ReadFrameFixture(CORVANE_TEST_DATA "/frame-1234-v3.txt", m_frame));
  }

  // Takes the picture at once through the grab, without waiting for the event loop. The tests that
  // count pictures or follow the score board over many cycles use RenderScene with Settle instead.
  QImage Draw(const MatchFrame& frame) {
    SceneRecord scene{};
    FillSceneRecord(frame, scene);
    m_window->RenderScene(scene);
    QImage image = m_window->grabFramebuffer();
    EXPECT_TRUE(m_window->GlReady());
    // Projected points are in window coordinates and are used directly as image pixels, so the two
    // sizes must agree; a scaled display would shift every lookup.
    EXPECT_EQ(image.width(), m_window->width());
    return image;
  }

  // Counts pixels of a kind in a square around a pitch point at a height.
  int CountNear(const QImage& image, float x, float y, float z, int radius,
                bool (*kind)(QRgb)) const {
    QPointF at;
    // A point the camera cannot project counts as zero, the same as a point with no matching pixel
    // around it.
    if (!m_window->Camera().Project(QVector3D(x, y, z), at)) return 0;
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
      // The square has 2 * radius + 1 pixels a side: radius 2 looks at 25 pixels, radius 7 at 225.
      // Thresholds in the tests are set against these totals, and pixels beyond the image edge are
      // left out of the count.
      for (int dx = -radius; dx <= radius; ++dx) {
        const QPoint p(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
        if (image.rect().contains(p) && kind(image.pixel(p))) ++n;
      }
    }
    return n;
  }

  // Pictures come a screen refresh after what asked for them, and a loaded X server may be
  // late: waits until the pictures owed since a count are drawn, then lets an extra one show.
  void Settle(int owed, int since) {
    // Running out of the five seconds is not reported here; the caller's own check on the picture
    // count or the text fails instead. With nothing owed the loop ends at once and only the extra
    // passes below run.
    QElapsedTimer waited;
    waited.start();
    while (m_window->FramesDrawn() - since < owed && waited.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // These passes give a picture nobody asked for the chance to be drawn, so that a check for an
    // exact count can catch it.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  // Declared before the window, whose clock function reads it, so it is destroyed after the
  // window.
  double m_now = 100.0;
  std::unique_ptr<CViewWindow> m_window;
  MatchFrame m_frame{};
};

TEST_F(ViewRenderTest, ARealFrameShowsThePitchThePlayersAndTheBall) {
  m_window->SetCamera(1);
  // Frame y and pitch y have opposite signs: y = 20 here must appear at -20 on the pitch. The two
  // ball checks at the end look at both places, so a lost or doubled sign change fails.
  m_frame.objects[0].x = -20;  // the ball on open grass, away from the lines
  m_frame.objects[0].y = 20;
  m_frame.objects[8].modeFlags = 0;  // one player left the match
  const QImage image = Draw(m_frame);

  // Three spots of open grass; more than 20 of the 25 pixels must be green, which leaves room for
  // four odd ones.
  for (const QVector2D grass : {QVector2D(-35, -20), QVector2D(-10, 25), QVector2D(30, 28)}) {
    EXPECT_GT(CountNear(image, grass.x(), grass.y(), 0, 2, IsGreen), 20) << grass.x();
  }
  for (int i = 1; i <= 22; ++i) {
    const ObjectState& o = m_frame.objects[i];
    if (UniformOfIndex(i) == 1) continue;  // goalkeepers wear their own colours
    // Indexes 1 to 11 are the left team in red, 12 to 22 the right team in yellow.
    const auto kind = i <= 11 ? IsRed : IsYellow;
    // Looks at shirt height, 1.5 above the grass, and negates y as for the ball. A player present
    // needs three matching pixels; one with modeFlags 0 must leave none.
    const int found = CountNear(image, static_cast<float>(o.x), static_cast<float>(-o.y), 1.5f, 7,
                                kind);
    if (o.modeFlags == 0) {
      EXPECT_EQ(found, 0) << "absent player " << i << " drawn";
    } else {
      EXPECT_GT(found, 2) << "player " << i << " not where the frame puts him";
    }
  }
  EXPECT_GT(CountNear(image, -20, -20, pitch::kBallRadius, 3, IsWhite), 4);
  EXPECT_EQ(CountNear(image, -20, 20, pitch::kBallRadius, 3, IsWhite), 0);
}

// The picture clears only depth: the ground, out to the horizon, and the sky must paint every
// pixel, from every camera and however the free camera is turned. A grab starts from a fully
// transparent picture, so a pixel left out reads as one. Nothing in the scene is pure black,
// which is how the software renderer paints a triangle whose colours it failed to blend; a
// wide picture shows the triangles the near plane cuts.
TEST_F(ViewRenderTest, EveryPixelIsPaintedFromEveryCamera) {
  m_window->resize(1280, 720);
  // The events are sent, not posted, so the camera has turned by the time the call returns. The
  // move carries no button of its own but reports the left one as held, which is how Qt describes
  // a drag.
  auto drag = [this](int dx, int dy) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(500, 350), QPointF(500, 350),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(500 + dx, 350 + dy), QPointF(500 + dx, 350 + dy),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(500 + dx, 350 + dy),
                        QPointF(500 + dx, 350 + dy), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &release);
  };
  // Qt gives 120 units for one wheel notch, so 40 steps make a single event of 4800 units, enough
  // to push the zoom hard to one side.
  auto zoom = [this](int steps) {
    QWheelEvent wheel(QPointF(500, 350), QPointF(500, 350), QPoint(), QPoint(0, 120 * steps),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_window.get(), &wheel);
  };
  // The order of the rows matters: the last three only drag and zoom, so they need the free camera
  // chosen by the row before them, and each starts from the pose the previous one left.
  const struct {
    const char* name;
    std::function<void()> pose;
  } views[] = {
      {"overhead", [&] { m_window->SetCamera(1); }},
      {"broadcast", [&] { m_window->SetCamera(2); }},
      {"behind the left goal", [&] { m_window->SetCamera(3); }},
      {"behind the right goal", [&] { m_window->SetCamera(4); }},
      {"free", [&] { m_window->SetCamera(5); }},
      {"free, far and low", [&] { zoom(-40); drag(0, -400); }},
      {"free, far and from above", [&] { drag(300, 600); }},
      {"free, close and low, turned", [&] { zoom(40); drag(500, -600); }},
  };
  for (const auto& view : views) {
    view.pose();
    const QImage image = Draw(m_frame);
    int leftOut = 0;
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        leftOut += qAlpha(c) == 0 ? 1 : 0;
        // Only pixels that were painted can count as black, so a transparent one is reported once,
        // as left out. The mask drops alpha and compares the three colours together.
        black += qAlpha(c) != 0 && (c & 0xffffffu) == 0 ? 1 : 0;
      }
    }
    EXPECT_EQ(leftOut, 0) << view.name;
    EXPECT_EQ(black, 0) << view.name;
  }
}

TEST_F(ViewRenderTest, DrawsOnlyWhenWhatItShowsChanges) {
  m_window->SetCamera(2);
  auto settle = [&](int owed, int since) { Settle(owed, since); };
  SceneRecord scene{};
  FillSceneRecord(m_frame, scene);
  m_window->RenderScene(scene);
  // The scene is only asked for here; its picture comes from the event loop. Waiting now keeps the
  // window's first pictures out of the counts taken below.
  settle(1, m_window->FramesDrawn());
  const int first = m_window->FramesDrawn();
  ASSERT_GT(first, 0);
  EXPECT_FALSE(m_window->Animating());

  // The changes add up from row to row: the moved player stays moved and the camera stays
  // overhead. Each row is therefore measured against the picture count the previous one ended
  // with.
  const struct {
    const char* name;
    std::function<void()> change;
    int frames;  // pictures the change costs; -1: some (Qt draws a resize itself as well)
  } steps[] = {
      {"paused: the same scene again and again", [&] {
         for (int i = 0; i < 20; ++i) m_window->RenderScene(scene);
       }, 0},
      {"the clock alone moves", [&] { m_now += 5.0; }, 0},
      {"a player moves", [&] {
         scene.objects[4].x += 0.5f;
         m_window->RenderScene(scene);
       }, 1},
      {"the camera changes", [&] { m_window->SetCamera(1); }, 1},
      {"the window is resized", [&] { m_window->resize(1000, 690); }, -1},
  };
  int drawn = first;
  for (const auto& step : steps) {
    step.change();
    // A row with an open count still waits for one picture, since waiting for -1 would end before
    // the resize is drawn.
    settle(step.frames < 0 ? 1 : step.frames, drawn);
    if (step.frames < 0) {
      EXPECT_GT(m_window->FramesDrawn() - drawn, 0) << step.name;
    } else {
      EXPECT_EQ(m_window->FramesDrawn() - drawn, step.frames) << step.name;
    }
    EXPECT_FALSE(m_window->Animating()) << step.name;
    // Moves the baseline on, so a late picture of this step is not charged to the next beyond what
    // Settle already let through.
    drawn = m_window->FramesDrawn();
  }
  // A banner draws once and wakes the window for its fade.
  m_window->AddMessage("Red Team Corner Kick");
  settle(1, drawn);
  EXPECT_EQ(m_window->FramesDrawn() - drawn, 1);
  EXPECT_TRUE(m_window->Animating());
}

TEST_F(ViewRenderTest, TheBallHoldersRingIsDrawnAroundHisFeet) {
  m_window->SetCamera(1);
  const int holder = 6;
  const float x = static_cast<float>(m_frame.objects[holder].x);
  const float y = static_cast<float>(-m_frame.objects[holder].y);
  // Draws the scene with the given ball holder and counts the white pixels among 16 points on the
  // ring's circle, 22.5 degrees apart, at ground level. Holder 0 means nobody, which gives the
  // count for the bare grass.
  auto ringPixels = [&](int who) {
    SceneRecord scene{};
    FillSceneRecord(m_frame, scene, who);
    m_window->RenderScene(scene);
    const QImage image = m_window->grabFramebuffer();
    int bright = 0;
    for (int k = 0; k < 16; ++k) {
      const float a = static_cast<float>(k) * 3.14159265f / 8.0f;
      QPointF at;
      if (!m_window->Camera().Project(QVector3D(x + CPlayerLayer::kHolderRingRadius * std::cos(a),
                                                y + CPlayerLayer::kHolderRingRadius * std::sin(a), 0),
                                      at))
        continue;
      bright += IsWhite(image.pixel(at.toPoint()));
    }
    return bright;
  };
  const int without = ringPixels(0);
  const int with = ringPixels(holder);
  // The difference is compared, not the count itself, because pitch lines or other white things
  // may lie on the circle already. Half of the 16 points is enough, as the figure can cover part
  // of his ring.
  EXPECT_GE(with - without, 8) << "with " << with << ", without " << without;
}

TEST_F(ViewRenderTest, TheScoreBoardTextureIsMadeOnceForARunOfCycles) {
  m_window->SetCamera(1);
  m_window->SetGame("HELIOS_base", "HELIOS_opponent", "", "");
  // Uses the normal drawing path and waits for the picture, so the counters read afterwards
  // include this cycle. The cycle is written to m_frame and stays there for the next call.
  auto show = [&](int cycle) {
    m_frame.cycle = cycle;
    SceneRecord scene{};
    FillSceneRecord(m_frame, scene);
    const int drawn = m_window->FramesDrawn();
    m_window->RenderScene(scene);
    Settle(1, drawn);
  };
  // The first showing makes the textures and characters, so it has to come before the baselines
  // are read.
  show(100);
  // These are references, so later reads see the current counters, while the four numbers below
  // keep the values from before the run.
  const CSpriteBatch& sprites = m_window->Sprites();
  const CScoreBoardLayer& board = m_window->ScoreBoard();
  const int made = sprites.TexturesMade();
  const int drawings = board.BoardDrawings();
  const int lines = board.LineDrawings();
  const int updates = sprites.TextureUpdates();
  for (int cycle = 101; cycle < 160; ++cycle) show(cycle);
  EXPECT_EQ(sprites.TexturesMade(), made) << "a texture made anew during the run";
  // The clock on the board and the cycle below it are copies of characters drawn before:
  // nothing is painted or uploaded again while they run.
  EXPECT_EQ(board.BoardDrawings() - drawings, 0);
  EXPECT_EQ(board.LineDrawings() - lines, 0);
  EXPECT_EQ(sprites.TextureUpdates() - updates, 0);
  EXPECT_EQ(board.LineText(), QStringLiteral("cycle 159"));
  // Ten cycles make a second: cycle 159 is 15.9 seconds, shown as 00:15 with the fraction dropped.
  EXPECT_TRUE(board.BoardText().contains(QStringLiteral("00:15 1st half"))) << board.BoardText().toStdString();
  // A goal has to change the board's text, so drawing it again is allowed here; only a new texture
  // is not.
  m_frame.scoreRight = 1;
  show(160);
  EXPECT_EQ(sprites.TexturesMade(), made) << "a goal makes no new texture";
  EXPECT_TRUE(board.BoardText().contains(QStringLiteral("0 - 1"))) << board.BoardText().toStdString();
}

// The board names the half and the time as the match's parameters set them: the host hands
// them over in the scene; a host of the version before them plays the defaults' halves.
TEST_F(ViewRenderTest, TheScoreBoardShowsTheHalvesTheLogsParametersSet) {
  // Two logs are used: one states halves of 1000 cycles, the other has no server_param, so its
  // clock falls back on the defaults.
  test::HalvesOf1000 logs;
  ASSERT_TRUE(logs.Load());
  test::LoadedMatch& halves = logs.said;
  test::LoadedMatch& unsaid = logs.unsaid;
  // The rows sit on both sides of each boundary. A half includes its last cycle: 1000 is still the
  // first half and 1001 the second, though both show 01:40, as 100.0 and 100.1 seconds lose their
  // fraction.
  const struct {
    const char* name;
    test::LoadedMatch& log;
    int cycle;
    std::uint8_t hostVersion;
    const char* board;
  } rows[] = {
      {"halves of 1000: 999", halves, 999, kSceneExtrasVersion, "01:39 1st half"},
      {"halves of 1000: 1000", halves, 1000, kSceneExtrasVersion, "01:40 1st half"},
      {"halves of 1000: 1001", halves, 1001, kSceneExtrasVersion, "01:40 2nd half"},
      {"halves of 1000: 2000", halves, 2000, kSceneExtrasVersion, "03:20 2nd half"},
      {"halves of 1000: 2001", halves, 2001, kSceneExtrasVersion, "03:20 Extra time"},
      {"no server_param: 1001", unsaid, 1001, kSceneExtrasVersion, "01:40 1st half"},
      {"no server_param: 2001", unsaid, 2001, kSceneExtrasVersion, "03:20 1st half"},
      {"a host of version 2: 1001", halves, 1001, kSceneExtrasMarksVersion, "01:40 1st half"},
  };
  for (const auto& row : rows) {
    IFrameSource& frames = row.log.Frames();
    const int index = test::IndexOfCycle(frames, row.cycle);
    MatchFrame frame{};
    ASSERT_TRUE(frames.CopyFrame(index, frame)) << row.name;
    SceneRecord scene{};
    FillSceneRecord(frame, scene, 0, 0, MatchClockAt(frames, index));
    // Overwritten after the record is filled, so the last row still carries the log's clock but
    // claims the older version. The board must then ignore that clock and show what the log
    // without server_param shows at 1001.
    scene.objects[0].fill[kBallFillVersion] = row.hostVersion;
    const int drawn = m_window->FramesDrawn();
    m_window->RenderScene(scene);
    Settle(1, drawn);
    const QString board = m_window->ScoreBoard().BoardText();
    // The leading space makes the clock a word of its own, so a longer number ending in the same
    // digits does not match.
    EXPECT_TRUE(board.endsWith(QLatin1Char(' ') + QLatin1String(row.board))) << row.name << ": " << board.toStdString();
  }
}

// Team names are the host's UTF-8 text, whole up to the longest the host hands over.
TEST_F(ViewRenderTest, TheScoreBoardNamesTheTeamsAsTheHostsText) {
  // The name before the padding takes 7 bytes, not 6, because the u with dots is two bytes in
  // UTF-8. With the padding the text is kGameTeamNameBytes - 1 bytes long, leaving one for the
  // terminator.
  const std::string longest = "Z\xc3\xbcrich" + std::string(kGameTeamNameBytes - 1 - 7, 'x');
  m_window->SetGame(longest.c_str(), "Gen\xc3\xa8ve", "", "");
  SceneRecord scene{};
  FillSceneRecord(m_frame, scene);
  const int drawn = m_window->FramesDrawn();
  m_window->RenderScene(scene);
  Settle(1, drawn);
  const QString board = m_window->ScoreBoard().BoardText();
  // The space after the name shows that it ends where it should, with nothing cut off and nothing
  // run on.
  EXPECT_TRUE(board.startsWith(QString::fromUtf8(longest) + QLatin1Char(' '))) << board.toStdString();
  EXPECT_TRUE(board.contains(QStringLiteral(" Gen\u00e8ve "))) << board.toStdString();
}

TEST_F(ViewRenderTest, GoalkeeperAndCardMarksTheClockAndThePlayModeReachThePicture) {
  ASSERT_FALSE(QFontDatabase::families().isEmpty()) << "no fonts installed";
  m_window->SetCamera(2);
  const int keeper = 4;  // the left side carries the goalkeeper bit, so the bit decides
  const int booked = 15;
  // The right side's corner must be named by its colour in the line under the board, Yellow.
  m_frame.matchMode = ModeCornerKickRight;
  // Both beside the ball, which the camera follows.
  m_frame.objects[0].x = 10;
  m_frame.objects[0].y = 5;
  m_frame.objects[keeper].x = 6;
  m_frame.objects[keeper].y = 5;
  m_frame.objects[booked].x = 14;
  m_frame.objects[booked].y = 5;
  // Works on a copy of the frame, so the plain and the marked picture differ in the two flag bits
  // and nothing else.
  auto draw = [&](bool marks) {
    MatchFrame frame = m_frame;
    if (marks) {
      frame.objects[keeper].modeFlags |= 0x8;
      frame.objects[booked].modeFlags |= 0x80000;
    }
    return Draw(frame);
  };
  const QImage plain = draw(false);
  const QImage marked = draw(true);
  // The goalkeeper's shirt is purple: red and blue high, green low. Neither team's shirt colour
  // meets these limits.
  auto isKeeperShirt = [](QRgb c) { return qRed(c) > 90 && qBlue(c) > 120 && qGreen(c) < 80; };
  const ObjectState& k = m_frame.objects[keeper];
  // Counting against the plain picture removes whatever purple was there before, so the extra
  // pixels come from the flag alone.
  EXPECT_GT(CountNear(marked, static_cast<float>(k.x), static_cast<float>(-k.y), 1.3f, 6, isKeeperShirt),
            CountNear(plain, static_cast<float>(k.x), static_cast<float>(-k.y), 1.3f, 6, isKeeperShirt) + 3);
  // The red card sits on the badge over his head.
  auto isCard = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
  const ObjectState& b = m_frame.objects[booked];
  // The badge floats above the head, at 2.25, and the search is wide, 49 pixels a side. Red from
  // other figures inside it appears in both pictures and cancels out.
  EXPECT_GT(CountNear(marked, static_cast<float>(b.x), static_cast<float>(-b.y), 2.25f, 24, isCard),
            CountNear(plain, static_cast<float>(b.x), static_cast<float>(-b.y), 2.25f, 24, isCard) + 4);
  const CScoreBoardLayer& board = m_window->ScoreBoard();
  // Cycle 1234 is 123.4 seconds, which reads 02:03.
  EXPECT_TRUE(board.BoardText().contains(QStringLiteral("02:03 1st half"))) << board.BoardText().toStdString();
  EXPECT_EQ(board.LineText(), QString::fromUtf8("cycle 1234  \u00b7  Corner kick \u2014 Yellow"));
  // In open play the line drops the mode and shows the cycle alone.
  m_frame.matchMode = ModePlayOn;
  draw(false);
  EXPECT_EQ(board.LineText(), QStringLiteral("cycle 1234"));
}

TEST_F(ViewRenderTest, ABannerShowsAfterAMessageAndIsGoneWhenItExpires) {
  m_window->SetCamera(2);
  ASSERT_FALSE(QFontDatabase::families().isEmpty()) << "no fonts installed";
  // The same frame is drawn all three times, so the banner is the only thing that can change the
  // band.
  const QImage before = Draw(m_frame);
  m_window->AddMessage("Yellow Team Goal Kick");
  m_now += 1.0;
  const QImage shown = Draw(m_frame);
  // Together with the second already added, this is one second past the banner's lifetime.
  m_now += CBannerLayer::kLifetime;
  const QImage after = Draw(m_frame);
  // The banner sits low in the middle of the picture.
  const QRect band(250, 560, 500, 100);
  auto changed = [&](const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
      for (int x = band.left(); x <= band.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    }
    return n;
  };
  // The band holds 500 by 100 pixels, so the banner must change more than a tenth of it; once it
  // has expired, fewer than 50 may still differ.
  EXPECT_GT(changed(before, shown), 5000);
  EXPECT_LT(changed(before, after), 50);
}

TEST_F(ViewRenderTest, PickingTheDrawnPenaltySpotsGivesTheirPitchPoints) {
  m_window->SetCamera(1);
  // An empty frame has no players, since modeFlags 0 means absent. The ball goes to pitch y = 30,
  // well away from the spots, so it cannot hide or join one.
  MatchFrame empty{};
  empty.objects[0].x = 0;
  empty.objects[0].y = -30;
  const QImage image = Draw(empty);
  // Small white blobs away from every line: the two penalty spots (and text of the board).
  std::vector<int> label(static_cast<std::size_t>(image.width() * image.height()), 0);
  std::vector<QPointF> found;
  int next = 0;
  for (int y0 = 0; y0 < image.height(); ++y0) {
    for (int x0 = 0; x0 < image.width(); ++x0) {
      // Each white pixel without a label starts a new blob, which the stack below fills through
      // its four direct neighbours.
      if (!IsWhite(image.pixel(x0, y0)) || label[y0 * image.width() + x0] != 0) continue;
      ++next;
      std::vector<QPoint> stack{{x0, y0}};
      label[y0 * image.width() + x0] = next;
      double sx = 0, sy = 0;
      int area = 0;
      while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        // Half a pixel is added to measure from pixel centres: white columns 10, 11 and 12 average
        // to 11.5, the middle of the blob.
        sx += p.x() + 0.5;
        sy += p.y() + 0.5;
        ++area;
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
          const QPoint q = p + d;
          if (!image.rect().contains(q) || label[q.y() * image.width() + q.x()] != 0) continue;
          if (!IsWhite(image.pixel(q))) continue;
          // The label is set when a pixel is pushed, not when it is popped; otherwise two
          // neighbours could push the same pixel and it would count twice in the area and the
          // centre.
          label[q.y() * image.width() + q.x()] = next;
          stack.push_back(q);
        }
      }
      // Keeps blobs of 3 to 60 pixels, which drops specks and the long pitch lines. Letters may
      // pass, but their positions do not match a spot.
      if (area >= 3 && area <= 60) found.emplace_back(sx / area, sy / area);
    }
  }
  int matched = 0;
  for (const float spot : {-41.5f, 41.5f}) {
    for (const QPointF& pixel : found) {
      // Locate replaces pixel coordinates with pitch coordinates in place, so it is given copies
      // and the list stays usable for the second spot.
      float x = static_cast<float>(pixel.x());
      float y = static_cast<float>(pixel.y());
      m_window->Locate(x, y);
      if (std::abs(x - spot) < 0.1f && std::abs(y) < 0.1f) {
        ++matched;
        // Stops at the first match so that a spot counts once at most, which makes 2 mean both
        // spots were found.
        break;
      }
    }
  }
  EXPECT_EQ(matched, 2) << found.size() << " small white blobs";
}

TEST_F(ViewRenderTest, EachMotionClassHasItsOwnPoseAndConesShowOnRequest) {
  m_window->SetCamera(2);
  MatchFrame frame{};
  frame.objects[0].x = 2;  // the camera follows the ball: keep the player near it
  // The player is left at the origin facing along +x. The reference points into the frame, so
  // setting his motion class changes the next picture.
  ObjectState& player = frame.objects[4];
  player.modeFlags = 1;
  player.stamina = 8000;
  player.viewWidth = 2;
  auto draw = [&](int motionClass) {
    player.motionClass = motionClass;
    return Draw(frame);
  };
  const QImage standing = draw(0);
  QPointF feet, head;
  // Projecting needs the pose the camera took with the standing picture, so this comes after the
  // first draw.
  ASSERT_TRUE(m_window->Camera().Project(QVector3D(0, 0, 0), feet));
  ASSERT_TRUE(m_window->Camera().Project(QVector3D(0, 0, 1.9f), head));
  const int h = static_cast<int>(feet.y() - head.y());
  // The box is built from the figure's height h in pixels. With h = 40 it is 80 wide, starts 10
  // above the head and ends 10 below the feet, leaving room for a stretched or lying pose.
  const QRect figure(static_cast<int>(feet.x()) - h, static_cast<int>(head.y()) - h / 4, 2 * h,
                     h + h / 2);
  auto differing = [&](const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = figure.top(); y <= figure.bottom(); ++y) {
      for (int x = figure.left(); x <= figure.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    }
    return n;
  };
  // The same pose drawn twice must match exactly; this is what allows the loop below to put any
  // difference down to the motion class.
  EXPECT_EQ(differing(standing, draw(0)), 0);
  for (int motionClass = 1; motionClass <= 5; ++motionClass) {
    EXPECT_GT(differing(standing, draw(motionClass)), 10) << "motion class " << motionClass;
  }
  // Cones lie on the grass in front of him.
  player.motionClass = 0;
  // With the pose back at standing, the cones are the only difference from the first picture.
  m_window->SetViewCones(true);
  const QImage cones = Draw(frame);
  m_window->SetViewCones(false);
  QPointF ahead;
  ASSERT_TRUE(m_window->Camera().Project(QVector3D(6, 0, 0), ahead));
  int tinted = 0;
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -3; dx <= 3; ++dx) {
      const QPoint p(static_cast<int>(ahead.x()) + dx, static_cast<int>(ahead.y()) + dy);
      // Compares each of the 49 pixels around a point 6 metres ahead with the same pixel without
      // cones; more than 40 must have become redder.
      tinted += qRed(cones.pixel(p)) > qRed(standing.pixel(p));
    }
  }
  EXPECT_GT(tinted, 40);
}

TEST_F(ViewRenderTest, BrokenValuesAndOverlongTextsAreHandledSafely) {
  MatchFrame frame = m_frame;
  // One broken value each in a player's x, another's y, a third's facing and the ball's x, the
  // ball being what a following camera would aim at.
  frame.objects[3].x = std::numeric_limits<double>::quiet_NaN();
  frame.objects[14].y = std::numeric_limits<double>::infinity();
  frame.objects[5].facing = std::numeric_limits<double>::quiet_NaN();
  frame.objects[0].x = std::numeric_limits<double>::infinity();
  const QImage image = Draw(frame);
  // The grass at the centre must still show, so one bad object has not spoilt the camera or the
  // rest of the picture.
  EXPECT_GT(CountNear(image, 0, 0, 0, 3, IsGreen), 0);

  // A text that runs past its 64-byte field is cut at the field's end.
  char message[100];
  std::memset(message, 'A', sizeof message);
  // The buffer holds 99 letters and a terminator, well past the field. The banner must keep 63,
  // the 64th byte being the terminator.
  message[sizeof message - 1] = '\0';
  m_window->AddMessage(message);
  ASSERT_EQ(m_window->Banners().Banners().size(), 1u);
  EXPECT_EQ(m_window->Banners().Banners()[0].text.size(), 63);
}

// The overlay's images share one texture. More of them than it holds still show their own
// pixels, one too wide for it gets a texture of its own, and what is given later lies over
// what was given before.
TEST(ViewSpriteBatchTest, ImagesShowTheirOwnPixelsInTheOrderGiven) {
  SKIP_WITHOUT_GL();
  QOffscreenSurface surface;
  surface.setFormat(QSurfaceFormat::defaultFormat());
  surface.create();
  QOpenGLContext context;
  context.setFormat(QSurfaceFormat::defaultFormat());
  ASSERT_TRUE(context.create() && context.makeCurrent(&surface));
  // Red equals the image's number for numbers below 256, and green tells the marked row from the
  // rest, so both a wrong image and a wrong row give a wrong colour.
  auto colour = [](int i, int row) { return QColor(i % 256, row, (i * 7) % 256); };
  // Tall images: two hundred fill the shared texture more than once. Each has one row of
  // its own colour, the one copied.
  std::vector<QImage> images;
  // Spreads the marked row over the image's height: image 3 has it at 111 and image 11 at 407 -
  // 400 = 7. An offset mistake in copying therefore shows up at many heights.
  auto rowOf = [](int i) { return (i * 37) % 400; };
  for (int i = 0; i < 200; ++i) {
    QImage image(QSize(64, 400), QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour(i, 0));
    for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, rowOf(i), colour(i, 255));
    images.push_back(image);
  }
  QImage wide(QSize(3000, 2), QImage::Format_RGBA8888_Premultiplied);
  wide.fill(QColor(10, 200, 30));
  {
    // The inner block ends before the context is released, so the framebuffer and the batch are
    // destroyed while it is still current.
    QOpenGLFramebufferObject target(64, 64);
    target.bind();
    QOpenGLFunctions* gl = context.functions();
    gl->glViewport(0, 0, 64, 64);
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    CSpriteBatch sprites;
    ASSERT_TRUE(sprites.Create());
    sprites.Begin(QSize(64, 64), 1.0);
    for (int i = 0; i < 200; ++i) {
      // Each image puts one pixel of its marked row into a grid 20 wide: image 57 lands at (17,
      // 2), taken from row 109.
      sprites.DrawImage(QPointF(i % 20, i / 20), images[static_cast<std::size_t>(i)], QRectF(5, rowOf(i), 1, 1));
    }
    // Takes a pixel near the far end of the 3000 wide image, which would be missing if the image
    // had been cut to the shared texture's width.
    sprites.DrawImage(QPointF(0, 20), wide, QRectF(2990, 1, 1, 1));
    // At (40, 0) an image, a bar and the image again are stacked, so the last must win with its
    // unmarked colour. At (41, 0) the bar comes last and must win. Grouping images and bars by
    // kind would break one of the two.
    sprites.DrawImage(QPointF(40, 0), images[3], QRectF(5, rowOf(3), 1, 1));
    sprites.FillRect(QRectF(40, 0, 1, 1), QColor(0, 0, 255));
    sprites.DrawImage(QPointF(40, 0), images[3], QRectF(0, 0, 1, 1));
    sprites.DrawImage(QPointF(41, 0), images[2], QRectF(0, 0, 1, 1));
    sprites.FillRect(QRectF(41, 0, 1, 1), QColor(0, 255, 0));
    sprites.End();
    const QImage picture = target.toImage();
    int wrong = 0;
    for (int i = 0; i < 200; ++i) wrong += picture.pixel(i % 20, i / 20) != colour(i, 255).rgb();
    EXPECT_EQ(wrong, 0) << "images showing other pixels than their own";
    EXPECT_EQ(picture.pixel(0, 20), QColor(10, 200, 30).rgb());
    EXPECT_EQ(picture.pixel(40, 0), colour(3, 0).rgb()) << "an image under a bar given before it";
    EXPECT_EQ(picture.pixel(41, 0), QColor(0, 255, 0).rgb()) << "a bar under an image given before it";
    // Called while the context is still current, after the picture has been read back.
    sprites.Destroy();
    target.release();
  }
  context.doneCurrent();
}

TEST_F(ViewRenderTest, APickFindsThePlayerDrawnUnderThePixelFromEveryCamera) {
  SceneRecord scene{};
  FillSceneRecord(m_frame, scene);
  m_window->RenderScene(scene);
  // Every camera has to agree with its own picture, so the player's chest is projected again for
  // each and that pixel is picked.
  for (int camera : {1, 2, 3, 4}) {
    m_window->SetCamera(camera);
    (void)m_window->grabFramebuffer();  // the camera takes its pose with a picture
    int checked = 0;
    for (int index = 1; index <= 22; ++index) {
      const SceneObject& p = scene.objects[index];
      if (p.present == 0) continue;
      QPointF chest;
      if (!m_window->Camera().Project(QVector3D(p.x, p.y, 1.2f), chest)) continue;
      // A player outside the window has no pixel that could be clicked, so he is passed over.
      if (!QRectF(m_window->rect()).contains(chest)) continue;
      // Another player drawn as near to that pixel makes it his pick as much as this one's.
      bool crowded = false;
      for (int other = 1; other <= 22 && !crowded; ++other) {
        QPointF at;
        if (other != index && scene.objects[other].present != 0 &&
            m_window->Camera().Project(QVector3D(scene.objects[other].x, scene.objects[other].y, 1.2f), at))
          crowded = std::hypot(at.x() - chest.x(), at.y() - chest.y()) < 16.0;
      }
      if (crowded) continue;
      EXPECT_EQ(m_window->PickPlayer(chest), index) << "camera " << camera;
      ++checked;
    }
    // Players may be skipped as absent, out of view or crowded; this makes sure that enough were
    // really picked.
    EXPECT_GE(checked, 5) << "camera " << camera;
  }
  // Far from every figure: no one.
  m_window->SetCamera(1);
  (void)m_window->grabFramebuffer();
  QPointF empty;
  ASSERT_TRUE(m_window->Camera().Project(QVector3D(0.0f, 33.5f, 0.0f), empty));
  // Zero stands for nobody; it cannot be confused with a player, as their indexes start at 1.
  EXPECT_EQ(m_window->PickPlayer(empty), 0);
}

TEST_F(ViewRenderTest, TheSelectedPlayersRingAndTheOffsideLinesLieOnTheGrass) {
  m_window->SetCamera(1);
  const int selected = 6;
  const float x = static_cast<float>(m_frame.objects[selected].x);
  const float y = static_cast<float>(-m_frame.objects[selected].y);
  // Samples 16 points on a circle of radius 1.6 around the selected player's feet, in the same way
  // as the ball holder's ring.
  auto whiteAround = [&](const QImage& image) {
    int bright = 0;
    for (int k = 0; k < 16; ++k) {
      const float a = static_cast<float>(k) * 3.14159265f / 8.0f;
      QPointF at;
      if (m_window->Camera().Project(QVector3D(x + 1.6f * std::cos(a), y + 1.6f * std::sin(a), 0), at))
        bright += IsWhite(image.pixel(at.toPoint()));
    }
    return bright;
  };
  SceneRecord scene{};
  FillSceneRecord(m_frame, scene);
  m_window->RenderScene(scene);
  const int without = whiteAround(m_window->grabFramebuffer());
  // The third argument, the ball holder, stays 0, so the ring that appears comes from the
  // selection alone.
  FillSceneRecord(m_frame, scene, 0, selected);
  m_window->RenderScene(scene);
  const int with = whiteAround(m_window->grabFramebuffer());
  EXPECT_GE(with - without, 8) << "with " << with << ", without " << without;
  // An offside line at x = -20 in the left team's red, across the pitch.
  ViewOverlays overlays{};
  overlays.version = kViewOverlaysVersion;
  overlays.shown = kViewOverlayOffside;
  overlays.offsideLeft = -20.0f;
  // The other line is kept far from x = -20, so it cannot add to the red counted there.
  overlays.offsideRight = 45.0f;
  auto redOnLine = [&](const QImage& image) {
    int red = 0;
    // Takes 121 samples, one each half metre from -30 to 30, and adds at most one per sample if
    // its 3 by 3 square holds any red. At least 40 new ones mean a line across the pitch, not a
    // single red shirt.
    for (float along = -30.0f; along <= 30.0f; along += 0.5f) red += CountNear(image, -20.0f, along, 0.0f, 1, IsRed) > 0;
    return red;
  };
  const int before = redOnLine(m_window->grabFramebuffer());
  m_window->SetOverlays(&overlays);
  const int after = redOnLine(m_window->grabFramebuffer());
  EXPECT_GE(after - before, 40) << "before " << before << ", after " << after;
  // A null pointer takes the overlays away again, and the count must fall back to within two
  // samples of where it began.
  m_window->SetOverlays(nullptr);
  EXPECT_LE(redOnLine(m_window->grabFramebuffer()), before + 2);
}

}  // namespace
