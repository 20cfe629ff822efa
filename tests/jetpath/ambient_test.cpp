#include "jetpath/ambient.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

namespace {

using namespace jetpath;

TEST(Density, ReferenceValues) {
  struct Case {
    double T, S, expected;
  };
  const Case cases[] = {
      {39.2, 0, 62.42800},   // fresh water at its densest
      {32, 0, 62.42065},     // 0.9998823 x 62.428
      {212, 0, 59.82906},
      {59, 0.035, 63.95612},  // sea water
  };
  for (const Case& c : cases)
    EXPECT_NEAR(density(c.T, c.S), c.expected, 5e-6) << "T = " << c.T << ", S = " << c.S;
  EXPECT_EQ(density(32, 0), 62.428 * 0.9998823);
}

// Fills the run's profile with rows given from the top down.
void set_profile(std::initializer_list<std::array<double, 4>> rows, int nur, int nsr,
                 double Uavg = 0, double Savg = 0) {
  ambient = AmbientProfile{};
  int k = 0;
  for (const auto& r : rows) {
    ambient.yr[k] = r[0];
    ambient.tr[k] = r[1];
    ambient.ur[k] = r[2];
    ambient.sr[k] = r[3];
    ++k;
  }
  ambient.ntr = k;
  ambient.nur = nur;
  ambient.nsr = nsr;
  ambient.Uavg = Uavg;
  ambient.Savg = Savg;
}

TEST(AmbientLookups, InterpolateInsideAndHoldTheEndRowsOutside) {
  set_profile({{{18, 65, 2.0, 0.001}}, {{10, 61, 1.0, 0.003}}, {{2, 57, 0.5, 0.005}}}, 3, 3);
  struct Case {
    double Y, T, U, S;
  };
  const Case cases[] = {
      {25, 65, 2.0, 0.001},       // above the top row and the surface
      {18, 65, 2.0, 0.001},       // on the top row
      {14, 63, 1.5, 0.002},       // midway: the mean of the two rows
      {10, 61, 1.0, 0.003},       // on an interior row
      {4, 58, 0.625, 0.0045},     // a quarter above the lowest row
      {2, 57, 0.5, 0.005},        // on the lowest row
      {0, 57, 0.5, 0.005},        // below it
      {-3, 57, 0.5, 0.005},       // and below the bottom
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ambient_t(c.Y), c.T) << "Y = " << c.Y;
    EXPECT_DOUBLE_EQ(ambient_u(c.Y), c.U) << "Y = " << c.Y;
    EXPECT_DOUBLE_EQ(ambient_s(c.Y), c.S) << "Y = " << c.Y;
  }
}

TEST(AmbientLookups, SingleRowIsUniform) {
  set_profile({{{10, 60, 2, 0.001}}}, 1, 1);
  for (double Y : {-5.0, 0.0, 5.0, 10.0, 30.0}) {
    EXPECT_EQ(ambient_t(Y), 60);
    EXPECT_EQ(ambient_u(Y), 2);
    EXPECT_EQ(ambient_s(Y), 0.001);
  }
}

TEST(AmbientLookups, MissingColumnsFallBackToTheAverages) {
  // The rows carry velocity and salinity numbers, but none were announced.
  set_profile({{{18, 65, 9.0, 0.9}}, {{2, 57, 8.0, 0.8}}}, 0, 0, 1.25, 0.0004);
  for (double Y : {-1.0, 2.0, 10.0, 18.0, 40.0}) {
    EXPECT_EQ(ambient_u(Y), 1.25);
    EXPECT_EQ(ambient_s(Y), 0.0004);
  }
  EXPECT_DOUBLE_EQ(ambient_t(10), 61);
}

TEST(ProfileAverage, SurfaceBottomAndTrapezoids) {
  // One row at 10 ft of a 20 ft river: (q 10 + 1/2 10 q) / 20.
  const double y1[] = {10};
  const double u1[] = {2};
  const double s1[] = {0.001};
  EXPECT_DOUBLE_EQ(profile_average(y1, u1, 1, 20), 1.5);
  EXPECT_DOUBLE_EQ(profile_average(y1, s1, 1, 20), 0.00075);

  // Two rows: surface 2 x 5, bottom 1/2 x 5 x 1, trapezoid 1/2 x 10 x 3.
  const double y2[] = {15, 5};
  const double q2[] = {2, 1};
  EXPECT_DOUBLE_EQ(profile_average(y2, q2, 2, 20), 27.5 / 20);

  // Only the first n rows count.
  const double y3[] = {15, 5, 1};
  const double q3[] = {2, 1, 1000};
  EXPECT_DOUBLE_EQ(profile_average(y3, q3, 2, 20), 27.5 / 20);
}

TEST(ProfileAverage, AddsBottomAndSurfaceFirstThenTheLowestIntervalUp) {
  // Values whose sum depends on the order of the additions.
  const double yr[] = {19.7, 13.1, 7.3, 3.3, 0.9};
  const double q[] = {515.0 / 7, 142.0 / 7, 438.0 / 7, 258.0 / 7, 39};
  const double depth = 20.3;
  auto trapezoid = [&](int k) { return 0.5 * (yr[k] - yr[k + 1]) * (q[k] + q[k + 1]); };
  double I = 0.5 * yr[4] * q[4] + q[0] * (depth - yr[0]);
  for (int k = 3; k >= 0; --k) I += trapezoid(k);
  double top_down = 0.5 * yr[4] * q[4] + q[0] * (depth - yr[0]);
  for (int k = 0; k <= 3; ++k) top_down += trapezoid(k);
  ASSERT_NE(I, top_down);  // the case tells the orders apart
  EXPECT_EQ(profile_average(yr, q, 5, depth), I / depth);
}

}  // namespace
