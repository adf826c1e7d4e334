#pragma once
// The ball with its patches and its shadow on the grass.

#include "draw_context.h"
#include "mesh.h"
#include "present/scene_record.h"

class CBallLayer {
 public:
  void Create();
  void Destroy();
  void Draw(DrawContext& context, const SceneObject& ball);

 private:
  CMesh m_ball;
  CMesh m_shadow;
  float m_roll = 0;  // degrees rolled, so the patches turn as the ball moves
  float m_lastX = 0;
  float m_lastY = 0;
  float m_axisX = 0;  // the roll axis, across the direction of travel
  float m_axisY = 1;
};
