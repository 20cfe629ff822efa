// Reading a TB2 or TB3 grid table: count lines, node coordinates and node
// values (log10 of the concentration in ug/l), x varying fastest.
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

// The largest table read: a picture of more nodes would not be readable.
constexpr long kMaxGridValues = 50'000'000;

// Reads the table at `path`. Whether it is TB2 or TB3 follows from the label
// of the count line after the Y nodes ("Nz" or "Nx*Ny"), or, without a label,
// from the file name's extension (.tb2 or .tb3, in either case). Node
// coordinates never decrease along an axis; equal neighbours are allowed,
// an axis whose nodes are all equal is not.
Expected<GridTable> read_grid_table(const std::string& path);

double value_at(const GridTable& grid, std::size_t i, std::size_t j, std::size_t k);

}  // namespace riverplume
