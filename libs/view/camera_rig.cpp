/*
 * Turns a camera mode, a smoothed point following the ball and the user's orbit settings into a
 * view of the pitch. Follow, Orbit and Zoom change the state; Pose alone translates it into eye,
 * target, up and field of view. The matrix, the projection to pixels, the scale and the ground
 * picking all derive from Pose and the viewport on each call, so they agree with each other. World
 * z points up and the ground is z = 0.
 */
#include "camera_rig.h"

#include <algorithm>
#include <cmath>

#include "corvane/match_numbers.h"
#include "pitch_geometry.h"

namespace {

constexpr float kDegrees = kPiFloat / 180.0f;
// The followed point never trails the ball by more than this, so a cut (kick-off after a
// goal) cannot leave the ball outside the picture.
constexpr float kMaxLagX = 10.0f;
constexpr float kMaxLagY = 7.0f;

float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

}  // namespace

void CCameraRig::SetMode(int camera) {
  // Camera 2 and unknown numbers both end up as Broadcast.
  switch (camera) {
    case 1: m_mode = CameraMode::Overhead; break;
    case 3: m_mode = CameraMode::BehindLeftGoal; break;
    case 4: m_mode = CameraMode::BehindRightGoal; break;
    case 5: m_mode = CameraMode::FreeOrbit; break;
    default: m_mode = CameraMode::Broadcast; break;
  }
}

void CCameraRig::SetViewport(float width, float height) {
  // At least one pixel, because the sizes are divided by for the aspect ratio and in PickGround.
  m_width = std::max(1.0f, width);
  m_height = std::max(1.0f, height);
}

void CCameraRig::Follow(const QVector2D& ball, double dt) {
  // A single non-finite value would stay in m_focus through the blending, so the last good focus
  // is kept.
  if (!std::isfinite(ball.x()) || !std::isfinite(ball.y())) return;
  // The camera follows a ball out of play for 5 m past the lines at most.
  const QVector2D target(Clamp(ball.x(), -pitch::kHalfLength - 5.0f, pitch::kHalfLength + 5.0f),
                         Clamp(ball.y(), -pitch::kHalfWidth - 5.0f, pitch::kHalfWidth + 5.0f));
  m_target = target;
  // The first position is taken as it is, so the picture does not glide in from the starting
  // value.
  if (!m_hasFocus) {
    m_focus = target;
    m_hasFocus = true;
    return;
  }
  // Exponential approach: smooth at any tick rate, about 0.35 s to close most of a gap.
  const float blend = 1.0f - static_cast<float>(std::exp(-std::max(0.0, dt) * 3.0));
  // A step of 0.1 s closes about 26 percent of the gap. Two such steps equal one of 0.2 s, since
  // the remaining shares multiply.
  m_focus += (target - m_focus) * blend;
  // If the ball jumps from x = 50 to 0, the focus is at 10 or nearer after this same call.
  m_focus.setX(Clamp(m_focus.x(), target.x() - kMaxLagX, target.x() + kMaxLagX));
  m_focus.setY(Clamp(m_focus.y(), target.y() - kMaxLagY, target.y() + kMaxLagY));
}

bool CCameraRig::Settled() const {
  // Within a few centimetres the picture no longer moves by a pixel worth drawing.
  constexpr float kClose = 0.03f;
  // These two poses do not use the focus, so its movement cannot change their picture.
  if (m_mode == CameraMode::Overhead || m_mode == CameraMode::FreeOrbit) return true;
  return !m_hasFocus || (m_target - m_focus).lengthSquared() < kClose * kClose;
}

void CCameraRig::Orbit(float dxPixels, float dyPixels) {
  m_orbitYaw -= dxPixels * 0.3f;
  // The limits keep the eye above the ground and short of straight overhead, where the view would
  // run parallel to the up vector and lookAt would have no sideways direction.
  m_orbitPitch = Clamp(m_orbitPitch + dyPixels * 0.3f, 5.0f, 89.0f);
}

void CCameraRig::Zoom(float steps) {
  // Each step multiplies the distance by 0.9, so 100 becomes 90, then 81. Negative steps move
  // away.
  m_orbitDistance = Clamp(m_orbitDistance * std::pow(0.9f, steps), 15.0f, 250.0f);
}

