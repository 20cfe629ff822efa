// Grids and an outline held by the unit tests of the mass and seed passes.
#pragma once

#include <utility>
#include <vector>

#include "sowgen/grid.h"
#include "sowgen/polygon.h"

namespace sowgen_test {

// A ConcentrationGrid over vectors owned by the test; every value starts at 0.
struct TestGrid {
  std::vector<double> X, Y, Z, C;
  sowgen::ConcentrationGrid grid;
  TestGrid(std::vector<double> x, std::vector<double> y, std::vector<double> z)
      : X(std::move(x)), Y(std::move(y)), Z(std::move(z)), C(X.size() * Y.size() * Z.size()) {
    grid.Nx = static_cast<int>(X.size());
    grid.Ny = static_cast<int>(Y.size());
    grid.Nz = static_cast<int>(Z.size());
    grid.Nn = static_cast<int>(C.size());
    grid.X = X.data();
    grid.Y = Y.data();
    grid.Z = Z.data();
    grid.C = C.data();
  }
  double& at(int i, int j, int k) { return C[i + X.size() * (j + Y.size() * k)]; }
};

// A square far larger than any test grid.
struct BigSquare {
  double X[4] = {-1000, 1000, 1000, -1000};
  double Y[4] = {-1000, -1000, 1000, 1000};
  sowgen::Polygon polygon{4, X, Y};
};

// Cells in a row along x, one deep in y and z (Y and Z nodes 0, 1, 2), with
// dx set by the X nodes; every value 0, so each cell's mass is its dx.
inline TestGrid row_of_cells(std::vector<double> X) {
  return TestGrid(std::move(X), {0, 1, 2}, {0, 1, 2});
}

}  // namespace sowgen_test
