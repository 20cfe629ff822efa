// The outline's inside test, signed area and vertex-line rule.
#include "sowgen/polygon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace sowgen;

// A Polygon that points into vectors owned by the test.
struct Outline {
  std::vector<double> X, Y;
  Polygon polygon;
  Outline(std::vector<double> x, std::vector<double> y) : X(std::move(x)), Y(std::move(y)) {
    polygon.n = static_cast<int>(X.size());
    polygon.X = X.data();
    polygon.Y = Y.data();
  }
};

Outline unit_square() { return Outline({0, 1, 1, 0}, {0, 0, 1, 1}); }

struct PointCase {
  double x, y;
  int inside;
};

TEST(PointInPolygon, UnitSquareOwnsItsLeftAndBottomEdgesOnly) {
  const Outline square = unit_square();
  const Outline closed({0, 1, 1, 0, 0}, {0, 0, 1, 1, 0});  // first vertex repeated
  const Outline reversed({0, 0, 1, 1}, {0, 1, 1, 0});
  const PointCase cases[] = {
      {0.5, 0.5, 1}, {0.0, 0.5, 1}, {0.5, 0.0, 1}, {1.0, 0.5, 0}, {0.5, 1.0, 0},
      {-0.1, 0.5, 0}, {1.1, 0.5, 0}, {0.5, -0.1, 0}, {0.5, 1.1, 0}, {0.999, 0.999, 1},
  };
  for (const PointCase& c : cases) {
    EXPECT_EQ(point_in_polygon(square.polygon, c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(point_in_polygon(closed.polygon, c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(point_in_polygon(reversed.polygon, c.x, c.y), c.inside) << c.x << ", " << c.y;
  }
}

TEST(PointInPolygon, ConcaveOutlineLeavesItsNotchOutside) {
  // A U: 3 x 3 with the notch 1 <= x <= 2, y >= 1 cut out of its top.
  const Outline u({0, 3, 3, 2, 2, 1, 1, 0}, {0, 0, 3, 3, 1, 1, 3, 3});
  const PointCase cases[] = {
      {0.5, 2.0, 1}, {1.5, 2.0, 0}, {2.5, 2.0, 1}, {1.5, 0.5, 1},
      {1.5, 2.9, 0}, {4.0, 0.5, 0}, {-1.0, 2.0, 0}, {2.5, 3.5, 0},
  };
  for (const PointCase& c : cases) {
    EXPECT_EQ(point_in_polygon(u.polygon, c.x, c.y), c.inside) << c.x << ", " << c.y;
  }
  EXPECT_EQ(polygon_area(u.polygon), -7.0);  // 9 less the 1 x 2 notch
}

TEST(PolygonArea, SignFollowsTheOrientation) {
  EXPECT_EQ(polygon_area(unit_square().polygon), -1.0);
  EXPECT_EQ(polygon_area(Outline({0, 0, 1, 1}, {0, 1, 1, 0}).polygon), 1.0);
  EXPECT_EQ(polygon_area(Outline({0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}).polygon), -1.0);
  // A right triangle with legs 4 and 3, clockwise.
  EXPECT_EQ(polygon_area(Outline({0, 0, 4}, {0, 3, 0}).polygon), 6.0);
}

TEST(ReadPolygon, OnlyLinesWithTwoNumbersAreVertices) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  fputs("outline title\n1.0,2.0\n  3 4\n7\n\n5\t6 trailing words\n-1e1 8.5\n", file);
  rewind(file);
  const Polygon p = read_polygon(file);
  EXPECT_EQ(file, nullptr);  // closed by the reader
  ASSERT_EQ(p.n, 3);
  EXPECT_EQ(p.X[0], 3.0);
  EXPECT_EQ(p.Y[0], 4.0);
  EXPECT_EQ(p.X[1], 5.0);
  EXPECT_EQ(p.Y[1], 6.0);
  EXPECT_EQ(p.X[2], -10.0);
  EXPECT_EQ(p.Y[2], 8.5);
  free(p.X);
  free(p.Y);
}

}  // namespace
