// Octant inverse-distance gridding of the sample set.
#pragma once

#include <memory>

#include "scatgrd/octant_index.h"
#include "scatgrd/outcome.h"
#include "scatgrd/samples.h"

namespace scatgrd {

// The regular grid of one run. values, X, Y and Z are cut, in that order,
// from one zero-filled block of Nx*Ny*Nz + Nx + Ny + Nz doubles. Node (i, j, k)
// is values[i + Nx * (j + Ny * k)]; for 2D data Nz is 1 and Z[0] stays 0.
// The grid owns its block.
struct Grid {
  int Nx = 0, Ny = 0, Nz = 0;
  std::unique_ptr<double[]> block;
  double* values = nullptr;
  double* X = nullptr;
  double* Y = nullptr;
  double* Z = nullptr;
};

struct GridSize {
  int Nx = 0, Ny = 0, Nz = 0;
};

// sqrt(dx^2 + dy^2)
double plan_distance(double dx, double dy);
// sqrt(dx^2 + dy^2 + dz^2)
double length3(double dx, double dy, double dz);

// The distance floor of a node on a sample (2^-52) and the power of the
// inverse-distance weight: key = max(d, floor)^2.5, weight 1 / key.
constexpr double kDistanceFloor = 2.220446049250313e-16;
constexpr double kWeightPower = 2.5;

// Octant 0..7 of sample (Xm, Ym) seen from node (x, y):
// +1 if Xm < x, +2 if Ym < y, +4 if |y - Ym| < |x - Xm|.
int octant_of(double x, double y, double Xm, double Ym);

// Value at node (x, y, z) (z unused for 2D data): the nearest sample of each
// octant, d floored at 2^-52, weighted by 1 / d^2.5. Every sample is visited.
double octant_node_value(const SampleSet& samples, double x, double y, double z);

// The requested sizes when every size the dimension needs is non-zero,
// otherwise all sizes from the data's plan ranges:
//   D = sqrt(dx^2 + dy^2), Nx = max(10, round(30 dx / D)), Ny likewise,
//   Nz = (Nx + Ny) / 2 for 3D data, 1 for 2D data.
GridSize choose_grid_size(const SampleSet& samples, int Nx, int Ny, int Nz);

// Whether Nx*Ny*Nz + Nx + Ny + Nz fits in an int (sizes at least 1).
bool grid_fits(const GridSize& size);

// A range of one axis, and the same widened by 5 % about its middle, as the
// grid spans the samples.
struct Range {
  double lo, hi;
};
Range widen(Range r);

// The N nodes of an axis, evenly over the range, its ends included.
void place_nodes(double* nodes, int N, Range r);

// Chooses or takes the grid size, widens the extent by 5 %, and fills every
// node; prints its progress to standard error. Fails with 159 for a size
// below 2, 160 for a grid an int cannot index and 158 when its memory is not
// there. The search path changes the time taken, never a value: the automatic
// choice takes the tree where it pays.
Outcome<Grid> interpolate_grid(const SampleSet& samples, int Nx, int Ny, int Nz,
                      SearchPath path = SearchPath::automatic);

}  // namespace scatgrd
