#include "pitch_layer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "corvane/match_numbers.h"
#include "pitch_geometry.h"
#include "view_frustum.h"

namespace {

using namespace pitch;
constexpr float kLineZ = 0.02f;
// The stadium floor, and the ground beyond it: past where the sky's lower edge meets the
// ground in any camera (some 900 m off), also at the sides of a wide window.
constexpr float kFloorHalfLength = 95.0f;
constexpr float kFloorHalfWidth = 75.0f;
constexpr float kBeyondReach = 5000.0f;
// The darker border between the grass and the floor.
constexpr float kBorderHalfLength = 62.0f;
constexpr float kBorderHalfWidth = 44.0f;
const QVector3D kWhite(0.95f, 0.95f, 0.95f);

void BuildSky(CMeshBuilder& b) {
  // Drawn in clip space, in bands: lighter at the horizon than at the zenith.
  const QVector3D zenith(0.36f, 0.54f, 0.80f), horizon = CPitchLayer::Horizon();
  constexpr int kBands = 12;
  for (int i = 0; i < kBands; ++i) {
    const float y0 = -1.0f + 2.0f * i / kBands;
    const float y1 = -1.0f + 2.0f * (i + 1) / kBands;
    const float t = (static_cast<float>(i) + 0.5f) / kBands;
    b.Quad({-1, y0, 0.999f}, {1, y0, 0.999f}, {1, y1, 0.999f}, {-1, y1, 0.999f},
           horizon + (zenith - horizon) * t);
  }
}

// The ground between a centred rectangle (half sizes) and a smaller one inside it, facing up.
// The inner one is given by the corners the ground inside has along its edges (ascending), and
// every one of them is a corner here too: no pixel falls in a crack between the two.
void Frame(CMeshBuilder& b, float outerX, float outerY, const std::vector<float>& innerXs,
           const std::vector<float>& innerYs, float z, const QVector3D& color) {
  const std::size_t nx = innerXs.size() - 1, ny = innerYs.size() - 1;
  auto side = [&](const QVector3D& from, const QVector3D& to, auto inner, std::size_t last) {
    // From one outer corner to the next counter-clockwise, then back along the inner edge.
    b.Triangle(from, to, inner(last), color);
    for (std::size_t k = 0; k < last; ++k) b.Triangle(from, inner(k + 1), inner(k), color);
  };
  const float ox = outerX, oy = outerY;
  side({-ox, -oy, z}, {ox, -oy, z}, [&](std::size_t k) { return QVector3D(innerXs[k], innerYs[0], z); }, nx);
  side({ox, -oy, z}, {ox, oy, z}, [&](std::size_t k) { return QVector3D(innerXs[nx], innerYs[k], z); }, ny);
  side({ox, oy, z}, {-ox, oy, z}, [&](std::size_t k) { return QVector3D(innerXs[nx - k], innerYs[ny], z); }, nx);
  side({-ox, oy, z}, {-ox, -oy, z}, [&](std::size_t k) { return QVector3D(innerXs[0], innerYs[ny - k], z); }, ny);
}

// From the stadium floor's edge out to where the sky takes over, in the horizon's colour:
// with it and the sky every pixel of any picture is painted, so the picture needs no clear
// of its colours.
void BuildBeyond(CMeshBuilder& b) {
  Frame(b, kBeyondReach, kBeyondReach, {-kFloorHalfLength, kFloorHalfLength},
        {-kFloorHalfWidth, kFloorHalfWidth}, 0, CPitchLayer::Horizon());
}

// The corners of the grass's pieces, one stripe beyond each goal line and 4 m beyond each
// touchline, worked out once so that neighbours share them exactly.
struct GrassCorners {
  std::vector<float> xs, ys;
};

GrassCorners MakeGrassCorners() {
  constexpr int kStripes = 20;
  // Haze is worked out at the corners: a quarter of the width keeps it within two levels of
  // colour of its exact value (so a piece may wear one colour), and every piece is a pair of
  // triangles to set up.
  constexpr int kPieces = 4;
  const float stripe = 2.0f * kHalfLength / kStripes;
  const float piece = (2 * kHalfWidth + 8) / kPieces;
  GrassCorners corners;
  for (int i = 0; i <= kStripes + 2; ++i) corners.xs.push_back(-kHalfLength - stripe + i * stripe);
  for (int j = 0; j <= kPieces; ++j) corners.ys.push_back(-kHalfWidth - 4 + j * piece);
  return corners;
}

void BuildGrass(CMeshBuilder& b, const GrassCorners& corners) {
  const std::vector<float>& xs = corners.xs;
  const std::vector<float>& ys = corners.ys;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    const QVector3D c = (i % 2 == 0) ? QVector3D(0.20f, 0.52f, 0.20f)
                                     : QVector3D(0.24f, 0.59f, 0.23f);
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      b.Quad({xs[i], ys[j], 0}, {xs[i + 1], ys[j], 0}, {xs[i + 1], ys[j + 1], 0},
             {xs[i], ys[j + 1], 0}, c);
    }
  }
}

