#pragma once
// Points and straight lines in implicit form a*x + b*y + c = 0, optionally limited to a
// ray or a segment by a range on one coordinate. Pitch metres, doubles.

#include <cstdint>

struct Point2 {
  double x = 0.0;
  double y = 0.0;
};

enum RangeKind : std::int32_t {
  RangeNone = 0,  // the whole line
  RangeOnX = 1,   // lines that are not (nearly) vertical
  RangeOnY = 2,   // (nearly) vertical lines
};

struct BoundedLine {
  double a = 0.0;
  double b = 0.0;
  double c = 0.0;
  double lo = 0.0;  // inclusive
  double hi = 0.0;  // inclusive
  RangeKind kind = RangeNone;

  // Whether p's ranged coordinate lies in [lo, hi]; every point for an unranged line.
  bool Contains(const Point2& p) const;
  // Crossing point of the two unbounded lines into out (left unchanged for parallel
  // lines); true when it lies in both ranges.
  bool Intersect(const BoundedLine& other, Point2& out) const;
  // Distance from p to the nearest point of the bounded line; always finite.
  double DistanceTo(const Point2& p) const;
};

BoundedLine MakeLine(const Point2& p1, const Point2& p2);
// The half line that starts at from and runs toward through.
BoundedLine MakeRay(const Point2& from, const Point2& through);
BoundedLine MakeSegment(const Point2& p1, const Point2& p2);

double Distance(const Point2& p, const Point2& q);
