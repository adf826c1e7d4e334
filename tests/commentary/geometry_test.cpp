#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "commentary/geometry.h"

TEST(Geometry, MakeLineRayAndSegment) {
  const BoundedLine line = MakeLine({0, 0}, {1, 0});
  EXPECT_EQ(line.a, 0.0);
  EXPECT_EQ(line.b, -1.0);
  EXPECT_EQ(line.c, 0.0);
  EXPECT_EQ(line.kind, RangeNone);

  struct Case {
    const char* what;
    BoundedLine line;
    RangeKind kind;
    double lo, hi;
  };
  const Case cases[] = {
      {"ray toward +x", MakeRay({0, 0}, {1, 0}), RangeOnX, 0.0, DBL_MAX},
      {"ray toward -x", MakeRay({2, 1}, {-1, 3}), RangeOnX, -DBL_MAX, 2.0},
      {"ray up, same x", MakeRay({5, 1}, {5, 4}), RangeOnY, 1.0, DBL_MAX},
      {"ray down, x within 1e-6", MakeRay({0, 1}, {1e-6, -4}), RangeOnY, -DBL_MAX, 1.0},
      {"vertical segment", MakeSegment({5, 1}, {5, -1}), RangeOnY, -1.0, 1.0},
      {"segment", MakeSegment({3, 7}, {-2, 1}), RangeOnX, -2.0, 3.0},
      // A segment needs |b| strictly below 1e-6 for a range on y.
      {"segment with |b| = 1e-6", MakeSegment({0, 0}, {1e-6, 5}), RangeOnX, 0.0, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.line.kind, c.kind);
    EXPECT_EQ(c.line.lo, c.lo);
    EXPECT_EQ(c.line.hi, c.hi);
  }
}

TEST(Geometry, ContainsIncludesBothEnds) {
  const BoundedLine segment = MakeSegment({-1, 0}, {2, 0});
  const BoundedLine vertical = MakeSegment({5, 1}, {5, -1});
  struct Case {
    const BoundedLine* line;
    Point2 p;
    bool inside;
  };
  const Case cases[] = {
      {&segment, {-1, 9}, true},    {&segment, {2, -9}, true},   {&segment, {2.0001, 0}, false},
      {&segment, {-1.0001, 0}, false}, {&vertical, {99, 1}, true}, {&vertical, {5, 1.01}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line->Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
  EXPECT_TRUE(MakeLine({0, 0}, {1, 1}).Contains({1e9, -1e9}));
}

TEST(Geometry, Intersect) {
  Point2 out{42, 43};
  // Parallel lines: out keeps what it held.
  EXPECT_FALSE(MakeLine({0, 0}, {1, 1}).Intersect(MakeLine({0, 1}, {1, 2}), out));
  EXPECT_EQ(out.x, 42);
  EXPECT_EQ(out.y, 43);
  // Two equal points give a = b = c = 0, which counts as parallel to anything.
  EXPECT_FALSE(MakeLine({3, 3}, {3, 3}).Intersect(MakeLine({0, 0}, {1, 0}), out));
  EXPECT_EQ(out.x, 42);

  // A ray toward the right goal mouth crosses it.
  const BoundedLine mouth = MakeSegment({52.5, -9.346666666666666}, {52.5, 9.346666666666666});
  EXPECT_TRUE(MakeRay({40, 0}, {41, 0.5}).Intersect(mouth, out));
  EXPECT_DOUBLE_EQ(out.x, 52.5);
  EXPECT_DOUBLE_EQ(out.y, 6.25);

  // Crossing outside a range: false, with the crossing point written all the same.
  EXPECT_FALSE(MakeRay({40, 0}, {39, 0.5}).Intersect(mouth, out));
  EXPECT_DOUBLE_EQ(out.x, 52.5);
  EXPECT_DOUBLE_EQ(out.y, -6.25);
  EXPECT_FALSE(MakeRay({40, 0}, {41, 1}).Intersect(mouth, out));
  EXPECT_DOUBLE_EQ(out.y, 12.5);
}

TEST(Geometry, DistanceTo) {
  const BoundedLine ray = MakeRay({0, 0}, {1, 0});
  const BoundedLine vertical = MakeRay({5, 1}, {5, 4});
  const BoundedLine segment = MakeSegment({0, 0}, {4, 0});
  struct Case {
    const char* what;
    const BoundedLine line;
    Point2 p;
    double distance;
  };
  const Case cases[] = {
      {"beside the ray: perpendicular", ray, {3, 4}, 4.0},
      {"behind the ray's start: to the start", ray, {-3, 4}, 5.0},
      {"on the line behind the start: 0 all the same", ray, {-7, 0}, 0.0},
      {"beside a vertical ray", vertical, {8, 10}, 3.0},
      {"below a vertical ray's start", vertical, {8, -3}, 5.0},
      {"past a segment's end", segment, {7, 4}, 5.0},
      {"a line of two equal points", MakeLine({2, 2}, {2, 2}), {9, 9}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(c.line.DistanceTo(c.p), c.distance);
  }
}

TEST(Geometry, NearlyEqualPointsGiveAFiniteDistance) {
  // Equal y and nearly equal x: a = 0 with a range on y.
  const BoundedLine ray = MakeRay({1.0, 2.0}, {1.0 + 1e-7, 2.0});
  ASSERT_EQ(ray.kind, RangeOnY);
  ASSERT_EQ(ray.a, 0.0);
  EXPECT_NEAR(ray.DistanceTo({4.0, 100.0}), 98.0, 1e-9);

  // The foot outside the range: the nearest point is level with p at the range end.
  BoundedLine line = ray;
  line.hi = 1.0;
  const double d = line.DistanceTo({4.0, 100.0});
  EXPECT_TRUE(std::isfinite(d));
  EXPECT_NEAR(d, 99.0, 1e-9);
}
