#include "sowgen/grid.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "sowgen/grid_scan.h"
#include "sowgen/report.h"

namespace sowgen {

namespace {

constexpr long kMinNodes = 2;
constexpr signed char kFirstPrintable = 32;

// Codes and names of one axis, in the order its checks are met.
struct AxisChecks {
  const char* count_name;     // "Nx"
  const char* node_name;      // "X"
  const char* report_format;  // how the count completes the "field: " line
  FatalError eof_before_count;
  FatalError count_scan;
  FatalError too_few;
  FatalError no_memory;
  FatalError eof_in_nodes;
  FatalError node_scan;
  FatalError not_ascending;  // a node below the one before it
};

constexpr AxisChecks kAxisX = {"Nx", "X", "%li", kEofBeforeNx, kScanNx, kTooFewX,
                               kXMemory, kEofInX, kScanX, kXNotAscending};
constexpr AxisChecks kAxisY = {"Ny", "Y", "x%li", kEofBeforeNy, kScanNy, kTooFewY,
                               kYMemory, kEofInY, kScanY, kYNotAscending};
constexpr AxisChecks kAxisZ = {"Nz", "Z", "x%li", kEofBeforeNz, kScanNz, kTooFewZ,
                               kZMemory, kEofInZ, kScanZ, kZNotAscending};

// Lines read so far, skipped lines included; error messages give it.
long line = 0;

// Takes the next line that is not skipped into text_buffer. A line is
// skipped when it starts with '*' or with a byte below 32 as a signed char
// (blank lines, tabs, carriage returns and bytes 128 to 255).
bool next_data_line(FILE* file) {
  while (fgets(text_buffer, kTextBufferSize, file) != nullptr) {
    ++line;
    const signed char first = static_cast<signed char>(text_buffer[0]);
    if (first != '*' && first >= kFirstPrintable) return true;
  }
  return false;
}

// A count line: its leading integer, the label after it ignored.
long read_count(FILE* file, FatalError eof_code, FatalError scan_code, const char* name) {
  if (!next_data_line(file)) fatal_error(eof_code, "unexpected EOF at line %li", line);
  long count = 0;
  if (!scan_long(text_buffer, &count)) {
    fatal_error(scan_code, "scan error on %s at line %li", name, line);
  }
  return count;
}

// One number per line, the rest of the line ignored.
double read_value(FILE* file, FatalError eof_code, FatalError scan_code, const char* name) {
  if (!next_data_line(file)) fatal_error(eof_code, "unexpected EOF at line %li", line);
  double value = 0.0;
  if (!scan_double(text_buffer, &value)) {
    fatal_error(scan_code, "scan error on %s at line %li", name, line);
  }
  return value;
}

// Zero-filled room for `count` values, or null. Counts beyond 32 bits are
// refused here: the grid holds its sizes as 32-bit integers.
double* allocate_values(long count) {
  if (count > INT_MAX) return nullptr;
  return static_cast<double*>(calloc(static_cast<size_t>(count), sizeof(double)));
}

// Count line, allocation and node coordinates of one axis.
int read_axis(FILE* file, const AxisChecks& axis, double*& nodes) {
  const long count = read_count(file, axis.eof_before_count, axis.count_scan, axis.count_name);
  report(axis.report_format, count);
  if (count < kMinNodes) fatal_error(axis.too_few, "%s<2", axis.count_name);
  nodes = allocate_values(count);
  if (nodes == nullptr) fatal_error(axis.no_memory, "can't allocate memory");
  for (long i = 0; i < count; ++i) {
    nodes[i] = read_value(file, axis.eof_in_nodes, axis.node_scan, axis.node_name);
    // A node below its neighbour gives cells of negative size, whose masses
    // cancel in the plume total and make one cell's share of seeds unbounded.
    // Equal neighbours give empty cells and are allowed.
    if (i > 0 && nodes[i] < nodes[i - 1]) {
      fatal_error(axis.not_ascending, "%s not ascending at line %li", axis.node_name, line);
    }
  }
  return static_cast<int>(count);
}

}  // namespace

ConcentrationGrid read_grid(FILE*& file) {
  ConcentrationGrid grid;
  line = 0;
  report("field: ");
  grid.Nx = read_axis(file, kAxisX, grid.X);
  grid.Ny = read_axis(file, kAxisY, grid.Y);
  grid.Nz = read_axis(file, kAxisZ, grid.Z);

  const long Nn = read_count(file, kEofBeforeNn, kScanNn, "Nn");
  report("=%li\n", Nn);
  // Each count is at most INT_MAX here, so Nx*Ny cannot overflow 64 bits,
  // and neither can its product with Nz once Nx*Ny fits 32 bits.
  const int64_t plane = static_cast<int64_t>(grid.Nx) * grid.Ny;
  if (plane > INT_MAX || plane * grid.Nz > INT_MAX) {
    fatal_error(kGridTooLarge, "Nx*Ny*Nz does not fit in 32 bits");
  }
  if (Nn != plane * grid.Nz) fatal_error(kNnMismatch, "Nn must equal Nx*Ny*Nz");
  grid.Nn = static_cast<int>(Nn);
  grid.C = allocate_values(Nn);
  if (grid.C == nullptr) fatal_error(kValuesMemory, "can't allocate memory");

  grid.Cmin = DBL_MAX;
  grid.Cmax = -DBL_MAX;
  int n = 0;
  for (int k = 0; k < grid.Nz; ++k) {
    for (int j = 0; j < grid.Ny; ++j) {
      console("read %1.0lf%%\r", 100.0 * (k * grid.Ny + j) / (grid.Ny * grid.Nz));
      for (int i = 0; i < grid.Nx; ++i) {
        const double c = read_value(file, kEofInValues, kScanValue, "C");
        grid.C[n++] = c;
        if (c <= grid.Cmin) grid.Cmin = c;
        if (c >= grid.Cmax) grid.Cmax = c;
      }
    }
  }
  console("%s", kClearProgress);
  close_file(file);
  report("concentration: %lG" "\xF3" "log(C)" "\xF3" "%lG " "\xE6" "g/l\n", grid.Cmin, grid.Cmax);
  return grid;
}

}  // namespace sowgen
