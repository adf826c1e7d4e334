#include "player_layer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "corvane/match_numbers.h"
#include "scene_extras.h"
#include "view_frustum.h"

namespace {

constexpr float kConeLength = 14.0f;
// A sphere around a figure in any pose with its marks on the grass (from the middle of the
// body, metres): a figure outside the picture is not handed to the renderer at all.
constexpr float kFigureMiddle = 1.0f;
constexpr float kFigureReach = 1.8f;
constexpr int kPlayersPerSide = 11;
constexpr int kObjectCountInScene = static_cast<int>(sizeof(SceneRecord::objects) / sizeof(SceneObject));
// Copies each shape may need in a picture, for 22 figures: the shapes are stored that many
// times over (CInstancedMesh), and copies beyond it would be left out.
constexpr int kBoxesPerFigure = 13;
constexpr int kSpheresPerFigure = 2;
// Window pixels a metre spans at a figure, below which its smallest parts (boots, hands,
// nose) are left out, and from which the head is a fine sphere rather than an icosahedron:
// the software renderer's time goes per triangle, and a figure 25 pixels tall shows none of them.
constexpr float kSmallFigure = 14.0f;
constexpr float kCloseFigure = 40.0f;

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

Pose PoseFor(const SceneObject& p, bool keeper, int index, double time) {
  Pose pose;
  const float phase = static_cast<float>(time) * 2.0f * kPiFloat + static_cast<float>(index) * 1.7f;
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
      if (keeper) {  // catch: both hands up in front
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

QColor CPlayerLayer::ShirtColor(int side, bool keeper) {
  if (side < 0) return keeper ? QColor(140, 40, 180) : QColor(220, 30, 30);
  return keeper ? QColor(40, 115, 230) : QColor(250, 215, 25);
}

void CPlayerLayer::Create() {
  const QVector3D white(1, 1, 1);
  CMeshBuilder cube, sphere, coarseSphere, ring, disc, tick, holder;
  cube.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, white);
  sphere.Sphere({0, 0, 0}, 1.0f, 7, 5, white);
  coarseSphere.Icosahedron({0, 0, 0}, 1.0f, white);
  tick.GroundStrip(-0.5f, 0, 0.5f, 0, 1.0f, 0, white);
  ring.GroundArc(0, 0, 0.55f, 0.09f, 0, 2 * kPiFloat, 0, white);
  disc.GroundDisc(0, 0, 1.0f, 0, white, 12);
  holder.GroundArc(0, 0, kHolderRingRadius, 0.2f, 0, 2 * kPiFloat, 0, white);
  const int players = kObjectCountInScene - 1;
  m_boxes.Create(cube, players * kBoxesPerFigure);
  m_spheres.Create(sphere, players * kSpheresPerFigure);
  m_coarseSpheres.Create(coarseSphere, players * kSpheresPerFigure);
  m_shadows.Create(disc, players);
  m_rings.Create(ring, players);
  m_ticks.Create(tick, players);
  m_holderRing.Create(holder, 1);
  const float halfAngles[3] = {30, 60, 90};
  for (int k = 0; k < 3; ++k) {
    CMeshBuilder cone;
    const float h = halfAngles[k] * kPiFloat / 180.0f;
    constexpr int kSegments = 24;
    for (int i = 0; i < kSegments; ++i) {
      const float a0 = -h + 2 * h * i / kSegments;
      const float a1 = -h + 2 * h * (i + 1) / kSegments;
      cone.Triangle({0, 0, 0}, {std::cos(a0), std::sin(a0), 0}, {std::cos(a1), std::sin(a1), 0},
                    white);
    }
    m_cones[k].Create(cone, players);
  }
}

void CPlayerLayer::Destroy() {
  m_boxes.Destroy();
  m_spheres.Destroy();
  m_coarseSpheres.Destroy();
  m_shadows.Destroy();
  m_rings.Destroy();
  m_ticks.Destroy();
  m_holderRing.Destroy();
  for (CInstancedMesh& cone : m_cones) cone.Destroy();
}

void CPlayerLayer::Draw(DrawContext& context, const SceneRecord& scene, bool viewCones, int coneOf) {
  for (CInstancedMesh* batch : {&m_boxes, &m_spheres, &m_coarseSpheres, &m_shadows, &m_rings, &m_ticks,
                                &m_holderRing, &m_cones[0], &m_cones[1], &m_cones[2]}) {
    batch->Clear();
  }
  const CViewFrustum frustum(context.camera.ViewProjection());
  auto inView = [&frustum](const SceneObject& p) {
    return frustum.SphereVisible(QVector3D(p.x, p.y, kFigureMiddle), kFigureReach);
  };
  for (int i = 1; i < kObjectCountInScene; ++i) {
    const SceneObject& p = scene.objects[i];
    if (!Drawable(p)) continue;
    const bool keeper = scene_extras::Goalkeeper(scene, p);
    if ((viewCones || i == coneOf) && frustum.SphereVisible(QVector3D(p.x, p.y, 0), kConeLength)) {
      AddCone(p, keeper);
    }
    if (!inView(p)) continue;
    AddMarks(p, keeper);
    const float perMetre = context.camera.PixelsPerMetre(QVector3D(p.x, p.y, kFigureMiddle));
    AddFigure(p, keeper, i, context.time, perMetre);
  }
  const int holder = scene_extras::Holder(scene);
  if (holder != 0 && Drawable(scene.objects[holder]) && inView(scene.objects[holder])) {
    QMatrix4x4 ring;
    ring.translate(scene.objects[holder].x, scene.objects[holder].y, 0.045f);
    const QColor c = HolderColor();
    m_holderRing.Add(ring, QVector3D(c.redF(), c.greenF(), c.blueF()));
  }

  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  CSceneShader& shader = context.instanced;
  shader.Begin(context.camera.ViewProjection(), context.camera.Eye());
  // Ground marks first, blended and without depth writes so they never hide each other.
  gl->glDepthMask(GL_FALSE);
  gl->glEnable(GL_BLEND);
  shader.SetLit(false);
  shader.SetTint(QVector4D(1, 1, 1, 0.16f));
  for (CInstancedMesh& cone : m_cones) cone.Draw();
  shader.SetTint(QVector4D(0, 0, 0, 0.35f));
  m_shadows.Draw();
  shader.SetTint(QVector4D(1, 1, 1, 0.9f));
  m_rings.Draw();
  m_ticks.Draw();
  gl->glDisable(GL_BLEND);
  // The holder's ring is opaque: it must read on any grass, from any camera.
  shader.SetTint(QVector4D(1, 1, 1, 1));
  m_holderRing.Draw();
  gl->glDepthMask(GL_TRUE);
  shader.SetLit(true);
  // The figures are closed shapes: their far sides need no drawing.
  gl->glEnable(GL_CULL_FACE);
  m_boxes.Draw();
  m_spheres.Draw();
  m_coarseSpheres.Draw();
  gl->glDisable(GL_CULL_FACE);
  shader.End();
  context.shader.Begin(context.camera.ViewProjection(), context.camera.Eye());
}

void CPlayerLayer::AddCone(const SceneObject& p, bool keeper) {
  const QColor shirt = ShirtColor(p.side, keeper);
  // View width 1 narrow, 2 normal, 3 wide; anything else is shown as normal.
  const int k = (p.viewWidth >= 1 && p.viewWidth <= 3) ? p.viewWidth - 1 : 1;
  QMatrix4x4 cone;
  cone.translate(p.x, p.y, 0.025f);
  cone.rotate(p.bodyDir + p.headDir, 0, 0, 1);
  cone.scale(kConeLength, kConeLength, 1.0f);
  m_cones[k].Add(cone, QVector3D(shirt.redF(), shirt.greenF(), shirt.blueF()));
}

void CPlayerLayer::AddMarks(const SceneObject& p, bool keeper) {
  const QColor shirt = ShirtColor(p.side, keeper);
  const QVector3D team(shirt.redF(), shirt.greenF(), shirt.blueF());
  QMatrix4x4 shadow;
  shadow.translate(p.x, p.y, 0.03f);
  shadow.scale(0.45f, 0.45f, 1.0f);
  m_shadows.Add(shadow, QVector3D(1, 1, 1));
  QMatrix4x4 ring;
  ring.translate(p.x, p.y, 0.035f);
  m_rings.Add(ring, team);
  // The head direction as a white tick out of the ring.
  QMatrix4x4 tick;
  tick.translate(p.x, p.y, 0.04f);
  tick.rotate(p.bodyDir + p.headDir, 0, 0, 1);
  tick.translate(0.85f, 0, 0);
  tick.scale(0.6f, 0.09f, 1.0f);
  m_ticks.Add(tick, QVector3D(1, 1, 1));
}

void CPlayerLayer::AddFigure(const SceneObject& p, bool keeper, int index, double time,
                             float perMetre) {
  const bool small = perMetre < kSmallFigure;
  CInstancedMesh& heads = perMetre >= kCloseFigure ? m_spheres : m_coarseSpheres;
  const Pose pose = PoseFor(p, keeper, index, time);
  const QColor shirt = ShirtColor(p.side, keeper);
  const QColor shorts = keeper ? ShirtColor(p.side, false).darker(130) : QColor(25, 25, 30);
  const QColor socks = ShirtColor(p.side, false).darker(160);
  const QColor skin(235, 190, 155);
  const QColor hair(60, 40, 25);

  QMatrix4x4 base;
  base.translate(p.x, p.y, 0);
  base.rotate(p.bodyDir, 0, 0, 1);
  // Lean pivots at the feet, the drop lowers the hips.
  base.translate(0, 0, -pose.drop);
  base.rotate(pose.lean, 0, 1, 0);

  auto part = [](CInstancedMesh& shape, const QMatrix4x4& m, const QColor& c) {
    shape.Add(m, QVector3D(c.redF(), c.greenF(), c.blueF()));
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
    part(m_boxes, thigh, shorts.lighter(115));
    QMatrix4x4 shin = leg;
    shin.translate(0, 0, -0.66f);
    shin.scale(0.14f, 0.14f, 0.42f);
    part(m_boxes, shin, socks);
    QMatrix4x4 boot = leg;
    boot.translate(0.05f, 0, -0.87f);
    boot.scale(0.26f, 0.12f, 0.07f);
    if (!small) part(m_boxes, boot, QColor(20, 20, 20));
  }
  QMatrix4x4 hips = base;
  hips.translate(0, 0, 0.92f);
  hips.scale(0.26f, 0.42f, 0.22f);
  part(m_boxes, hips, shorts);
  QMatrix4x4 torso = base;
  torso.translate(0, 0, 1.30f);
  torso.scale(0.27f, 0.46f, 0.56f);
  part(m_boxes, torso, shirt);
  for (const float s : {1.0f, -1.0f}) {
    const float swing = s > 0 ? pose.armLeft : pose.armRight;
    QMatrix4x4 arm = base;
    arm.translate(0, s * 0.30f, 1.54f);
    arm.rotate(-swing, 0, 1, 0);
    arm.rotate(s * pose.armSpread, 1, 0, 0);
    QMatrix4x4 sleeve = arm;
    sleeve.translate(0, 0, -0.28f);
    sleeve.scale(0.12f, 0.12f, 0.56f);
    part(m_boxes, sleeve, shirt.darker(110));
    QMatrix4x4 hand = arm;
    hand.translate(0, 0, -0.60f);
    hand.scale(0.11f);
    if (!small) part(m_boxes, hand, keeper ? QColor(240, 240, 240) : skin);
  }
  // The head turns on its own; the hair sits at the back so the face shows where he looks.
  QMatrix4x4 head = base;
  head.translate(0, 0, 1.74f);
  head.rotate(p.headDir, 0, 0, 1);
  QMatrix4x4 face = head;
  face.scale(0.13f);
  part(heads, face, skin);
  QMatrix4x4 back = head;
  back.translate(-0.035f, 0, 0.03f);
  back.scale(0.125f);
  part(heads, back, hair);
  if (small) return;
  QMatrix4x4 nose = head;
  nose.translate(0.13f, 0, -0.01f);
  nose.scale(0.05f, 0.035f, 0.05f);
  part(m_boxes, nose, skin.darker(115));
}

const QImage& CPlayerLayer::BadgeSheet(int radius, qreal ratio) {
  auto it = m_badges.find(radius);
  if (it != m_badges.end() && it->second.devicePixelRatio() == ratio) return it->second;
  // One sheet per size: a row per team and shirt (players, then goalkeepers), a cell per
  // uniform number.
  const int cell = 2 * radius + 2;
  QImage sheet(QSize(cell * kPlayersPerSide, cell * 4) * ratio, QImage::Format_RGBA8888_Premultiplied);
  sheet.setDevicePixelRatio(ratio);
  sheet.fill(Qt::transparent);
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(static_cast<int>(radius * 1.25));
  painter.setFont(font);
  for (int row = 0; row < 4; ++row) {
    for (int unum = 1; unum <= kPlayersPerSide; ++unum) {
      const QColor shirt = ShirtColor(row % 2 == 0 ? -1 : 1, row >= 2);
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
  m_badgeAreas.clear();
  for (int i = 1; i < kObjectCountInScene; ++i) {
    const SceneObject& p = scene.objects[i];
    if (!Drawable(p) || p.unum < 1 || p.unum > kPlayersPerSide) continue;
    QPointF top, feet, ringEdge;
    if (!camera.Project(QVector3D(p.x, p.y, 2.25f), top)) continue;
    if (!camera.Project(QVector3D(p.x, p.y, 0.0f), feet)) continue;
    if (!camera.Project(QVector3D(p.x + kHolderRingRadius, p.y, 0.0f), ringEdge)) continue;
    // Labels grow with the figure on screen, within readable limits.
    const double height = std::hypot(top.x() - feet.x(), top.y() - feet.y());
    const bool fromAbove = height < 12.0;
    const int radius = fromAbove ? 6 : static_cast<int>(std::clamp(height * 0.22, 6.5, 11.0));
    const int cell = 2 * radius + 2;
    const bool keeper = scene_extras::Goalkeeper(scene, p);
    const int row = (p.side < 0 ? 0 : 1) + (keeper ? 2 : 0);
    const QRectF source(QPointF((p.unum - 1) * cell, row * cell) * ratio, QSizeF(cell, cell) * ratio);
    // Seen from above the badge would cover the figure: it sits beside him, up and right,
    // clear of the holder's ring.
    QPointF anchor(qRound(top.x()), qRound(top.y()) - radius);
    if (fromAbove) {
      const double ring = std::hypot(ringEdge.x() - feet.x(), ringEdge.y() - feet.y());
      const double away = (ring + radius) * 0.75;
      anchor = QPointF(qRound(feet.x() + away), qRound(feet.y() - away));
    }
    const QPointF corner(anchor.x() - radius - 1, anchor.y() - radius - 1);
    // Whole pixels: the badges are copied, never resampled.
    sprites.DrawImage(corner, BadgeSheet(radius, ratio), source);
    const bool red = scene_extras::RedCard(scene, p);
    if (red || scene_extras::YellowCard(scene, p)) {
      const QRectF card(anchor.x() + radius * 0.45, anchor.y() - radius - 2, radius * 0.6,
                        radius * 0.85);
      sprites.FillRect(card.adjusted(-1, -1, 1, 1), QColor(20, 20, 20));
      sprites.FillRect(card, red ? QColor(225, 25, 25) : QColor(255, 225, 0));
    }
    // Stamina: 8000 is the server's full tank.
    const double fraction = std::clamp(p.stamina / 8000.0, 0.0, 1.0);
    const QRectF bar(anchor.x() - radius, anchor.y() + radius + 2, 2 * radius, 3);
    sprites.FillRect(bar.adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 150));
    sprites.FillRect(QRectF(bar.left(), bar.top(), bar.width() * fraction, bar.height()),
                     QColor::fromHsvF(static_cast<float>(fraction) * 0.33f, 0.9f, 0.95f));
    m_badgeAreas.push_back(QRectF(corner, QSizeF(cell, cell)).united(bar.adjusted(-1, -1, 1, 1)));
  }
}
