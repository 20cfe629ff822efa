// Grids built in a test or a benchmark, over storage it owns, cut the way
// the gridding cuts its block (values, X, Y, then Z). The grid's own block
// stays null: the arrays belong to the test's vector.
#pragma once

#include <cstddef>
#include <vector>

#include "scatgrd/gridding.h"

namespace scatgrd_test {

struct TestGrid {
  std::vector<double> block;
  scatgrd::Grid grid;
};

// A zero-filled grid of Nx x Ny x Nz nodes (Nz 1 for 2D data).
inline TestGrid make_grid(int Nx, int Ny, int Nz) {
  TestGrid t;
  const std::size_t nodes = static_cast<std::size_t>(Nx) * static_cast<std::size_t>(Ny) *
                            static_cast<std::size_t>(Nz);
  t.block.assign(nodes + static_cast<std::size_t>(Nx + Ny + Nz), 0.0);
  scatgrd::Grid& g = t.grid;
  g.Nx = Nx;
  g.Ny = Ny;
  g.Nz = Nz;
  g.values = t.block.data();
  g.X = g.values + nodes;
  g.Y = g.X + Nx;
  g.Z = g.Y + Ny;
  return t;
}

// nodes i = lo + ((hi - lo) * i) / (N - 1), as the gridding places them
inline void place_nodes(double* nodes, int N, double lo, double hi) {
  for (int i = 0; i < N; ++i) nodes[i] = lo + ((hi - lo) * i) / (N - 1);
}

}  // namespace scatgrd_test
