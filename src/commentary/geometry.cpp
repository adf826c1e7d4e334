/*
 * Builds lines from two points and answers crossing and distance questions about them. MakeRay and
 * MakeSegment take MakeLine's coefficients and add a range on x, or on y where the two points have
 * nearly the same x. Intersect and DistanceTo work on the unbounded line first and then let
 * Contains apply the range.
 */
#include "commentary/geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
constexpr double kOnLine = 1e-6;
// Compared with b, the x difference of the two points, so it is a length and not a slope.
constexpr double kVertical = 1e-6;
}  // namespace

BoundedLine MakeLine(const Point2& p1, const Point2& p2) {
  BoundedLine line;
  line.a = p2.y - p1.y;
  line.b = p1.x - p2.x;
  line.c = -(line.a * p1.x + line.b * p1.y);
  line.kind = RangeNone;
  return line;
}

BoundedLine MakeRay(const Point2& from, const Point2& through) {
  BoundedLine line = MakeLine(from, through);
  if (std::fabs(line.b) <= kVertical) {
    line.kind = RangeOnY;
    line.lo = through.y > from.y ? from.y : -DBL_MAX;
    line.hi = through.y > from.y ? DBL_MAX : from.y;
  } else {
    // The side on which through lies stays open: from x = 3 through x = 1 gives lo = -DBL_MAX and
    // hi = 3.
    line.kind = RangeOnX;
    line.lo = through.x > from.x ? from.x : -DBL_MAX;
    line.hi = through.x > from.x ? DBL_MAX : from.x;
  }
  return line;
}

BoundedLine MakeSegment(const Point2& p1, const Point2& p2) {
  BoundedLine line = MakeLine(p1, p2);
  if (std::fabs(line.b) < kVertical) {
    line.kind = RangeOnY;
    line.lo = std::min(p1.y, p2.y);
    line.hi = std::max(p1.y, p2.y);
  } else {
    line.kind = RangeOnX;
    line.lo = std::min(p1.x, p2.x);
    line.hi = std::max(p1.x, p2.x);
  }
  return line;
}

bool BoundedLine::Contains(const Point2& p) const {
  switch (kind) {
    case RangeOnX:
      return lo <= p.x && p.x <= hi;
    case RangeOnY:
      return lo <= p.y && p.y <= hi;
    default:
      return true;
  }
}

bool BoundedLine::Intersect(const BoundedLine& other, Point2& out) const {
  // Both divisions below use this determinant, so zero has to leave first.
  if (a * other.b == b * other.a) return false;
  out.x = (c * other.b - b * other.c) / (b * other.a - a * other.b);
  out.y = (other.a * c - a * other.c) / (a * other.b - b * other.a);
  return other.Contains(out) && Contains(out);
}

double BoundedLine::DistanceTo(const Point2& p) const {
  if (std::fabs(a * p.x + b * p.y + c) < kOnLine) return 0.0;
  const double n = a * a + b * b;
  // Only a hand-made a = b = 0, c != 0 reaches here without a direction: no line at all.
  if (n == 0.0) return 0.0;
  const double t = a * p.y - b * p.x;
  // Foot of the perpendicular from p. The segment (0, 0) to (2, 0) has a = 0, b = -2, c = 0; for p
  // = (5, 4), t = 10 and n = 4 give the foot (5, 0), which is out of range, so the end (2, 0) is
  // taken and the distance is 5.
  const Point2 foot{-(b * t + a * c) / n, (a * t - b * c) / n};
  if (Contains(foot)) return Distance(p, foot);
  Point2 end;
  if (kind == RangeOnX) {
    end.x = foot.x < lo ? lo : hi;
    end.y = -(a * end.x + c) / b;
  } else {
    end.y = foot.y < lo ? lo : hi;
    end.x = -c / a;
    // A nearly horizontal ray between two nearly equal points has a = 0: take the point
    // level with p, so the distance stays a finite number.
    if (!std::isfinite(end.x)) end.x = p.x;
  }
  return Distance(p, end);
}

double Distance(const Point2& p, const Point2& q) { return std::hypot(p.x - q.x, p.y - q.y); }
