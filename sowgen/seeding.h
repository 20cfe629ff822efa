// Plume statistics over the grid cells inside the outline, seed placement
// and the GRQ command file that plots the seeds.
#pragma once

#include <cstdio>

#include "sowgen/expected.h"
#include "sowgen/grid.h"
#include "sowgen/polygon.h"
#include "sowgen/report.h"

namespace sowgen {

// Sums of the mass pass over the qualifying cells.
struct PlumeTotals {
  double V = 0.0;  // volume, ft³
  double M = 0.0;  // mass, µg·ft³/l
};

// What the seed pass wrote.
struct SeedTotals {
  long actual = 0;     // seeds written (a long, so a huge grid cannot overflow it)
  double T = 0.0;      // mass of the cells given seeds, µg·ft³/l
  double s_min = 0.0;  // smallest and largest seed mass
  double s_max = 0.0;
};

// The cell of an interior node along one axis: from the midpoint to the
// previous node (lo) over the distance to the midpoint to the next (d).
struct CellSpan {
  double lo;
  double d;
};

// lo = 0.5*(N[i-1] + N[i]), d = 0.5*(N[i+1] + N[i]) - 0.5*(N[i-1] + N[i])
CellSpan cell_span(const double* nodes, int i);

// Reports the threshold 10^t; kThresholdAboveMax when Cmax <= t.
Outcome check_threshold(const ConcentrationGrid& grid, double t, const Output& out);

// V = sum of dx*dy*dz, M = sum of 10^c*(dx*dy*dz) over interior cells whose
// column lies inside the outline and whose value c is at least t; progress
// on the console.
PlumeTotals mass_pass(const ConcentrationGrid& grid, const Polygon& outline, double t,
                      const Output& out);

// The five statistics lines; A is the outline's plan area in ft².
void report_statistics(double A, const PlumeTotals& plume, const Output& out);

// Visits the cells of the mass pass in the same order and gives each
// qualifying cell n = round_nearest(m*N/M) seeds (at least one), each of
// mass m/n at a random point of the cell, written as they are drawn, with
// the running count on the console; a cell of zero size gets none. A cell
// whose seeds would bring the seeds so far past 3*N plus the qualifying
// cells so far is refused (kTooManySeedsInCell) before any of its seeds is
// written; the seeds of the cells before it are then in the file.
Expected<SeedTotals> seed_pass(const ConcentrationGrid& grid, const Polygon& outline, int N,
                               double t, double M, FILE* seeds, const Output& out);

// "%li actual seeds" and the total seed mass in kg.
void report_seed_totals(const SeedTotals& seeds, const Output& out);

// The twenty lines that plot the outline and the seeds; P is the prefix.
void write_grq_file(FILE* file, const char* P, const ConcentrationGrid& grid, long actual);

// The rating of the seed masses: the upper-case warning when s_min is below
// half of s_max, the mixed-case one below three quarters, else null.
const char* seed_mass_warning(double s_min, double s_max);

// The seed mass range, then the warning if there is one.
void report_seed_mass(const SeedTotals& seeds, const Output& out);

}  // namespace sowgen
