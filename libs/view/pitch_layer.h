#pragma once
// Sky, stands, the grass with its markings, and the goals. All of it is built once.

#include <deque>
#include <vector>

#include "draw_context.h"
#include "mesh.h"

class CPitchLayer {
 public:
  void Create();
  void Destroy();
  // The grass, its markings and the floor, without the depth test: first of all.
  void DrawGround(DrawContext& context);
  // Boards, stands, goals and nets, depth tested, leaving the shader begun for what follows.
  void DrawStadium(DrawContext& context);
  void DrawSky(DrawContext& context);
  // The colour of the sky at the horizon, which the ground beyond the stadium also wears.
  static QVector3D Horizon() { return QVector3D(0.80f, 0.86f, 0.92f); }
  // Clip-space height above which the sky can show in a camera (1: none of it).
  static float SkyBottom(const CCameraRig& camera);

  // What stands around the pitch, in pieces that are drawn only when their box can show in
  // the camera: the stands and the boards by stretch of each side, the goals and the nets
  // (lines) by end. Needs no context.
  struct Pieces {
    std::vector<CMeshBuilder> stadium, goals, nets;
  };
  static Pieces BuildPieces();

  struct Piece {
    CMesh mesh;
    MeshBounds bounds;
  };

 private:
  CMesh m_sky;
  CMesh m_grass;      // the stripes, in flat colours
  CMesh m_surrounds;  // border, stadium floor and the markings, all on the ground
  CMesh m_beyond;     // the ground beyond the stadium floor out to the horizon, unlit
  CMesh m_thinLines;
  std::deque<Piece> m_stadium;  // boards and stands
  std::deque<Piece> m_goals;
  std::deque<Piece> m_nets;
};
