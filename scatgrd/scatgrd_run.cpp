#include "scatgrd/scatgrd_run.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scatgrd/error_codes.h"
#include "scatgrd/grid_files.h"
#include "scatgrd/gridding.h"
#include "scatgrd/samples.h"

namespace scatgrd {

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

// The text of --help, on standard output.
constexpr char kUsage[] =
    "usage: scatgrd DATAFILE [Nx Ny]       2D samples: lines of X, Y, C\n"
    "       scatgrd DATAFILE [Nx Ny Nz]    3D samples: lines of X, Y, Z, C\n"
    "       scatgrd --help | --version\n"
    "\n"
    "Grids scattered samples by octant inverse-distance weighting. The numbers\n"
    "of a line are separated by commas, blanks or tabs; other lines are skipped,\n"
    "and the console says how many. Without sizes (or with any size 0) the grid\n"
    "size follows from the data. Writes scatgrd.dat (Tecplot) and scatgrd.tb2\n"
    "(2D) or scatgrd.tb3 (3D) in the current directory; progress and messages\n"
    "go to standard error. Exit status 0 after a complete run, 1 otherwise.\n";

// The answer to --help or --version as the only argument, printed on
// standard output with no banner; null for any other command line, which is
// a run.
const char* answer_to(int argc, char** argv) {
  if (argc != 2) return nullptr;
  if (strcmp(argv[1], "--help") == 0) return kUsage;
  if (strcmp(argv[1], "--version") == 0) return "scatgrd (riverplume) " RIVERPLUME_VERSION "\n";
  return nullptr;
}

// Prints the failure in the program's format, and its explanation on a line
// of its own when it has one, and gives the exit status.
int report(const Failure& failure) {
  fprintf(stderr, "\nerror %i: %s\n", failure.code, error_message(failure).c_str());
  const std::string explanation = error_explanation(failure);
  if (!explanation.empty()) fprintf(stderr, "%s\n", explanation.c_str());
  return kFailureStatus;
}
}  // namespace

int read_size(const char* arg) {
  const long v = strtol(arg, nullptr, 10);  // saturates at LONG_MIN/LONG_MAX
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int run_scatgrd(int argc, char** argv) {
  if (const char* answer = answer_to(argc, argv)) {
    // an answer that did not reach its reader (a full disk) is no success
    const bool written = fputs(answer, stdout) >= 0 && fflush(stdout) == 0;
    return written ? 0 : kFailureStatus;
  }
  fprintf(stderr, "2D/3D Inverse Distance Interpolation\n");
  if (argc < 2) {
    fprintf(stderr, "no data file ... try\nscatgrd data.xyz 20 20 20\n");
    return kFailureStatus;
  }
  RunSettings run;
  run.data_path = argv[1];
  Outcome<SampleSet> read = read_samples(run.data_path);  // first: the sizes depend on the data
  if (!read.ok()) return report(read.failure);
  const SampleSet& samples = read.value();
  if (!read_requested_sizes(argc, argv, samples.dimension, run)) {
    fprintf(stderr,
            "If you supply Nx,Ny for 2D or Nx,Ny,Nz for 3D\nyou must supply exactly 2 or 3 "
            "numbers\ncorresponding to the dimension of the data.\n");
    return kFailureStatus;
  }
  const Outcome<Grid> gridded = interpolate_grid(samples, run.Nx, run.Ny, run.Nz);
  if (!gridded.ok()) return report(gridded.failure);
  const Grid& grid = gridded.value();
  const Outcome<Done> tecplot = write_tecplot_file(kTecplotPath, grid, samples.dimension);
  if (!tecplot.ok()) return report(tecplot.failure);  // no table file after a failed Tecplot file
  const Outcome<Done> table = samples.dimension == 3 ? write_tb3_file(kTb3Path, grid)
                                                     : write_tb2_file(kTb2Path, grid);
  if (!table.ok()) return report(table.failure);
  return 0;
}

}  // namespace scatgrd
