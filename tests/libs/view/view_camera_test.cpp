/*
 * Tests the 3D view's camera, culling, meshes, score board, banners, input and glyph sheet without
 * showing a window. Camera tests choose a mode and a viewport, move the rig with Follow, and then
 * hold other code against what Project or ViewProjection puts in the picture. Geometry tests read
 * the arrays of CMeshBuilder directly, nine floats a vertex with the position first. Window tests
 * send Qt events straight to a CViewWindow or its drawing surface and rely on the QApplication
 * that the environment in gl_test_app.h creates.
 */
#include "camera_rig.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include <string>

#include "ball_layer.h"
#include "banner_layer.h"
#include "frame_fixture.h"
#include "glyph_cells.h"
#include "mesh.h"
#include "gl_test_app.h"
#include "pitch_geometry.h"
#include "pitch_layer.h"
#include "scoreboard_layer.h"
#include "view_frustum.h"
#include "view_window.h"

namespace {

TEST(ViewCameraTest, BroadcastKeepsTheBallInViewAcrossAWholeMatch) {
  const std::vector<BallSample> track = ReadBallTrack(CORVANE_TEST_DATA "/ball-track-v3.txt");
  // A missing or shortened track would otherwise let the loop pass with little or nothing checked.
  ASSERT_GT(track.size(), 6000u);
  CCameraRig camera;
  camera.SetMode(2);
  camera.SetViewport(1024, 640);
  int outside = 0;
  for (const BallSample& s : track) {
    // A cycle a tick of 100 ms; the view's y is the server's turned around.
    const QVector2D ball(static_cast<float>(s.x), static_cast<float>(-s.y));
    camera.Follow(ball, 0.1);
    QPointF pixel;
    // The point is the centre of a ball resting on the ground, one radius up.
    const bool ahead = camera.Project(QVector3D(ball, pitch::kBallRadius), pixel);
    // The ball must keep 20 pixels from each edge of the 1024 by 640 picture, hence 1004 and 620.
    // A failed projection counts as outside whatever the pixel holds.
    if (!ahead || pixel.x() < 20 || pixel.x() > 1004 || pixel.y() < 20 || pixel.y() > 620) {
      ADD_FAILURE() << "ball off screen at cycle " << s.cycle << ": " << pixel.x() << ", "
                    << pixel.y();
      // Stops at the sixth miss, so that a broken camera does not print a failure for thousands of
      // cycles.
      if (++outside > 5) return;
    }
  }
}

TEST(ViewCameraTest, TheFollowingCameraSettlesAfterTheBallStops) {
  CCameraRig camera;
  camera.SetMode(2);
  // This first call, with no time passing, leaves the camera settled on its target. Other tests
  // start the same way to get a camera at rest.
  camera.Follow(QVector2D(0, 0), 0);
  EXPECT_TRUE(camera.Settled());
  camera.Follow(QVector2D(30, 10), 0.05);
  EXPECT_FALSE(camera.Settled());
  int steps = 0;
  // The cap of 200 only ends the loop for a camera that never settles. The limit checked below, 60
  // steps of 0.06 s, stands for 3.6 s of simulated time.
  while (!camera.Settled() && steps < 200) {
    camera.Follow(QVector2D(30, 10), 0.06);
    ++steps;
  }
  EXPECT_LT(steps, 60);  // about three seconds of wakes at most
  camera.SetMode(1);
  camera.Follow(QVector2D(-30, 0), 0.05);
  EXPECT_TRUE(camera.Settled()) << "the overhead camera does not follow the ball";
}

// camera is the mode number handed to SetMode; x and y are the ball's place in the view's
// coordinates.
struct BallCase {
  const char* name;
  int camera;
  float x, y;
};

class BallSize : public testing::TestWithParam<BallCase> {};

// The drawn ball projected through the camera: its rim lies at least the minimum away from
// its centre on screen, however far it is.
TEST_P(BallSize, NeverBelowTheMinimumOnScreen) {
  const BallCase& c = GetParam();
  CCameraRig camera;
  camera.SetMode(c.camera);
  camera.SetViewport(1280, 720);
  camera.Follow(QVector2D(0, 0), 0);  // a camera that has not caught up with the ball yet
  SceneObject ball{};
  ball.x = c.x;
  ball.y = c.y;
  ball.present = 1;
  // The radius is in the units of the pitch, not in pixels: a distant ball is drawn larger than it
  // is so that it stays visible.
  const float r = CBallLayer::DrawnRadius(camera, ball);
  EXPECT_GE(r, pitch::kBallRadius);
  // The centre is lifted by the drawn radius, so an enlarged ball still stands on the ground.
  const QVector3D centre(c.x, c.y, r);
  const QVector3D sight = (centre - camera.Eye()).normalized();
  // A direction at right angles to the line of sight shows the radius at its full length. One
  // pointing partly towards the camera would look shorter and fail the check wrongly.
  QVector3D across = QVector3D::crossProduct(sight, QVector3D(0, 0, 1));
  // Looking straight down, the sight line is parallel to the z axis and the cross product
  // vanishes; it could not be normalised, so the x axis stands in.
  if (across.lengthSquared() < 1e-6f) across = QVector3D(1, 0, 0);
  QPointF middle, rim;
  ASSERT_TRUE(camera.Project(centre, middle));
  ASSERT_TRUE(camera.Project(centre + across.normalized() * r, rim));
  // The 0.05 pixel leaves room for rounding in the projection.
  EXPECT_GE(std::hypot(rim.x() - middle.x(), rim.y() - middle.y()), CBallLayer::kMinRadiusPixels - 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BallSize,
    testing::Values(BallCase{"OverheadCentre", 1, 0, 0}, BallCase{"OverheadCorner", 1, 52, -33},
                    BallCase{"BroadcastNear", 2, 0, -30}, BallCase{"BroadcastFarCorner", 2, 52, 34},
                    BallCase{"BroadcastFarSide", 2, -40, 33}, BallCase{"BehindGoalFarEnd", 3, 50, 0}),
    [](const testing::TestParamInfo<BallCase>& named) { return std::string(named.param.name); });

// text is UTF-8 because of the dash in it; an empty one means that nothing is shown for the mode.
struct ModeTextCase {
  const char* name;
  int mode;
  const char* text;
};

class PlayModeWords : public testing::TestWithParam<ModeTextCase> {};

TEST_P(PlayModeWords, NameTheModeAndTheTeam) {
  EXPECT_EQ(CScoreBoardLayer::PlayModeText(GetParam().mode), QString::fromUtf8(GetParam().text));
}

// Besides ordinary modes, the numbers cover 0, a negative one, and both sides of the table's end:
// 51 still has a text, 52 has none.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayModeWords,
    testing::Values(ModeTextCase{"PlayOn", 3, ""}, ModeTextCase{"Unknown", 0, ""},
                    ModeTextCase{"BeyondTheTable", 52, ""}, ModeTextCase{"Negative", -1, ""},
                    ModeTextCase{"BeforeKickOff", 1, "Before kick-off"},
                    ModeTextCase{"KickOffLeft", 4, "Kick-off \u2014 Red"},
                    ModeTextCase{"CornerKickRight", 11, "Corner kick \u2014 Yellow"},
                    ModeTextCase{"OffsideLeft", 17, "Offside \u2014 Red"},
                    ModeTextCase{"HalfTime", 21, "Half time"},
                    ModeTextCase{"IllegalDefenseRight", 51, "Illegal defense \u2014 Yellow"}),
    [](const testing::TestParamInfo<ModeTextCase>& named) { return std::string(named.param.name); });

// Time is cycles times the cycle length, cut to whole seconds: by default 1243 cycles of 100 ms
// are 124.3 s, shown as 02:04. The last cycle of a half still belongs to it, so 3000 is the first
// half and 3001 the second, both at 05:00. Cycles below zero show as the start.
TEST(ViewScoreBoardTest, ClockAndHalfOfACycle) {
  const MatchClock defaults;
  // 1000 cycles to a half at 50 ms each: cycle 2001 is 100.05 s, shown as 01:40 and already extra
  // time. Code that kept to the default lengths would fail these cases.
  const MatchClock short50{1000, 50};  // halves of 50 s in cycles of 50 ms
  const struct {
    const char* name;
    MatchClock clock;
    int cycle;
    const char* time;
    const char* half;
  } cases[] = {{"kick-off", defaults, 0, "00:00", "1st half"},
               {"within the first second", defaults, 9, "00:00", "1st half"},
               {"early", defaults, 1243, "02:04", "1st half"},
               {"the first half's last cycle", defaults, 3000, "05:00", "1st half"},
               {"the second half's first", defaults, 3001, "05:00", "2nd half"},
               {"late in the second half", defaults, 5999, "09:59", "2nd half"},
               {"extra time", defaults, 6001, "10:00", "Extra time"},
               {"before the match", defaults, -5, "00:00", "1st half"},
               {"short halves, their end", short50, 1000, "00:50", "1st half"},
               {"short halves, the second's start", short50, 1001, "00:50", "2nd half"},
               {"short halves, extra time", short50, 2001, "01:40", "Extra time"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CScoreBoardLayer::Clock(c.clock, c.cycle), QString::fromLatin1(c.time)) << c.name;
    EXPECT_EQ(CScoreBoardLayer::Half(c.clock, c.cycle), QString::fromLatin1(c.half)) << c.name;
  }
}

TEST(ViewCameraTest, PickingInvertsProjectionForEveryCamera) {
  // The points lie on the pitch or on its edge, because PickGround answers with the nearest point
  // of the pitch and would move one beyond it.
  const QVector2D points[] = {{0, 0}, {41.5f, 0}, {-30, 20}, {52.5f, -34}, {10, -5}};
  for (int mode = 1; mode <= 5; ++mode) {
    CCameraRig camera;
    camera.SetMode(mode);
    camera.SetViewport(1280, 720);
    camera.Follow(QVector2D(5, 5), 0);
    for (const QVector2D& p : points) {
      QPointF pixel;
      if (!camera.Project(QVector3D(p, 0), pixel)) continue;
      // Going back from a pixel is only asked for inside the window. A camera that does not show a
      // point says nothing about it.
      if (pixel.x() < 0 || pixel.x() > 1280 || pixel.y() < 0 || pixel.y() > 720) continue;
      const QVector2D picked = camera.PickGround(pixel);
      EXPECT_NEAR(picked.x(), p.x(), 0.1) << "camera " << mode;
      EXPECT_NEAR(picked.y(), p.y(), 0.1) << "camera " << mode;
    }
  }
}

// Layers leave out what the frustum says is outside: nothing that shows may be left out,
// and in the following cameras much of the stadium is.
TEST(ViewCameraTest, TheFrustumKeepsEverythingInThePicture) {
  for (int mode = 1; mode <= 5; ++mode) {
    CCameraRig camera;
    camera.SetMode(mode);
    camera.SetViewport(1280, 720);
    camera.Follow(QVector2D(30, -10), 0);
    const CViewFrustum frustum(camera.ViewProjection());
    // shown and left guard against a test without content: some points must be in the picture, and
    // for modes 2 to 4 the frustum must also reject some.
    int shown = 0, left = 0;
    for (float x = -70; x <= 70; x += 2.5f) {
      for (float y = -50; y <= 50; y += 2.5f) {
        for (const float z : {0.0f, 1.0f, 6.0f}) {
          const QVector3D p(x, y, z);
          QPointF pixel;
          const bool inPicture = camera.Project(p, pixel) && pixel.x() >= 0 && pixel.x() <= 1280 &&
                                 pixel.y() >= 0 && pixel.y() <= 720;
          if (inPicture) {
            ++shown;
            // With radius 0 the sphere is the point itself, so there is no margin to hide a plane
            // that lies slightly too far in.
            EXPECT_TRUE(frustum.SphereVisible(p, 0.0f)) << "camera " << mode << " at " << x << "," << y << "," << z;
            // The point is the upper corner of this box, so a box that only just reaches into the
            // picture must be kept as well.
            EXPECT_TRUE(frustum.BoxVisible(p - QVector3D(1, 1, 1), p)) << "camera " << mode;
          }
          // Half a metre of radius makes the count stricter: only points clearly outside are
          // counted as left out.
          if (!frustum.SphereVisible(p, 0.5f)) ++left;
        }
      }
    }
    EXPECT_GT(shown, 0) << "camera " << mode;
    if (mode == 2 || mode == 3 || mode == 4) {
      EXPECT_GT(left, 0) << "camera " << mode;
    }
  }
  // Behind the broadcast camera's eye lies nothing of the picture.
  CCameraRig broadcast;
  // Neither a mode nor a ball is set, so this uses the rig as constructed.
  broadcast.SetViewport(1280, 720);
  const CViewFrustum frustum(broadcast.ViewProjection());
  const QVector3D eye = broadcast.Eye();
  // The broadcast camera looks towards positive y, so 20 further down the y axis is behind its
  // eye. The box in the next check is a cube of side 2 around the same point.
  EXPECT_FALSE(frustum.SphereVisible(eye + QVector3D(0, -20, 0), 1.0f));
  EXPECT_FALSE(frustum.BoxVisible(eye + QVector3D(-1, -21, -1), eye + QVector3D(1, -19, 1)));
}

// Figures and the ball are drawn with their back faces culled: a triangle wound the wrong
// way would leave a hole.
TEST(ViewMeshTest, ClosedShapesFaceOutward) {
  // Each shape is convex and centred on the origin. That is what lets a position serve as the
  // outward direction in the check below; a shape placed elsewhere would need its centre
  // subtracted.
  const struct {
    const char* name;
    void (*build)(CMeshBuilder&);
  } shapes[] = {
      {"box", [](CMeshBuilder& b) { b.Box({-1, -1, -1}, {1, 1, 1}, {1, 1, 1}); }},
      {"sphere", [](CMeshBuilder& b) { b.Sphere({0, 0, 0}, 1.0f, 7, 5, {1, 1, 1}); }},
      {"icosahedron", [](CMeshBuilder& b) { b.Icosahedron({0, 0, 0}, 1.0f, {1, 1, 1}); }},
  };
  for (const auto& shape : shapes) {
    CMeshBuilder b;
    shape.build(b);
    const std::vector<float>& v = b.Data();
    const std::vector<std::uint32_t>& index = b.Indices();
    ASSERT_EQ(index.size() % 3, 0u) << shape.name;
    // Vertex 2, for example, has its position at floats 18, 19 and 20.
    auto at = [&](std::uint32_t i) { return QVector3D(v[i * 9], v[i * 9 + 1], v[i * 9 + 2]); };
    int faces = 0;
    for (std::size_t t = 0; t < index.size(); t += 3) {
      const QVector3D a = at(index[t]), c = at(index[t + 1]), d = at(index[t + 2]);
      const QVector3D n = QVector3D::crossProduct(c - a, d - a);
      if (n.length() < 1e-6f) continue;  // a pole's empty triangle
      ++faces;
      // The sum of the corners points from the origin through the middle of the triangle. For
      // (1,0,0), (0,1,0), (0,0,1) the normal is (1,1,1) and the product 3; with two corners
      // swapped it is -3, the hole that culling would show.
      EXPECT_GT(QVector3D::dotProduct(n, a + c + d), 0.0f) << shape.name << " triangle " << t / 3;
    }
    // A box has 12 triangles, the fewest of the three shapes, so a builder that produces nothing
    // or loses a face of the box is caught.
    EXPECT_GE(faces, 12) << shape.name;
  }
}

// Points all over a piece's triangles (or lines), at most about two metres apart.
std::vector<QVector3D> PointsOn(const CMeshBuilder& piece, bool lines) {
  std::vector<QVector3D> points;
  const std::vector<float>& data = piece.Data();
  auto corner = [&](std::uint32_t index) {
    return QVector3D(data[index * 9], data[index * 9 + 1], data[index * 9 + 2]);
  };
  const std::vector<std::uint32_t>& indices = piece.Indices();
  // Lines take two indices each and triangles three; the loop drops an incomplete group at the
  // end.
  const std::size_t corners = lines ? 2 : 3;
  for (std::size_t i = 0; i + corners <= indices.size(); i += corners) {
    const QVector3D a = corner(indices[i]), b = corner(indices[i + 1]);
    // For a line the third corner repeats the second. Both directions in the sum below are then
    // the same, and the points fall on the segment.
    const QVector3D c = lines ? b : corner(indices[i + 2]);
    const float longest = std::max({(b - a).length(), (c - b).length(), (a - c).length()});
    // A longest side of 5 m gives ceil(2.5) = 3 steps, about 1.67 m apart. At least one step is
    // taken, so the corners are always among the points.
    const int steps = std::max(1, static_cast<int>(std::ceil(longest / 2.0f)));
    for (int u = 0; u <= steps; ++u) {
      // Keeping u + v within steps stays inside the triangle: one step gives the three corners,
      // two steps give six points.
      for (int v = 0; u + v <= steps; ++v) {
        points.push_back(a + (b - a) * (static_cast<float>(u) / steps) +
                         (c - a) * (static_cast<float>(v) / steps));
      }
    }
  }
  return points;
}

// A piece of the stadium, goals or nets that a camera skips has nothing in its picture.
TEST(ViewCameraTest, SkippedPiecesOfTheStadiumAreOutOfThePicture) {
  struct Piece {
    MeshBounds bounds;
    std::vector<QVector3D> points;
  };
  // The points are worked out once here, since the check below goes through the pieces for a great
  // many cameras.
  std::vector<Piece> pieces;
  const CPitchLayer::Pieces built = CPitchLayer::BuildPieces();
  for (const auto* list : {&built.stadium, &built.goals, &built.nets}) {
    for (const CMeshBuilder& piece : *list) {
      // The nets are the one list made of lines; the comparison of addresses tells PointsOn which
      // kind it has.
      pieces.push_back({piece.Bounds(), PointsOn(piece, list == &built.nets)});
    }
  }
  // Indexed by camera mode 1 to 5; slot 0 stays unused.
  int skipped[6] = {};
  // Returns false at the first visible point of a skipped piece. The callers then break off, so
  // one faulty camera does not flood the log.
  auto check = [&](const CCameraRig& camera, const char* where) {
    const QMatrix4x4 viewProjection = camera.ViewProjection();
    const CViewFrustum frustum(viewProjection);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (frustum.BoxVisible(pieces[i].bounds.lo, pieces[i].bounds.hi)) continue;
      ++skipped[static_cast<int>(camera.Mode())];
      for (const QVector3D& point : pieces[i].points) {
        // In front of the camera and inside the picture's edges.
        const QVector4D clip = viewProjection * QVector4D(point, 1.0f);
        // Behind the camera w is not positive, and dividing by it could mirror the point into the
        // picture.
        if (clip.w() <= 0.0f) continue;
        // Only the sides of the picture are tested, not the depth, so a piece dropped for its
        // distance alone would be reported too.
        if (std::abs(clip.x() / clip.w()) <= 1.0f && std::abs(clip.y() / clip.w()) <= 1.0f) {
          ADD_FAILURE() << "camera " << static_cast<int>(camera.Mode()) << " " << where
                        << " skips piece " << i << ", whose point " << point.x() << ", "
                        << point.y() << ", " << point.z() << " is in the picture";
          return false;
        }
      }
    }
    return true;
  };
  const std::vector<BallSample> track = ReadBallTrack(CORVANE_TEST_DATA "/ball-track-v3.txt");
  ASSERT_FALSE(track.empty());
  // One wide and one upright window, as the shape of the picture moves the side planes of the
  // frustum.
  const QSizeF windows[] = {{1280, 720}, {600, 900}};
  for (const QSizeF& window : windows) {
    const auto w = static_cast<float>(window.width()), h = static_cast<float>(window.height());
    // The cameras that follow the ball, through a whole match (lagging behind it too).
    for (const int mode : {1, 2, 3, 4}) {
      CCameraRig camera;
      camera.SetMode(mode);
      camera.SetViewport(w, h);
      for (std::size_t i = 0; i < track.size(); ++i) {
        // The camera moves on every cycle to keep its lag lifelike, while the costly check runs
        // only on each fiftieth sample.
        camera.Follow(QVector2D(static_cast<float>(track[i].x), static_cast<float>(-track[i].y)),
                      0.1);
        const std::string where = "at cycle " + std::to_string(track[i].cycle);
        if (i % 50 == 0 && !check(camera, where.c_str())) break;
      }
    }
    // The free camera all around the stadium, from low to overhead, near and far.
    for (int yaw = 0; yaw < 12; ++yaw) {
      for (int tilt = 0; tilt < 5; ++tilt) {
        for (int zoom = 0; zoom < 4; ++zoom) {
          CCameraRig camera;
          camera.SetMode(5);
          camera.SetViewport(w, h);
          // The turn runs from 0 to 1100 and the tilt from -100 to 140, in the units Orbit takes;
          // the zoom below goes from -12 to 12.
          camera.Orbit(100.0f * static_cast<float>(yaw), -100.0f + 60.0f * static_cast<float>(tilt));
          camera.Zoom(-12.0f + 8.0f * static_cast<float>(zoom));
          const std::string where = "turned " + std::to_string(yaw) + " tilted " +
                                    std::to_string(tilt) + " zoomed " + std::to_string(zoom);
          // Leaves only the zoom loop; the next tilt is still tried.
          if (!check(camera, where.c_str())) break;
        }
      }
    }
  }
  // And each camera has pieces it skips.
  for (int mode = 1; mode <= 5; ++mode) EXPECT_GT(skipped[mode], 0) << "camera " << mode;
}

