// Inputs and expected texts shared by the black-box tests of sowgen.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/blackbox.h"
#include "tests/support/grid_tables.h"

namespace sowgen_test {

inline const std::string kExe = SOWGEN_EXE;
inline const std::string kBanner = "SOWGEN/V1.13: create seed file from a .TB3 file\n";
inline const std::string kClear = "\r                   \r";

inline std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
inline std::string format(const char* f, ...) {
  char text[1024];
  va_list args;
  va_start(args, f);
  vsnprintf(text, sizeof text, f, args);
  va_end(args);
  return text;
}

// What a run should show: the console gets everything, the log only the
// informative lines.
struct Transcript {
  std::string console = kBanner;
  std::string log = kBanner;
  void both(const std::string& text) {
    console += text;
    log += text;
  }
  void screen(const std::string& text) { console += text; }
};

// "\nFatal Error Code %li\n", message, "\n"
inline std::string fatal(int code, const std::string& message) {
  return format("\nFatal Error Code %d\n", code) + message + "\n";
}

// A TB3 table as the gridder writes it.
using blackbox::tb3_text;

// The 20 ft square around the 3 x 3 grids below, counter-clockwise: 400 ft².
inline const std::string kSquareOutline = "plume outline\n0 0\n20 0\n20 20\n0 20\n";

// 3 x 3 x 3 nodes 10 ft apart in plan and 2 ft in depth; the one interior
// cell (node 13) spans x 5..15, y 5..15, z 1..3 (200 ft³) and holds log C = 2;
// every other node holds 0.
inline std::string one_cell_grid() {
  std::vector<double> C(27, 0.0);
  C[13] = 2.0;
  return tb3_text({0, 10, 20}, {0, 10, 20}, {0, 2, 4}, C);
}

inline void write_inputs(const blackbox::TempDir& dir, const std::string& prefix,
                         const std::string& outline, const std::string& grid) {
  blackbox::write_file(dir.file(prefix + ".p2d"), outline);
  blackbox::write_file(dir.file(prefix + ".tb3"), grid);
}

// The transcript of a run up to the outline's "polygon: " line.
inline Transcript through_outline(const std::string& prefix, const std::string& seeds,
                                  long vertices) {
  Transcript t;
  t.both("prefix: " + prefix + "\n");
  t.both("seeds = " + seeds + "\n");
  t.both("extent of plume: " + prefix + ".p2d\n");
  t.both(format("polygon: %ld points\n", vertices));
  return t;
}

// The transcript of a run up to the end of the grid's value range line.
inline Transcript through_grid(const std::string& prefix, const std::string& seeds,
                               long vertices, const std::string& field,
                               const std::string& read_progress, const std::string& range) {
  Transcript t = through_outline(prefix, seeds, vertices);
  t.both("concentration file: " + prefix + ".tb3\n");
  t.both("seed file: " + prefix + ".sed\n");
  t.both("field: " + field);
  t.screen(read_progress + kClear);
  t.both(range);
  return t;
}

// Progress of reading a 3 x 3 x Nz grid with Nz = 3: 100*(k*3 + j)/9.
inline const std::string kRead333 =
    "read 0%\rread 11%\rread 22%\rread 33%\rread 44%\rread 56%\rread 67%\rread 78%\rread 89%\r";

// The four lines that open every seed file.
inline const std::string kSeedHeader =
    "* Note: mass is in \xE6g-ft^3/liter, when\n"
    "*       divided by volume in cubic feet,\n"
    "*       this becomes \xE6g/l or ppb.\n"
    "*  X      Y      Z    Mass Time\n";

// The seed generator as the project defines it, written out independently.
struct Lcg {
  unsigned state = 1;
  double next() {
    state = state * 214013u + 2531011u;
    return ((state >> 16) & 32767u) / 32767.0;
  }
};

// Seed lines of cells x_lo..x_lo + dx (each pair {x_lo, dx}), y 5..15 and
// z 1..3 (the row of cells of the one-cell grid and its kin), `per_cell`
// seeds each with the mass text `mass`, drawn in the order of the seed pass.
// Seeds of cells along x: x_lo, dx, the number of seeds and their mass text.
struct SeedSpan {
  double x_lo, dx;
  int seeds;
  std::string mass;
};

inline std::string seed_lines(const std::vector<SeedSpan>& spans) {
  std::string lines;
  Lcg lcg;
  for (const SeedSpan& span : spans) {
    for (int n = 0; n < span.seeds; ++n) {
      const double x = lcg.next() * span.dx + span.x_lo;
      const double y = lcg.next() * 10 + 5;
      const double z = lcg.next() * 2 + 1;
      lines += format("%G %G %G ", x, y, z) + span.mass + " 0\n";
    }
  }
  return lines;
}

inline std::string seed_lines(const std::vector<std::pair<double, double>>& x_spans, int per_cell,
                              const std::string& mass) {
  std::vector<SeedSpan> spans;
  for (const auto& [x_lo, dx] : x_spans) spans.push_back({x_lo, dx, per_cell, mass});
  return seed_lines(spans);
}

// How the seed pass of a run on the one-cell grid's plume ends when its
// seeds are not simply N of mass 20000/N: the seeds written, the seed-mass
// line and the rating's warning.
struct SeedEnd {
  long actual;
  std::string mass_line;
  std::string warning;
};

// A complete run on the one-cell grid: M = 10^2 * 200 = 20000, V = 200,
// A = 400; with N seeds the single cell gets all N, each of mass 20000/N.
// Grids of the same plume in other nodes (equal neighbours) show their own
// field line and progress.
inline Transcript one_cell_transcript(const std::string& prefix, const std::string& seeds_text,
                                      long N, const std::string& field = "3x3x3=27\n",
                                      const std::string& mass_progress = "mass 44%\r",  // 100*4/9
                                      const std::string& seed_progress = "",
                                      const std::optional<SeedEnd>& end = std::nullopt) {
  Transcript t = through_grid(prefix, seeds_text, 4, field, kRead333,
                              "concentration: 0\xF3log(C)\xF3" "2 \xE6g/l\n");
  t.both("threshold = 10 \xE6g/l\n");
  t.screen(mass_progress + kClear);
  // 400/43560, 400/3.2808399^2/1e6, 200/43560, 200*28.31605/1e6,
  // 200/400, 0.5/3.2808399, 20000*28.31605/1e9, 20000/200
  t.both("plan view area = 0.00918274 acre (3.71612E-05 km\xFD)\n");
  t.both("plume volume = 0.00459137 acre-ft (0.00566321 Ml)\n");
  t.both("average thickness = 0.5 ft (0.1524 m)\n");
  t.both("total plume mass = 0.000566321 kg\n");
  t.both("average concentration = 100 \xE6g/l\n");
  t.screen((seed_progress.empty() ? format("%ld seeds\r", N) : seed_progress) + kClear);
  t.both(format("%ld actual seeds\n", end ? end->actual : N));
  t.both("total seed mass = 0.000566321 kg\n");
  t.both("GRQ command file: " + prefix + ".grq\n");
  const double seed_mass = 20000.0 / static_cast<double>(N);
  t.both(end ? end->mass_line : format("seed mass: %G\xF3M\xF3%G\n", seed_mass, seed_mass));
  if (end) t.both(end->warning);
  return t;
}

}  // namespace sowgen_test
