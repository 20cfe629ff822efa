#include "jetpath/rk.h"

#include <cstdio>
#include <cstdlib>

namespace jetpath {

const double RK4_TABLEAU[(kRk4Stages + 1) * (kRk4Stages + 1)] = {
    0,   0,       0,       0,       0,        //
    0.5, 0.5,     0,       0,       0,        //
    0.5, 0,       0.5,     0,       0,        //
    1,   0,       0,       1,       0,        //
    0,   1.0 / 6, 1.0 / 3, 1.0 / 3, 1.0 / 6,  //
};

double* rk_scratch = nullptr;
std::size_t rk_scratch_capacity = 0;

namespace {

// Makes the scratch block hold at least `needed` doubles.
void reserve_scratch(std::size_t needed) {
  if (rk_scratch != nullptr && rk_scratch_capacity >= needed) return;
  std::free(rk_scratch);
  // One double at least, so that an empty system still gets a block of its own.
  rk_scratch = static_cast<double*>(std::calloc(needed == 0 ? 1 : needed, sizeof(double)));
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
  double* ystage = rk_scratch;
  auto k = [&](int m) { return rk_scratch + static_cast<std::size_t>(m) * rows; };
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
