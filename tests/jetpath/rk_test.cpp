/*
 * Exercises rk_step, which advances y and s in place through a Runge-Kutta scheme given as a
 * tableau and a stage count. The slope functions grow, constant and coupled supply the right-hand
 * sides and add to one shared call counter. Expected values are either worked by hand or
 * recomputed here with the same grouping of operations, so several checks demand exact equality.
 * The last test also looks at the scratch block that rk_step keeps between calls.
 */
#include "jetpath/rk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace jetpath;

// Nothing resets this between tests, so a test that checks it must zero it just before the step.
int calls = 0;

void grow(double, const double* y, double* dyds) {  // dy/ds = y
  ++calls;
  dyds[0] = y[0];
}

void constant(double, const double*, double* dyds) {  // dy/ds = 1
  ++calls;
  dyds[0] = 1;
}

// A coupled system with s in it, so that nodes, coefficients and weights all matter.
void coupled(double s, const double* y, double* dyds) {
  ++calls;
  // dyds must not overlap y: dyds[0] is written before the next two lines read y[0] again.
  dyds[0] = std::sin(s) * y[1] + 0.3 * y[0];
  dyds[1] = -y[0] * y[0] / (1 + y[1] * y[1]) + s;
  dyds[2] = std::exp(-y[2]) * y[0];
}

// Row-major, (stages + 1) squared entries. Column 0 holds the nodes, and the last row holds the
// weights from column 1 on.
const double kEuler[] = {0, 0,  //
                         0, 1};

TEST(RkStep, ClassicFourthOrderOnExponentialGrowth) {
  double s = 0, y = 1;
  rk_step(RK4_TABLEAU, kRk4Stages, grow, s, 0.1, &y, 1);
  // The target is the fourth-order sum 1 + 0.1 + 0.005 + 0.0001667 + 0.0000042, not exp(0.1) =
  // 1.10517092, which lies outside the tolerance.
  EXPECT_NEAR(y, 1.10517083, 5e-9);
  EXPECT_DOUBLE_EQ(s, 0.1);
}

TEST(RkStep, ConstantSlopeGivesYPlusHForEveryConsistentTableau) {
  // Weights 0.25 + 0 + 0.75 add up to 1, so a constant slope gives 5 + 0.25 = 5.25.
  const double heun3[] = {0,       0,   0,   0,        //
                          1.0 / 3, 1.0 / 3, 0, 0,      //
                          2.0 / 3, 0, 2.0 / 3, 0,      //
                          0,       0.25, 0, 0.75};
  struct Case {
    const double* tableau;
    int stages;
  };
  for (const Case& c : {Case{RK4_TABLEAU, 4}, Case{kEuler, 1}, Case{heun3, 3}}) {
    double s = 2, y = 5;
    calls = 0;
    rk_step(c.tableau, c.stages, constant, s, 0.25, &y, 1);
    EXPECT_DOUBLE_EQ(y, 5.25) << c.stages << " stages";
    EXPECT_EQ(calls, c.stages);
  }
}

TEST(RkStep, OneStageIsTheEulerStep) {
  double s = 0.5, y[3] = {1, 2, 0.5};
  double dy[3];
  // Taken before the step, because rk_step overwrites y.
  coupled(s, y, dy);
  const double expected[3] = {y[0] + (1 * 0.1) * dy[0], y[1] + (1 * 0.1) * dy[1],
                              y[2] + (1 * 0.1) * dy[2]};
  rk_step(kEuler, 1, coupled, s, 0.1, y, 3);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(y[j], expected[j]);
  EXPECT_EQ(s, 0.5 + 0.1);
}

// The classic scheme written out stage by stage, with the step's own order of
// operations: any other order changes the last bits.
TEST(RkStep, MatchesTheStagesWrittenOutBitForBit) {
  double s = 0.3, h = 0.07;
  double y[3] = {1.1, -0.4, 2.5};
  double k1[3], k2[3], k3[3], k4[3], t[3], expected[3];
  coupled(s, y, k1);
  for (int j = 0; j < 3; ++j) t[j] = y[j] + (0.5 * h) * k1[j];
  coupled(s + h * 0.5, t, k2);
  for (int j = 0; j < 3; ++j) t[j] = (y[j] + (0 * h) * k1[j]) + (0.5 * h) * k2[j];
  coupled(s + h * 0.5, t, k3);
  for (int j = 0; j < 3; ++j) t[j] = ((y[j] + (0 * h) * k1[j]) + (0 * h) * k2[j]) + (1 * h) * k3[j];
  coupled(s + h * 1, t, k4);
  for (int j = 0; j < 3; ++j)
    expected[j] = y[j] + (1.0 / 6 * h) * k1[j] + (1.0 / 3 * h) * k2[j] + (1.0 / 3 * h) * k3[j] +
                  (1.0 / 6 * h) * k4[j];
  rk_step(RK4_TABLEAU, kRk4Stages, coupled, s, h, y, 3);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(y[j], expected[j]) << "component " << j;
  EXPECT_EQ(s, 0.3 + 0.07);
}

