#pragma once
// The 22 players: figures in the team colours posed by their motion class, a ring at the
// feet with a mark for the head direction, and on request their view cones. The overlay
// part draws uniform numbers and stamina bars over the picture.

#include <QColor>
#include <QImage>

#include <map>

#include "draw_context.h"
#include "mesh.h"
#include "present/scene_record.h"
#include "sprite_batch.h"

class CPlayerLayer {
 public:
  void Create();
  void Destroy();
  void Draw(DrawContext& context, const SceneRecord& scene, bool viewCones);
  // Uniform numbers and stamina bars over the picture.
  void Paint(CSpriteBatch& sprites, const CCameraRig& camera, const SceneRecord& scene);

  // Shirt colours: left red, right yellow; the goalkeeper (number 1) wears his own.
  static QColor ShirtColor(int side, int unum);

 private:
  const QImage& BadgeSheet(int radius, qreal ratio);
  void AddFigure(const SceneObject& player, int index, double time);
  void AddMarks(const SceneObject& player, bool viewCones);

  // Unit shapes, placed on the CPU: the whole team goes to the GPU in a few draws.
  CMeshBuilder m_cube;
  CMeshBuilder m_sphere;
  CMeshBuilder m_ring;
  CMeshBuilder m_disc;
  CMeshBuilder m_cones[3];
  CMeshBuilder m_figureParts;
  CMeshBuilder m_shadowParts;
  CMeshBuilder m_markParts;
  CMeshBuilder m_coneParts;
  CMesh m_figures;
  CMesh m_shadows;
  CMesh m_marks;
  CMesh m_viewCones;
  std::map<int, QImage> m_badges;  // badge sheets by radius
};