// Around the grass a darker border, around that the stadium floor, and beyond it the ground
// out to the horizon in the horizon's colour (unlit, see BuildBeyond): frames that leave the
// inside open, so that no pixel of the ground is drawn twice. Their long triangles span
// many levels of haze: they keep blended colours.
void BuildSurrounds(CMeshBuilder& b, const GrassCorners& corners) {
  Frame(b, kBorderHalfLength, kBorderHalfWidth, corners.xs, corners.ys, 0,
        QVector3D(0.17f, 0.42f, 0.17f));
  Frame(b, kFloorHalfLength, kFloorHalfWidth, {-kBorderHalfLength, kBorderHalfLength},
        {-kBorderHalfWidth, kBorderHalfWidth}, 0, QVector3D(0.30f, 0.33f, 0.30f));
}

// Segments enough that an arc's chords stay within a centimetre of it.
int ArcSegments(float radius, float from, float to) {
  constexpr float kSagitta = 0.01f;
  const float step = 2.0f * std::acos(1.0f - kSagitta / radius);
  return std::max(1, static_cast<int>(std::ceil(std::abs(to - from) / step)));
}

// The markings as strips of their real width, and again as thin lines along their middle:
// far away a strip is narrower than a pixel and would break up into dashes.
void BuildLines(CMeshBuilder& b, CMeshBuilder& thin) {
  const float w = kLineWidth;
  const float thinZ = kLineZ + 0.005f;
  auto strip = [&](float ax, float ay, float bx, float by) {
    b.GroundStrip(ax, ay, bx, by, w, kLineZ, kWhite);
    thin.Line({ax, ay, thinZ}, {bx, by, thinZ}, kWhite);
  };
  auto arc = [&](float cx, float cy, float radius, float from, float to) {
    const int segments = ArcSegments(radius, from, to);
    b.GroundArc(cx, cy, radius, w, from, to, kLineZ, kWhite, segments);
    for (int i = 0; i < segments; ++i) {
      const float a0 = from + (to - from) * static_cast<float>(i) / segments;
      const float a1 = from + (to - from) * static_cast<float>(i + 1) / segments;
      thin.Line({cx + std::cos(a0) * radius, cy + std::sin(a0) * radius, thinZ},
                {cx + std::cos(a1) * radius, cy + std::sin(a1) * radius, thinZ}, kWhite);
    }
  };
  const float hl = kHalfLength, hw = kHalfWidth;
  strip(-hl - w / 2, -hw, hl + w / 2, -hw);
  strip(-hl - w / 2, hw, hl + w / 2, hw);
  strip(-hl, -hw, -hl, hw);
  strip(hl, -hw, hl, hw);
  strip(0, -hw, 0, hw);
  arc(0, 0, kCentreCircleRadius, 0, 2 * kPiFloat);
  b.GroundDisc(0, 0, 0.25f, kLineZ + 0.001f, kWhite);
  for (const float s : {-1.0f, 1.0f}) {
    const float goalLine = s * hl;
    const float pa = goalLine - s * kPenaltyAreaLength;
    strip(pa, -kPenaltyAreaHalfWidth, pa, kPenaltyAreaHalfWidth);
    strip(goalLine, -kPenaltyAreaHalfWidth, pa, -kPenaltyAreaHalfWidth);
    strip(goalLine, kPenaltyAreaHalfWidth, pa, kPenaltyAreaHalfWidth);
    const float ga = goalLine - s * kGoalAreaLength;
    strip(ga, -kGoalAreaHalfWidth, ga, kGoalAreaHalfWidth);
    strip(goalLine, -kGoalAreaHalfWidth, ga, -kGoalAreaHalfWidth);
    strip(goalLine, kGoalAreaHalfWidth, ga, kGoalAreaHalfWidth);
    const float spot = goalLine - s * kPenaltySpotDistance;
    b.GroundDisc(spot, 0, 0.2f, kLineZ, kWhite);
    // The arc of the penalty circle that lies outside the penalty area.
    const float open = std::acos((kPenaltyAreaLength - kPenaltySpotDistance) / kCentreCircleRadius);
    const float facing = s > 0 ? kPiFloat : 0.0f;
    arc(spot, 0, kCentreCircleRadius, facing - open, facing + open);
    for (const float t : {-1.0f, 1.0f}) {
      const float from = std::atan2(-t, -s);
      arc(goalLine, t * hw, kCornerArcRadius, from - kPiFloat / 4, from + kPiFloat / 4);
    }
  }
}

