#include "player_layer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kConeLength = 14.0f;
constexpr int kPlayersPerSide = 11;
constexpr int kObjectCountInScene = static_cast<int>(sizeof(SceneRecord::objects) / sizeof(SceneObject));
// The league's convention: the goalkeeper wears number 1 (the scene carries no flag for it).
constexpr int kGoalkeeperNumber = 1;

struct Pose {
  float legLeft = 0;   // degrees forward
  float legRight = 0;
  float legSpread = 0;
  float armLeft = 0;
  float armRight = 0;
  float armSpread = 6;
  float lean = 0;      // forward tilt of the whole figure
  float drop = 0;      // metres the hips go down
};

Pose PoseFor(const SceneObject& p, int index, double time) {
  Pose pose;
  const float phase = static_cast<float>(time) * 2.0f * kPi + static_cast<float>(index) * 1.7f;
  switch (p.motionClass) {
    case 1:  // turning: feet apart, arms out for balance
      pose.legSpread = 9;
      pose.armSpread = 22;
      pose.legLeft = 8 * std::sin(phase * 2.0f);
      pose.legRight = -pose.legLeft;
      break;
    case 2: {  // walking
      const float s = std::sin(phase * 1.6f);
      pose.legLeft = 22 * s;
      pose.legRight = -22 * s;
      pose.armLeft = -18 * s;
      pose.armRight = 18 * s;
      break;
    }
    case 3: {  // running
      const float s = std::sin(phase * 2.6f);
      pose.legLeft = 48 * s;
      pose.legRight = -48 * s;
      pose.armLeft = -45 * s;
      pose.armRight = 45 * s;
      pose.lean = 14;
      pose.drop = 0.04f;
      break;
    }
    case 4:
      if (p.unum == kGoalkeeperNumber) {  // catch: both hands up in front
        pose.armLeft = pose.armRight = 165;
        pose.armSpread = 12;
        pose.legSpread = 10;
        pose.drop = 0.05f;
      } else {  // tackle: sliding, one leg stretched out
        pose.lean = -50;
        pose.drop = 0.55f;
        pose.legRight = 80;
        pose.legLeft = 30;
        pose.armSpread = 40;
      }
      break;
    case 5:  // kick
      pose.legRight = 70;
      pose.legLeft = -12;
      pose.armSpread = 35;
      pose.armLeft = 25;
      pose.lean = -8;
      break;
    default:
      break;
  }
  return pose;
}

// A broken record may carry anything; a player without a real place is not drawn.
bool Drawable(const SceneObject& p) {
  return p.present != 0 && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.bodyDir) &&
         std::isfinite(p.headDir) && std::abs(p.x) < 1000.0f && std::abs(p.y) < 1000.0f;
}

}  // namespace

QColor CPlayerLayer::ShirtColor(int side, int unum) {
  const bool keeper = unum == kGoalkeeperNumber;
  if (side < 0) return keeper ? QColor(140, 40, 180) : QColor(220, 30, 30);
  return keeper ? QColor(40, 115, 230) : QColor(250, 215, 25);
}

void CPlayerLayer::Create() {
  const QVector3D white(1, 1, 1);
  m_cube.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, white);
  m_sphere.Sphere({0, 0, 0}, 1.0f, 7, 5, white);
  m_ring.GroundArc(0, 0, 0.55f, 0.09f, 0, 2 * kPi, 0, white);
  m_disc.GroundDisc(0, 0, 1.0f, 0, white);
  const float halfAngles[3] = {30, 60, 90};
  for (int k = 0; k < 3; ++k) {
    const float h = halfAngles[k] * kPi / 180.0f;
    constexpr int kSegments = 24;
    for (int i = 0; i < kSegments; ++i) {
      const float a0 = -h + 2 * h * i / kSegments;
      const float a1 = -h + 2 * h * (i + 1) / kSegments;
      m_cones[k].Triangle({0, 0, 0}, {std::cos(a0), std::sin(a0), 0},
                          {std::cos(a1), std::sin(a1), 0}, white);
    }
  }
}

void CPlayerLayer::Destroy() {
  m_figures.Destroy();
  m_shadows.Destroy();
  m_marks.Destroy();
  m_viewCones.Destroy();
}