// The stands are built only of the faces seen from the pitch, drawn with back faces culled:
// each riser and tread must face a point above the middle of the pitch.
TEST(ViewCameraTest, EveryFaceOfTheStandsFacesThePitch) {
  const QVector3D above(0, 0, 10);
  int faces = 0;
  // Naming the member directly keeps the returned temporary alive for the whole loop. Reaching the
  // list through a function called on that temporary would not do so before C++23.
  for (const CMeshBuilder& piece : CPitchLayer::BuildPieces().stadium) {
    const std::vector<float>& data = piece.Data();
    auto corner = [&](std::uint32_t index) {
      return QVector3D(data[index * 9], data[index * 9 + 1], data[index * 9 + 2]);
    };
    const std::vector<std::uint32_t>& indices = piece.Indices();
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
      const QVector3D a = corner(indices[i]), b = corner(indices[i + 1]), c = corner(indices[i + 2]);
      const QVector3D centre = (a + b + c) / 3.0f;
      // The boards stand inside the stands and are closed boxes.
      if (std::abs(centre.y()) < 45 && std::abs(centre.x()) < 65) continue;
      ++faces;
      const QVector3D normal = QVector3D::crossProduct(b - a, c - a);
      // Positive when the front of the face is turned towards the point above the pitch. A face
      // wound the other way gives a negative product and would be culled from where the cameras
      // look.
      EXPECT_GT(QVector3D::dotProduct(normal, above - centre), 0.0f)
          << "face at " << centre.x() << ", " << centre.y() << ", " << centre.z();
    }
  }
  EXPECT_GT(faces, 0);
}

