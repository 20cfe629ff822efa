// The concentration grid: a TB3 table read into memory.
#pragma once

#include <memory>

#include "sowgen/expected.h"
#include "sowgen/report.h"

namespace sowgen {

// Node (i, j, k) holds C[i + Nx*(j + Ny*k)]: x fastest, then y, then z.
struct ConcentrationGrid {
  int Nx = 0;
  int Ny = 0;
  int Nz = 0;
  int Nn = 0;                    // number of values, Nx*Ny*Nz
  std::unique_ptr<double[]> X;  // node coordinates, ft, in file order
  std::unique_ptr<double[]> Y;
  std::unique_ptr<double[]> Z;
  std::unique_ptr<double[]> C;  // base-10 logarithm of the concentration in µg/l
  double Cmin = 0.0;
  double Cmax = 0.0;
};

// Room for `count` doubles, or null when there is none or the count does
// not fit the grid's 32-bit sizes. The room is not written here: a count
// read from a file's header costs no memory until its values arrive, and
// the reader fills every place before the grid is used.
std::unique_ptr<double[]> allocate_values(long count);

// Reads the TB3 table, reporting its size, progress and value range, and
// closes the file. Failures: kEofBeforeNx to kScanValue, the file then left
// open to its owner.
Expected<ConcentrationGrid> read_grid(File& file, const Output& out);

}  // namespace sowgen