void CPlayerLayer::Draw(DrawContext& context, const SceneRecord& scene, bool viewCones) {
  m_figureParts.Clear();
  m_shadowParts.Clear();
  m_markParts.Clear();
  m_coneParts.Clear();
  for (int i = 1; i < kObjectCountInScene; ++i) {
    const SceneObject& p = scene.objects[i];
    if (!Drawable(p)) continue;
    AddMarks(p, viewCones);
    AddFigure(p, i, context.time);
  }
  m_figures.Update(m_figureParts);
  m_shadows.Update(m_shadowParts);
  m_marks.Update(m_markParts);
  m_viewCones.Update(m_coneParts);

  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  CSceneShader& shader = context.shader;
  shader.SetModel(QMatrix4x4());
  // Ground marks first, blended and without depth writes so they never hide each other.
  gl->glDepthMask(GL_FALSE);
  gl->glEnable(GL_BLEND);
  shader.SetLit(false);
  shader.SetTint(QVector4D(1, 1, 1, 0.16f));
  m_viewCones.Draw();
  shader.SetTint(QVector4D(0, 0, 0, 0.35f));
  m_shadows.Draw();
  shader.SetTint(QVector4D(1, 1, 1, 0.9f));
  m_marks.Draw();
  gl->glDepthMask(GL_TRUE);
  gl->glDisable(GL_BLEND);
  shader.SetLit(true);
  shader.SetTint(QVector4D(1, 1, 1, 1));
  // The figures are closed shapes: their far sides need no drawing.
  gl->glEnable(GL_CULL_FACE);
  m_figures.Draw();
  gl->glDisable(GL_CULL_FACE);
}

void CPlayerLayer::AddMarks(const SceneObject& p, bool viewCones) {
  const QColor shirt = ShirtColor(p.side, p.unum);
  const QVector3D team(shirt.redF(), shirt.greenF(), shirt.blueF());
  if (viewCones) {
    // View width 1 narrow, 2 normal, 3 wide; anything else is shown as normal.
    const int k = (p.viewWidth >= 1 && p.viewWidth <= 3) ? p.viewWidth - 1 : 1;
    QMatrix4x4 cone;
    cone.translate(p.x, p.y, 0.025f);
    cone.rotate(p.bodyDir + p.headDir, 0, 0, 1);
    cone.scale(kConeLength, kConeLength, 1.0f);
    m_coneParts.Append(m_cones[k], cone, team);
  }
  QMatrix4x4 shadow;
  shadow.translate(p.x, p.y, 0.03f);
  shadow.scale(0.45f, 0.45f, 1.0f);
  m_shadowParts.Append(m_disc, shadow, QVector3D(1, 1, 1));
  QMatrix4x4 ring;
  ring.translate(p.x, p.y, 0.035f);
  m_markParts.Append(m_ring, ring, team);
  // The head direction as a white tick out of the ring.
  QMatrix4x4 tick;
  tick.translate(p.x, p.y, 0.04f);
  tick.rotate(p.bodyDir + p.headDir, 0, 0, 1);
  tick.translate(0.85f, 0, 0);
  tick.scale(0.6f, 0.09f, 0.01f);
  m_markParts.Append(m_cube, tick, QVector3D(1, 1, 1));
}

void CPlayerLayer::AddFigure(const SceneObject& p, int index, double time) {
  const Pose pose = PoseFor(p, index, time);
  const QColor shirt = ShirtColor(p.side, p.unum);
  const bool keeper = p.unum == kGoalkeeperNumber;
  const QColor shorts = keeper ? ShirtColor(p.side, 2).darker(130) : QColor(25, 25, 30);
  const QColor socks = ShirtColor(p.side, 2).darker(160);
  const QColor skin(235, 190, 155);
  const QColor hair(60, 40, 25);

  QMatrix4x4 base;
  base.translate(p.x, p.y, 0);
  base.rotate(p.bodyDir, 0, 0, 1);
  // Lean pivots at the feet, the drop lowers the hips.
  base.translate(0, 0, -pose.drop);
  base.rotate(pose.lean, 0, 1, 0);

  auto part = [&](const QMatrix4x4& m, const QColor& c, const CMeshBuilder& shape) {
    m_figureParts.Append(shape, m, QVector3D(c.redF(), c.greenF(), c.blueF()));
  };
  // Legs hang from the hips.
  for (const float s : {1.0f, -1.0f}) {
    const float swing = s > 0 ? pose.legLeft : pose.legRight;
    QMatrix4x4 leg = base;
    leg.translate(0, s * 0.11f, 0.9f);
    leg.rotate(-swing, 0, 1, 0);
    leg.rotate(s * pose.legSpread, 1, 0, 0);
    QMatrix4x4 thigh = leg;
    thigh.translate(0, 0, -0.25f);
    thigh.scale(0.17f, 0.17f, 0.5f);
    part(thigh, shorts.lighter(115), m_cube);
    QMatrix4x4 shin = leg;
    shin.translate(0, 0, -0.66f);
    shin.scale(0.14f, 0.14f, 0.42f);
    part(shin, socks, m_cube);
    QMatrix4x4 boot = leg;
    boot.translate(0.05f, 0, -0.87f);
    boot.scale(0.26f, 0.12f, 0.07f);
    part(boot, QColor(20, 20, 20), m_cube);
  }
  QMatrix4x4 hips = base;
  hips.translate(0, 0, 0.92f);
  hips.scale(0.26f, 0.42f, 0.22f);
  part(hips, shorts, m_cube);
  QMatrix4x4 torso = base;
  torso.translate(0, 0, 1.30f);
  torso.scale(0.27f, 0.46f, 0.56f);
  part(torso, shirt, m_cube);
  for (const float s : {1.0f, -1.0f}) {
    const float swing = s > 0 ? pose.armLeft : pose.armRight;
    QMatrix4x4 arm = base;
    arm.translate(0, s * 0.30f, 1.54f);
    arm.rotate(-swing, 0, 1, 0);
    arm.rotate(s * pose.armSpread, 1, 0, 0);
    QMatrix4x4 sleeve = arm;
    sleeve.translate(0, 0, -0.28f);
    sleeve.scale(0.12f, 0.12f, 0.56f);
    part(sleeve, shirt.darker(110), m_cube);
    QMatrix4x4 hand = arm;
    hand.translate(0, 0, -0.60f);
    hand.scale(0.11f);
    part(hand, keeper ? QColor(240, 240, 240) : skin, m_cube);
  }
  // The head turns on its own; the hair sits at the back so the face shows where he looks.
  QMatrix4x4 head = base;
  head.translate(0, 0, 1.74f);
  head.rotate(p.headDir, 0, 0, 1);
  QMatrix4x4 face = head;
  face.scale(0.13f);
  part(face, skin, m_sphere);
  QMatrix4x4 back = head;
  back.translate(-0.035f, 0, 0.03f);
  back.scale(0.125f);
  part(back, hair, m_sphere);
  QMatrix4x4 nose = head;
  nose.translate(0.13f, 0, -0.01f);
  nose.scale(0.05f, 0.035f, 0.05f);
  part(nose, skin.darker(115), m_cube);
}

