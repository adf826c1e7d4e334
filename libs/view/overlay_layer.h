#pragma once
// The analysis overlays on the grass of the 3D view, as the host hands them over
// (ViewOverlays): the offside lines, the trails, the ball's path ahead, the last passes as
// arrows, and the selected player's ring, which the scene record marks. Built anew for each
// picture into one mesh; nothing is drawn when nothing is on.

#include "corvane/view_contract.h"
#include "draw_context.h"
#include "mesh.h"

class COverlayLayer {
 public:
  void Destroy();
  // Keeps a copy of what the host handed over (null or an unknown version: none). True when
  // it differs from what was shown.
  bool Set(const ViewOverlays* overlays);
  const ViewOverlays& Overlays() const { return m_overlays; }
  // The selected player whose cone alone shows, or 0.
  int ConeOf() const;
  // The player the camera follows instead of the ball, or 0.
  int FollowOf(const SceneRecord& scene) const;
  void Draw(DrawContext& context, const SceneRecord& scene);

 private:
  void Build(const SceneRecord& scene);

  ViewOverlays m_overlays{};
  CMeshBuilder m_builder;
  CMesh m_mesh;
};
