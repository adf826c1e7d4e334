#pragma once
// Sky, stands, the grass with its markings, and the goals. All of it is built once.

#include "draw_context.h"
#include "mesh.h"

class CPitchLayer {
 public:
  void Create();
  void Destroy();
  void Draw(DrawContext& context);
  void DrawSky(DrawContext& context);
  // Clip-space height above which the sky can show in a camera (1: none of it).
  static float SkyBottom(const CCameraRig& camera);

 private:
  CMesh m_sky;
  CMesh m_ground;   // grass and markings, all on the ground
  CMesh m_stadium;  // boards and stands
  CMesh m_goals;
  CMesh m_nets;
  CMesh m_thinLines;
};