const QImage& CPlayerLayer::BadgeSheet(int radius, qreal ratio) {
  auto it = m_badges.find(radius);
  if (it != m_badges.end() && it->second.devicePixelRatio() == ratio) return it->second;
  // One sheet per size: a row per team, a cell per uniform number.
  const int cell = 2 * radius + 2;
  QImage sheet(QSize(cell * kPlayersPerSide, cell * 2) * ratio, QImage::Format_ARGB32_Premultiplied);
  sheet.setDevicePixelRatio(ratio);
  sheet.fill(Qt::transparent);
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(static_cast<int>(radius * 1.25));
  painter.setFont(font);
  for (int row = 0; row < 2; ++row) {
    for (int unum = 1; unum <= kPlayersPerSide; ++unum) {
      const QColor shirt = ShirtColor(row == 0 ? -1 : 1, unum);
      const QRectF circle((unum - 1) * cell + 1, row * cell + 1, 2 * radius, 2 * radius);
      painter.setPen(QPen(QColor(20, 20, 20, 200), 1.0));
      painter.setBrush(shirt);
      painter.drawEllipse(circle);
      painter.setPen(shirt.lightness() > 140 ? QColor(20, 20, 20) : QColor(255, 255, 255));
      painter.drawText(circle, Qt::AlignCenter, QString::number(unum));
    }
  }
  painter.end();
  return m_badges[radius] = sheet;
}

void CPlayerLayer::Paint(CSpriteBatch& sprites, const CCameraRig& camera, const SceneRecord& scene) {
  const qreal ratio = sprites.Ratio();
  for (int i = 1; i < kObjectCountInScene; ++i) {
    const SceneObject& p = scene.objects[i];
    if (!Drawable(p) || p.unum < 1 || p.unum > kPlayersPerSide) continue;
    QPointF top, feet;
    if (!camera.Project(QVector3D(p.x, p.y, 2.25f), top)) continue;
    if (!camera.Project(QVector3D(p.x, p.y, 0.0f), feet)) continue;
    // Labels grow with the figure on screen, within readable limits.
    const double height = std::hypot(top.x() - feet.x(), top.y() - feet.y());
    const int radius = static_cast<int>(std::clamp(height * 0.22, 6.5, 11.0));
    const int cell = 2 * radius + 2;
    const QRectF source(QPointF((p.unum - 1) * cell, (p.side < 0 ? 0 : 1) * cell) * ratio,
                        QSizeF(cell, cell) * ratio);
    // Whole pixels: the badges are copied, never resampled.
    sprites.DrawImage(QPointF(qRound(top.x()) - radius - 1, qRound(top.y()) - 2 * radius - 1),
                      BadgeSheet(radius, ratio), source);
    // Stamina: 8000 is the server's full tank.
    const double fraction = std::clamp(p.stamina / 8000.0, 0.0, 1.0);
    const QRectF bar(qRound(top.x()) - radius, qRound(top.y()) + 2, 2 * radius, 3);
    sprites.FillRect(bar.adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 150));
    sprites.FillRect(QRectF(bar.left(), bar.top(), bar.width() * fraction, bar.height()),
                     QColor::fromHsvF(static_cast<float>(fraction) * 0.33f, 0.9f, 0.95f));
  }
}