TEST(ViewCameraTest, PointsOffThePitchGiveTheNearestPitchPoint) {
  CCameraRig camera;
  camera.SetMode(2);
  camera.SetViewport(1280, 720);
  camera.Follow(QVector2D(0, 0), 0);
  // The top of the picture is sky behind the far stand; the bottom corners lie off the
  // near touchline.
  const QVector2D sky = camera.PickGround(QPointF(640, 0));
  // Positive y is the side away from this camera, so a pixel in the sky is brought back to the far
  // touchline instead of giving no answer.
  EXPECT_FLOAT_EQ(sky.y(), pitch::kHalfWidth);
  EXPECT_LE(std::abs(sky.x()), pitch::kHalfLength);
  // Pixel rows count downwards, which makes (0, 720) the lower left corner. Only the limits of the
  // pitch are checked here, not the exact point.
  const QVector2D near = camera.PickGround(QPointF(0, 720));
  EXPECT_GE(near.x(), -pitch::kHalfLength);
  EXPECT_GE(near.y(), -pitch::kHalfWidth);
  EXPECT_LE(near.y(), pitch::kHalfWidth);
}

TEST(ViewBannerTest, StaysAboutThreeSecondsFadesAndDoesNotPileUp) {
  CBannerLayer banners;
  banners.Add("Red Team Corner Kick", 10.0);
  // Playback waiting on a frame hands the same text on every tick.
  for (int tick = 1; tick <= 20; ++tick) banners.Add("Red Team Corner Kick", 10.0 + tick * 0.05);
  // The last repeat came at 10.0 + 20 * 0.05 = 11.0, and the twenty-one calls must still have left
  // a single banner.
  ASSERT_EQ(banners.Visible(11.0).size(), 1u);
  EXPECT_DOUBLE_EQ(CBannerLayer::Opacity(banners.Visible(11.0)[0], 11.0), 1.0);
  // The age counts from the latest repeat, not from the first call: the banner is still there,
  // fading, at 13.8, which is 3.8 s after it was first added.
  const double last = 11.0;
  const double fading = CBannerLayer::Opacity(banners.Visible(last + 2.8)[0], last + 2.8);
  EXPECT_GT(fading, 0.0);
  EXPECT_LT(fading, 1.0);
  EXPECT_TRUE(banners.Visible(last + CBannerLayer::kLifetime + 0.01).empty());

  banners.Add("Start", 20.0);
  banners.Add("First Half Time Over", 20.5);
  banners.Add("", 20.6);  // nothing to show
  EXPECT_EQ(banners.Visible(21.0).size(), 2u);
  // At 23.2 the two are 3.2 s and 2.7 s old. Together with the fade at 2.8 s above, this puts the
  // lifetime between 2.8 and 3.2 s.
  EXPECT_EQ(banners.Visible(23.2).size(), 1u);  // the older one has gone
}

