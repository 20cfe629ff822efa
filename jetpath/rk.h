// Generic explicit Runge-Kutta step for dy/ds = f(s, y).
#pragma once

#include <cstddef>
#include <memory>

namespace jetpath {

// Right-hand side: fills dyds[0..n-1] with the derivatives at (s, y).
using DerivativeFn = void (*)(double s, const double* y, double* dyds);

// The classic fourth-order tableau, 5 x 5, row by row: rows 0..3 hold the
// stage nodes (column 0) and the coefficients below the diagonal, row 4 the
// weights 1/6, 1/3, 1/3, 1/6 in columns 1..4.
constexpr int kRk4Stages = 4;
extern const double RK4_TABLEAU[(kRk4Stages + 1) * (kRk4Stages + 1)];

// The step's scratch block: row 0 holds the stage state, row m the derivative
// of stage m. Obtained zero-filled on the first step, replaced only by a step
// that needs more, never cleared between steps and never freed.
extern std::unique_ptr<double[]> rk_scratch;
extern std::size_t rk_scratch_capacity;  // in doubles

// One step of length h with a (stages + 1) x (stages + 1) tableau:
//   k_1 = f(s, y)
//   k_i = f(s + h c[i-1], y + sum_{m<i} (a[i-1][m] h) k_m),   i = 2..stages
//   y  <- y + sum_m (b[m] h) k_m,   s <- s + h
// The sums run over m in increasing order. f is called exactly `stages` times.
void rk_step(const double* tableau, int stages, DerivativeFn f, double& s, double h, double* y,
             int n);

}  // namespace jetpath
