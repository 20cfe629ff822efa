// The random draws, the cell sums and the share of seeds among the cells.
#include "sowgen/seeding.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sowgen/unit_random.h"
#include "tests/sowgen/seeding_fixture.h"

namespace {

using namespace sowgen;
using namespace sowgen_test;

struct SeedRun {
  SeedTotals totals;
  std::vector<std::string> lines;
};

// The lines of a text, each with its line end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, next - at));
    at = next;
  }
  return lines;
}

SeedRun run_seed_pass(const TestGrid& g, int N, double t) {
  const Polygon square = big_square();
  CapturedOutput captured;
  const PlumeTotals plume = mass_pass(g.grid, square, t, captured.out);
  Captured seeds;
  const Expected<SeedTotals> totals =
      seed_pass(g.grid, square, N, t, plume.M, seeds.file, captured.out);
  EXPECT_TRUE(totals) << totals.error().message;
  SeedRun run;
  if (totals) run.totals = *totals;
  run.lines = lines_of(seeds.text());
  return run;
}

// Seed lines whose mass column reads `mass` as %G prints it.
int lines_with_mass(const SeedRun& run, double mass) {
  char column[64];
  snprintf(column, sizeof column, " %G 0\n", mass);
  int count = 0;
  for (const std::string& line : run.lines) {
    const std::size_t n = strlen(column);
    if (line.size() > n && line.compare(line.size() - n, std::string::npos, column) == 0) ++count;
  }
  return count;
}

TEST(UnitRandom, FirstDrawsOfARun) {
  uint32_t state = kRandomStart;
  EXPECT_EQ(unit_random(state), 41 / 32767.0);
  EXPECT_EQ(unit_random(state), 18467 / 32767.0);
  EXPECT_EQ(unit_random(state), 6334 / 32767.0);
  EXPECT_EQ(unit_random(state), 26500 / 32767.0);
  state = kRandomStart;
  EXPECT_EQ(unit_random(state), 41 / 32767.0);  // the same state repeats the same draws
}

TEST(CellSpan, ReachesFromMidpointToMidpoint) {
  const double nodes[] = {0, 10, 30};
  const CellSpan span = cell_span(nodes, 1);
  EXPECT_EQ(span.lo, 5.0);
  EXPECT_EQ(span.d, 15.0);
}

TEST(MassPass, CountsInteriorCellsInsideTheOutlineAtOrAboveTheThreshold) {
  // Interior cells (1,1,1) .. (3,1,1) along x, each 1 x 1 x 1.
  TestGrid g({0, 1, 2, 3, 4}, {0, 1, 2}, {0, 1, 2});
  for (int n = 0; n < g.grid.Nn; ++n) g.grid.C[n] = 9.0;  // faces are never cells
  g.at(1, 1, 1) = 1.0;            // equal to the threshold: counts
  g.at(2, 1, 1) = 0.999;          // below: does not count
  g.at(3, 1, 1) = 2.0;            // its column (3, 1) is outside the outline
  const Polygon left_part{{0, 2.5, 2.5, 0}, {0, 0, 2, 2}};
  CapturedOutput captured;
  const PlumeTotals plume = mass_pass(g.grid, left_part, 1.0, captured.out);
  EXPECT_EQ(plume.V, 1.0);
  EXPECT_EQ(plume.M, 10.0);
  // One progress line per column, i outer: 100*(i*3 + 1)/15; nothing in the log.
  EXPECT_EQ(captured.console.text(), "mass 27%\rmass 47%\rmass 67%\r\r                   \r");
  EXPECT_EQ(captured.log.text(), "");
}

constexpr const char* kStrongWarning = "\nWARNING: threshold or number of seeds is too small!\n";
constexpr const char* kMildWarning = "\nWarning: threshold or number of seeds is too small.\n";

