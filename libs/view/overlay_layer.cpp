/*
 * Turns the host's analysis overlays into flat coloured shapes just above the grass and rings the
 * selected player. Set keeps a private copy of the record; Draw rebuilds one mesh from that copy
 * and the current scene on each call, so moving players and new overlays need no separate update.
 * Drawing needs a current OpenGL context. ConeOf and FollowOf answer from the same copy and add no
 * geometry.
 */
#include "overlay_layer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pitch_geometry.h"
#include "player_layer.h"

namespace {

constexpr float kHeight = 0.05f;  // above the lines, below the players' marks
constexpr float kLineWidth = 0.3f;
constexpr float kTrailWidth = 0.22f;
constexpr float kSelectionRadius = 1.6f;

QVector3D Rgb(const QColor& c) { return QVector3D(c.redF(), c.greenF(), c.blueF()); }

bool Present(const SceneObject& p) { return p.present != 0 && std::isfinite(p.x) && std::isfinite(p.y); }

// A dashed strip from a to b: dash metres drawn, gap metres left out, in turn.
void Dashed(CMeshBuilder& builder, ViewPoint a, ViewPoint b, float width, float dash, float gap,
            const QVector3D& colour) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = std::hypot(dx, dy);
  // Written as a negation so that a NaN length returns as well as a zero one, which would divide
  // by zero below.
  if (!(length > 0.0f)) return;
  // A length of 7 with dash 2 and gap 1 gives strips 0 to 2, 3 to 5 and 6 to 7, the last cut short
  // at b.
  for (float at = 0.0f; at < length; at += dash + gap) {
    const float to = std::min(length, at + dash);
    builder.GroundStrip(a.x + dx * at / length, a.y + dy * at / length, a.x + dx * to / length,
                        a.y + dy * to / length, width, kHeight, colour);
  }
}

// A trail, oldest point first: older pieces fade into the grass.
void Trail(CMeshBuilder& builder, const ViewPoint* points, int count, float width, const QVector3D& colour) {
  const QVector3D grass(0.25f, 0.5f, 0.25f);
  for (int i = 1; i < count; ++i) {
    // With 5 points the pieces get 0.4, 0.6, 0.8 and 1.0 of the colour. The loop body needs at
    // least 2 points, so count - 1 is never 0 here.
    const float recent = 0.2f + 0.8f * static_cast<float>(i) / static_cast<float>(count - 1);
    builder.GroundStrip(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, width, kHeight,
                        grass + (colour - grass) * recent);
  }
}

void Arrow(CMeshBuilder& builder, const ViewPass& pass, const QVector3D& colour) {
  const float dx = pass.to.x - pass.from.x, dy = pass.to.y - pass.from.y;
  const float length = std::hypot(dx, dy);
  if (!(length > 0.5f)) return;
  const float ux = dx / length, uy = dy / length;
  // A 10 m pass gets a 2.5 m head, a 4 m pass one of 1.6 m, so a short arrow still keeps a shaft.
  const float head = std::min(2.5f, length * 0.4f);
  const ViewPoint neck{pass.to.x - ux * head, pass.to.y - uy * head};
  if (pass.completed != 0) {
    builder.GroundStrip(pass.from.x, pass.from.y, neck.x, neck.y, kLineWidth, kHeight, colour);
  } else {
    Dashed(builder, pass.from, neck, kLineWidth, 1.2f, 0.8f, colour);
  }
  // (-uy, ux) is the direction turned a quarter left, so tip, left, right run counter-clockwise
  // seen from above.
  const float half = head * 0.45f;
  builder.Triangle(QVector3D(pass.to.x, pass.to.y, kHeight), QVector3D(neck.x - uy * half, neck.y + ux * half, kHeight),
                   QVector3D(neck.x + uy * half, neck.y - ux * half, kHeight), colour);
}

}  // namespace

void COverlayLayer::Destroy() { m_mesh.Destroy(); }

bool COverlayLayer::Set(const ViewOverlays* overlays) {
  // Zeroed first, so null or version 0 clears every overlay, the selection and the follow flag.
  ViewOverlays next{};
  if (overlays != nullptr && overlays->version >= 1) next = *overlays;
  // A byte comparison: points beyond a trail's count also make a difference.
  const bool changed = std::memcmp(&next, &m_overlays, sizeof next) != 0;
  m_overlays = next;
  return changed;
}

