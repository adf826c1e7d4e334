#pragma once
// The 22 players: figures in the team colours posed by their motion class, a ring at the
// feet with a mark for the head direction, a marker around the ball holder and on request
// their view cones. The overlay part draws uniform numbers, cards and stamina bars over the
// picture.

#include <QColor>
#include <QImage>
#include <QRectF>

#include <map>
#include <vector>

#include "draw_context.h"
#include "mesh.h"
#include "corvane/view_contract.h"
#include "sprite_batch.h"

class CPlayerLayer {
 public:
  void Create();
  void Destroy();
  // Everything on and above the grass, through the instanced shader.
  // viewCones: every player's cone; coneOf: the one player (object index) whose cone shows
  // alone, 0 for none.
  void Draw(DrawContext& context, const SceneRecord& scene, bool viewCones, int coneOf = 0);
  // Uniform numbers, cards and stamina bars over the picture.
  void Paint(CSpriteBatch& sprites, const CCameraRig& camera, const SceneRecord& scene);
  // Where the last Paint put badges and bars (logical pixels).
  const std::vector<QRectF>& BadgeAreas() const { return m_badgeAreas; }

  // Shirt colours: left red, right yellow; goalkeepers wear their own.
  static QColor ShirtColor(int side, bool goalkeeper);
  // The ring around the ball holder's feet.
  static QColor HolderColor() { return QColor(255, 250, 235); }
  static constexpr float kHolderRingRadius = 1.05f;

 private:
  const QImage& BadgeSheet(int radius, qreal ratio);
  // perMetre: window pixels a metre spans at the figure, which sets how finely it is made.
  void AddFigure(const SceneObject& player, bool keeper, int index, double time, float perMetre);
  void AddCone(const SceneObject& player, bool keeper);
  void AddMarks(const SceneObject& player, bool keeper);

  // Unit shapes, each drawn for all players in one call.
  CInstancedMesh m_boxes;
  CInstancedMesh m_spheres;
  CInstancedMesh m_coarseSpheres;
  CInstancedMesh m_shadows;
  CInstancedMesh m_rings;
  CInstancedMesh m_ticks;
  CInstancedMesh m_holderRing;
  CInstancedMesh m_cones[3];
  std::map<int, QImage> m_badges;  // badge sheets by radius
  std::vector<QRectF> m_badgeAreas;
};