void CCameraRig::Pose(QVector3D& eye, QVector3D& target, QVector3D& up, float& fov) const {
  up = QVector3D(0, 0, 1);
  const float aspect = m_width / m_height;
  switch (m_mode) {
    case CameraMode::Overhead: {
      fov = 40.0f;
      const float halfTan = std::tan(fov * 0.5f * kDegrees);
      const float needY = pitch::kHalfWidth + 5.0f;
      const float needX = pitch::kHalfLength + 5.0f;
      // The field of view is vertical, and the width seen is aspect times larger. The greater of
      // the two heights fits both pitch dimensions with the margin.
      const float height = std::max(needY / halfTan, needX / (halfTan * aspect));
      eye = QVector3D(0, 0, height);
      target = QVector3D(0, 0, 0);
      // Looking straight down, z cannot serve as up, so +y becomes the top of the picture.
      up = QVector3D(0, 1, 0);
      return;
    }
    case CameraMode::BehindLeftGoal:
    case CameraMode::BehindRightGoal: {
      const float s = m_mode == CameraMode::BehindLeftGoal ? -1.0f : 1.0f;
      // Low behind the net, turning a little toward the ball.
      fov = 55.0f;
      eye = QVector3D(s * (pitch::kHalfLength + 8.0f), m_focus.y() * 0.2f, 6.5f);
      // The aim starts 30 m from the centre and moves a quarter of the way to the focus: for the
      // left goal with the focus at x = -10, it is -30 + 20 * 0.25 = -25.
      target = QVector3D(s * 30.0f + (m_focus.x() - s * 30.0f) * 0.25f, m_focus.y() * 0.5f, 0.0f);
      return;
    }
    case CameraMode::FreeOrbit: {
      fov = 45.0f;
      const float yaw = m_orbitYaw * kDegrees;
      const float elevation = m_orbitPitch * kDegrees;
      target = QVector3D(0, 0, 0);
      eye = QVector3D(std::cos(yaw) * std::cos(elevation), std::sin(yaw) * std::cos(elevation),
                      std::sin(elevation)) * m_orbitDistance;
      return;
    }
    case CameraMode::Broadcast:
      break;
  }
  // A camera on the near stand at the halfway line that slides a little along its rail.
  fov = 26.0f;
  // With the focus at x = 40 the eye moves just to 22 while the aim goes all the way, so the
  // camera turns as well as slides.
  eye = QVector3D(m_focus.x() * 0.55f, -(pitch::kHalfWidth + 26.0f), 24.0f);
  target = QVector3D(m_focus.x(), m_focus.y() * 0.85f, 0.0f);
}

QMatrix4x4 CCameraRig::ViewProjection() const {
  QVector3D eye, target, up;
  float fov = 45.0f;
  Pose(eye, target, up, fov);
  QMatrix4x4 projection;
  projection.perspective(fov, m_width / m_height, 0.5f, 1000.0f);
  QMatrix4x4 view;
  view.lookAt(eye, target, up);
  // The view applies to a point first, then the projection.
  return projection * view;
}

QVector3D CCameraRig::Eye() const {
  QVector3D eye, target, up;
  float fov = 45.0f;
  Pose(eye, target, up, fov);
  return eye;
}

bool CCameraRig::Project(const QVector3D& point, QPointF& pixel) const {
  const QVector4D clip = ViewProjection() * QVector4D(point, 1.0f);
  // Behind the camera the division would give a mirrored but plausible pixel.
  if (clip.w() <= 0.0f) return false;
  const float nx = clip.x() / clip.w();
  const float ny = clip.y() / clip.w();
  // Pixel y grows downward while clip y grows upward, hence the flip. Points outside the viewport
  // still succeed, with coordinates beyond its edges.
  pixel = QPointF((nx + 1.0f) * 0.5f * m_width, (1.0f - ny) * 0.5f * m_height);
  return true;
}

float CCameraRig::PixelsPerMetre(const QVector3D& point) const {
  QVector3D eye, target, up;
  float fov = 45.0f;
  Pose(eye, target, up, fov);
  const QVector4D clip = ViewProjection() * QVector4D(point, 1.0f);
  if (clip.w() <= 0.0f) return 0.0f;
  // The perspective divide: w is the point's depth in front of the camera.
  return m_height / (2.0f * std::tan(fov * 0.5f * kDegrees) * clip.w());
}

QVector2D CCameraRig::PickGround(const QPointF& pixel) const {
  const QMatrix4x4 inverse = ViewProjection().inverted();
  const float nx = static_cast<float>(pixel.x()) / m_width * 2.0f - 1.0f;
  const float ny = 1.0f - static_cast<float>(pixel.y()) / m_height * 2.0f;
  // The pixel taken back to the near plane (-1) and the far plane (+1) gives two points on its
  // line of sight.
  const QVector4D nearH = inverse * QVector4D(nx, ny, -1.0f, 1.0f);
  const QVector4D farH = inverse * QVector4D(nx, ny, 1.0f, 1.0f);
  const QVector3D nearP = nearH.toVector3DAffine();
  const QVector3D dir = (farH.toVector3DAffine() - nearP).normalized();
  QVector2D ground;
  // The ray meets the grass just when it starts above it and heads down. From height 10 with a
  // slope of -0.5, t is 20.
  if (dir.z() < -1e-6f && nearP.z() > 0.0f) {
    const float t = -nearP.z() / dir.z();
    ground = QVector2D(nearP.x() + dir.x() * t, nearP.y() + dir.y() * t);
  } else {
    // Above the horizon: toward the far edge of the pitch in the direction looked at.
    QVector2D flat(dir.x(), dir.y());
    // A vertical ray has no ground direction to normalise, so +y stands in.
    if (flat.lengthSquared() < 1e-12f) flat = QVector2D(0, 1);
    ground = QVector2D(nearP.x(), nearP.y()) + flat.normalized() * 10000.0f;
  }
  // A hit beside the pitch moves to the nearest point on its edge, and the distant point from the
  // other branch lands on the edge too.
  return QVector2D(Clamp(ground.x(), -pitch::kHalfLength, pitch::kHalfLength),
                   Clamp(ground.y(), -pitch::kHalfWidth, pitch::kHalfWidth));
}
