#include "scatgrd/octant_index.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <new>

#include "scatgrd/gridding.h"

namespace scatgrd {
namespace {

constexpr int kNoSample = -1;
constexpr int kNoChild = -1;
constexpr int kLeafSize = 8;
constexpr double kDistanceFloor = 2.220446049250313e-16;  // 2^-52, as in the scan
constexpr double kFloorSquare = kDistanceFloor * kDistanceFloor;  // 2^-104, exact
constexpr double kWeightPower = 2.5;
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

struct TreePoint {
  double c[3];
  int index;
};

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

// Moves the points of p[0..n) with coordinate below v on `axis` to the front,
// bounding both sides on the way; returns the size of the front side. Equal
// coordinates go to one side, so copies of a place never part.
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

template <int kDims>
int partition_below(TreePoint* p, int n, int axis, double v, Bounds& below, Bounds& rest) {
  int i = 0, j = n - 1;
  for (;;) {
    while (i <= j && p[i].c[axis] < v) ++i;
    while (i <= j && !(p[j].c[axis] < v)) --j;
    if (i > j) break;
    std::swap(p[i], p[j]);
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

bool is_single_place(const Bounds& b, int dims) {
  for (int k = 0; k < dims; ++k) {
    if (b.lo[k] != b.hi[k]) return false;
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

struct BuildTask {
  int box, first, last, depth;
};

template <int kDims>
void build_tree(OctantIndex& ix, std::vector<TreePoint>& points) {
  const int n = static_cast<int>(points.size());
  ix.X.resize(points.size());
  ix.Y.resize(points.size());
  if (kDims == 3) ix.Z.resize(points.size());
  ix.index.resize(points.size());
  if (n == 0) return;
  Bounds all;
  for (const TreePoint& p : points) grow<kDims>(all, p);
  ix.boxes.reserve(static_cast<size_t>(2 * (n / kLeafSize + 1)));
  ix.boxes.emplace_back();
  set_box(ix.boxes[0], all);
  std::vector<BuildTask> tasks{{0, 0, n, 1}};
  int depth = 1;
  int stored = 0;  // kept points go to the index in leaf order
  while (!tasks.empty()) {
    const BuildTask t = tasks.back();
    tasks.pop_back();
    depth = std::max(depth, t.depth);
    TreePoint* p = points.data() + t.first;
    const int count = t.last - t.first;
    IndexBox box = ix.boxes[static_cast<size_t>(t.box)];
    Bounds here;
    for (int k = 0; k < 3; ++k) {
      here.lo[k] = box.lo[k];
      here.hi[k] = box.hi[k];
    }
    if (count <= kLeafSize || is_single_place(here, kDims)) {
      const int kept = keep_first_of_each_place(p, count, kDims);
      box.first = stored;
      for (int j = 0; j < kept; ++j, ++stored) {
        const size_t at = static_cast<size_t>(stored);
        ix.X[at] = p[j].c[0];
        ix.Y[at] = p[j].c[1];
        if (kDims == 3) ix.Z[at] = p[j].c[2];
        ix.index[at] = p[j].index;
      }
      box.last = stored;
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
    // the second side first on the stack, so the first is built (and stored) first
    tasks.push_back({box.right, t.first + first_side, t.last, t.depth + 1});
    tasks.push_back({box.left, t.first, t.first + first_side, t.depth + 1});
  }
  ix.X.resize(static_cast<size_t>(stored));
  ix.Y.resize(static_cast<size_t>(stored));
  if (kDims == 3) ix.Z.resize(static_cast<size_t>(stored));
  ix.index.resize(static_cast<size_t>(stored));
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
      const double Xm = ix.X[static_cast<size_t>(j)];
      const double Ym = ix.Y[static_cast<size_t>(j)];
      const int o = octant_of(x, y, Xm, Ym);
      const double dx = x - Xm;
      const double dy = y - Ym;
      double sj = dx * dx + dy * dy;
      if constexpr (kDims == 3) {
        const double dz = z - ix.Z[static_cast<size_t>(j)];
        sj = dx * dx + dy * dy + dz * dz;
      }
      const int m = ix.index[static_cast<size_t>(j)];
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
  std::vector<TreePoint> points;
  points.reserve(static_cast<size_t>(s.count));
  for (int m = 0; m < s.count; ++m) {
    TreePoint p{{s.X[m], s.Y[m], s.dimension == 3 ? s.Z[m] : 0.0}, m};
    // a sample with a coordinate that is not finite has a NaN or infinite
    // distance from every node: the scan never chooses it
    if (!std::isfinite(p.c[0]) || !std::isfinite(p.c[1]) || !std::isfinite(p.c[2])) continue;
    points.push_back(p);
  }
  if (s.dimension == 3) {
    build_tree<3>(ix, points);
  } else {
    build_tree<2>(ix, points);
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

bool octant_index_pays(int sample_count, long long nodes) {
  return static_cast<long long>(sample_count) * nodes >= 100000;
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
