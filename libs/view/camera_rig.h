#pragma once
// The view's cameras and the mapping between pitch points and window pixels.

#include <QMatrix4x4>
#include <QPointF>
#include <QVector2D>
#include <QVector3D>

enum class CameraMode {
  Overhead = 1,
  Broadcast = 2,  // on the side stand, following the ball
  BehindLeftGoal = 3,
  BehindRightGoal = 4,
  FreeOrbit = 5,
};

class CCameraRig {
 public:
  // Numbers as gcSetCamera and the number keys give them; others choose broadcast.
  void SetMode(int camera);
  CameraMode Mode() const { return m_mode; }
  void SetViewport(float width, float height);

  // Moves the followed point toward the ball; dt in seconds (0 on a jump cut).
  void Follow(const QVector2D& ball, double dt);
  // True when the followed point has reached the ball (or the camera does not follow it).
  bool Settled() const;
  // Free orbit: drag in pixels, wheel in steps (positive = closer).
  void Orbit(float dxPixels, float dyPixels);
  void Zoom(float steps);

  QMatrix4x4 ViewProjection() const;
  QVector3D Eye() const;
  // Window position (logical pixels) of a point; false when it lies behind the camera.
  bool Project(const QVector3D& point, QPointF& pixel) const;
  // Window pixels one metre spans across the view at a point (0 behind the camera).
  float PixelsPerMetre(const QVector3D& point) const;
  // The pitch point under a window pixel: the view ray meets the ground, and a point off
  // the pitch (or a ray above the horizon) gives the nearest point of the pitch.
  QVector2D PickGround(const QPointF& pixel) const;

 private:
  void Pose(QVector3D& eye, QVector3D& target, QVector3D& up, float& fovDegrees) const;

  CameraMode m_mode = CameraMode::Broadcast;
  float m_width = 1024.0f;
  float m_height = 640.0f;
  QVector2D m_focus;
  QVector2D m_target;
  bool m_hasFocus = false;
  float m_orbitYaw = -90.0f;  // degrees around the pitch centre, -90 = from the near side
  float m_orbitPitch = 35.0f;
  float m_orbitDistance = 90.0f;
};