int COverlayLayer::ConeOf() const {
  const int selected = m_overlays.selected;
  // Only the selected player's cone is decided here; the all-cones bit plays no part.
  return (m_overlays.shown & kViewOverlaySelectedCone) != 0 && selected >= 1 && selected <= 22 ? selected : 0;
}

int COverlayLayer::FollowOf(const SceneRecord& scene) const {
  const int selected = m_overlays.selected;
  // The range is checked before the number indexes the scene's 23 objects; 0 would be the ball.
  if (m_overlays.follow == 0 || selected < 1 || selected > 22) return 0;
  return Present(scene.objects[selected]) ? selected : 0;
}

void COverlayLayer::Build(const SceneRecord& scene) {
  m_builder.Clear();
  const ViewOverlays& o = m_overlays;
  const std::uint32_t shown = o.shown;
  if ((shown & kViewOverlayOffside) != 0) {
    for (int side : {-1, 1}) {
      const float x = side < 0 ? o.offsideLeft : o.offsideRight;
      if (!std::isfinite(x)) continue;
      Dashed(m_builder, {x, -pitch::kHalfWidth}, {x, pitch::kHalfWidth}, kLineWidth, 2.0f, 1.0f,
             Rgb(CPlayerLayer::ShirtColor(side, false)));
    }
  }
  auto trail = [&](int object, const QVector3D& colour) {
    // The count comes from the host, so it is clamped to the array; 0 or 1 point draws nothing.
    const ViewTrail& t = o.trails[object];
    Trail(m_builder, t.points, std::clamp(t.count, 0, kOverlayTrailPoints), kTrailWidth, colour);
  };
  if ((shown & kViewOverlayBallTrail) != 0) trail(0, QVector3D(1, 1, 1));
  for (int i = 1; i <= 22; ++i) {
    const bool all = (shown & kViewOverlayAllTrails) != 0;
    const bool selected = (shown & kViewOverlaySelectedTrail) != 0 && i == o.selected;
    if (all || selected) trail(i, Rgb(CPlayerLayer::ShirtColor(i <= 11 ? -1 : 1, false)));
  }
  if ((shown & kViewOverlayBallPath) != 0) {
    const int count = std::clamp(o.pathCount, 0, kOverlayPathPoints);
    for (int i = 1; i < count; ++i)
      Dashed(m_builder, o.path[i - 1], o.path[i], kTrailWidth, 0.5f, 0.4f, QVector3D(1.0f, 0.55f, 0.0f));
  }
  if ((shown & kViewOverlayPasses) != 0) {
    const int count = std::clamp(o.passCount, 0, kOverlayPassCount);
    for (int i = 0; i < count; ++i)
      Arrow(m_builder, o.passes[i], Rgb(CPlayerLayer::ShirtColor(o.passes[i].side, false).lighter(115)));
  }
  for (int i = 1; i <= 22; ++i) {
    const SceneObject& p = scene.objects[i];
    // The ring follows the scene's mark, not the overlays' selection, and counts only when the
    // ball entry announces version 2 or later.
    if (Present(p) && (p.fill[kPlayerFillMarks] & kPlayerMarkSelected) != 0 &&
        scene.objects[0].fill[kBallFillVersion] >= kSceneExtrasMarksVersion) {
      m_builder.GroundArc(p.x, p.y, kSelectionRadius, 0.28f, 0.0f, 6.2831853f, kHeight + 0.01f, QVector3D(1, 1, 1));
    }
  }
}

void COverlayLayer::Draw(DrawContext& context, const SceneRecord& scene) {
  Build(scene);
  if (m_builder.Indices().empty()) return;
  m_mesh.Update(m_builder);
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  CSceneShader& shader = context.shader;
  shader.Begin(context.camera.ViewProjection(), context.camera.Eye());
  // The vertices are already in pitch coordinates, hence the identity.
  shader.SetModel(QMatrix4x4());
  shader.SetLit(false);
  shader.SetTint(QVector4D(1, 1, 1, 0.85f));
  // Without depth writes, overlapping strips at one height blend instead of hiding each other.
  gl->glDepthMask(GL_FALSE);
  gl->glEnable(GL_BLEND);
  m_mesh.Draw();
  // The shader and GL state are shared, so blending, depth writes, tint and lighting are set back
  // for what draws next.
  gl->glDisable(GL_BLEND);
  gl->glDepthMask(GL_TRUE);
  shader.SetTint(QVector4D(1, 1, 1, 1));
  shader.SetLit(true);
}