// The window is never shown here: keys and mouse need no GL.
TEST(ViewWindowInputTest, KeysSwitchCamerasAndToggleViewCones) {
  CViewWindow window([] { return 0.0; });
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvane 3D"));
  EXPECT_EQ(window.Camera().Mode(), CameraMode::Broadcast);
  // Key 2 comes last because the window starts in the broadcast mode; tried first, it would pass
  // without doing anything.
  const struct {
    int key;
    CameraMode mode;
  } keys[] = {{Qt::Key_1, CameraMode::Overhead},
              {Qt::Key_3, CameraMode::BehindLeftGoal},
              {Qt::Key_4, CameraMode::BehindRightGoal},
              {Qt::Key_5, CameraMode::FreeOrbit},
              {Qt::Key_2, CameraMode::Broadcast}};
  for (const auto& k : keys) {
    QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_EQ(window.Camera().Mode(), k.mode) << k.key;
  }
  QKeyEvent cones(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier);
  QApplication::sendEvent(&window, &cones);
  EXPECT_TRUE(window.ViewCones());
  // Keys the view does not use go on to the application.
  QKeyEvent other(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(&window, &other);
  // A Qt event starts out accepted, so this shows that the window actively let the key go by.
  EXPECT_FALSE(other.isAccepted());
  // With Control held, the key that picks the overhead camera belongs to the application's
  // shortcuts.
  QKeyEvent shortcut(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier);
  QApplication::sendEvent(&window, &shortcut);
  EXPECT_FALSE(shortcut.isAccepted());
}

// What the window receives as context-menu requests.
class ContextMenuRecorder : public QObject {
 public:
  std::vector<QContextMenuEvent::Reason> reasons;
  // Runs parallel to reasons, one entry for each request.
  std::vector<QPoint> globalPositions;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ContextMenu) {
      auto* menu = static_cast<QContextMenuEvent*>(event);
      reasons.push_back(menu->reason());
      globalPositions.push_back(menu->globalPos());
    }
    // Returning false lets the event travel on, so recording does not change how the window
    // handles it.
    return false;
  }
};