// The stadium in pieces that a camera can skip: each side's stand, and its boards, the
// long sides also cut across into stretches (the broadcast camera sees only some of them).
constexpr int kSides = 4;  // near, far, left end, right end
constexpr int kStretches = 4;
constexpr float kStretch = 32.0f;
constexpr float kWholeSide = 200.0f;  // longer than any side

// How long the pieces of a side are along it: an end is short enough to be one piece.
float StretchLength(int side) { return side < 2 ? kStretch : kWholeSide; }

class CStadiumPieces {
 public:
  CStadiumPieces() : m_pieces(kSides * 2 * kStretches) {}
  // The piece of a side (its stand or its boards) that holds what starts `along` metres from
  // the side's first end.
  CMeshBuilder& At(int side, bool boards, float along) {
    const int stretch =
        std::clamp(static_cast<int>(along / StretchLength(side)), 0, kStretches - 1);
    return m_pieces[static_cast<std::size_t>((side * 2 + (boards ? 1 : 0)) * kStretches + stretch)];
  }
  std::vector<CMeshBuilder> Take() {
    std::vector<CMeshBuilder> pieces;
    for (CMeshBuilder& piece : m_pieces) {
      if (!piece.Indices().empty()) pieces.push_back(std::move(piece));
    }
    return pieces;
  }

 private:
  std::vector<CMeshBuilder> m_pieces;
};

constexpr float kLongSideStart = -64.0f;  // the long stands' first end, along x
constexpr float kEndStart = -44.0f;       // the end stands' first end, along y

// The side of a stand or of a row of boards, from the sign of its place across the pitch.
int Side(float s, bool alongX) { return (alongX ? 0 : 2) + (s > 0 ? 1 : 0); }

void BuildBoards(CStadiumPieces& pieces) {
  // Advertising boards around the pitch, in alternating colours.
  const QVector3D colors[] = {{0.10f, 0.25f, 0.60f}, {0.85f, 0.85f, 0.88f}, {0.75f, 0.15f, 0.15f},
                              {0.10f, 0.45f, 0.30f}};
  int k = 0;
  for (float x = -58; x < 58; x += 8, ++k) {
    for (const float y : {-40.0f, 40.0f}) {
      pieces.At(Side(y, true), true, x - kLongSideStart)
          .Box({x + 0.2f, y - 0.1f, 0}, {x + 7.8f, y + 0.1f, 0.9f}, colors[k % 4]);
    }
  }
  for (float y = -36; y < 36; y += 8, ++k) {
    for (const float x : {-59.0f, 59.0f}) {
      pieces.At(Side(x, false), true, y - kEndStart)
          .Box({x - 0.1f, y + 0.2f, 0}, {x + 0.1f, y + 7.8f, 0.9f}, colors[k % 4]);
    }
  }
}

