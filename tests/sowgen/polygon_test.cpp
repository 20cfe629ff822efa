// The outline's inside test, signed area and vertex-line rule.
#include "sowgen/polygon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/sowgen/seeding_fixture.h"

namespace {

using namespace sowgen;

// The corners run counter-clockwise from the origin, X values first and then Y, which is why the
// area tests expect -1 for this square and +1 for its reverse.
Polygon unit_square() { return {{0, 1, 1, 0}, {0, 0, 1, 1}}; }

struct PointCase {
  double x, y;
  int inside;
};

// The edges are half-open: a point on x = 0 or y = 0 is inside, one on x = 1 or y = 1 is not.
// Closing the ring or reversing its order must not change that.
TEST(PointInPolygon, UnitSquareOwnsItsLeftAndBottomEdgesOnly) {
  const Polygon square = unit_square();
  const Polygon closed{{0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}};  // first vertex repeated
  const Polygon reversed{{0, 0, 1, 1}, {0, 1, 1, 0}};
  const PointCase cases[] = {
      {0.5, 0.5, 1}, {0.0, 0.5, 1}, {0.5, 0.0, 1}, {1.0, 0.5, 0}, {0.5, 1.0, 0},
      {-0.1, 0.5, 0}, {1.1, 0.5, 0}, {0.5, -0.1, 0}, {0.5, 1.1, 0}, {0.999, 0.999, 1},
  };
  for (const PointCase& c : cases) {
    EXPECT_EQ(point_in_polygon(square, c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(point_in_polygon(closed, c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(point_in_polygon(reversed, c.x, c.y), c.inside) << c.x << ", " << c.y;
  }
}

TEST(PointInPolygon, ConcaveOutlineLeavesItsNotchOutside) {
  // A U: 3 x 3 with the notch 1 <= x <= 2, y >= 1 cut out of its top.
  const Polygon u{{0, 3, 3, 2, 2, 1, 1, 0}, {0, 0, 3, 3, 1, 1, 3, 3}};
  const PointCase cases[] = {
      {0.5, 2.0, 1}, {1.5, 2.0, 0}, {2.5, 2.0, 1}, {1.5, 0.5, 1},
      {1.5, 2.9, 0}, {4.0, 0.5, 0}, {-1.0, 2.0, 0}, {2.5, 3.5, 0},
  };
  for (const PointCase& c : cases) {
    EXPECT_EQ(point_in_polygon(u, c.x, c.y), c.inside) << c.x << ", " << c.y;
  }
  // Counter-clockwise again, so the area is negative: -(3*3 - 1*2) = -7, exact in doubles.
  EXPECT_EQ(polygon_area(u), -7.0);  // 9 less the 1 x 2 notch
}

TEST(PolygonArea, SignFollowsTheOrientation) {
  EXPECT_EQ(polygon_area(unit_square()), -1.0);
  EXPECT_EQ(polygon_area({{0, 0, 1, 1}, {0, 1, 1, 0}}), 1.0);
  // Repeating the first vertex adds an edge of zero length, which contributes no area.
  EXPECT_EQ(polygon_area({{0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}}), -1.0);
  // A right triangle with legs 4 and 3, clockwise.
  EXPECT_EQ(polygon_area({{0, 0, 4}, {0, 3, 0}}), 6.0);
}

TEST(ReadPolygon, OnlyLinesWithTwoNumbersAreVertices) {
  File file(tmpfile());
  ASSERT_NE(file, nullptr);
  // Three lines qualify: leading blanks, a tab and trailing words do no harm, and -1e1 reads as
  // -10. The title, the comma pair, the lone 7 and the blank line are skipped.
  fputs("outline title\n1.0,2.0\n  3 4\n7\n\n5\t6 trailing words\n-1e1 8.5\n", file.get());
  // The writes left the position at the end, and C requires repositioning between writing and
  // reading a stream.
  rewind(file.get());
  sowgen_test::CapturedOutput captured;
  const Expected<Polygon> p = read_polygon(file, captured.out);
  ASSERT_TRUE(p);
  EXPECT_EQ(file, nullptr);  // closed by the reader
  EXPECT_EQ(p->X, (std::vector<double>{3, 5, -10}));
  EXPECT_EQ(p->Y, (std::vector<double>{4, 6, 8.5}));
  EXPECT_EQ(captured.console.text(), "polygon: 3 points\n");
  EXPECT_EQ(captured.log.text(), "polygon: 3 points\n");
}

}  // namespace