// The picture's surface takes the mouse and the keyboard while the window shows: a right
// press and the menu key there ask the window for its context menu, once each.
TEST(ViewWindowInputTest, ARightPressOrTheMenuKeyOnThePictureAsksForTheContextMenu) {
  CViewWindow window([] { return 0.0; });
  QWindow* surface = nullptr;
  // The surface is a QWindow of its own, found here by its type among all the windows of the
  // application.
  for (QWindow* w : QGuiApplication::allWindows()) {
    if (w->surfaceType() == QSurface::OpenGLSurface) surface = w;
  }
  ASSERT_NE(surface, nullptr);
  ContextMenuRecorder recorder;
  window.installEventFilter(&recorder);

  // The local and global positions differ on purpose: only then can the comparison below tell
  // which of them reached the request.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(110, 220), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(surface, &press);
  // The release is sent as well to show that a whole click asks once, not once for the press and
  // again for letting go.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 20), QPointF(110, 220),
                      Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(surface, &release);
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(30, 40), QPoint(130, 240));
  QApplication::sendEvent(surface, &key);

  EXPECT_EQ(recorder.reasons,
            (std::vector<QContextMenuEvent::Reason>{QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}));
  EXPECT_EQ(recorder.globalPositions, (std::vector<QPoint>{QPoint(110, 220), QPoint(130, 240)}));
}

