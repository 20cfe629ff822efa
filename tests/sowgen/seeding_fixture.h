// Grids and an outline held by the unit tests of the mass and seed passes,
// and an output that keeps what the passes write to the console.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sowgen/grid.h"
#include "sowgen/polygon.h"
#include "sowgen/report.h"

namespace sowgen_test {

// Room for the values, filled from them.
inline std::unique_ptr<double[]> values_of(const std::vector<double>& values) {
  std::unique_ptr<double[]> room = sowgen::allocate_values(static_cast<long>(values.size()));
  for (std::size_t n = 0; n < values.size(); ++n) room[n] = values[n];
  return room;
}

// A ConcentrationGrid with the given nodes; every value starts at 0.
struct TestGrid {
  sowgen::ConcentrationGrid grid;
  TestGrid(const std::vector<double>& X, const std::vector<double>& Y,
           const std::vector<double>& Z) {
    grid.Nx = static_cast<int>(X.size());
    grid.Ny = static_cast<int>(Y.size());
    grid.Nz = static_cast<int>(Z.size());
    grid.Nn = grid.Nx * grid.Ny * grid.Nz;
    grid.X = values_of(X);
    grid.Y = values_of(Y);
    grid.Z = values_of(Z);
    grid.C = values_of(std::vector<double>(static_cast<std::size_t>(grid.Nn), 0.0));
  }
  std::vector<double> C() const { return {grid.C.get(), grid.C.get() + grid.Nn}; }
  double& at(int i, int j, int k) { return grid.C[i + grid.Nx * (j + grid.Ny * k)]; }
};

// A square far larger than any test grid.
inline sowgen::Polygon big_square() {
  return {{-1000, 1000, 1000, -1000}, {-1000, -1000, 1000, 1000}};
}

// Cells in a row along x, one deep in y and z (Y and Z nodes 0, 1, 2), with
// dx set by the X nodes; every value 0, so each cell's mass is its dx.
inline TestGrid row_of_cells(const std::vector<double>& X) { return TestGrid(X, {0, 1, 2}, {0, 1, 2}); }

// A stream in memory (a temporary file) and its text so far.
struct Captured {
  std::FILE* file = std::tmpfile();
  Captured() = default;
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;
  ~Captured() { std::fclose(file); }
  std::string text() const {
    std::fflush(file);
    std::string all;
    std::rewind(file);
    char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) all.append(block, got);
    std::fseek(file, 0, SEEK_END);  // a read must be followed by a seek before the next write
    return all;
  }
};

// An Output whose console and log are captured.
struct CapturedOutput {
  Captured console;
  Captured log;
  sowgen::Output out{console.file, log.file};
};

}  // namespace sowgen_test
