#include "sowgen/grid.h"

#include <cfloat>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>

#include "sowgen/grid_scan.h"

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
  FatalError all_equal;      // every node the same: no extent
};

constexpr AxisChecks kAxisX = {"Nx", "X", "%li", kEofBeforeNx, kScanNx, kTooFewX, kXMemory,
                               kEofInX, kScanX, kXNotAscending, kXAllEqual};
constexpr AxisChecks kAxisY = {"Ny", "Y", "x%li", kEofBeforeNy, kScanNy, kTooFewY, kYMemory,
                               kEofInY, kScanY, kYNotAscending, kYAllEqual};
constexpr AxisChecks kAxisZ = {"Nz", "Z", "x%li", kEofBeforeNz, kScanNz, kTooFewZ, kZMemory,
                               kEofInZ, kScanZ, kZNotAscending, kZAllEqual};

// The grid file read line by line through the line buffer.
struct GridLines {
  std::FILE* file;
  long line = 0;  // lines read so far, skipped lines included; messages give it
  char text[kTextBufferSize] = {};
};

// Takes the next line that is not skipped into lines.text. A line is
// skipped when it starts with '*' or with a byte below 32 as a signed char
// (blank lines, tabs, carriage returns and bytes 128 to 255).
bool next_data_line(GridLines& lines) {
  while (std::fgets(lines.text, kTextBufferSize, lines.file) != nullptr) {
    ++lines.line;
    const signed char first = static_cast<signed char>(lines.text[0]);
    if (first != '*' && first >= kFirstPrintable) return true;
  }
  return false;
}

// A count line: its leading integer, the label after it ignored.
Expected<long> read_count(GridLines& lines, FatalError eof_code, FatalError scan_code,
                          const char* name) {
  if (!next_data_line(lines)) return failure(eof_code, "unexpected EOF at line %li", lines.line);
  long count = 0;
  if (!scan_long(lines.text, &count)) {
    return failure(scan_code, "scan error on %s at line %li", name, lines.line);
  }
  return count;
}

// One number per line, the rest of the line ignored.
Expected<double> read_value(GridLines& lines, FatalError eof_code, FatalError scan_code,
                            const char* name) {
  if (!next_data_line(lines)) return failure(eof_code, "unexpected EOF at line %li", lines.line);
  double value = 0.0;
  if (!scan_double(lines.text, &value)) {
    return failure(scan_code, "scan error on %s at line %li", name, lines.line);
  }
  return value;
}

// Count line, room and node coordinates of one axis; the count is stored in
// `count` and the nodes in `nodes`.
Outcome read_axis(GridLines& lines, const Output& out, const AxisChecks& axis, int& count,
                  std::unique_ptr<double[]>& nodes) {
  const Expected<long> read =
      read_count(lines, axis.eof_before_count, axis.count_scan, axis.count_name);
  if (!read) return read.error();
  report(out, axis.report_format, *read);  // the count is shown before it is tested
  if (*read < kMinNodes) return failure(axis.too_few, "%s<2", axis.count_name);
  nodes = allocate_values(*read);
  if (nodes == nullptr) return failure(axis.no_memory, "can't allocate memory");
  count = static_cast<int>(*read);  // allocate_values refuses counts beyond 32 bits
  for (int i = 0; i < count; ++i) {
    const Expected<double> node = read_value(lines, axis.eof_in_nodes, axis.node_scan, axis.node_name);
    if (!node) return node.error();
    nodes[i] = *node;
    // A node below its neighbour gives cells of negative size, whose masses
    // cancel in the plume total and make one cell's share of seeds unbounded.
    // Equal neighbours give empty cells and are allowed.
    if (i > 0 && nodes[i] < nodes[i - 1]) {
      return failure(axis.not_ascending, "%s not ascending at line %li", axis.node_name,
                     lines.line);
    }
  }
  // Nodes that never decrease are all equal when the first equals the last.
  // Such an axis has cells of zero size only: the plume has no volume and
  // every seed's share is 0/0 (samples that all share one X give such a
  // grid).
  if (nodes[0] == nodes[count - 1]) {
    return failure(axis.all_equal, "%s nodes are all equal: the grid has no extent in %s",
                   axis.node_name, axis.node_name);
  }
  return Done{};
}

}  // namespace

std::unique_ptr<double[]> allocate_values(long count) {
  if (count > INT_MAX) return nullptr;
  return std::unique_ptr<double[]>(new (std::nothrow) double[static_cast<std::size_t>(count)]);
}

Expected<ConcentrationGrid> read_grid(File& file, const Output& out) {
  GridLines lines{file.get()};
  ConcentrationGrid grid;
  report(out, "field: ");
  Outcome axes = read_axis(lines, out, kAxisX, grid.Nx, grid.X);
  if (axes) axes = read_axis(lines, out, kAxisY, grid.Ny, grid.Y);
  if (axes) axes = read_axis(lines, out, kAxisZ, grid.Nz, grid.Z);
  if (!axes) return axes.error();

  const Expected<long> Nn = read_count(lines, kEofBeforeNn, kScanNn, "Nn");
  if (!Nn) return Nn.error();
  report(out, "=%li\n", *Nn);
  // Each count is at most INT_MAX here, so Nx*Ny cannot overflow 64 bits,
  // and neither can its product with Nz once Nx*Ny fits 32 bits.
  const int64_t plane = static_cast<int64_t>(grid.Nx) * grid.Ny;
  if (plane > INT_MAX || plane * grid.Nz > INT_MAX) {
    return failure(kGridTooLarge, "Nx*Ny*Nz does not fit in 32 bits");
  }
  if (*Nn != plane * grid.Nz) return failure(kNnMismatch, "Nn must equal Nx*Ny*Nz");
  grid.Nn = static_cast<int>(*Nn);
  grid.C = allocate_values(*Nn);
  if (grid.C == nullptr) return failure(kValuesMemory, "can't allocate memory");

  grid.Cmin = DBL_MAX;
  grid.Cmax = -DBL_MAX;
  int n = 0;
  for (int k = 0; k < grid.Nz; ++k) {
    for (int j = 0; j < grid.Ny; ++j) {
      to_console(out, "read %1.0lf%%\r", 100.0 * (k * grid.Ny + j) / (grid.Ny * grid.Nz));
      for (int i = 0; i < grid.Nx; ++i) {
        const Expected<double> c = read_value(lines, kEofInValues, kScanValue, "C");
        if (!c) return c.error();
        grid.C[n++] = *c;
        if (*c <= grid.Cmin) grid.Cmin = *c;
        if (*c >= grid.Cmax) grid.Cmax = *c;
      }
    }
  }
  to_console(out, "%s", kClearProgress);
  file.reset();
  report(out, "concentration: %lG" "\xF3" "log(C)" "\xF3" "%lG " "\xE6" "g/l\n", grid.Cmin,
         grid.Cmax);
  return grid;
}

}  // namespace sowgen
