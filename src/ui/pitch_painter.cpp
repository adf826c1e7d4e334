/*
 * Draws one moment of a match as a flat picture seen from above. Paint lays down the grass and its
 * lines and then calls PaintScene, which can also run alone over a pitch that is already drawn.
 * The scene is painted from the bottom up: overlays, players, ball and the score board, so the
 * order of the calls decides what covers what. Positions go from metres to pixels through the
 * projection, and marks grow with its scale, several of them within pixel limits. PlayerAt uses
 * the same projection and disc radius, so that a pixel finds the player drawn there.
 */
#include "ui/pitch_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corvane/match_numbers.h"
#include "match/text_records.h"
#include "present/scene_record.h"

namespace {

using namespace server_pitch;
constexpr double kLineWidth = 0.12;
constexpr double kConeLength = 14.0;  // as the 3D view draws them
// The stripes alternate from the light green at the left goal line, so an even count ends on the
// dark one.
constexpr int kStripes = 10;
constexpr double kFullStamina = 8000.0;  // the server's full tank
constexpr int kModePlayOn = 3;

const QColor kGrassLight(62, 142, 62);
const QColor kGrassDark(54, 128, 54);
const QColor kRunOff(44, 104, 46);
const QColor kLineColor(240, 245, 240);

QPointF Pixel(const CPitchProjection& projection, double x, double y) {
  const PixelPoint p = projection.ToPixel({x, y});
  return {p.x, p.y};
}

// The corners may come in either order: the areas at the right goal run from the goal line towards
// smaller x, and normalized() turns the negative width round.
QRectF PitchRect(const CPitchProjection& projection, double x0, double y0, double x1, double y1) {
  return QRectF(Pixel(projection, x0, y0), Pixel(projection, x1, y1)).normalized();
}

// Leaves out an object without mode flags and one whose position is not finite or is 1000 metres
// or more off the centre. Painting and PlayerAt share this test, so a player who is not drawn
// cannot be picked.
bool Drawable(const ObjectState& o) {
  return o.modeFlags != 0 && std::isfinite(o.x) && std::isfinite(o.y) && std::abs(o.x) < 1000.0 &&
         std::abs(o.y) < 1000.0;
}

// Angles on the server's axes (y down) are clockwise on the picture, as Qt's are not.
QPointF Along(const QPointF& from, double degrees, double length) {
  // The picture's y grows downwards too, so cosine and sine serve without a change of sign: 90
  // degrees points straight down.
  const double radians = degrees * std::numbers::pi / 180.0;
  return from + QPointF(std::cos(radians) * length, std::sin(radians) * length);
}

// Takes the points oldest first, as the later pieces get the stronger colour. One point makes no
// segment, so nothing is drawn for it.
void PaintTrail(QPainter& painter, const CPitchProjection& projection, const std::vector<PitchPoint>& points,
                const QColor& colour, double width) {
  if (points.size() < 2) return;
  // Older pieces fade out, in a few steps of one pen each; separate lines, which cost far
  // less than stroking a polyline's joins.
  constexpr int kFadeSteps = 5;
  const std::size_t segments = points.size() - 1;
  std::vector<QLineF> lines;
  for (int step = 0; step < kFadeSteps; ++step) {
    // Integer division shares out the segments without gap or overlap: 12 points have 11 segments,
    // cut at 0, 2, 4, 6, 8 and 11.
    const std::size_t from = segments * static_cast<std::size_t>(step) / kFadeSteps;
    const std::size_t to = segments * static_cast<std::size_t>(step + 1) / kFadeSteps;
    // With fewer than five segments some steps are empty: three segments leave out steps 0 and 2,
    // and the last step is still the strongest.
    if (to <= from) continue;
    lines.clear();
    for (std::size_t i = from; i < to; ++i)
      lines.emplace_back(Pixel(projection, points[i].x, points[i].y), Pixel(projection, points[i + 1].x, points[i + 1].y));
    QColor c = colour;
    // The opacity runs through 0.30, 0.45, 0.60, 0.75 and 0.90.
    c.setAlphaF(static_cast<float>(0.15 + 0.75 * (step + 1) / kFadeSteps));
    painter.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
  }
}

void PaintArrow(QPainter& painter, const QPointF& from, const QPointF& to, const QColor& colour, bool dashed,
                double width) {
  QPen pen(colour, width, dashed ? Qt::DashLine : Qt::SolidLine, Qt::RoundCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(from, to);
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  // Below one pixel there is no useful direction, and a length of zero would be divided by in the
  // next step. The short line itself is already drawn.
  if (length < 1.0) return;
  const QPointF unit = d / length;
  const QPointF normal(-unit.y(), unit.x());
  // The head is at most half the arrow: with a width of 2 it is 14 pixels long, but 10 on an arrow
  // of 20.
  const double head = std::min(length * 0.5, 4.0 * width + 6.0);
  QPolygonF tip;
  tip << to << to - unit * head + normal * head * 0.45 << to - unit * head - normal * head * 0.45;
  // Without a pen the head gets no outline, which for a dashed arrow would be dashed as well.
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPolygon(tip);
}

}  // namespace

// A negative side is the left team, red with a purple keeper; any other value is the right team,
// yellow with a blue keeper. PlayModeText and the board use the same two colour names.
QColor CPitchPainter::ShirtColor(int side, bool keeper) {
  if (side < 0) return keeper ? QColor(140, 40, 180) : QColor(220, 30, 30);
  return keeper ? QColor(40, 115, 230) : QColor(250, 215, 25);
}

double CPitchPainter::DiscRadius(const CPitchProjection& projection) {
  // In proportion to the scale between two limits: 10 pixels per metre gives 8.5, raised to 10; 20
  // gives 17; 40 gives 34, cut to 26.
  return std::clamp(0.85 * projection.PixelsPerMetre(), 10.0, 26.0);
}

double CPitchPainter::BallRadius(const CPitchProjection& projection) {
  return std::clamp(0.3 * projection.PixelsPerMetre(), 4.0, 12.0);
}

// Returns the index of the nearest player within reach, or 0 for none. Index 0 is the ball, which
// the loop leaves out, so 0 is free to mean that.
int CPitchPainter::PlayerAt(const MatchFrame& frame, const CPitchProjection& projection, PixelPoint pixel) {
  const double reach = DiscRadius(projection) + 3.0;
  int best = 0;
  double bestDistance = reach;
  for (int i = 1; i < kObjectCount; ++i) {
    const ObjectState& p = frame.objects[i];
    if (!Drawable(p)) continue;
    const PixelPoint at = projection.ToPixel({p.x, p.y});
    const double distance = std::hypot(at.x - pixel.x, at.y - pixel.y);
    // At equal distance the later index wins, which is the player PaintPlayers draws on top.
    if (distance <= bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

QString CPitchPainter::PlayModeText(int mode) {
  if (mode == kModePlayOn) return QString();
  const std::string_view name = PlayModeName(mode);
  if (name.empty()) return QString();
  QString words = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
  QString team;
  if (words.endsWith(QStringLiteral("_l"))) team = QStringLiteral(" \u2014 Red");
  if (words.endsWith(QStringLiteral("_r"))) team = QStringLiteral(" \u2014 Yellow");
  // Cuts off the side suffix before the underscores become blanks, as it would otherwise stay
  // behind as a lone letter.
  if (!team.isEmpty()) words.chop(2);
  words.replace(QLatin1Char('_'), QLatin1Char(' '));
  words[0] = words[0].toUpper();
  return words + team;
}

// The pitch has its own save and restore, so its pen and brush do not reach the scene.
void CPitchPainter::Paint(QPainter& painter, const CPitchProjection& projection, const PitchPicture& picture) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  PaintPitch(painter, projection);
  painter.restore();
  PaintScene(painter, projection, picture);
}

// Does not paint the grass; a caller that uses it alone must have drawn the pitch with the same
// projection. Without a frame the board is still drawn, with cycle 0 and a score of 0 : 0.
void CPitchPainter::PaintScene(QPainter& painter, const CPitchProjection& projection,
                               const PitchPicture& picture) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  if (picture.frame != nullptr) {
    PaintOverlays(painter, projection, picture);
    PaintPlayers(painter, projection, picture);
    PaintBall(painter, projection, *picture.frame);
  }
  PaintBoard(painter, QRectF(0, 0, projection.Width(), projection.Height()), picture);
  painter.restore();
}

void CPitchPainter::PaintPitch(QPainter& painter, const CPitchProjection& projection) const {
  painter.fillRect(QRectF(0, 0, projection.Width(), projection.Height()), kRunOff);
  painter.setPen(Qt::NoPen);
  const double stripe = 2.0 * kHalfLength / kStripes;
  for (int i = 0; i < kStripes; ++i) {
    const double x0 = -kHalfLength + i * stripe;
    painter.fillRect(PitchRect(projection, x0, -kHalfWidth, x0 + stripe, kHalfWidth),
                     i % 2 == 0 ? kGrassLight : kGrassDark);
  }
  const double scale = projection.PixelsPerMetre();
  // The line is at least one pixel wide: 5 pixels per metre would give 0.6 and becomes 1, while 20
  // gives 2.4.
  QPen line(kLineColor, std::max(1.0, kLineWidth * scale));
  line.setJoinStyle(Qt::MiterJoin);
  painter.setPen(line);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(PitchRect(projection, -kHalfLength, -kHalfWidth, kHalfLength, kHalfWidth));
  painter.drawLine(Pixel(projection, 0, -kHalfWidth), Pixel(projection, 0, kHalfWidth));
  const QPointF centre = Pixel(projection, 0, 0);
  const double circle = kCentreCircleRadius * scale;
  painter.drawEllipse(centre, circle, circle);
  // Side is -1 for the left goal and 1 for the right. Subtracting side times a length from the
  // goal line leads into the pitch, and adding it leads behind the goal.
  for (int side : {-1, 1}) {
    const double goalLine = side * kHalfLength;
    painter.drawRect(PitchRect(projection, goalLine, -kPenaltyAreaHalfWidth,
                               goalLine - side * kPenaltyAreaLength, kPenaltyAreaHalfWidth));
    painter.drawRect(PitchRect(projection, goalLine, -kGoalAreaHalfWidth, goalLine - side * kGoalAreaLength,
                               kGoalAreaHalfWidth));
    // The arc outside the penalty area: the part of the circle round the spot beyond the area.
    const QPointF spot = Pixel(projection, goalLine - side * kPenaltySpotDistance, 0);
    // The distance from the spot to the front edge of the area. Divided by the circle's radius it
    // is the cosine of half the arc's angle, so it must not exceed that radius. With 16.5 metres
    // for the area, 11 for the spot and 9.15 for the circle, reach is 5.5 and half about 53
    // degrees.
    const double reach = kPenaltyAreaLength - kPenaltySpotDistance;
    const double half = std::acos(reach / kCentreCircleRadius) * 180.0 / std::numbers::pi;
    const QRectF arcBox(spot.x() - circle, spot.y() - circle, 2 * circle, 2 * circle);
    const double facing = side < 0 ? 0.0 : 180.0;  // Qt's degrees, counter-clockwise
    // drawArc counts in sixteenths of a degree. With half at 53 the left arc runs from -53 to 53
    // degrees and the right one from 127 to 233.
    painter.drawArc(arcBox, static_cast<int>((facing - half) * 16), static_cast<int>(2 * half * 16));
    // Corner arcs, a quarter circle into the pitch at each corner.
    const double corner = kCornerArcRadius * scale;
    for (int across : {-1, 1}) {
      const QPointF at = Pixel(projection, goalLine, across * kHalfWidth);
      // Each start is the quarter that opens into the pitch: 270 at the top left, 0 at the bottom
      // left, 180 at the top right and 90 at the bottom right.
      const double start = side < 0 ? (across < 0 ? 270.0 : 0.0) : (across < 0 ? 180.0 : 90.0);
      painter.drawArc(QRectF(at.x() - corner, at.y() - corner, 2 * corner, 2 * corner),
                      static_cast<int>(start * 16), 90 * 16);
    }
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawRect(PitchRect(projection, goalLine, -kGoalHalfWidth, goalLine + side * kGoalDepth, kGoalHalfWidth));
    // Back to no fill, or the areas of the other side would be filled in the next round.
    painter.setBrush(Qt::NoBrush);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(kLineColor);
  const double dot = std::max(1.5, 0.25 * scale);
  painter.drawEllipse(centre, dot, dot);
  for (int side : {-1, 1})
    painter.drawEllipse(Pixel(projection, side * (kHalfLength - kPenaltySpotDistance), 0), dot, dot);
  painter.setBrush(Qt::NoBrush);
}

// Needs a frame, which PaintScene checks. The overlays may be null: no flag is then set, so no
// cone is collected, and the method returns before it reads the other overlay data.
void CPitchPainter::PaintOverlays(QPainter& painter, const CPitchProjection& projection,
                                  const PitchPicture& picture) const {
  const OverlayData* overlays = picture.overlays;
  const MatchFrame& frame = *picture.frame;
  const unsigned shown = overlays != nullptr ? overlays->shown : 0;
  const double scale = projection.PixelsPerMetre();
  const double width = std::max(1.5, 0.18 * scale);
  // View cones lie under everything else: one fill per team, so that where cones overlap
  // the grass is shaded once (and painted once).
  const double coneRadius = kConeLength * scale;
  QPainterPath cones[2];
  QPainterPath selectedCone;
  for (int i = 1; i < kObjectCount; ++i) {
    const bool selected = i == picture.selected;
    // The selected player's cone is drawn under either flag. It goes into a path of its own, so
    // that it can be shaded more strongly on top of the team's.
    if (!((shown & kOverlayAllCones) != 0 || (selected && (shown & kOverlaySelectedCone) != 0))) continue;
    const ObjectState& p = frame.objects[i];
    if (!Drawable(p)) continue;
    // A width class outside 1 to 3 is drawn as normal.
    const int widthClass = p.viewWidth >= 1 && p.viewWidth <= 3 ? p.viewWidth : 2;
    const double half = 30.0 * widthClass;  // narrow 60, normal 120, wide 180 degrees
    // The head's angle is relative to the body, so the sum is the direction of view.
    const double facing = p.facing + p.headFacing;
    const QPointF at = Pixel(projection, p.x, p.y);
    QPainterPath& path = selected ? selectedCone : cones[i <= kPlayersPerTeam ? 0 : 1];
    // Starting at the player lets arcTo add the first straight edge, and closeSubpath adds the
    // second. A player facing 90 degrees with normal width sees from 30 to 150; in Qt's angles
    // that is a start of -30 and a sweep of -120.
    path.moveTo(at);
    // Qt's angles turn the other way of the server's.
    path.arcTo(QRectF(at.x() - coneRadius, at.y() - coneRadius, 2 * coneRadius, 2 * coneRadius), -(facing - half),
               -2.0 * half);
    path.closeSubpath();
  }
  painter.setPen(Qt::NoPen);
  // Soft shading over a large area: its edges need no smoothing, which would cost more than
  // the rest of the picture.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int team = 0; team < 2; ++team) {
    if (cones[team].isEmpty()) continue;
    // Under the default odd-even rule a spot covered by two cones of a team would be left
    // unshaded.
    cones[team].setFillRule(Qt::WindingFill);
    QColor colour = ShirtColor(team == 0 ? -1 : 1, false);
    colour.setAlpha(45);
    painter.setBrush(colour);
    painter.drawPath(cones[team]);
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (!selectedCone.isEmpty()) {
    QColor colour = ShirtColor(SideOfIndex(picture.selected), false);
    colour.setAlpha(80);
    painter.setPen(QPen(colour.darker(130), 1.0));
    painter.setBrush(colour);
    painter.drawPath(selectedCone);
  }
  // The rings and lines that follow are outlines; a brush left from the cones would fill the ring
  // at the end of the ball's path.
  painter.setBrush(Qt::NoBrush);
  if (overlays == nullptr) return;
  if ((shown & kOverlayOffside) != 0) {
    for (int side : {-1, 1}) {
      const double x = side < 0 ? overlays->offsideLeft : overlays->offsideRight;
      QColor colour = ShirtColor(side, false);
      colour.setAlpha(220);
      painter.setPen(QPen(colour, width, Qt::DashLine, Qt::FlatCap));
      painter.drawLine(Pixel(projection, x, -kHalfWidth), Pixel(projection, x, kHalfWidth));
    }
  }
  if ((shown & (kOverlayAllTrails | kOverlaySelectedTrail)) != 0) {
    for (int i = 1; i < kObjectCount; ++i) {
      // The flag for all trails takes precedence; without it the selected player's trail alone
      // passes.
      if ((shown & kOverlayAllTrails) == 0 && i != picture.selected) continue;
      PaintTrail(painter, projection, overlays->trails.points[static_cast<std::size_t>(i)],
                 ShirtColor(SideOfIndex(i), false), width);
    }
  }
  // The trails share the index of the frame's objects, so 0 is the ball.
  if ((shown & kOverlayBallTrail) != 0)
    PaintTrail(painter, projection, overlays->trails.points[0], QColor(255, 255, 255), width);
  if ((shown & kOverlayBallPath) != 0 && overlays->ballPath.size() >= 2) {
    QPolygonF path;
    for (const PitchPoint& p : overlays->ballPath) path << Pixel(projection, p.x, p.y);
    painter.setPen(QPen(QColor(255, 140, 0, 230), width, Qt::DotLine, Qt::RoundCap));
    painter.drawPolyline(path);
    // The path's last point gets a ring with a radius of three line widths. The size test above
    // makes sure that there is a last point.
    const QPointF rest = path.back();
    painter.setPen(QPen(QColor(255, 140, 0), width));
    painter.drawEllipse(rest, 3.0 * width, 3.0 * width);
  }
  if ((shown & kOverlayPasses) != 0) {
    for (const PassArrow& pass : overlays->passes) {
      QColor colour = ShirtColor(pass.side, false).lighter(115);
      // A pass that was not completed is dashed.
      PaintArrow(painter, Pixel(projection, pass.from.x, pass.from.y), Pixel(projection, pass.to.x, pass.to.y),
                 colour, !pass.completed, width);
    }
  }
}

// Each player is finished, from ring to card, before the next begins, so where two overlap the
// higher index covers the lower.
void CPitchPainter::PaintPlayers(QPainter& painter, const CPitchProjection& projection,
                                 const PitchPicture& picture) const {
  const MatchFrame& frame = *picture.frame;
  const double radius = DiscRadius(projection);
  QFont font = painter.font();
  font.setBold(true);
  // The number grows with the disc but not below 11 pixels: a radius of 10 gives 11, one of 26
  // gives 29.
  font.setPixelSize(std::max(11, static_cast<int>(std::lround(radius * 1.1))));
  painter.setFont(font);
  // The numbers' widths once, so that each is drawn at its baseline without a layout.
  const QFontMetricsF metrics(font);
  // Indexed by uniform number, with entry 0 unused, so UniformOfIndex must stay within 1 to
  // kPlayersPerTeam.
  double numberWidth[kPlayersPerTeam + 1] = {};
  for (int unum = 1; unum <= kPlayersPerTeam; ++unum) numberWidth[unum] = metrics.horizontalAdvance(QString::number(unum));
  // How far the baseline lies below the disc's centre so that the text is centred in height: an
  // ascent of 20 and a descent of 6 give 7, and the text then reaches 13 pixels up and 13 down.
  const double baseline = (metrics.ascent() - metrics.descent()) / 2.0;
  for (int i = 1; i < kObjectCount; ++i) {
    const ObjectState& p = frame.objects[i];
    if (!Drawable(p)) continue;
    const std::uint8_t marks = PlayerMarksOf(frame, i);
    const bool keeper = (marks & kPlayerMarkGoalkeeper) != 0;
    const QColor shirt = ShirtColor(SideOfIndex(i), keeper);
    const QPointF at = Pixel(projection, p.x, p.y);
    // The stamina ring reaches 4.5 pixels beyond the disc. The white ring, 3 wide at a distance of
    // 7, begins at 5.5 and so leaves it visible.
    if (i == picture.selected) {
      painter.setPen(QPen(QColor(255, 255, 255), 3.0));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(at, radius + 7.0, radius + 7.0);
      painter.setPen(QPen(QColor(20, 20, 20), 1.0));
      painter.drawEllipse(at, radius + 9.0, radius + 9.0);
    }
    // Stamina: a ring round the disc, full for a full tank, green to red as it empties.
    const double fraction = std::clamp(p.stamina / kFullStamina, 0.0, 1.0);
    const QRectF ringBox(at.x() - radius - 3.0, at.y() - radius - 3.0, 2 * radius + 6.0, 2 * radius + 6.0);
    painter.setPen(QPen(QColor(0, 0, 0, 110), 3.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ringBox);
    // The hue falls with the stamina from 0.33, green, to 0, red; half a tank gives 0.165, a
    // yellow.
    painter.setPen(QPen(QColor::fromHsvF(static_cast<float>(fraction) * 0.33f, 0.9f, 0.95f), 3.0,
                        Qt::SolidLine, Qt::FlatCap));
    // Starts at the top and, with a negative span, runs clockwise: half a tank is -2880
    // sixteenths, or 180 degrees.
    painter.drawArc(ringBox, 90 * 16, -static_cast<int>(std::lround(fraction * 360.0 * 16.0)));
    painter.setPen(QPen(QColor(20, 20, 20), 1.2));
    painter.setBrush(shirt);
    painter.drawEllipse(at, radius, radius);
    // The body's direction: a tick out of the disc.
    painter.setPen(QPen(QColor(20, 20, 20), std::max(2.0, radius * 0.2), Qt::SolidLine, Qt::RoundCap));
    // Runs from the disc's rim to 1.7 radii from its centre, following the body and not the head.
    painter.drawLine(Along(at, p.facing, radius), Along(at, p.facing, radius * 1.7));
    painter.setPen(shirt.lightness() > 140 ? QColor(20, 20, 20) : QColor(255, 255, 255));
    const int unum = UniformOfIndex(i);
    painter.drawText(QPointF(at.x() - numberWidth[unum] / 2.0, at.y() + baseline), QString::number(unum));
    const bool red = (marks & kPlayerMarkRedCard) != 0;
    // With both marks set the red card is shown. The card sits at the upper right of the disc.
    if (red || (marks & kPlayerMarkYellowCard) != 0) {
      const QRectF card(at.x() + radius * 0.45, at.y() - radius * 1.35, radius * 0.6, radius * 0.85);
      painter.setPen(QPen(QColor(20, 20, 20), 1.0));
      painter.setBrush(red ? QColor(225, 25, 25) : QColor(255, 225, 0));
      painter.drawRect(card);
    }
  }
  painter.setBrush(Qt::NoBrush);
}

void CPitchPainter::PaintBall(QPainter& painter, const CPitchProjection& projection, const MatchFrame& frame) const {
  const ObjectState& ball = frame.objects[0];
  // Unlike a player, the ball is drawn whatever its mode flags are; only a position that is not
  // finite leaves it out.
  if (!std::isfinite(ball.x) || !std::isfinite(ball.y)) return;
  const double radius = BallRadius(projection);
  painter.setPen(QPen(QColor(10, 10, 10), 1.5));
  painter.setBrush(QColor(255, 255, 255));
  painter.drawEllipse(Pixel(projection, ball.x, ball.y), radius, radius);
  painter.setBrush(Qt::NoBrush);
}

// Makes the board's three lines without painting. Without a frame it uses cycle 0 and zero scores,
// and an empty team name is replaced by the team's shirt colour.
CPitchPainter::BoardLines CPitchPainter::BoardTexts(const PitchPicture& picture) {
  const int cycle = picture.frame != nullptr ? picture.frame->cycle : 0;
  const std::int64_t seconds = MatchSecondsOf(picture.clock, cycle);
  // Both parts are padded to two digits and the minutes are not turned into hours: 125 seconds
  // read 02:05, and 5400 read 90:00.
  const QString clock = QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
  const QString half = QString::fromLatin1(PeriodName(PeriodOfCycle(picture.clock, cycle)));
  const QString left = picture.leftTeam.isEmpty() ? QStringLiteral("Red") : picture.leftTeam;
  const QString right = picture.rightTeam.isEmpty() ? QStringLiteral("Yellow") : picture.rightTeam;
  const int scoreLeft = picture.frame != nullptr ? picture.frame->scoreLeft : 0;
  const int scoreRight = picture.frame != nullptr ? picture.frame->scoreRight : 0;
  BoardLines lines;
  lines.score = QStringLiteral("%1  %2 : %3  %4").arg(left).arg(scoreLeft).arg(scoreRight).arg(right);
  lines.time = QStringLiteral("%1  %2").arg(clock, half);
  lines.line = QStringLiteral("cycle %1").arg(cycle);
  if (picture.frame != nullptr) {
    const QString mode = PlayModeText(picture.frame->matchMode);
    if (!mode.isEmpty()) lines.line += QStringLiteral("  ") + mode;
  }
  return lines;
}

void CPitchPainter::PaintBoard(QPainter& painter, const QRectF& area, const PitchPicture& picture) const {
  QFont font = painter.font();
  font.setBold(true);
  // A fortieth of the height within limits: 400 pixels give 12, 600 give 15, and 800 or more give
  // 20.
  font.setPixelSize(static_cast<int>(std::clamp(area.height() / 40.0, 12.0, 20.0)));
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  // The names bind in the order in which BoardLines declares its members. All three are used as
  // text, so a changed order there would swap lines without a compile error.
  const auto [score, time, line] = BoardTexts(picture);
  const double pad = metrics.height() * 0.35;
  const double swatch = metrics.height() * 0.6;
  // The widest of the three lines decides. The score line counts two swatches more, as its text
  // begins that far to the right.
  const double width = std::max({metrics.horizontalAdvance(score) + 2 * swatch + pad, metrics.horizontalAdvance(time),
                                 metrics.horizontalAdvance(line)}) + 3 * pad;
  const QRectF board(area.left() + 8, area.top() + 8, width, 3 * metrics.height() + 2 * pad);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(15, 20, 30, 200));
  painter.drawRoundedRect(board, 4, 4);
  const double x = board.left() + pad;
  double y = board.top() + pad;
  painter.setBrush(ShirtColor(-1, false));
  painter.drawRect(QRectF(x, y + (metrics.height() - swatch) / 2, swatch * 0.6, swatch));
  painter.setBrush(ShirtColor(+1, false));
  // The second swatch ends at 1.4 swatch widths, clear of the score, which begins at 2.
  painter.drawRect(QRectF(x + swatch * 0.8, y + (metrics.height() - swatch) / 2, swatch * 0.6, swatch));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QColor(240, 240, 245));
  // drawText takes the baseline while y is the top of the row, hence the added ascent.
  painter.drawText(QPointF(x + 2 * swatch, y + metrics.ascent()), score);
  y += metrics.height();
  painter.drawText(QPointF(x, y + metrics.ascent()), time);
  y += metrics.height();
  painter.setPen(QColor(200, 205, 215));
  painter.drawText(QPointF(x, y + metrics.ascent()), line);
}
