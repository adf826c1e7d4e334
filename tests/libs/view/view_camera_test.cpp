#include "camera_rig.h"

#include <gtest/gtest.h>

#include "banner_layer.h"
#include "frame_fixture.h"
#include "pitch_geometry.h"

namespace {

TEST(ViewCameraTest, BroadcastKeepsTheBallInViewAcrossAWholeMatch) {
  const std::vector<BallSample> track = ReadBallTrack(CORVANE_TEST_DATA "/ball-track-v3.txt");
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
    const bool ahead = camera.Project(QVector3D(ball, pitch::kBallRadius), pixel);
    if (!ahead || pixel.x() < 20 || pixel.x() > 1004 || pixel.y() < 20 || pixel.y() > 620) {
      ADD_FAILURE() << "ball off screen at cycle " << s.cycle << ": " << pixel.x() << ", "
                    << pixel.y();
      if (++outside > 5) return;
    }
  }
}

TEST(ViewCameraTest, PickingInvertsProjectionForEveryCamera) {
  const QVector2D points[] = {{0, 0}, {41.5f, 0}, {-30, 20}, {52.5f, -34}, {10, -5}};
  for (int mode = 1; mode <= 5; ++mode) {
    CCameraRig camera;
    camera.SetMode(mode);
    camera.SetViewport(1280, 720);
    camera.Follow(QVector2D(5, 5), 0);
    for (const QVector2D& p : points) {
      QPointF pixel;
      if (!camera.Project(QVector3D(p, 0), pixel)) continue;
      if (pixel.x() < 0 || pixel.x() > 1280 || pixel.y() < 0 || pixel.y() > 720) continue;
      const QVector2D picked = camera.PickGround(pixel);
      EXPECT_NEAR(picked.x(), p.x(), 0.1) << "camera " << mode;
      EXPECT_NEAR(picked.y(), p.y(), 0.1) << "camera " << mode;
    }
  }
}

TEST(ViewCameraTest, PointsOffThePitchGiveTheNearestPitchPoint) {
  CCameraRig camera;
  camera.SetMode(2);
  camera.SetViewport(1280, 720);
  camera.Follow(QVector2D(0, 0), 0);
  // The top of the picture is sky behind the far stand; the bottom corners lie off the
  // near touchline.
  const QVector2D sky = camera.PickGround(QPointF(640, 0));
  EXPECT_FLOAT_EQ(sky.y(), pitch::kHalfWidth);
  EXPECT_LE(std::abs(sky.x()), pitch::kHalfLength);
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
  ASSERT_EQ(banners.Visible(11.0).size(), 1u);
  EXPECT_DOUBLE_EQ(CBannerLayer::Opacity(banners.Visible(11.0)[0], 11.0), 1.0);
  const double last = 11.0;
  const double fading = CBannerLayer::Opacity(banners.Visible(last + 2.8)[0], last + 2.8);
  EXPECT_GT(fading, 0.0);
  EXPECT_LT(fading, 1.0);
  EXPECT_TRUE(banners.Visible(last + CBannerLayer::kLifetime + 0.01).empty());

  banners.Add("Start", 20.0);
  banners.Add("First Half Time Over", 20.5);
  banners.Add("", 20.6);  // nothing to show
  EXPECT_EQ(banners.Visible(21.0).size(), 2u);
  EXPECT_EQ(banners.Visible(23.2).size(), 1u);  // the older one has gone
}

}  // namespace
