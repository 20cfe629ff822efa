// Reading a TB2 or TB3 grid table: count lines, node coordinates and node
// values (log10 of the concentration in ug/l), x varying fastest. The one
// reader of the table, for the picture and for the export.
#pragma once

#include <string>
#include <vector>

#include "riverplume/expected.h"

namespace riverplume {

struct GridTable {
  int dimension = 2;  // 2 for a TB2 table, 3 for a TB3 table
  std::vector<double> X, Y, Z;  // Z is empty for a TB2 table
  std::vector<double> C;        // C[i + Nx * (j + Ny * k)]
};

// What a table is read for. A picture draws finite values along axes that
// have an extent, and no more nodes than it can show; an export keeps the
// nan values scatgrd leaves where its samples were not finite, refuses
// equal nodes itself (a format's own reason, status 11), and takes as many
// nodes as sowgen can count in 32 bits.
struct GridRules {
  long max_values;        // the most nodes, and the most along one axis
  bool finite_values;     // a value that is not finite is refused (kNotFinite)
  bool axes_with_extent;  // an axis whose nodes are all equal is refused (kBadLine)
  const char* limit;      // what max_values is for, in its message
};

inline constexpr GridRules kGridForPicture{50'000'000, true, true, "a picture can show"};
inline constexpr GridRules kGridForExport{2'147'483'647, false, false, "an export takes"};

// Reads the table at `path`. Whether it is TB2 or TB3 follows from the label
// of the count line after the Y nodes ("Nz" or "Nx*Ny"), or, without a label,
// from the file name's extension (.tb2 or .tb3, in either case). A count is
// the first word of its line, a whole integer; a node or a value the first
// word of its line, a whole number (what follows it is not read). Node
// coordinates are finite and never decrease along an axis; equal neighbours
// are allowed.
Expected<GridTable> read_grid_table(const std::string& path, const GridRules& rules);

double value_at(const GridTable& grid, std::size_t i, std::size_t j, std::size_t k);

}  // namespace riverplume
