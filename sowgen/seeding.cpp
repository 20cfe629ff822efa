#include "sowgen/seeding.h"

#include <cfloat>
#include <cmath>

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

int node_index(const ConcentrationGrid& grid, int i, int j, int k) {
  return i + grid.Nx * (j + grid.Ny * k);
}

}  // namespace

CellSpan cell_span(const double* nodes, int i) {
  const double lo = 0.5 * (nodes[i - 1] + nodes[i]);
  return {lo, 0.5 * (nodes[i + 1] + nodes[i]) - lo};
}

Outcome check_threshold(const ConcentrationGrid& grid, double t, const Output& out) {
  report(out, "threshold = %lG " "\xE6" "g/l\n", pow(10.0, t));
  if (grid.Cmax <= t) return failure(kThresholdAboveMax, "threshold value is above max");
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
  // With positive masses a cell's n is at most m*N/M + 1 and the masses so
  // far sum to at most M, so the seeds so far number at most N plus the
  // cells so far; more means masses of both signs that nearly cancel in M.
  long long cells = 0;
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
        if (totals.actual + n > N + cells) {
          flush_seed_buffer(buffer);  // the cells before it stay written, as at any stop
          return failure(kTooManySeedsInCell, "too many seeds at node %i,%i,%i (%lli, at most %lli)",
                         i, j, k, static_cast<long long>(totals.actual) + n, N + cells);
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
