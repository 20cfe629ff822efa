#include "scatgrd/gridding.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "tests/scatgrd/test_samples.h"

namespace {

using namespace scatgrd;

using scatgrd_test::make_samples;
using scatgrd_test::Point;
using scatgrd_test::TestSamples;

SampleSet ranges_only(int dimension, double dx, double dy) {
  SampleSet s;
  s.dimension = dimension;
  s.Xmin = 10;
  s.Xmax = 10 + dx;
  s.Ymin = -5;
  s.Ymax = -5 + dy;
  return s;
}

// 1 / d^2.5 from the squared distance
double weight(double d2) { return 1 / pow(sqrt(d2), 2.5); }

struct OctantCase {
  const char* where;
  double Xm, Ym;
  int expected;
};

TEST(OctantRule, BoundariesAndInteriorsSeenFromTheNode) {
  const OctantCase cases[] = {
      {"due north", 0, 5, 0},      {"due south", 0, -5, 2},     {"due east", 5, 0, 4},
      {"due west", -5, 0, 5},      {"on the node", 0, 0, 0},    {"north-east diagonal", 5, 5, 0},
      {"north-west diagonal", -5, 5, 1}, {"south-east diagonal", 5, -5, 2},
      {"south-west diagonal", -5, -5, 3}, {"north by north-east", 1, 5, 0},
      {"north by north-west", -1, 5, 1}, {"south by south-east", 1, -5, 2},
      {"south by south-west", -1, -5, 3}, {"east by north-east", 5, 1, 4},
      {"west by north-west", -5, 1, 5},  {"east by south-east", 5, -1, 6},
      {"west by south-west", -5, -1, 7},
  };
  for (const OctantCase& c : cases) {
    // the node is moved off the origin so that the offsets, not the coordinates, decide
    EXPECT_EQ(octant_of(100, -20, 100 + c.Xm, -20 + c.Ym), c.expected) << c.where;
  }
}

struct SizeCase {
  const char* what;
  int dimension;
  double dx, dy;
  int Nx, Ny, Nz;  // requested
  GridSize expected;
};

TEST(GridSizeRule, WorkedExamples) {
  const SizeCase cases[] = {
      // D = 316.23: 30 * 300 / D = 28.46, 30 * 100 / D = 9.49 -> 10, Nz = 38 / 2
      {"300 x 100, 2D", 2, 300, 100, 0, 0, 0, {28, 10, 1}},
      {"300 x 100, 3D", 3, 300, 100, 0, 0, 0, {28, 10, 19}},
      // 30 / sqrt(2) = 21.21
      {"equal ranges, 3D", 3, 7, 7, 0, 0, 0, {21, 21, 21}},
      {"dy = 0", 2, 50, 0, 0, 0, 0, {30, 10, 1}},
      {"one plan position, 3D", 3, 0, 0, 0, 0, 0, {10, 10, 10}},
      {"20 20 0 for 3D is not a request", 3, 300, 100, 20, 20, 0, {28, 10, 19}},
      {"a 0 among 2D sizes is not a request", 2, 300, 100, 0, 12, 0, {28, 10, 1}},
      {"25 12 for 2D", 2, 300, 100, 25, 12, 0, {25, 12, 1}},
      {"2D ignores a third size", 2, 300, 100, 25, 12, 7, {25, 12, 1}},
      {"requested 3D sizes", 3, 300, 100, 4, 5, 6, {4, 5, 6}},
      {"requested sizes are taken as given", 2, 300, 100, -3, 1, 0, {-3, 1, 1}},
  };
  for (const SizeCase& c : cases) {
    const GridSize g = choose_grid_size(ranges_only(c.dimension, c.dx, c.dy), c.Nx, c.Ny, c.Nz);
    EXPECT_EQ(g.Nx, c.expected.Nx) << c.what;
    EXPECT_EQ(g.Ny, c.expected.Ny) << c.what;
    EXPECT_EQ(g.Nz, c.expected.Nz) << c.what;
  }
}

TEST(GridSizeRule, StorageMustFitAnInt) {
  // 2*2*Nz + 2 + 2 + Nz = 5 Nz + 4 <= 2147483647 up to Nz = 429496728
  EXPECT_TRUE(grid_fits({2, 2, 429496728}));
  EXPECT_FALSE(grid_fits({2, 2, 429496729}));
  // 46340 * 46339 + 46340 + 46339 + 1 = 2147441940; 46340^2 + 92681 = 2147488281
  EXPECT_TRUE(grid_fits({46340, 46339, 1}));
  EXPECT_FALSE(grid_fits({46340, 46340, 1}));
  EXPECT_FALSE(grid_fits({65536, 65536, 1}));
  EXPECT_FALSE(grid_fits({INT_MAX, INT_MAX, INT_MAX}));
  EXPECT_FALSE(grid_fits({INT_MAX, 2, 1}));
  // 4*4*126322567 + 4 + 4 + 126322567 = 17 * 126322567 + 8 = 2147483647 exactly
  EXPECT_TRUE(grid_fits({4, 4, 126322567}));
  EXPECT_FALSE(grid_fits({4, 4, 126322568}));
  EXPECT_TRUE(grid_fits({30, 30, 30}));
}

TEST(OctantSearch, NodeOnASampleTakesItsValue) {
  const TestSamples t = make_samples(2, {{0, 0, 0, 1.5}, {7, 3, 0, 9}, {-4, 6, 0, -2},
                                         {3, -8, 0, 4}, {-5, -5, 0, 11}, {12, 40, 0, 6}});
  EXPECT_DOUBLE_EQ(octant_node_value(t.set, 7, 3, 0), 9.0);
  EXPECT_DOUBLE_EQ(octant_node_value(t.set, -5, -5, 0), 11.0);
}

TEST(OctantSearch, SeveralSamplesOnTheNodeTheFirstWins) {
  const TestSamples t = make_samples(2, {{9, 9, 0, 50}, {2, 3, 0, 1}, {2, 3, 0, 5},
                                         {2, 3, 0, 9}, {-9, -9, 0, 70}, {9, -9, 0, 80}});
  EXPECT_DOUBLE_EQ(octant_node_value(t.set, 2, 3, 0), 1.0);
}

TEST(OctantSearch, EqualDistancesInOneOctantTheEarlierWins) {
  // (0, 5) and (3, 4) lie both in octant 0 of the origin, both at distance 5.
  // C = 2 and 4 keep the quotient exact: (C / k) / (1 / k) = C.
  const TestSamples first = make_samples(2, {{0, 5, 0, 2}, {3, 4, 0, 4}});
  EXPECT_EQ(octant_node_value(first.set, 0, 0, 0), 2.0);
  const TestSamples swapped = make_samples(2, {{3, 4, 0, 4}, {0, 5, 0, 2}});
  EXPECT_EQ(octant_node_value(swapped.set, 0, 0, 0), 4.0);
}

TEST(OctantSearch, NearestOfEachOctantWeightedByInverseDistancePower) {
  // One sample in each of octants 0, 2, 4 and 7 of node (1, 1), and a
  // farther one in octant 0 and in octant 4 that must play no part.
  const TestSamples t = make_samples(2, {{1.5, 4, 0, 3},     // octant 0, d^2 = 9.25
                                         {6, 1, 0, 100},     // octant 4, farther
                                         {1, -1, 0, 7},      // octant 2, d^2 = 4
                                         {4, 1.5, 0, 5},     // octant 4, d^2 = 9.25
                                         {1.2, 9, 0, -100},  // octant 0, farther
                                         {-2, 0, 0, -1}});   // octant 7, d^2 = 10
  const double w0 = weight(9.25), w2 = weight(4), w4 = weight(9.25), w7 = weight(10);
  const double expected =
      (3 * w0 + 7 * w2 + 5 * w4 + -1 * w7) / (w0 + w2 + w4 + w7);
  EXPECT_NEAR(octant_node_value(t.set, 1, 1, 0), expected, 1e-14);
}

TEST(OctantSearch, ThreeDimensionalDataUseTheLengthWithZ) {
  // Both samples lie due north of the node (octant 0). In plan the first is
  // nearer (3 against 5), with Z the second (5 against sqrt(109)).
  const TestSamples t = make_samples(3, {{0, 3, 10, 2}, {0, 5, 0, 4}});
  EXPECT_EQ(octant_node_value(t.set, 0, 0, 0), 4.0);
  EXPECT_EQ(octant_node_value(t.set, 0, 0, 10), 2.0);  // level with the first one
}

}  // namespace