TEST(ViewWindowInputTest, DraggingOrbitsExceptWhileLocating) {
  CViewWindow window([] { return 0.0; });
  // Presses at (100, 100), moves 60 to the right and 10 up, then lets go. The move names no
  // changed button but lists the left one as held, as Qt reports a drag.
  auto drag = [&window] {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(160, 90), QPointF(160, 90), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(160, 90), QPointF(160, 90),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
  };
  // The locating case has to come first: once a drag has switched to the free camera, the mode
  // could no longer show that a later one was ignored.
  window.SetLocating(true);
  drag();
  EXPECT_EQ(window.Camera().Mode(), CameraMode::Broadcast);
  window.SetLocating(false);
  drag();
  EXPECT_EQ(window.Camera().Mode(), CameraMode::FreeOrbit);
}

TEST(ViewScoreBoardTest, LogosAcceptEitherSeparatorAndMissingOnesAreLeftOut) {
  const struct {
    const char* path;
    bool loads;
  } cases[] = {{CORVANE_SAMPLE_DATA "/logos/helios_base.bmp", true},
               {CORVANE_SAMPLE_DATA "\\logos\\helios_opponent.bmp", true},
               {CORVANE_SAMPLE_DATA "/logos/no_such_team.bmp", false},
               {CORVANE_TEST_DATA "/frame-1234-v3.txt", false},  // not an image
               {"", false}};
  for (const auto& c : cases) {
    // A logo that cannot be loaded comes back as a null image, whether its path is empty, names no
    // file, or names one that holds text.
    EXPECT_EQ(CScoreBoardLayer::LoadLogo(c.path).isNull(), !c.loads) << c.path;
  }
  CScoreBoardLayer board;
  // The left team gets the logo that loads and the right one the missing file, so each side is
  // seen to be handled by itself.
  board.SetGame("HELIOS_base", "HELIOS_opponent", cases[0].path, cases[2].path);
  EXPECT_FALSE(board.LeftLogo().isNull());
  EXPECT_TRUE(board.RightLogo().isNull());
}

