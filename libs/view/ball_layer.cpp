/*
 * Draws the ball as a lit mesh with a flat blended shadow, then offers two later passes over the
 * picture. Draw works out the model matrix, the mesh choice and the screen rectangle and stores
 * them; DrawOnTop and Paint reuse that state, so they must follow Draw for the same frame. When
 * Draw finds no usable screen position, both later passes do nothing. Create has to run before
 * drawing, and drawing needs a current OpenGL context.
 */
#include "ball_layer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "corvane/match_numbers.h"
#include "pitch_geometry.h"

namespace {

// Patches at the twelve corners of an icosahedron, as on a real ball.
bool OnPatch(const QVector3D& n) {
  constexpr float g = 1.618034f;
  // Built once and normalised, so the dot product below is the cosine of the angle between two
  // directions.
  static const QVector3D corners[12] = {
      QVector3D(-1, g, 0).normalized(), QVector3D(1, g, 0).normalized(),
      QVector3D(-1, -g, 0).normalized(), QVector3D(1, -g, 0).normalized(),
      QVector3D(0, -1, g).normalized(), QVector3D(0, 1, g).normalized(),
      QVector3D(0, -1, -g).normalized(), QVector3D(0, 1, -g).normalized(),
      QVector3D(g, 0, -1).normalized(), QVector3D(g, 0, 1).normalized(),
      QVector3D(-g, 0, -1).normalized(), QVector3D(-g, 0, 1).normalized()};
  for (const QVector3D& c : corners) {
    // A cosine of 0.93 is about 21.6 degrees. Neighbouring corners lie about 63 degrees apart, so
    // patches never touch.
    if (QVector3D::dotProduct(n, c) > 0.93f) return true;
  }
  return false;
}

// A unit ball of quads, each white or patch-black.
void BuildBall(CMeshBuilder& ball, int slices, int stacks) {
  for (int j = 0; j < stacks; ++j) {
    for (int i = 0; i < slices; ++i) {
      // Step a goes round the vertical axis and b climbs from the bottom pole (-90 degrees) to the
      // top (+90). At the poles two corners of a quad coincide and it becomes a triangle.
      auto at = [&](int a, int b) {
        const float theta = 2 * kPiFloat * a / slices;
        const float phi = kPiFloat * b / stacks - kPiFloat / 2;
        return QVector3D(std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta),
                         std::sin(phi));
      };
      const QVector3D p00 = at(i, j), p10 = at(i + 1, j), p11 = at(i + 1, j + 1), p01 = at(i, j + 1);
      // The middle decides the colour of the whole quad, so patch edges follow the grid and look
      // rougher on the coarse ball.
      const QVector3D mid = (p00 + p10 + p11 + p01).normalized();
      const QVector3D color = OnPatch(mid) ? QVector3D(0.08f, 0.08f, 0.08f) : QVector3D(1, 1, 1);
      ball.Quad(p00, p10, p11, p01, color);
    }
  }
}

}  // namespace

void CBallLayer::Create() {
  CMeshBuilder ball, coarseBall, shadow;
  BuildBall(ball, 24, 16);
  BuildBall(coarseBall, 12, 8);
  // Radius 1 and white, so that Draw can set size and colour by scale and tint.
  shadow.GroundDisc(0, 0, 1.0f, 0, QVector3D(1, 1, 1));
  m_ball.Create(ball);
  m_coarseBall.Create(coarseBall);
  m_shadow.Create(shadow);
}

void CBallLayer::Destroy() {
  m_ball.Destroy();
  m_coarseBall.Destroy();
  m_shadow.Destroy();
}

float CBallLayer::DrawnRadius(const CCameraRig& camera, const SceneObject& ball) {
  const float r = pitch::kBallRadius;
  const float perMetre = camera.PixelsPerMetre(QVector3D(ball.x, ball.y, ball.z + r));
  // PixelsPerMetre gives 0 for a point behind the camera; the real radius is used then instead of
  // dividing by zero. Otherwise, at 10 pixels per metre, the minimum becomes 4.5 / 10 = 0.45 m.
  if (perMetre <= 0.0f) return r;
  return std::max(r, kMinRadiusPixels / perMetre);
}