void BuildStands(CStadiumPieces& pieces) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> shade(0.0f, 1.0f);
  const QVector3D concrete(0.52f, 0.52f, 0.55f);
  auto crowd = [&] {
    const float pick = shade(random);
    if (pick < 0.22f) return QVector3D(0.72f, 0.22f, 0.20f);
    if (pick < 0.44f) return QVector3D(0.80f, 0.72f, 0.25f);
    const float g = 0.30f + 0.35f * shade(random);
    return QVector3D(g, g * 0.96f, g * 0.92f);
  };
  constexpr int kSteps = 9;
  constexpr float kDepth = 1.6f;
  constexpr float kRise = 0.9f;
  constexpr float kCell = 8.0f;
  // Rows of seats as steps: a riser of spectators and a concrete tread per row; only the
  // faces that can be seen from the pitch are built.
  auto stand = [&](float along0, float along1, float start, float s, bool alongX, int steps) {
    auto point = [&](float a, float d, float z) {
      return alongX ? QVector3D(a, s * d, z) : QVector3D(s * d, a, z);
    };
    const int side = Side(s, alongX);
    for (int step = 0; step < steps; ++step) {
      const float d0 = start + step * kDepth;
      const float d1 = d0 + kDepth;
      const float z0 = step * kRise;
      const float z1 = z0 + kRise;
      for (float a = along0; a < along1; a += kCell) {
        const float a1 = std::min(a + kCell, along1);
        const QVector3D p0 = point(a, d0, z0), p1 = point(a1, d0, z0);
        const QVector3D p2 = point(a1, d0, z1), p3 = point(a, d0, z1);
        CMeshBuilder& b = pieces.At(side, false, a - along0);
        if ((s > 0) == alongX) {
          b.Quad(p0, p1, p2, p3, crowd());
        } else {
          b.Quad(p1, p0, p3, p2, crowd());
        }
      }
      // The tread cut like the cells, a piece to each stretch.
      for (float t0 = along0; t0 < along1; t0 += StretchLength(side)) {
        const float t1 = std::min(t0 + StretchLength(side), along1);
        const QVector3D q0 = point(t0, d0, z1), q1 = point(t1, d0, z1);
        const QVector3D q2 = point(t1, d1, z1), q3 = point(t0, d1, z1);
        CMeshBuilder& b = pieces.At(side, false, t0 - along0);
        if ((s > 0) == alongX) {
          b.Quad(q0, q1, q2, q3, concrete);
        } else {
          b.Quad(q1, q0, q3, q2, concrete);
        }
      }
    }
  };
  for (const float s : {-1.0f, 1.0f}) {
    stand(kLongSideStart, -kLongSideStart, 46.0f, s, true, kSteps);
    stand(kEndStart, -kEndStart, 66.0f, s, false, kSteps - 3);
  }
}