// A number put together from the sheet's cells has the pixels the painter gives the whole
// text: the same glyphs at the same places, the same spacing.
TEST(ViewGlyphCellsTest, ANumberFromCellsLooksAsThePainterDrawsIt) {
  // Without fonts there might be no glyphs to compare on either side.
  ASSERT_FALSE(QFontDatabase::families().isEmpty()) << "no fonts installed";
  const struct {
    const char* name;
    int pixelSize;
    double height;
    QRectF box;  // where the painter draws the text
    Qt::Alignment align;
    const char* text;
  } cases[] = {
      {"cycle number after its word", 16, 27.96, QRectF(61.07, 0, 300, 27.96), Qt::AlignLeft, "1234"},
      {"a long cycle number", 17, 29.7, QRectF(64.9, 0, 300, 29.7), Qt::AlignLeft, "5999"},
      {"a small font", 12, 20.95, QRectF(45.77, 0, 200, 20.95), Qt::AlignLeft, "907"},
      {"the clock centred in its field", 21, 39.12, QRectF(401.3, 0, 102.9, 39.12), Qt::AlignHCenter, "02:04"},
      {"a clock past the hundredth minute", 22, 40.97, QRectF(388.81, 0, 110.1, 40.97), Qt::AlignHCenter, "123:59"},
      {"a cycle before the first", 16, 27.96, QRectF(61.07, 0, 300, 27.96), Qt::AlignLeft, "-1"},
  };
  // Each box also a little further right, so that the text starts at many places within a pixel.
  for (const auto& c : cases) {
    // Moves the box in steps of 1/23 pixel, from 0 up to 22/23, so rounding of the pen to pixels
    // or simple fractions of them would show.
    for (int step = 0; step < 23; ++step) {
      const QRectF box = c.box.translated(step / 23.0, 0);
      QFont font;
      font.setBold(true);
      font.setPixelSize(c.pixelSize);
      const QColor color(250, 210, 60);
      const QString text = QString::fromLatin1(c.text);
      // One row more than the height rounded up: 27.96 gives 29 rows.
      QImage painted(QSize(520, static_cast<int>(std::ceil(c.height)) + 1), QImage::Format_RGBA8888_Premultiplied);
      painted.fill(QColor(15, 20, 30, 215));
      // Both copies are taken after the fill and before any text, so the two drawings start from
      // the same background and empty keeps it for the ink count.
      QImage copied = painted;
      const QImage empty = painted;
      {
        // The inner block ends the painter, and with it the drawing, before the pixels are read.
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(box, c.align | Qt::AlignVCenter, text);
      }
      CGlyphCells cells;
      cells.SetStyle(font, color, c.height, 1.0);
      // Centred text starts after half of the space left over: 60 wide in a field of 102.9, it
      // would begin 21.45 from the left edge.
      const double pen = c.align == Qt::AlignLeft ? box.x() : box.x() + (box.width() - cells.Advance(text)) / 2;
      {
        QPainter painter(&copied);
        for (const CGlyphCells::Cell& cell : cells.Lay(text, pen)) {
          painter.drawImage(cell.topLeft, cells.Sheet(), cell.source);
        }
      }
      // Lays the same text a second time, which must give one cell per character, and the next
      // line then checks that the sheet was still drawn only once.
      EXPECT_EQ(cells.Lay(text, pen).size(), text.size()) << c.name;
      EXPECT_EQ(cells.SheetDrawings(), 1) << c.name << ": the places of a second lay are known";
      int worst = 0;
      int inked = 0;
      for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
          const QRgb a = painted.pixel(x, y), b = copied.pixel(x, y);
          // Keeps the largest difference in any one channel, so a single wrong pixel cannot be
          // averaged away.
          worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                            std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
          inked += a != empty.pixel(x, y);
        }
      }
      // Two blank images would match perfectly; for "1234" more than 80 pixels must differ from
      // the background.
      EXPECT_GT(inked, 20 * text.size()) << c.name;
      // Two levels out of 255 allow for rounding when a glyph is blended by way of the sheet
      // instead of directly.
      EXPECT_LE(worst, 2) << c.name << " at " << box.x();
    }
  }
}

}  // namespace
