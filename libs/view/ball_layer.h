#pragma once
// The ball with its patches and its shadow on the grass, never smaller on screen than
// kMinRadiusPixels, and a halo ring around it over the picture so that it is found at a
// glance from any camera.

#include <QImage>
#include <QRectF>

#include <map>
#include <vector>

#include "draw_context.h"
#include "mesh.h"
#include "corvane/view_contract.h"
#include "sprite_batch.h"

class CBallLayer {
 public:
  static constexpr float kMinRadiusPixels = 4.5f;

  void Create();
  void Destroy();
  void Draw(DrawContext& context, const SceneObject& ball);
  // The ball once more over what the overlay drew, when a badge or bar covers it.
  void DrawOnTop(DrawContext& context, const std::vector<QRectF>& covers);
  // The halo around the ball, over the picture.
  void Paint(CSpriteBatch& sprites);

  // The radius the ball is drawn with in a camera: its own, or more when that would be
  // less than kMinRadiusPixels on screen.
  static float DrawnRadius(const CCameraRig& camera, const SceneObject& ball);

 private:
  const QImage& Halo(int radius, qreal ratio);

  // Below kFineFromPixels of radius on screen the patches show as well on a coarser ball.
  static constexpr float kFineFromPixels = 12.0f;
  CMesh m_ball;
  CMesh m_coarseBall;
  CMesh* m_drawnBall = &m_ball;
  CMesh m_shadow;
  QMatrix4x4 m_model;  // the ball as last drawn
  bool m_drawn = false;
  QRectF m_screen;     // where it was drawn, logical pixels
  float m_roll = 0;  // degrees rolled, so the patches turn as the ball moves
  float m_lastX = 0;
  float m_lastY = 0;
  float m_axisX = 0;  // the roll axis, across the direction of travel
  float m_axisY = 1;
  std::map<int, QImage> m_halos;  // by radius
};
