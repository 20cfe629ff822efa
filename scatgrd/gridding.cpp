/*
 * Turns scattered samples into a regular grid by taking the nearest sample of each octant around a
 * node and averaging them with inverse-distance weights. interpolate_grid drives a run: it settles
 * the size, checks it, allocates the block, places the nodes over the widened ranges, then has
 * search_row fill one X row at a time. The size check must come before allocation and node
 * placement, which rely on its limits. octant_node_value computes a single node directly from all
 * samples, using octant_of and the distance helpers.
 */
#include "scatgrd/gridding.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>

#include "common/round_nearest.h"

namespace scatgrd {

namespace {
constexpr int kDefaultNodes = 30;     // nodes along the longer plan diagonal share
constexpr int kMinDefaultNodes = 10;
constexpr int kMinNodes = 2;          // the node spacing divides by N - 1
constexpr double kExpandPercent = 5;
constexpr double kExpandFactor = 1.05;

// Best sample so far in one octant; kNoSample marks an octant still empty.
struct OctantSlot {
  double key;
  int index;
};

// Sizes below 2 give no node spacing, and a grid must be indexable by an int.
Outcome<Done> check_usable_size(const SampleSet& s, const GridSize& g) {
  const bool too_small =
      g.Nx < kMinNodes || g.Ny < kMinNodes || (s.dimension == 3 && g.Nz < kMinNodes);
  if (too_small) return Failure{kGridTooSmall, {kMinNodes}};
  if (grid_fits(g)) return Done{};
  if (s.dimension == 3) return Failure{kGridTooLarge, {g.Nx, g.Ny, g.Nz, INT_MAX}};
  return Failure{kGridTooLarge, {g.Nx, g.Ny, INT_MAX}};
}

Outcome<Grid> allocate_grid(const GridSize& size) {
  Grid g;
  g.Nx = size.Nx;
  g.Ny = size.Ny;
  g.Nz = size.Nz;
  const size_t nodes = static_cast<size_t>(g.Nx) * g.Ny * g.Nz;
  const size_t cells = nodes + g.Nx + g.Ny + g.Nz;
  // Zero-filled (the Z slot of a 2D grid stays 0), and null when the memory is not there.
  g.block.reset(new (std::nothrow) double[cells]());
  if (g.block == nullptr) return Failure{kGridMemory, {}};
  g.values = g.block.get();
  g.X = g.values + nodes;
  g.Y = g.X + g.Nx;
  g.Z = g.Y + g.Ny;
  // The block moves with the grid and keeps its heap address, so the four pointers into it stay
  // valid.
  return g;
}

void print_progress(int n, const Grid& g, int dimension) {
  // The double 100.0 comes in first, so n * 100 cannot overflow an int.
  double share = n * 100.0 / g.Nx / g.Ny;  // one division after the other
  if (dimension == 3) share = share / g.Nz;
  fprintf(stderr, "\r%i%%", common::round_nearest(share));
}
}  // namespace

// c = (lo + hi) * 0.5, h = (hi - lo) * 1.05 * 0.5, new range c -+ h
Range widen(Range r) {
  // The range 0 to 10 gives c = 5 and h = 5.25, so -0.25 to 10.25. A range of zero width stays
  // that way.
  const double c = (r.lo + r.hi) * 0.5;
  const double h = (r.hi - r.lo) * kExpandFactor * 0.5;
  return {c - h, c + h};
}

// node i = lo + ((hi - lo) * i) / (N - 1)
void place_nodes(double* nodes, int N, Range r) {
  // N must be at least 2. Five nodes over 0 to 8 fall on 0, 2, 4, 6 and 8.
  for (int i = 0; i < N; ++i) nodes[i] = r.lo + ((r.hi - r.lo) * i) / (N - 1);
}

double plan_distance(double dx, double dy) { return sqrt(dx * dx + dy * dy); }

double length3(double dx, double dy, double dz) { return sqrt(dx * dx + dy * dy + dz * dz); }

int octant_of(double x, double y, double Xm, double Ym) {
  int o = 0;
  if (Xm < x) o += 1;
  if (Ym < y) o += 2;
  // Equal distances along both axes stay in octants 0 to 3. From node (0, 0), sample (-3, -1) gets
  // 1 + 2 + 4 = 7.
  if (fabs(y - Ym) < fabs(x - Xm)) o += 4;
  return o;
}

double octant_node_value(const SampleSet& s, double x, double y, double z) {
  OctantSlot slot[kOctantCount];
  for (OctantSlot& o : slot) o = {DBL_MAX, kNoSample};
  for (int m = 0; m < s.count; ++m) {
    double d = s.dimension == 3 ? length3(x - s.X[m], y - s.Y[m], z - s.Z[m])
                                : plan_distance(x - s.X[m], y - s.Y[m]);
    // Without the floor, a sample lying on the node would have key 0 and the weight would divide
    // by zero.
    if (d < kDistanceFloor) d = kDistanceFloor;
    const double key = pow(d, kWeightPower);
    const int o = octant_of(x, y, s.X[m], s.Y[m]);
    if (key < slot[o].key) slot[o] = {key, m};  // strict: the earlier of equals stays
  }
  double numerator = 0;
  double denominator = 0;
  for (const OctantSlot& o : slot) {
    if (o.index == kNoSample) continue;
    numerator += s.C[o.index] / o.key;
    denominator += 1 / o.key;
  }
  // Values 10 and 43 at distances 1 and 4 have keys 1 and 32, giving (10 + 43/32) / (1 + 1/32) =
  // 11. With no sample chosen this is 0/0, a NaN.
  return numerator / denominator;
}

GridSize choose_grid_size(const SampleSet& s, int Nx, int Ny, int Nz) {
  // One needed size left at zero discards the others too. Negative sizes count as requested and
  // are rejected later by check_usable_size.
  const bool requested = Nx != 0 && Ny != 0 && (s.dimension == 2 || Nz != 0);
  if (requested) return {Nx, Ny, s.dimension == 3 ? Nz : 1};
  GridSize g{kMinDefaultNodes, kMinDefaultNodes, 1};
  const double dx = s.Xmax - s.Xmin;
  const double dy = s.Ymax - s.Ymin;
  const double D = sqrt(dx * dx + dy * dy);
  // D is 0 when all samples share one plan position; the minimum sizes then stand.
  if (D > 0) {
    // Ranges of 30 and 40 give D = 50, so nx = 18 and ny = 24; 3D data then gets Nz = 21.
    const int nx = common::round_nearest(kDefaultNodes * dx / D);
    const int ny = common::round_nearest(kDefaultNodes * dy / D);
    if (nx > g.Nx) g.Nx = nx;
    if (ny > g.Ny) g.Ny = ny;
  }
  if (s.dimension == 3) g.Nz = (g.Nx + g.Ny) / 2;
  return g;
}

bool grid_fits(const GridSize& g) {
  // Each factor is below 2^31, so every partial result below fits in long long.
  const long long plane = static_cast<long long>(g.Nx) * g.Ny;
  if (plane > INT_MAX) return false;
  const long long total = plane * g.Nz + g.Nx + g.Ny + g.Nz;
  return total <= INT_MAX;
}

Outcome<Grid> interpolate_grid(const SampleSet& s, int Nx, int Ny, int Nz, SearchPath path) {
  fprintf(stderr, "begin interpolation\n");
  fprintf(stderr, "using octants\n");
  const GridSize size = choose_grid_size(s, Nx, Ny, Nz);
  if (s.dimension == 3) {
    fprintf(stderr, "Nx=%i, Ny=%i, Nz=%i\n", size.Nx, size.Ny, size.Nz);
  } else {
    fprintf(stderr, "Nx=%i, Ny=%i\n", size.Nx, size.Ny);
  }
  const Outcome<Done> usable = check_usable_size(s, size);
  if (!usable.ok()) return usable.failure;
  Outcome<Grid> allocated = allocate_grid(size);
  if (!allocated.ok()) return allocated.failure;
  // A reference into allocated, so filling g fills the grid returned at the end.
  Grid& g = allocated.value();

  fprintf(stderr, "expanding domain by %lG%%\n", kExpandPercent);
  const Range rx = widen({s.Xmin, s.Xmax});
  fprintf(stderr, "%lG<X<%lG\n", rx.lo, rx.hi);
  const Range ry = widen({s.Ymin, s.Ymax});
  fprintf(stderr, "%lG<Y<%lG\n", ry.lo, ry.hi);
  place_nodes(g.X, g.Nx, rx);
  place_nodes(g.Y, g.Ny, ry);
  if (s.dimension == 3) {
    const Range rz = widen({s.Zmin, s.Zmax});
    fprintf(stderr, "%lG<Z<%lG\n", rz.lo, rz.hi);
    place_nodes(g.Z, g.Nz, rz);
  }

  const long long node_count = static_cast<long long>(g.Nx) * g.Ny * g.Nz;
  OctantSearch search = prepare_octant_search(s, node_count, path);
  const GridNodes nodes{g.Nx, g.Ny, g.Nz, g.X, g.Y, s.dimension == 3 ? g.Z : nullptr, g.values};
  int n = 0;
  for (int k = 0; k < g.Nz; ++k) {
    for (int j = 0; j < g.Ny; ++j) {
      search_row(search, s, nodes, j, k);  // nodes n to n + Nx - 1
      n += g.Nx;
      if (s.dimension == 2) print_progress(n, g, s.dimension);
    }
    if (s.dimension == 3) print_progress(n, g, s.dimension);
  }
  fprintf(stderr, "\rdone\n");
  return allocated;
}

}  // namespace scatgrd
