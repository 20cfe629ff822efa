// sowgen's TB3 grid reader on arbitrary bytes, and on a grid it accepts the
// threshold check, the mass pass and the seed pass over the box of the grid,
// whose seed count must stay bounded whatever the grid holds. The reader
// and the passes return their failures, and the grid owns its columns and
// values, so nothing is left behind between inputs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "sowgen/grid.h"
#include "sowgen/polygon.h"
#include "sowgen/report.h"
#include "sowgen/seeding.h"

using namespace sowgen;

namespace {

constexpr int kSeeds = 10;           // the smallest count the program accepts
std::FILE* discarded = nullptr;      // the console lines and the seed lines

// The statistics and seeds of a run with the grid's whole plan box as the
// outline and the grid's smallest value as the threshold.
void seed_the_grid(const ConcentrationGrid& grid, const Output& out) {
  const double x0 = grid.X[0];
  const double x1 = grid.X[grid.Nx - 1];
  const double y0 = grid.Y[0];
  const double y1 = grid.Y[grid.Ny - 1];
  const Polygon box{{x0, x1, x1, x0}, {y0, y0, y1, y1}};
  const double t = grid.Cmin;
  if (!check_threshold(grid, t, out)) return;
  const PlumeTotals plume = mass_pass(grid, box, t, out);
  report_statistics(polygon_area(box), plume, out);
  const Expected<SeedTotals> seeds = seed_pass(grid, box, kSeeds, t, plume.M, discarded, out);
  if (!seeds) return;
  report_seed_totals(*seeds, out);
  report_seed_mass(*seeds, out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  discarded = std::fopen("/dev/null", "w");
  if (discarded == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plume_fuzz::InScratch here;
  File file(plume_fuzz::input_file("FUZZ.tb3", data, size));
  const Output out{discarded, nullptr};  // no log
  const Expected<ConcentrationGrid> grid = read_grid(file, out);
  if (!grid) return 0;  // a failure leaves the file open to its owner, closed here
  if (file != nullptr) std::abort();  // a grid that was read has its file closed
  seed_the_grid(*grid, out);
  return 0;
}