// Each end's goal and net on its own, so that a camera can skip them.
void BuildGoals(std::vector<CMeshBuilder>& endGoals, std::vector<CMeshBuilder>& endNets) {
  const float r = 0.06f;
  const QVector3D net(0.85f, 0.85f, 0.85f);
  endGoals.resize(2);
  endNets.resize(2);
  for (const float s : {-1.0f, 1.0f}) {
    CMeshBuilder& goals = endGoals[s > 0 ? 1 : 0];
    CMeshBuilder& nets = endNets[s > 0 ? 1 : 0];
    const float x = s * (kHalfLength + r);
    const float back = s * (kHalfLength + kGoalDepth);
    for (const float t : {-1.0f, 1.0f}) {
      goals.Cylinder({x, t * kGoalHalfWidth, 0}, {x, t * kGoalHalfWidth, kGoalHeight}, r, kWhite);
      goals.Cylinder({back, t * kGoalHalfWidth, 0}, {back, t * kGoalHalfWidth, 1.2f}, 0.03f, net);
    }
    goals.Cylinder({x, -kGoalHalfWidth - r, kGoalHeight}, {x, kGoalHalfWidth + r, kGoalHeight}, r,
                   kWhite);
    // The net: back wall, roof sloping to the back posts, and the two sides.
    constexpr float kMesh = 0.25f;
    for (float y = -kGoalHalfWidth; y <= kGoalHalfWidth + 0.01f; y += kMesh) {
      nets.Line({x, y, kGoalHeight}, {back, y, 1.2f}, net);
      nets.Line({back, y, 1.2f}, {back, y, 0}, net);
    }
    for (float z = 0; z <= 1.21f; z += kMesh) {
      nets.Line({back, -kGoalHalfWidth, z}, {back, kGoalHalfWidth, z}, net);
    }
    for (float d = 0; d <= kGoalDepth + 0.01f; d += kMesh) {
      const float px = x + s * d;
      const float top = kGoalHeight + (1.2f - kGoalHeight) * d / kGoalDepth;
      nets.Line({px, -kGoalHalfWidth, kGoalHeight}, {px, kGoalHalfWidth, kGoalHeight}, net);
      for (const float t : {-1.0f, 1.0f}) {
        nets.Line({px, t * kGoalHalfWidth, 0}, {px, t * kGoalHalfWidth, top}, net);
      }
    }
    for (float z = 0; z <= kGoalHeight; z += kMesh) {
      for (const float t : {-1.0f, 1.0f}) {
        const float depth = z <= 1.2f ? kGoalDepth : kGoalDepth * (kGoalHeight - z) / (kGoalHeight - 1.2f);
        nets.Line({x, t * kGoalHalfWidth, z}, {x + s * depth, t * kGoalHalfWidth, z}, net);
      }
    }
  }
}

void CreatePieces(const std::vector<CMeshBuilder>& builders, bool asLines,
                  std::deque<CPitchLayer::Piece>& pieces) {
  for (const CMeshBuilder& builder : builders) {
    CPitchLayer::Piece& piece = pieces.emplace_back();
    piece.mesh.Create(builder, asLines);
    piece.bounds = builder.Bounds();
  }
}

void DestroyPieces(std::deque<CPitchLayer::Piece>& pieces) {
  for (CPitchLayer::Piece& piece : pieces) piece.mesh.Destroy();
  pieces.clear();
}

// The pieces a camera can see; the others cost the software renderer a pass of their
// vertices for nothing.
void DrawPieces(std::deque<CPitchLayer::Piece>& pieces, const CViewFrustum& frustum) {
  for (CPitchLayer::Piece& piece : pieces) {
    if (frustum.BoxVisible(piece.bounds.lo, piece.bounds.hi)) piece.mesh.Draw();
  }
}

}  // namespace

CPitchLayer::Pieces CPitchLayer::BuildPieces() {
  Pieces pieces;
  CStadiumPieces stadium;
  BuildBoards(stadium);
  BuildStands(stadium);
  pieces.stadium = stadium.Take();
  BuildGoals(pieces.goals, pieces.nets);
  return pieces;
}

void CPitchLayer::Create() {
  Destroy();
  CMeshBuilder sky, grass, surrounds, beyond, thinLines;
  BuildSky(sky);
  const GrassCorners corners = MakeGrassCorners();
  BuildGrass(grass, corners);
  BuildSurrounds(surrounds, corners);
  BuildBeyond(beyond);
  BuildLines(surrounds, thinLines);
  m_sky.Create(sky);
  m_grass.Create(grass);
  m_surrounds.Create(surrounds);
  m_beyond.Create(beyond);
  m_thinLines.Create(thinLines, true);
  const Pieces pieces = BuildPieces();
  CreatePieces(pieces.stadium, false, m_stadium);
  CreatePieces(pieces.goals, false, m_goals);
  CreatePieces(pieces.nets, true, m_nets);
}

void CPitchLayer::Destroy() {
  m_sky.Destroy();
  m_grass.Destroy();
  m_surrounds.Destroy();
  m_beyond.Destroy();
  m_thinLines.Destroy();
  DestroyPieces(m_stadium);
  DestroyPieces(m_goals);
  DestroyPieces(m_nets);
}

