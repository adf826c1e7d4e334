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

 private:
  CMesh m_sky;
  CMesh m_ground;
  CMesh m_goals;
  CMesh m_nets;
  CMesh m_thinLines;
};
