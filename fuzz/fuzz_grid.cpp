// sowgen's TB3 grid reader on arbitrary bytes, and on a grid it accepts the
// threshold check, the mass pass and the seed pass over the box of the grid,
// whose seed count must stay bounded whatever the grid holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "sowgen/grid.h"
#include "sowgen/seeding.h"
#include "sowgen/polygon.h"
#include "sowgen/report.h"
#include "sowgen/unit_random.h"

using namespace sowgen;

namespace {

constexpr int kSeeds = 10;  // the smallest count the program accepts
std::FILE* discarded = nullptr;  // the seed lines

// The statistics and seeds of a run with the grid's whole plan box as the
// outline and the grid's smallest value as the threshold.
void seed_the_grid(const ConcentrationGrid& grid) {
  double X[4] = {grid.X[0], grid.X[grid.Nx - 1], grid.X[grid.Nx - 1], grid.X[0]};
  double Y[4] = {grid.Y[0], grid.Y[0], grid.Y[grid.Ny - 1], grid.Y[grid.Ny - 1]};
  const Polygon box{4, X, Y};
  const double t = grid.Cmin;
  check_threshold(grid, t);
  const PlumeTotals plume = mass_pass(grid, box, t);
  report_statistics(polygon_area(box), plume);
  random_state = 1;
  const SeedTotals seeds = seed_pass(grid, box, kSeeds, t, plume.M, discarded);
  report_seed_totals(seeds);
  report_seed_mass(seeds);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fatal_error_hook = plume_fuzz::throw_stop;
  discarded = std::fopen("/dev/null", "w");
  if (discarded == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    plume_fuzz::InScratch here;
    files = RunFiles{};  // no log; the seed lines go to the discarding stream
    files.grid = plume_fuzz::input_file("FUZZ.tb3", data, size);
    try {
      const ConcentrationGrid grid = read_grid(files.grid);
      seed_the_grid(grid);
    } catch (const plume_fuzz::Stop&) {
      // fatal_error has printed its report and closed the grid file.
    }
    close_file(files.grid);
  }
  plume_fuzz::free_reader_blocks();  // the grid's columns and values, read or not
  return 0;
}
