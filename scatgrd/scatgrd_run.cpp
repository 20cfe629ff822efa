#include "scatgrd/scatgrd_run.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "scatgrd/error_codes.h"
#include "scatgrd/grid_files.h"

namespace scatgrd {

SampleSet g_samples;
Grid g_grid;

namespace {
constexpr char kTecplotPath[] = "scatgrd.dat";
constexpr char kTb2Path[] = "scatgrd.tb2";
constexpr char kTb3Path[] = "scatgrd.tb3";

// Reads the sizes that follow the data file; false when their number does
// not match the data's dimension.
bool read_requested_sizes(int argc, char** argv, int dimension, RunSettings& run) {
  const int given = argc - 2;
  if (given == 0) return true;
  if (given != dimension) return false;
  run.Nx = read_size(argv[2]);
  run.Ny = read_size(argv[3]);
  if (dimension == 3) run.Nz = read_size(argv[4]);
  return true;
}
}  // namespace

int read_size(const char* arg) {
  const long v = strtol(arg, nullptr, 10);  // saturates at LONG_MIN/LONG_MAX
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int run_scatgrd(int argc, char** argv) {
  fprintf(stderr, "2D/3D Inverse Distance Interpolation\n");
  if (argc < 2) {
    fprintf(stderr, "no data file ... try\nscatgrd data.xyz 20 20 20\n");
    return kFailureStatus;
  }
  RunSettings run;
  run.data_path = argv[1];
  g_samples = read_samples(run.data_path);  // first: the number of sizes depends on the data
  if (!read_requested_sizes(argc, argv, g_samples.dimension, run)) {
    fprintf(stderr,
            "If you supply Nx,Ny for 2D or Nx,Ny,Nz for 3D\nyou must supply exactly 2 or 3 "
            "numbers\ncorresponding to the dimension of the data.\n");
    return kFailureStatus;
  }
  g_grid = interpolate_grid(g_samples, run.Nx, run.Ny, run.Nz);
  write_tecplot_file(kTecplotPath, g_grid, g_samples.dimension);
  if (g_samples.dimension == 3) {
    write_tb3_file(kTb3Path, g_grid);
  } else {
    write_tb2_file(kTb2Path, g_grid);
  }
  return 0;
}

}  // namespace scatgrd
