#include "jetpath/rk.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace jetpath {

const double RK4_TABLEAU[(kRk4Stages + 1) * (kRk4Stages + 1)] = {
    0,   0,       0,       0,       0,        //
    0.5, 0.5,     0,       0,       0,        //
    0.5, 0,       0.5,     0,       0,        //
    1,   0,       0,       1,       0,        //
    0,   1.0 / 6, 1.0 / 3, 1.0 / 3, 1.0 / 6,  //
};

std::unique_ptr<double[]> rk_scratch;
std::size_t rk_scratch_capacity = 0;

namespace {

// Makes the scratch block hold at least `needed` doubles.
void reserve_scratch(std::size_t needed) {
  if (rk_scratch != nullptr && rk_scratch_capacity >= needed) return;
  // The old block goes first, as the step always did: both are never held at once.
  rk_scratch.reset();
  // One double at least, so that an empty system still gets a block of its own;
  // the () zero-fills it.
  rk_scratch.reset(new (std::nothrow) double[needed == 0 ? 1 : needed]());
  if (rk_scratch == nullptr) {
    // The step has no error result; without its workspace the run cannot go on.
    std::fputs("out of memory for the Runge-Kutta workspace\n", stdout);
    std::fflush(stdout);
    std::abort();
  }
  rk_scratch_capacity = needed;
}

}  // namespace

void rk_step(const double* tableau, int stages, DerivativeFn f, double& s, double h, double* y,
             int n) {
  const std::size_t width = static_cast<std::size_t>(stages) + 1;
  const std::size_t rows = static_cast<std::size_t>(n);
  reserve_scratch(width * rows);
  double* ystage = rk_scratch.get();
  auto k = [&](int m) { return ystage + static_cast<std::size_t>(m) * rows; };
  const double* b = tableau + static_cast<std::size_t>(stages) * width;

  f(s, y, k(1));
  for (int i = 2; i <= stages; ++i) {
    const double* row = tableau + static_cast<std::size_t>(i - 1) * width;
    for (int j = 0; j < n; ++j) {
      ystage[j] = y[j];
      for (int m = 1; m <= i - 1; ++m) ystage[j] = ystage[j] + (row[m] * h) * k(m)[j];
    }
    f(s + h * row[0], ystage, k(i));
  }
  for (int j = 0; j < n; ++j) {
    for (int m = 1; m <= stages; ++m) y[j] = y[j] + (b[m] * h) * k(m)[j];
  }
  s = s + h;
}

}  // namespace jetpath