TEST(RkStep, ZeroStepAndEmptySystem) {
  double s = 1, y[3] = {1.1, -0.4, 2.5};
  calls = 0;
  rk_step(RK4_TABLEAU, kRk4Stages, coupled, s, 0, y, 3);
  // A zero step is not short-circuited: the four stages are still evaluated.
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(y[0], 1.1);
  EXPECT_EQ(y[1], -0.4);
  EXPECT_EQ(y[2], 2.5);
  EXPECT_EQ(s, 1);

  // With zero components y is left untouched, yet s still advances from 1 to 1.5.
  double none = 42;
  rk_step(RK4_TABLEAU, kRk4Stages, constant, s, 0.5, &none, 0);
  EXPECT_EQ(none, 42);
  EXPECT_EQ(s, 1.5);
}

TEST(RkStep, EntriesTheSchemeNeverReadsHaveNoEffect) {
  std::vector<double> noisy(RK4_TABLEAU, RK4_TABLEAU + 25);
  for (int c = 0; c < 5; ++c) noisy[c] = 99 + c;  // row 0
  noisy[20] = -7;                                  // the weights' column 0
  // Row r uses columns 1 to r only; in row 1, columns 2 to 4 get noise.
  for (int r = 0; r < 4; ++r)
    for (int c = r + 1; c < 5; ++c) noisy[r * 5 + c] = 1e3 * (r + c);  // diagonal and above

  double s1 = 0.3, y1[3] = {1.1, -0.4, 2.5};
  double s2 = 0.3, y2[3] = {1.1, -0.4, 2.5};
  rk_step(RK4_TABLEAU, kRk4Stages, coupled, s1, 0.07, y1, 3);
  rk_step(noisy.data(), kRk4Stages, coupled, s2, 0.07, y2, 3);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(y1[j], y2[j]);
  EXPECT_EQ(s1, s2);
}

TEST(RkStep, ScratchBlockIsKeptAndGrowsOnlyWhenTooSmall) {
  double s = 0, y[7] = {1, 1, 1, 1, 1, 1, 1};
  rk_step(RK4_TABLEAU, kRk4Stages, grow, s, 0.1, y, 7);
  ASSERT_NE(rk_scratch.get(), nullptr);
  // Five rows of 7 components make 35; the block may already be larger from an earlier test, hence
  // no exact match.
  EXPECT_GE(rk_scratch_capacity, 35u);
  const double* block = rk_scratch.get();
  const std::size_t capacity = rk_scratch_capacity;

  rk_step(RK4_TABLEAU, kRk4Stages, grow, s, 0.1, y, 7);  // the same size
  EXPECT_EQ(rk_scratch.get(), block);
  rk_step(kEuler, 1, grow, s, 0.1, y, 3);  // smaller
  EXPECT_EQ(rk_scratch.get(), block);
  EXPECT_EQ(rk_scratch_capacity, capacity);

  // Sizing the system by the current capacity forces growth whatever ran before. Components still
  // at 1 give k2 = 1.05, k3 = 1.0525 and k4 = 1.10525, found at the start of row 4.
  std::vector<double> big(capacity, 1.0);  // (4 + 1) x capacity is more
  rk_step(RK4_TABLEAU, kRk4Stages, grow, s, 0.1, big.data(), static_cast<int>(big.size()));
  EXPECT_EQ(rk_scratch_capacity, 5 * capacity);
  // Row m of the block holds the derivative of stage m: here the last stage's state.
  EXPECT_NEAR(rk_scratch[4 * capacity], 1.0 + 0.1 * (1 + 0.05 * (1 + 0.05)), 1e-15);
}

}  // namespace