TEST(SeedShares, EachCellGetsItsRoundedShareAndTheSeedMassesAreRated) {
  struct Case {
    const char* name;
    std::vector<double> X;  // nodes along x: the cell midpoints and widths
    int N;                  // requested seeds
    double t;               // threshold
    long actual;
    double T, s_min, s_max;
    const char* warning;
  };
  const std::vector<Case> cases = {
      // Shares 1.5 and 1.5 round away from zero to 2 and 2.
      {"two equal cells, three seeds", {0, 1, 2, 3}, 3, -1.0, 4, 2.0, 0.5, 0.5, nullptr},
      // Midpoints 0, 1, ..., 9, 100: nine cells of mass 1 and one of 91, M = 100; the light
      // shares are 0.1 (one seed each), the heavy one 9.1 (nine).
      {"light cells still get one seed",
       {-0.5, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 190.5}, 10, -1.0, 18, 100.0, 1.0,
       91.0 / 9, kStrongWarning},
      // Midpoints 0, 0.5, 1, 10: masses 0.5, 0.5, 9 give seeds 1, 1, 9: seed masses 0.5, 0.5, 1.
      {"half the largest seed mass", {-0.25, 0.25, 0.75, 1.25, 18.75}, 10, -1.0, 11, 10.0, 0.5,
       1.0, kMildWarning},
      // Midpoints 0, 1.5, 3, 10: masses 1.5, 1.5, 7 give seeds 2, 2, 7: masses 0.75, 0.75, 1.
      {"three quarters of the largest", {-0.5, 0.5, 2.5, 3.5, 16.5}, 10, -1.0, 11, 10.0, 0.75,
       1.0, nullptr},
      // Nodes 0, 1, 1, 1, 2: the middle cell has zero size and no mass, yet
      // qualifies and gets its one seed, of mass 0; the two either side, 0.5
      // wide, share the requested seeds. The lightest seed sets off the warning.
      {"a cell of zero size between two", {0, 1, 1, 1, 2}, 2, -1.0, 3, 1.0, 0.0, 0.5,
       kStrongWarning},
      // No cell reaches the threshold: the extremes keep their starting values.
      {"no qualifying cell", {0, 1, 2, 3}, 10, 5.0, 0, 0.0, DBL_MAX, -DBL_MAX, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SeedRun run = run_seed_pass(row_of_cells(c.X), c.N, c.t);
    EXPECT_EQ(run.totals.actual, c.actual);
    EXPECT_EQ(run.lines.size(), static_cast<std::size_t>(c.actual));
    EXPECT_EQ(run.totals.T, c.T);
    EXPECT_EQ(run.totals.s_min, c.s_min);
    EXPECT_EQ(run.totals.s_max, c.s_max);
    const char* warning = seed_mass_warning(run.totals.s_min, run.totals.s_max);
    if (c.warning == nullptr) {
      EXPECT_EQ(warning, nullptr);
    } else {
      EXPECT_STREQ(warning, c.warning);
    }
  }
}

TEST(SeedShares, EverySeedCarriesItsCellsMassOverItsSeedCount) {
  const SeedRun equal = run_seed_pass(row_of_cells({0, 1, 2, 3}), 3, -1.0);
  EXPECT_EQ(lines_with_mass(equal, 0.5), 4);
  const SeedRun light = run_seed_pass(
      row_of_cells({-0.5, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 190.5}), 10, -1.0);
  EXPECT_EQ(lines_with_mass(light, 1.0), 9);
  EXPECT_EQ(lines_with_mass(light, 91.0 / 9), 9);
  // The first seed lies at x_lo + dx*41/32767, y_lo + dy*18467/32767, z_lo + dz*6334/32767.
  char first[128];
  snprintf(first, sizeof first, "%G %G %G 1 0\n", 41 / 32767.0, 18467 / 32767.0 + 0.5,
           6334 / 32767.0 + 0.5);
  EXPECT_EQ(light.lines.at(0), first);
}

TEST(SeedMassWarning, StrictlyBelowEachRatio) {
  EXPECT_STREQ(seed_mass_warning(0.4999, 1.0), kStrongWarning);
  EXPECT_STREQ(seed_mass_warning(0.5, 1.0), kMildWarning);
  EXPECT_STREQ(seed_mass_warning(0.7499, 1.0), kMildWarning);
  EXPECT_EQ(seed_mass_warning(0.75, 1.0), nullptr);
  EXPECT_EQ(seed_mass_warning(1.0, 1.0), nullptr);
}

}  // namespace
