// The concentration grid: a TB3 table read into memory.
#pragma once

#include <cstdio>

namespace sowgen {

// Node (i, j, k) holds C[i + Nx*(j + Ny*k)]: x fastest, then y, then z.
struct ConcentrationGrid {
  int Nx = 0;
  int Ny = 0;
  int Nz = 0;
  int Nn = 0;           // number of values, Nx*Ny*Nz
  double* X = nullptr;  // node coordinates, ft, in file order
  double* Y = nullptr;
  double* Z = nullptr;
  double* C = nullptr;  // base-10 logarithm of the concentration in µg/l
  double Cmin = 0.0;
  double Cmax = 0.0;
};

// Reads the TB3 table, reporting its size, progress and value range, and
// closes the file. Stops at the first fault (kEofBeforeNx to kScanValue).
ConcentrationGrid read_grid(FILE*& file);

}  // namespace sowgen
