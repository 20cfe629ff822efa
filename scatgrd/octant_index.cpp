#include "scatgrd/octant_index.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <new>

#include "scatgrd/gridding.h"

namespace scatgrd {
namespace {

constexpr int kNoChild = -1;
constexpr int kLeafSize = 16;
constexpr double kFloorSquare = kDistanceFloor * kDistanceFloor;  // 2^-104, exact
// A sample whose squared distance exceeds the chosen one's by this factor has
// a larger key whatever the rounding of sqrt and pow (a few units of 2^-53).
constexpr double kKeyMargin = 1 + 0x1p-40;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Octant masks: bit o stands for octant o.
constexpr unsigned kEastOctants = 0x55;   // 0, 2, 4, 6: Xm >= x
constexpr unsigned kWestOctants = 0xAA;   // 1, 3, 5, 7: Xm < x
constexpr unsigned kNorthOctants = 0x33;  // 0, 1, 4, 5: Ym >= y
constexpr unsigned kSouthOctants = 0xCC;  // 2, 3, 6, 7: Ym < y
constexpr unsigned kSteepOctants = 0x0F;  // 0-3: |dy| >= |dx|
constexpr unsigned kFlatOctants = 0xF0;   // 4-7: |dy| < |dx|

using TreePoint = IndexPoint;

// The key of the scan: d = sqrt(s), floored at 2^-52, key = d^2.5.
double key_of(double s) {
  double d = std::sqrt(s);
  if (d < kDistanceFloor) d = kDistanceFloor;
  return std::pow(d, kWeightPower);
}

// The floored key, (2^-52)^2.5: no key is smaller, and samples this near tie.
const double kFloorKey = std::pow(kDistanceFloor, kWeightPower);

bool same_place(const TreePoint& a, const TreePoint& b, int dims) {
  for (int k = 0; k < dims; ++k) {
    if (!(a.c[k] == b.c[k])) return false;
  }
  return true;
}

// The bounding box and lowest index of a set of points, grown point by point.
struct Bounds {
  double lo[3] = {kInfinity, kInfinity, kInfinity};
  double hi[3] = {-kInfinity, -kInfinity, -kInfinity};
  int min_index = std::numeric_limits<int>::max();
};

template <int kDims>
inline __attribute__((always_inline)) void grow(Bounds& b, const TreePoint& p) {
  for (int k = 0; k < kDims; ++k) {
    if (p.c[k] < b.lo[k]) b.lo[k] = p.c[k];
    if (p.c[k] > b.hi[k]) b.hi[k] = p.c[k];
  }
  if (p.index < b.min_index) b.min_index = p.index;
}

// Keeps one point of each place in p[0..n), the one with the lowest index,
// and returns how many are kept; they move to the front in the order met.
int keep_first_of_each_place(TreePoint* p, int n, int dims) {
  int kept = 0;
  for (int j = 0; j < n; ++j) {
    int same = -1;
    for (int k = 0; k < kept && same < 0; ++k) {
      if (same_place(p[k], p[j], dims)) same = k;
    }
    if (same < 0) {
      p[kept++] = p[j];
    } else if (p[j].index < p[same].index) {
      p[same].index = p[j].index;
    }
  }
  return kept;
}

// Grows b by the points p[0..n).
template <int kDims>
void bound_run(Bounds& b, const TreePoint* p, int n) {
  for (int k = 0; k < kDims; ++k) {
    double lo = b.lo[k], hi = b.hi[k];
    for (int j = 0; j < n; ++j) {
      lo = std::min(lo, p[j].c[k]);
      hi = std::max(hi, p[j].c[k]);
    }
    b.lo[k] = lo;
    b.hi[k] = hi;
  }
  int least = b.min_index;
  for (int j = 0; j < n; ++j) least = std::min(least, p[j].index);
  b.min_index = least;
}

// Moves the points of p[0..n) with coordinate below v on `axis` to the front,
// bounding both sides on the way; returns the size of the front side. Equal
// coordinates go to one side, so copies of a place never part.
template <int kDims>
int partition_below(TreePoint* p, int n, int axis, double v, Bounds& below, Bounds& rest) {
  // p[0, i) lie below v, p[i, j) do not; without a branch on the coordinates,
  // whose outcome no predictor can guess
  int i = 0;
  for (int j = 0; j < n; ++j) {
    const TreePoint t = p[j];
    const bool is_below = t.c[axis] < v;
    p[j] = p[i];
    p[i] = t;
    i += is_below ? 1 : 0;
  }
  bound_run<kDims>(below, p, i);
  bound_run<kDims>(rest, p + i, n - i);
  return i;
}

// A split value of [lo, hi] (lo < hi) with lo < v <= hi: both sides get points.
double middle(double lo, double hi) {
  const double v = lo * 0.5 + hi * 0.5;  // halves first: no overflow
  return v > lo && v <= hi ? v : hi;
}

int widest_axis(const double* lo, const double* hi, int dims) {
  int axis = 0;
  for (int k = 1; k < dims; ++k) {
    if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
  }
  return axis;
}

bool is_single_place(const IndexBox& box, int dims) {
  for (int k = 0; k < dims; ++k) {
    if (box.lo[k] != box.hi[k]) return false;
  }
  return true;
}

void set_box(IndexBox& box, const Bounds& b) {
  for (int k = 0; k < 3; ++k) {
    box.lo[k] = b.lo[k];
    box.hi[k] = b.hi[k];
  }
  box.min_index = b.min_index;
  box.first = box.last = 0;
  box.left = box.right = kNoChild;
  box.axis = 0;
}

// Splits the points of one box in two: at the middle of its widest extent,
// or, where that leaves one side nearly empty, at the median coordinate
// (with equal coordinates kept on one side), so that no chain of lopsided
// cuts makes the build quadratic. Returns the size of the first side.
template <int kDims>
int split_box(TreePoint* p, int n, const IndexBox& box, int axis, Bounds& first,
              Bounds& second) {
  constexpr int kLopsided = 16;  // a side with less than n / 16 points
  int a = partition_below<kDims>(p, n, axis, middle(box.lo[axis], box.hi[axis]), first, second);
  if (a >= n / kLopsided && n - a >= n / kLopsided) return a;
  const int mid = n / 2;
  std::nth_element(p, p + mid, p + n, [axis](const TreePoint& u, const TreePoint& w) {
    return u.c[axis] < w.c[axis];
  });
  // below the median value, or up to and including it: whichever is nearer the middle
  const double v = p[mid].c[axis];
  Bounds b1, b2;
  a = partition_below<kDims>(p, n, axis, v, b1, b2);
  const int below = a;
  TreePoint* equal_end = std::partition(p + a, p + n, [axis, v](const TreePoint& u) {
    return u.c[axis] == v;
  });
  const int upto = static_cast<int>(equal_end - p);
  const int cut = below == 0 ? upto : (upto == n || mid - below <= upto - mid ? below : upto);
  first = Bounds{};
  second = Bounds{};
  for (int j = 0; j < cut; ++j) grow<kDims>(first, p[j]);
  for (int j = cut; j < n; ++j) grow<kDims>(second, p[j]);
  return cut;
}

// The top of the tree is cut on a square raster of 2^bits x 2^bits plan cells
// over the root box, in Z order (x in the even bits of a cell's code, y in
// the odd ones): every aligned half of a cell range is then a run of codes,
// and one counting sort lays out all its levels. Below a cell the points are
// cut one box at a time, in cache.
constexpr int kCellPoints = 32;  // points in a cell, about
constexpr int kMaxCellBits = 10;

unsigned spread_bits(unsigned v) {  // bit i to bit 2i
  v = (v | (v << 8)) & 0x00FF00FFu;
  v = (v | (v << 4)) & 0x0F0F0F0Fu;
  v = (v | (v << 2)) & 0x33333333u;
  v = (v | (v << 1)) & 0x55555555u;
  return v;
}

// One axis of the raster: the column of coordinate c in [lo, hi] (any
// order-keeping rule does: the boxes are bounded afterwards on the points).
struct RasterAxis {
  double lo_half = 0;
  double scale = 0;  // columns per half unit; 0 for a zero extent
  double last = 0;   // the last column

