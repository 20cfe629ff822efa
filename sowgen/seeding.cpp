#include "sowgen/seeding.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/round_nearest.h"
#include "sowgen/seed_buffer.h"
#include "sowgen/unit_random.h"

namespace sowgen {

namespace {

constexpr double kSquareFeetPerAcre = 43560.0;  // also ft³ per acre-foot
constexpr double kFeetPerMetre = 3.2808399;
constexpr double kLitresPerCubicFoot = 28.31605;
constexpr double kMillion = 1e6;             // m² per km², litres per Ml
constexpr double kMicrogramsPerKg = 1e9;
constexpr double kStrongWarningRatio = 0.5;
constexpr double kWarningRatio = 0.75;
// What the rounding of the two passes' cell masses can add to the seeds, as
// a multiple of the requested seeds (seed_bound below).
constexpr long long kSeedBoundFactor = 3;

int node_index(const ConcentrationGrid& grid, int i, int j, int k) {
  return i + grid.Nx * (j + grid.Ny * k);
}

// A value in as few digits as read back to the same double: 15 significant
// digits are enough for most, 17 for every one. (The six of %lG could show
// a maximum of 1.9999999 as 2, and a threshold of 2 refused "above" it.)
struct ExactText {
  char text[32];
};
constexpr int kShortDigits = 15;
constexpr int kRoundTripDigits = 17;

ExactText exact_text(double v) {
  ExactText t;
  snprintf(t.text, sizeof t.text, "%.*lG", kShortDigits, v);
  if (strtod(t.text, nullptr) != v) snprintf(t.text, sizeof t.text, "%.*lG", kRoundTripDigits, v);
  return t;
}

// The most seeds that N requested seeds can explain after `cells`
// qualifying cells. Every cell's n is at most its share m*N/M + 1 (rounded
// to the nearest, or raised to 1), so the seeds so far are at most
// N*(sum of m)/M + cells. The seed pass's m = 10^c*dx*dy*dz and the mass
// pass's term 10^c*(dx*dy*dz), whose sum is M, are one product rounded in
// two orders: with normal intermediates they agree to a few ulps. When
// dx*dy*dz underflows (the seed pass's products staying normal), each of
// its two roundings keeps at least 2/3 of its exact value (a product that
// rounds to k >= 1 units of the smallest subnormal lies below k + 1/2 of
// them), so the sum of m is at most 9/4 of M (and a little for the ulps)
// and the seeds at most 2.25*N + cells: the 3 x 3 x 3 grid of nodes 0, a, 2a
// with a = 1.9e-108 and every value 300 shares 10 seeds as 14. Past
// 3*N + cells lie only cells where a product rounded to zero (a volume of 0
// in every cell makes M = 0 and the shares infinite) or overflowed, where
// the seed pass's own products fell below the normal range (10^c*dx
// subnormal), or, handed to the library directly, cells of negative size.
// Their shares mean nothing and could reach 2,147,483,647 seeds, tens of GB
// from a grid of a hundred bytes; the bound holds a run to at most
// 3*10^7 + cells seeds (some 1.5 GB).
long long seed_bound(int N, long long cells) { return kSeedBoundFactor * N + cells; }

}  // namespace

CellSpan cell_span(const double* nodes, int i) {
  const double lo = 0.5 * (nodes[i - 1] + nodes[i]);
  return {lo, 0.5 * (nodes[i + 1] + nodes[i]) - lo};
}

Outcome check_threshold(const ConcentrationGrid& grid, double t, const Output& out) {
  report(out, "threshold = %lG " "\xE6" "g/l\n", pow(10.0, t));
  if (grid.Cmax <= t) {
    return failure(kThresholdAboveMax, "threshold value is above max (max log(C) = %s)",
                   exact_text(grid.Cmax).text);
  }
  return Done{};
}

PlumeTotals mass_pass(const ConcentrationGrid& grid, const Polygon& outline, double t,
                      const Output& out) {
  PlumeTotals plume;
  for (int i = 1; i <= grid.Nx - 2; ++i) {
    for (int j = 1; j <= grid.Ny - 2; ++j) {
      to_console(out, "mass %1.0lf%%\r", 100.0 * (i * grid.Ny + j) / (grid.Ny * grid.Nx));
      if (!point_in_polygon(outline, grid.X[i], grid.Y[j])) continue;  // once per column
      const CellSpan sx = cell_span(grid.X.get(), i);
      const CellSpan sy = cell_span(grid.Y.get(), j);
      for (int k = 1; k <= grid.Nz - 2; ++k) {
        const double c = grid.C[node_index(grid, i, j, k)];
        if (!(c >= t)) continue;
        const double vol = sx.d * sy.d * cell_span(grid.Z.get(), k).d;
        plume.V += vol;
        plume.M += pow(10.0, c) * vol;
      }
    }
  }
  to_console(out, "%s", kClearProgress);
  return plume;
}

void report_statistics(double A, const PlumeTotals& plume, const Output& out) {
  const double V = plume.V;
  const double M = plume.M;
  report(out, "plan view area = %lG acre (%lG km" "\xFD" ")\n", A / kSquareFeetPerAcre,
         A / kFeetPerMetre / kFeetPerMetre / kMillion);
  report(out, "plume volume = %lG acre-ft (%lG Ml)\n", V / kSquareFeetPerAcre,
         V * kLitresPerCubicFoot / kMillion);
  report(out, "average thickness = %lG ft (%lG m)\n", V / A, (V / A) / kFeetPerMetre);
  report(out, "total plume mass = %lG kg\n", M * kLitresPerCubicFoot / kMicrogramsPerKg);
  report(out, "average concentration = %lG " "\xE6" "g/l\n", M / V);
}

Expected<SeedTotals> seed_pass(const ConcentrationGrid& grid, const Polygon& outline, int N,
                               double t, double M, FILE* seeds, const Output& out) {
  SeedTotals totals;
  totals.s_min = DBL_MAX;
  totals.s_max = -DBL_MAX;
  SeedBuffer buffer = seed_buffer_for(seeds);
  uint32_t random_state = kRandomStart;
  long long cells = 0;  // qualifying cells so far, the one at hand included
  for (int i = 1; i <= grid.Nx - 2; ++i) {
    for (int j = 1; j <= grid.Ny - 2; ++j) {
      if (!point_in_polygon(outline, grid.X[i], grid.Y[j])) continue;
      const CellSpan sx = cell_span(grid.X.get(), i);
      const CellSpan sy = cell_span(grid.Y.get(), j);
      for (int k = 1; k <= grid.Nz - 2; ++k) {
        const double c = grid.C[node_index(grid, i, j, k)];
        if (!(c >= t)) continue;
        const CellSpan sz = cell_span(grid.Z.get(), k);
        const double m = pow(10.0, c) * sx.d * sy.d * sz.d;
        int n = common::round_nearest(m * N / M);
        if (n < 1) n = 1;  // even the lightest cell is represented
        ++cells;
        const long long bound = seed_bound(N, cells);
        if (totals.actual + n > bound) {
          flush_seed_buffer(buffer);  // the cells before it stay written, as at any stop
          return failure(kTooManySeedsInCell, "too many seeds at node %i,%i,%i (%lli, at most %lli)",
                         i, j, k, static_cast<long long>(totals.actual) + n, bound);
        }
        totals.actual += n;
        totals.T += m;
        const double s = m / n;
        if (s <= totals.s_min) totals.s_min = s;
        if (s >= totals.s_max) totals.s_max = s;
        const SeedMassText mass = seed_mass_text(s);
        for (int seed = 0; seed < n; ++seed) {
          const double x = unit_random(random_state) * sx.d + sx.lo;
          const double y = unit_random(random_state) * sy.d + sy.lo;
          const double z = unit_random(random_state) * sz.d + sz.lo;
          append_seed_line(buffer, x, y, z, mass);
        }
      }
      to_console(out, "%li seeds\r", totals.actual);
    }
  }
  flush_seed_buffer(buffer);
  to_console(out, "%s", kClearProgress);
  return totals;
}

void report_seed_totals(const SeedTotals& seeds, const Output& out) {
  report(out, "%li actual seeds\n", seeds.actual);
  report(out, "total seed mass = %lG kg\n", seeds.T * kLitresPerCubicFoot / kMicrogramsPerKg);
}

void write_grq_file(FILE* file, const char* P, const ConcentrationGrid& grid, long actual) {
  fprintf(file, "GRQ \"%s seed locations\"\n", P);
  fprintf(file, "!PLOT\n");
  fprintf(file, "TICKS\n");
  fprintf(file, "EQUAL\n");
  fprintf(file, "ABOVE\n");
  fprintf(file, "\x06" "%s: SEEDS=%li\n", P, actual);
  fprintf(file, "X\n");
  fprintf(file, "%lG %lG\n", grid.X[0], grid.X[grid.Nx - 1]);
  fprintf(file, "Y\n");
  fprintf(file, "%lG %lG\n", grid.Y[0], grid.Y[grid.Ny - 1]);
  fprintf(file, "%s.p2d\n", P);
  fprintf(file, "2 1 1\n");
  fprintf(file, "1 2 1 1 2\n");
  fprintf(file, "\n");
  fprintf(file, "NEWFILE\n");
  fprintf(file, "%s.sed\n", P);
  fprintf(file, "2 1 1\n");
  fprintf(file, "1 2 14 2 999\n");
  fprintf(file, "\n");
  fprintf(file, "!END\n");
}

const char* seed_mass_warning(double s_min, double s_max) {
  if (s_min < kStrongWarningRatio * s_max) {
    return "\nWARNING: threshold or number of seeds is too small!\n";
  }
  if (s_min < kWarningRatio * s_max) {
    return "\nWarning: threshold or number of seeds is too small.\n";
  }
  return nullptr;
}

void report_seed_mass(const SeedTotals& seeds, const Output& out) {
  report(out, "seed mass: %lG" "\xF3" "M" "\xF3" "%lG\n", seeds.s_min, seeds.s_max);
  const char* warning = seed_mass_warning(seeds.s_min, seeds.s_max);
  if (warning != nullptr) report(out, "%s", warning);
}

}  // namespace sowgen