void CPitchLayer::DrawSky(DrawContext& context) {
  // Last of all, so that it only fills what the stadium leaves open, and only above the
  // horizon: below it the ground covers the picture.
  const float top = SkyBottom(context.camera);
  if (top >= 1.0f) return;
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  context.shader.Begin(QMatrix4x4(), QVector3D());
  context.shader.SetLit(false);
  // The bands span -1..1 in clip space; squeeze them into top..1.
  QMatrix4x4 squeeze;
  squeeze.translate(0, (1.0f + top) * 0.5f, 0);
  squeeze.scale(1, (1.0f - top) * 0.5f, 1);
  context.shader.SetModel(squeeze);
  gl->glDepthMask(GL_FALSE);
  m_sky.Draw();
  gl->glDepthMask(GL_TRUE);
  context.shader.SetModel(QMatrix4x4());
}

float CPitchLayer::SkyBottom(const CCameraRig& camera) {
  // The camera's line of sight, from the clip-space centre of the near and far planes.
  const QMatrix4x4 viewProjection = camera.ViewProjection();
  const QMatrix4x4 inverse = viewProjection.inverted();
  const QVector3D nearPoint = (inverse * QVector4D(0, 0, -1, 1)).toVector3DAffine();
  const QVector3D farPoint = (inverse * QVector4D(0, 0, 1, 1)).toVector3DAffine();
  QVector3D level = farPoint - nearPoint;
  level.setZ(0);
  if (level.lengthSquared() < 1e-6f) return 1.0f;  // straight down: no sky
  // Ground far beyond the stadium, where the view meets the horizon; a little margin below.
  const QVector3D eye = camera.Eye();
  const QVector3D horizon = QVector3D(eye.x(), eye.y(), 0) + level.normalized() * 900.0f;
  const QVector4D clip = viewProjection * QVector4D(horizon, 1.0f);
  if (clip.w() <= 0.0f) return -1.0f;
  return std::clamp(clip.y() / clip.w() - 0.05f, -1.0f, 1.0f);
}

void CPitchLayer::DrawGround(DrawContext& context) {
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  // The flat ground in the order it is laid, without the depth test and leaving the depth
  // buffer alone: every camera looks from above it, so whatever stands on it comes later
  // and covers it. That spares the software renderer a depth read and write per pixel of
  // the biggest layer of the picture.
  gl->glDisable(GL_DEPTH_TEST);
  gl->glDepthMask(GL_FALSE);
  gl->glEnable(GL_CULL_FACE);
  // Grass and the unlit ground beyond in flat colours, the most of the picture; the
  // surrounds and the markings on top of them blended.
  CSceneShader& flat = context.flat;
  flat.Begin(context.camera.ViewProjection(), context.camera.Eye());
  m_grass.Draw();
  flat.SetLit(false);
  m_beyond.Draw();
  flat.End();
  CSceneShader& shader = context.shader;
  shader.Begin(context.camera.ViewProjection(), context.camera.Eye());
  m_surrounds.Draw();
  shader.SetLit(false);
  m_thinLines.Draw();
  shader.SetLit(true);
  gl->glDepthMask(GL_TRUE);
  gl->glEnable(GL_DEPTH_TEST);
  gl->glDisable(GL_CULL_FACE);
}

void CPitchLayer::DrawStadium(DrawContext& context) {
  CSceneShader& shader = context.shader;
  const QMatrix4x4 viewProjection = context.camera.ViewProjection();
  const CViewFrustum frustum(viewProjection);
  shader.Begin(viewProjection, context.camera.Eye());
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  // Every face of the stadium faces where it is seen from: the others cost nothing.
  gl->glEnable(GL_CULL_FACE);
  DrawPieces(m_stadium, frustum);
  gl->glDisable(GL_CULL_FACE);
  DrawPieces(m_goals, frustum);
  shader.SetLit(false);
  shader.SetTint(QVector4D(1, 1, 1, 0.75f));
  gl->glEnable(GL_BLEND);
  DrawPieces(m_nets, frustum);
  gl->glDisable(GL_BLEND);
  shader.SetTint(QVector4D(1, 1, 1, 1));
  shader.SetLit(true);
}