void CBallLayer::Draw(DrawContext& context, const SceneObject& ball) {
  // Cleared first, so that an early return leaves no outdated ball for DrawOnTop and Paint.
  m_drawn = false;
  if (!std::isfinite(ball.x) || !std::isfinite(ball.y) || !std::isfinite(ball.z)) return;
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  CSceneShader& shader = context.shader;
  const float r = DrawnRadius(context.camera, ball);
  const float dx = ball.x - m_lastX;
  const float dy = ball.y - m_lastY;
  const float moved = std::hypot(dx, dy);
  // Distance over radius is the turn in radians: rolling one radius turns the ball 57.3 degrees.
  // The drawn radius counts, so an enlarged ball turns more slowly.
  if (moved < 5.0f) m_roll += moved / r * 57.29578f;  // a jump cut does not spin the ball
  m_lastX = ball.x;
  m_lastY = ball.y;

  // The shadow lies a little toward the far side, away from the sun.
  gl->glDepthMask(GL_FALSE);
  gl->glEnable(GL_BLEND);
  shader.SetLit(false);
  QMatrix4x4 shadow;
  // The offset grows with height: at z = 2 the shadow is shifted 0.92 in x and 1.38 in y. The
  // small lift keeps it just above the ground plane.
  shadow.translate(ball.x + 0.12f + ball.z * 0.4f, ball.y + 0.18f + ball.z * 0.6f, 0.045f);
  shadow.scale(r * (1.1f + ball.z * 0.1f), r * 0.9f, 1.0f);
  shader.SetModel(shadow);
  shader.SetTint(QVector4D(0, 0, 0, 0.45f));
  m_shadow.Draw();
  gl->glDisable(GL_BLEND);
  gl->glDepthMask(GL_TRUE);

  shader.SetLit(true);
  m_model.setToIdentity();
  m_model.translate(ball.x, ball.y, ball.z + r);
  // Travel along +x gives the axis (0, 1), across the path. A ball at rest keeps its last axis,
  // which avoids dividing by almost zero and a sudden change of its patches.
  if (moved > 1e-4f && moved < 5.0f) {
    m_axisX = -dy / moved;
    m_axisY = dx / moved;
  }
  // Vertices are transformed in the reverse order of these calls: scaled, turned about the centre,
  // then moved into place.
  m_model.rotate(m_roll, m_axisX, m_axisY, 0);
  m_model.scale(r);
  shader.SetModel(m_model);
  shader.SetTint(QVector4D(1, 1, 1, 1));
  const float perMetre = context.camera.PixelsPerMetre(QVector3D(ball.x, ball.y, ball.z + r));
  m_drawnBall = r * perMetre < kFineFromPixels ? &m_coarseBall : &m_ball;
  gl->glEnable(GL_CULL_FACE);
  m_drawnBall->Draw();
  gl->glDisable(GL_CULL_FACE);
  // Back to identity, so the ball's transform does not carry over to what is drawn next with this
  // shader.
  shader.SetModel(QMatrix4x4());
  QPointF centre;
  if (context.camera.Project(QVector3D(ball.x, ball.y, ball.z + r), centre)) {
    const double radius = r * perMetre;
    m_screen = QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    m_drawn = true;
  }
}

void CBallLayer::DrawOnTop(DrawContext& context, const std::vector<QRectF>& covers) {
  if (!m_drawn) return;
  const bool covered = std::any_of(covers.begin(), covers.end(),
                                   [this](const QRectF& c) { return c.intersects(m_screen); });
  if (!covered) return;
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  // Without the depth test the ball covers what is already there. Culling then keeps its far side
  // from painting over its near side.
  gl->glDisable(GL_DEPTH_TEST);
  context.shader.Begin(context.camera.ViewProjection(), context.camera.Eye());
  context.shader.SetModel(m_model);
  gl->glEnable(GL_CULL_FACE);
  m_drawnBall->Draw();
  gl->glDisable(GL_CULL_FACE);
  context.shader.End();
}

const QImage& CBallLayer::Halo(int radius, qreal ratio) {
  auto it = m_halos.find(radius);
  if (it != m_halos.end() && it->second.devicePixelRatio() == ratio) return it->second;
  // Two spare pixels on each side hold the outer half of the 3.5 wide pen.
  const int size = 2 * radius + 4;
  QImage halo(QSize(size, size) * ratio, QImage::Format_RGBA8888_Premultiplied);
  halo.setDevicePixelRatio(ratio);
  halo.fill(Qt::transparent);
  QPainter painter(&halo);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  // A dark edge under a bright ring: it reads on grass, lines and shirts alike.
  painter.setPen(QPen(QColor(0, 0, 0, 170), 3.5));
  painter.drawEllipse(QPointF(size / 2.0, size / 2.0), radius, radius);
  painter.setPen(QPen(QColor(255, 140, 0), 2.0));
  painter.drawEllipse(QPointF(size / 2.0, size / 2.0), radius, radius);
  painter.end();
  // References into a std::map survive later insertions; this one changes when the same radius is
  // drawn for another pixel ratio.
  return m_halos[radius] = halo;
}

void CBallLayer::Paint(CSpriteBatch& sprites) {
  if (!m_drawn) return;
  // Rounding up to a whole number lets nearby sizes share a cached image: a ball of radius 4.5
  // gets a ring of radius 10.
  const int radius = static_cast<int>(std::ceil(m_screen.width() / 2 + 5));
  const QImage& halo = Halo(radius, sprites.Ratio());
  const QPointF c = m_screen.center();
  // The image's centre lies radius + 2 from its corner, so this puts it on the ball, at whole
  // logical pixels.
  sprites.DrawImage(QPointF(qRound(c.x()) - radius - 2, qRound(c.y()) - radius - 2), halo);
}
