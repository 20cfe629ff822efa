/*
 * Writes the plot data as text. The row writers take a stream that is already open, so a caller
 * can add rows as the path advances, while the command and diffuser files are created, filled and
 * closed here in one pass. Boundary rows and cross-sections share one edge calculation and so
 * place the plume's sides alike. Pipe geometry, depth and arrow scale come from the global run
 * settings, which must be filled beforehand.
 */
#include "jetpath/plot_files.h"

#include <cmath>
#include <cstdlib>

#include "jetpath/ambient.h"
#include "jetpath/output_file.h"
#include "jetpath/run_state.h"

namespace jetpath {

namespace {

constexpr double kRoundArrowScale = 6;
constexpr double kSlotArrowScale = 1.88;

// The GRQ program names the data files in upper case.
const char* const kCommandLines[] = {
    "GRQ\n",          "!PLOT\n",      "TICKS\n",       "EQUAL\n",        "ARROW\n",
    "0 0\n",          "ABOVE\n",      "2D PLUME MODEL\n", "X\n",         "0 20 100 3 -1\n",
    "Y\n",            "0 10 40 2 -1\n", "JETPATH.VEL\n", "NOARROW\n",    "NEWFILE\n",
    "JETPATH.DIF\n",  "2 1 1\n",      "1 2 1 1 2\n",   "\n",             "NEWFILE\n",
    "JETPATH.BOU\n",  "6 3 3\n",      "1 2 1 1 2\n",   "\n",             "3 4 1 1 9\n",
    "\n",             "5 6 1 1 2\n",  "\n",            "!DRAW\n",        "!RELATIVE\n",
    "2 4 1\n",        "  0 33.68\n",  "100 33.68\n",   "!END\n",
};

// The two nominal edges across the path: E1 to the left of the direction of
// travel, E2 to the right.
struct PlumeEdges {
  double E1x, E1y, E2x, E2y;
};

// The offset is half the size, at right angles to the path. With theta 0 and size 2, dx is 0 and
// dy is 1, so E1 lies one above the centre and E2 one below.
PlumeEdges edges(double X, double Y, double theta, double size) {
  const double dx = 0.5 * size * std::sin(theta);
  const double dy = 0.5 * size * std::cos(theta);
  return {X - dx, Y + dy, X + dx, Y - dy};
}

// One file created, written by `write` and closed before the next is made.
Outcome write_whole_file(const char* name, StopStatus cannot_create, const char* message,
                         void (*write)(std::FILE*)) {
  File file;
  if (Outcome stop = create_output(file, name, cannot_create, message)) return stop;
  // The writer returns nothing; a failed write stays in the stream's error state, which
  // close_output checks.
  write(file.get());
  return close_output(file, name);
}

}  // namespace

void write_boundary_row(std::FILE* file, double X, double Y, double theta, double size) {
  const PlumeEdges e = edges(X, Y, theta, size);
  std::fprintf(file, "%6.2lf %6.2lf %6.2lf %6.2lf %6.2lf %6.2lf\n", e.E1x, e.E1y, X, Y, e.E2x,
               e.E2y);
}

void write_cross_section(std::FILE* file, double X, double Y, double theta, double size, double U,
                         double V) {
  const auto [E1x, E1y, E2x, E2y] = edges(X, Y, theta, size);
  const double F = run.round_jet ? kRoundArrowScale : kSlotArrowScale;
  for (int r = 0; r < kCrossSectionRows; ++r) {
    const int i = r - kCrossSectionRows / 2;  // -4 .. 4, the centre line at 0
    // The weight runs from 1/10 at i = -4 through 5/10 on the centre line to 9/10.
    const double x = E1x + (i + 5) * (E2x - E1x) / 10;
    const double y = E1y + (i + 5) * (E2y - E1y) / 10;
    const double z = std::abs(i) / 5.0;
    // Equal to (1 - z^2)^2: 1 on the centre line, 0.1296 at z = 0.8 for the outermost arrows,
    // falling to 0 at the edges, which get no row.
    const double P = z * z * z * z - 2 * z * z + 1;
    std::fprintf(file, "%6.2lf %6.2lf %6.2lf %6.2lf\n", x, y, F * P * U, F * P * V);
  }
}

void write_ambient_velocity_rows(std::FILE* file) {
  // Starting at 1 leaves out the bottom; k = 10 lands on the surface.
  for (int k = 1; k <= kAmbientVelocityRows; ++k) {
    const double y = k * run.depth / 10;
    std::fprintf(file, "%6.2lf %6.2lf %6.2lf %6.2lf\n", run.Ddif * 0.25, y, ambient_u(y), 0.0);
  }
}

void write_diffuser_file(std::FILE* file) {
  for (int r = 0; r < kDiffuserRows; ++r) {
    const int a = kDiffuserFirstAngle + kDiffuserAngleStep * r;  // -90 .. 90 deg
    const double phi = a / kDegreesPerRadian;
    std::fprintf(file, " %6.3lf %6.3lf\n", std::cos(phi) * run.Ddif * 0.5,
                 std::sin(phi) * run.Ddif * 0.5 + run.Ydif);
  }
}

void write_command_file(std::FILE* file) {
  // fputs adds no line end, so each entry carries its own.
  for (const char* line : kCommandLines) std::fputs(line, file);
}

Outcome write_command_and_diffuser_files() {
  if (Outcome stop = write_whole_file("jetpath.grq", kCannotCreateCommandFile,
                                      "can't create plot command file\n", write_command_file))
    return stop;
  return write_whole_file("jetpath.dif", kCannotCreateDiffuserFile,
                          "can't create diffuser geometry file\n", write_diffuser_file);
}

}  // namespace jetpath