  RasterAxis(double lo, double hi, int bits) {
    const double columns = static_cast<double>(1u << bits);
    lo_half = lo * 0.5;
    const double half_extent = hi * 0.5 - lo * 0.5;  // halves: no overflow
    if (half_extent > 0) scale = columns / half_extent;
    last = columns - 1;
  }

  unsigned column(double c) const {
    const double at = (c * 0.5 - lo_half) * scale;
    if (!(at >= 1)) return 0;  // also NaN from an infinite scale times 0
    if (at >= last) return static_cast<unsigned>(last);
    return static_cast<unsigned>(at);
  }
};

int raster_bits(int n) {
  int bits = 0;
  while (bits < kMaxCellBits && (4LL << (2 * bits)) * kCellPoints <= n) ++bits;
  return bits;
}

// Fills `points` with the samples of finite coordinates, sorted by raster
// cell (bits 0: one cell) and in index order within a cell; returns where each
// code's run begins (one entry more than codes).
std::vector<int> gather_by_cell(const SampleSet& s, std::vector<TreePoint>& points,
                                Bounds& all, int& bits) {
  // a sample with a coordinate that is not finite has a NaN or infinite
  // distance from every node: the scan never chooses it
  auto usable = [&s](int m) {
    return std::isfinite(s.X[m]) && std::isfinite(s.Y[m]) &&
           (s.dimension != 3 || std::isfinite(s.Z[m]));
  };
  int n = 0;
  for (int m = 0; m < s.count; ++m) {
    if (!usable(m)) continue;
    ++n;
    all.lo[0] = std::min(all.lo[0], s.X[m]);
    all.hi[0] = std::max(all.hi[0], s.X[m]);
    all.lo[1] = std::min(all.lo[1], s.Y[m]);
    all.hi[1] = std::max(all.hi[1], s.Y[m]);
    if (s.dimension == 3) {
      all.lo[2] = std::min(all.lo[2], s.Z[m]);
      all.hi[2] = std::max(all.hi[2], s.Z[m]);
    }
    all.min_index = std::min(all.min_index, m);
  }
  if (s.dimension != 3) all.lo[2] = all.hi[2] = 0;
  bits = raster_bits(n);
  const RasterAxis columns(all.lo[0], all.hi[0], bits), rows(all.lo[1], all.hi[1], bits);
  auto code_of = [&s, &columns, &rows](int m) {
    return spread_bits(columns.column(s.X[m])) | spread_bits(rows.column(s.Y[m])) << 1;
  };
  const size_t codes = size_t{1} << (2 * bits);
  std::vector<int> start(codes + 1, 0);
  for (int m = 0; m < s.count; ++m) {
    if (usable(m)) ++start[code_of(m) + 1];
  }
  for (size_t c = 0; c < codes; ++c) start[c + 1] += start[c];
  points.resize(static_cast<size_t>(n));
  std::vector<int> next(start.begin(), start.end() - 1);
  for (int m = 0; m < s.count; ++m) {
    if (!usable(m)) continue;
    TreePoint& p = points[static_cast<size_t>(next[code_of(m)]++)];
    p.c[0] = s.X[m];
    p.c[1] = s.Y[m];
    p.c[2] = s.dimension == 3 ? s.Z[m] : 0.0;
    p.index = m;
  }
  return start;
}

// One box still to build: the points [first, last), and while it lies above
// the raster cells, the cell codes [code, code + 2^bits) it covers.
struct BuildTask {
  int box, first, last, depth;
  unsigned code;
  int bits;  // -1 once below the cells
};

template <int kDims>
void build_tree(OctantIndex& ix, const SampleSet& s) {
  Bounds all;
  int bits = 0;
  std::vector<TreePoint>& points = ix.points;
  const std::vector<int> start = gather_by_cell(s, points, all, bits);
  const int n = static_cast<int>(points.size());
  if (n == 0) return;
  ix.boxes.reserve(static_cast<size_t>(2 * (n / kLeafSize + 1)));
  ix.boxes.emplace_back();
  set_box(ix.boxes[0], all);
  std::vector<BuildTask> tasks{{0, 0, n, 1, 0, bits > 0 ? 2 * bits : 0}};
  int depth = 1;
  while (!tasks.empty()) {
    BuildTask t = tasks.back();
    tasks.pop_back();
    depth = std::max(depth, t.depth);
    if (t.bits > 0 && t.last - t.first <= kLeafSize) t.bits = 0;  // a leaf's worth: bound it
    if (t.bits > 0) {  // a run of cells: halve it on the next bit of the code
      const unsigned half = 1u << (t.bits - 1);
      const int middle_point = start[t.code + half];
      if (middle_point == t.first || middle_point == t.last) {
        // one half holds nothing: go on with the other one in the same box
        if (middle_point == t.first) t.code += half;
        --t.bits;
        tasks.push_back(t);
        continue;
      }
      IndexBox& box = ix.boxes[static_cast<size_t>(t.box)];
      box.axis = t.bits % 2 == 0 ? 1 : 0;
      box.left = static_cast<int>(ix.boxes.size());
      box.right = box.left + 1;
      const int left = box.left, right = box.right;
      ix.boxes.emplace_back();
      ix.boxes.emplace_back();  // bounded once their points are placed
      tasks.push_back({right, middle_point, t.last, t.depth + 1, t.code + half, t.bits - 1});
      tasks.push_back({left, t.first, middle_point, t.depth + 1, t.code, t.bits - 1});
      continue;
    }
    TreePoint* p = points.data() + t.first;
    const int count = t.last - t.first;
    if (t.bits == 0) {  // one cell: from here on every box is bounded as it is cut
      Bounds cell;
      bound_run<kDims>(cell, p, count);
      set_box(ix.boxes[static_cast<size_t>(t.box)], cell);
    }
    IndexBox box = ix.boxes[static_cast<size_t>(t.box)];
    if (count <= kLeafSize || is_single_place(box, kDims)) {
      const int kept = keep_first_of_each_place(p, count, kDims);
      box.first = t.first;
      box.last = t.first + kept;  // the copies left behind lie past the leaf's end
      ix.kept += kept;
      ix.boxes[static_cast<size_t>(t.box)] = box;
      continue;
    }
    box.axis = widest_axis(box.lo, box.hi, kDims);
    Bounds first, second;
    const int first_side = split_box<kDims>(p, count, box, box.axis, first, second);
    box.left = static_cast<int>(ix.boxes.size());
    box.right = box.left + 1;
    ix.boxes[static_cast<size_t>(t.box)] = box;
    ix.boxes.emplace_back();
    set_box(ix.boxes.back(), first);
    ix.boxes.emplace_back();
    set_box(ix.boxes.back(), second);
    // the second side first on the stack, so the first is built first
    tasks.push_back({box.right, t.first + first_side, t.last, t.depth + 1, 0, -1});
    tasks.push_back({box.left, t.first, t.first + first_side, t.depth + 1, 0, -1});
  }
  // the boxes above the cells, from their children up (children come after parents)
  for (size_t b = ix.boxes.size(); b-- > 0;) {
    IndexBox& box = ix.boxes[b];
    if (box.left == kNoChild) continue;
    const IndexBox& l = ix.boxes[static_cast<size_t>(box.left)];
    const IndexBox& r = ix.boxes[static_cast<size_t>(box.right)];
    for (int k = 0; k < 3; ++k) {
      box.lo[k] = std::min(l.lo[k], r.lo[k]);
      box.hi[k] = std::max(l.hi[k], r.hi[k]);
    }
    box.min_index = std::min(l.min_index, r.min_index);
  }
  ix.pending.resize(static_cast<size_t>(depth + 1));  // one sibling waits per level
}

// The octants that a sample inside `box` may fall in, seen from (x, y). The
// rounded |x - Xm| grows with the distance of Xm from x on either side, so
// its range over the box follows from the box's edges; likewise |y - Ym|.
unsigned possible_octants(const IndexBox& box, double x, double y) {
  unsigned ew = 0, ns = 0, sf = 0;
  if (box.hi[0] >= x) ew |= kEastOctants;
  if (box.lo[0] < x) ew |= kWestOctants;
  if (box.hi[1] >= y) ns |= kNorthOctants;
  if (box.lo[1] < y) ns |= kSouthOctants;
  const double ax0 = std::fabs(x - box.lo[0]), ax1 = std::fabs(x - box.hi[0]);
  const double ay0 = std::fabs(y - box.lo[1]), ay1 = std::fabs(y - box.hi[1]);
  const double ax_min = box.lo[0] <= x && x <= box.hi[0] ? 0 : std::min(ax0, ax1);
  const double ay_min = box.lo[1] <= y && y <= box.hi[1] ? 0 : std::min(ay0, ay1);
  const double ax_max = std::max(ax0, ax1), ay_max = std::max(ay0, ay1);
  if (ay_max >= ax_min) sf |= kSteepOctants;
  if (ay_min < ax_max) sf |= kFlatOctants;
  return ew & ns & sf;
}

// Distance of a coordinate from the interval [lo, hi], rounded as the scan
// rounds the difference of two coordinates: never more than |q - c| for c inside.
double gap(double q, double lo, double hi) {
  if (q < lo) return lo - q;
  if (q > hi) return q - hi;
  return 0;
}

struct SearchState {
  double key[kOctantCount];
  int index[kOctantCount];
  double limit[kOctantCount];  // squared distances above this cannot win the octant
};

// Whether a box whose samples lie at squared distances of at least `s` and
// have indices of at least `min_index` can still give octant o a new sample.
bool may_improve(const SearchState& st, int o, double s, int min_index) {
  if (s > st.limit[o]) return false;
  // no key is below the floored one: at equal keys the lower index wins
  if (st.key[o] == kFloorKey && min_index > st.index[o]) return false;
  return true;
}

template <int kDims>
void search_tree(OctantIndex& ix, double x, double y, double z, SearchState& st) {
  const double q[3] = {x, y, z};
  int* pending = ix.pending.data();
  int top = 0;
  pending[top++] = 0;
  while (top > 0) {
    const IndexBox& box = ix.boxes[static_cast<size_t>(pending[--top])];
    const double gx = gap(x, box.lo[0], box.hi[0]);
    const double gy = gap(y, box.lo[1], box.hi[1]);
    double s = gx * gx + gy * gy;  // the scan's sum in the scan's order: a lower bound
    if constexpr (kDims == 3) {
      const double gz = gap(z, box.lo[2], box.hi[2]);
      s = gx * gx + gy * gy + gz * gz;
    }
    const unsigned octants = possible_octants(box, x, y);
    bool open = false;
    for (int o = 0; o < kOctantCount && !open; ++o) {
      if ((octants >> o & 1u) != 0 && may_improve(st, o, s, box.min_index)) open = true;
    }
    if (!open) continue;
    if (box.left != kNoChild) {
      const IndexBox& left = ix.boxes[static_cast<size_t>(box.left)];
      // the side nearer the node first: it narrows the limits soonest
      const bool left_first = q[box.axis] <= left.hi[box.axis];
      pending[top++] = left_first ? box.right : box.left;
      pending[top++] = left_first ? box.left : box.right;
      continue;
    }
    for (int j = box.first; j < box.last; ++j) {
      const TreePoint& pt = ix.points[static_cast<size_t>(j)];
      const double Xm = pt.c[0];
      const double Ym = pt.c[1];
      const int o = octant_of(x, y, Xm, Ym);
      const double dx = x - Xm;
      const double dy = y - Ym;
      double sj = dx * dx + dy * dy;
      if constexpr (kDims == 3) {
        const double dz = z - pt.c[2];
        sj = dx * dx + dy * dy + dz * dz;
      }
      const int m = pt.index;
      if (!may_improve(st, o, sj, m)) continue;
      const double key = key_of(sj);
      // the smallest key wins, at equal keys the lowest index, as in the scan
      if (key < st.key[o] || (key == st.key[o] && m < st.index[o])) {
        st.key[o] = key;
        st.index[o] = m;
        st.limit[o] = std::max(sj, kFloorSquare) * kKeyMargin;
      }
    }
  }
}

}  // namespace

OctantIndex build_octant_index(const SampleSet& s) {
  OctantIndex ix;
  ix.dimension = s.dimension;
  if (s.dimension == 3) {
    build_tree<3>(ix, s);
  } else {
    build_tree<2>(ix, s);
  }
  return ix;
}

void indexed_octant_choice(OctantIndex& ix, double x, double y, double z, OctantChoice& choice) {
  SearchState st;
  for (int o = 0; o < kOctantCount; ++o) {
    st.key[o] = DBL_MAX;
    st.index[o] = kNoSample;
    st.limit[o] = kInfinity;
  }
  if (!ix.boxes.empty()) {
    if (ix.dimension == 3) {
      search_tree<3>(ix, x, y, z, st);
    } else {
      search_tree<2>(ix, x, y, z, st);
    }
  }
  for (int o = 0; o < kOctantCount; ++o) {
    choice.key[o] = st.key[o];
    choice.index[o] = st.index[o];
  }
}

double weighted_octant_value(const SampleSet& s, const OctantChoice& choice) {
  double numerator = 0;
  double denominator = 0;
  for (int o = 0; o < kOctantCount; ++o) {
    if (choice.index[o] == kNoSample) continue;
    numerator += s.C[choice.index[o]] / choice.key[o];
    denominator += 1 / choice.key[o];
  }
  return numerator / denominator;
}

double indexed_node_value(OctantIndex& ix, const SampleSet& s, double x, double y, double z) {
  const bool finite = std::isfinite(x) && std::isfinite(y) && (s.dimension != 3 || std::isfinite(z));
  if (!finite) return octant_node_value(s, x, y, z);
  OctantChoice choice;
  indexed_octant_choice(ix, x, y, z, choice);
  return weighted_octant_value(s, choice);
}

// Measured (benchmarks/scatgrd_bench, BM_SmallGrid): a node costs the scan
// about 25 ns a sample and the tree about 250 ns, so with fewer than a dozen
// samples the scan is the faster at any grid; building the tree costs 50 to
// 100 ns a sample, which a grid of nodes x samples below a thousand does not
// repay. Near either bound both take the same few microseconds.
constexpr int kIndexMinSamples = 12;
constexpr long long kIndexMinWork = 1000;  // nodes x samples

bool octant_index_pays(int sample_count, long long nodes) {
  return sample_count >= kIndexMinSamples &&
         static_cast<long long>(sample_count) * nodes >= kIndexMinWork;
}

OctantSearch prepare_octant_search(const SampleSet& s, long long nodes, SearchPath path) {
  OctantSearch search;
  const bool wanted = path == SearchPath::index ||
                      (path == SearchPath::automatic && octant_index_pays(s.count, nodes));
  if (!wanted) return search;
  try {
    search.index = build_octant_index(s);
    search.indexed = true;
  } catch (const std::bad_alloc&) {
    search.index = OctantIndex{};  // no room for the tree: the scan gives the same values
  }
  return search;
}

double search_node_value(OctantSearch& search, const SampleSet& s, double x, double y,
                         double z) {
  if (search.indexed) return indexed_node_value(search.index, s, x, y, z);
  return octant_node_value(s, x, y, z);
}

}  // namespace scatgrd
