/*
 * Checks how round_nearest turns a double into an int: ties, signed zeros, NaN and values outside
 * the range of int.
 */
#include "common/round_nearest.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using common::round_nearest;

struct RoundCase {
  double x;
  int expected;
};

TEST(RoundNearest, HalvesGoAwayFromZeroAndTruncationDoesTheRest) {
  // 2.5 giving 3 and -2.5 giving -3 rule out rounding halves to even, which 1.5 alone would not.
  const RoundCase cases[] = {
      {0.0, 0},      {-0.0, 0},     {0.4, 0},       {0.5, 1},     {1.5, 2},
      {2.5, 3},      {2.49, 2},     {-0.4, 0},      {-0.5, -1},   {-1.5, -2},
      {-2.5, -3},    {-2.49, -2},   {9.49, 9},      {21.213, 21}, {28.46, 28},
      {33.3333, 33}, {66.6667, 67}, {100.0, 100},   {1e-300, 0},  {-1e-300, 0},
  };
  for (const RoundCase& c : cases) EXPECT_EQ(round_nearest(c.x), c.expected) << "x = " << c.x;
}

TEST(RoundNearest, NotANumberGivesZero) {
  EXPECT_EQ(round_nearest(std::numeric_limits<double>::quiet_NaN()), 0);
  // The sign of a NaN must not matter either.
  EXPECT_EQ(round_nearest(-std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(RoundNearest, ValuesBeyondIntAreHeldAtTheLimits) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(round_nearest(inf), INT_MAX);
  EXPECT_EQ(round_nearest(-inf), INT_MIN);
  EXPECT_EQ(round_nearest(1e300), INT_MAX);
  EXPECT_EQ(round_nearest(-1e300), INT_MIN);
  // Doubles hold halves of this size exactly: 2147483646.5 is a true tie and rounds up to INT_MAX
  // itself, while 2147483646.4 stays one below.
  EXPECT_EQ(round_nearest(2147483646.4), 2147483646);
  EXPECT_EQ(round_nearest(2147483646.5), INT_MAX);
  EXPECT_EQ(round_nearest(-2147483647.5), INT_MIN);
}

}  // namespace
