#include "scatgrd/octant_index.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <new>

#include "scatgrd/gridding.h"
#include "scatgrd/octant_bounds.h"

namespace scatgrd {
namespace {

using bounds::floored;
using bounds::kFloorSquare;
using bounds::kKeyMargin;
using bounds::key_of;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Octant masks: bit o stands for octant o.
constexpr unsigned kEastOctants = 0x55;   // 0, 2, 4, 6: Xm >= x
constexpr unsigned kWestOctants = 0xAA;   // 1, 3, 5, 7: Xm < x
constexpr unsigned kNorthOctants = 0x33;  // 0, 1, 4, 5: Ym >= y
constexpr unsigned kSouthOctants = 0xCC;  // 2, 3, 6, 7: Ym < y
constexpr unsigned kSteepOctants = 0x0F;  // 0-3: |dy| >= |dx|
constexpr unsigned kFlatOctants = 0xF0;   // 4-7: |dy| < |dx|
constexpr unsigned kAllOctants = 0xFF;

// The best sample of each octant so far, by t = max(s, F^2) (s the squared
// distance as the scan sums it); its key is worked out only where two
// samples come too close to tell apart by t, and once at the end.
struct SearchState {
  double t[kOctantCount];
  double limit[kOctantCount];  // fl(t K): a larger t cannot take the octant
  double key[kOctantCount];    // the key of t, where worked out (else 0)
  int index[kOctantCount];
  int position[kOctantCount];  // where the sample sits in tree order
  unsigned at_floor = 0;       // octants whose best has the floored key
};

void clear(SearchState& st) {
  for (int o = 0; o < kOctantCount; ++o) {
    st.t[o] = kInfinity;
    st.limit[o] = kInfinity;
    st.key[o] = 0;
    st.index[o] = kNoSample;
    st.position[o] = -1;
  }
  st.at_floor = 0;
}

void take(SearchState& st, int o, double t, int m, int position, double key) {
  st.t[o] = t;
  st.limit[o] = t * kKeyMargin;
  st.key[o] = key;
  st.index[o] = m;
  st.position[o] = position;
  const unsigned bit = 1u << o;
  st.at_floor = t == kFloorSquare ? st.at_floor | bit : st.at_floor & ~bit;
}

double best_key(SearchState& st, int o) {
  if (st.key[o] == 0) st.key[o] = key_of(st.t[o]);  // keys are at least (2^-52)^2.5 > 0
  return st.key[o];
}

// Offers sample m (squared distance s, octant o) to the state: it takes the
// octant when the scan would prefer it to the octant's best so far, that is
// when its key is smaller, or equal with a lower index; and, for an octant
// still empty, when its key is below the scan's starting key DBL_MAX.
// (octant_bounds.h has the argument for each shortcut.)
inline void offer(SearchState& st, int o, double s, int m, int position) {
  const double t = floored(s);
  if (st.index[o] == kNoSample) {
    if (t <= bounds::kSurelyFiniteKey) {
      take(st, o, t, m, position, 0);
    } else {
      const double key = key_of(t);
      if (key < DBL_MAX) take(st, o, t, m, position, key);
    }
    return;
  }
  if (t > st.limit[o]) return;  // a larger key
  if (t == st.t[o]) {           // the same key: the lower index wins
    if (m < st.index[o]) take(st, o, t, m, position, st.key[o]);
    return;
  }
  if (t * kKeyMargin < st.t[o]) {  // a smaller key
    take(st, o, t, m, position, 0);
    return;
  }
  const double key = key_of(t), held = best_key(st, o);
  if (key < held || (key == held && m < st.index[o])) take(st, o, t, m, position, key);
}

// The octants (a bit mask) that a box may still give a sample they would
// take, among `octants`, when all its samples are at a squared distance of at
// least b (as the scan sums it) and have indices of at least min_index.
inline unsigned open_octants(const SearchState& st, unsigned octants, double b, int min_index) {
  unsigned within = 0;
  for (int o = 0; o < kOctantCount; ++o) within |= (b <= st.limit[o] ? 1u : 0u) << o;  // else every t exceeds the limit
  unsigned open = octants & within;
  if ((open & st.at_floor) != 0) {
    // no key is below the floored one: at equal keys the lower index wins
    for (int o = 0; o < kOctantCount; ++o) {
      const bool blocked = ((open & st.at_floor) >> o & 1u) != 0 && min_index > st.index[o];
      if (blocked) open &= ~(1u << o);
    }
  }
  return open;
}

// The octants that a sample inside [lo, hi] may fall in, seen from (x, y). The
// rounded |x - Xm| grows with the distance of Xm from x on either side, so
// its range over the box follows from the box's edges; likewise |y - Ym|.
unsigned possible_octants(const double* lo, const double* hi, double x, double y) {
  unsigned ew = 0, ns = 0, sf = 0;
  if (hi[0] >= x) ew |= kEastOctants;
  if (lo[0] < x) ew |= kWestOctants;
  if (hi[1] >= y) ns |= kNorthOctants;
  if (lo[1] < y) ns |= kSouthOctants;
  const double ax0 = std::fabs(x - lo[0]), ax1 = std::fabs(x - hi[0]);
  const double ay0 = std::fabs(y - lo[1]), ay1 = std::fabs(y - hi[1]);
  const double ax_min = lo[0] <= x && x <= hi[0] ? 0 : std::min(ax0, ax1);
  const double ay_min = lo[1] <= y && y <= hi[1] ? 0 : std::min(ay0, ay1);
  const double ax_max = std::max(ax0, ax1), ay_max = std::max(ay0, ay1);
  if (ay_max >= ax_min) sf |= kSteepOctants;
  if (ay_min < ax_max) sf |= kFlatOctants;
  return ew & ns & sf;
}

// Octant o of sample (Xm, Ym) seen from node (x, y), as octant_of gives it,
// from the differences dx = x - Xm and dy = y - Ym already at hand.
inline int octant_from(double x, double y, double Xm, double Ym, double dx, double dy) {
  return (Xm < x ? 1 : 0) + (Ym < y ? 2 : 0) + (std::fabs(dy) < std::fabs(dx) ? 4 : 0);
}

// The lower bound of the squared plan distance from (x, y) to the box's
// rectangle (octant_bounds.h), or 0 where the node is too far out for it.
inline double rectangle_bound(const IndexBox& box, double x, double y) {
  if (!(std::fabs(x) < bounds::kRectangleLimit && std::fabs(y) < bounds::kRectangleLimit)) return 0;
  const double dx = x - box.c[0], dy = y - box.c[1];
  const double u0 = static_cast<double>(box.u[0]), u1 = static_cast<double>(box.u[1]);
  const double along = dx * u0 + dy * u1;
  const double across = dy * u0 - dx * u1;
  const double spread = std::fabs(dx) + std::fabs(dy);
  const double ga = bounds::rectangle_gap(along, static_cast<double>(box.half[0]),
                                          bounds::kProjectionSlack * (spread + static_cast<double>(box.half[0])));
  const double gc = bounds::rectangle_gap(across, static_cast<double>(box.half[1]),
                                          bounds::kProjectionSlack * (spread + static_cast<double>(box.half[1])));
  return (ga * ga + gc * gc) * static_cast<double>(box.inv_u2);
}

template <int kDims>
void search_tree(OctantIndex& ix, double x, double y, double z, SearchState& st) {
  int* pending = ix.pending.data();
  int top = 0;
  pending[top++] = 0;
  const double* px = ix.x.data();
  const double* py = ix.y.data();
  const double* pz = kDims == 3 ? ix.z.data() : nullptr;
  const int* pm = ix.index.data();
  while (top > 0) {
    const int id = pending[--top];
    const IndexBox& box = ix.boxes[static_cast<size_t>(id)];
    const double lo[2] = {box.c[0] + static_cast<double>(box.lo[0]), box.c[1] + static_cast<double>(box.lo[1])};
    const double hi[2] = {box.c[0] + static_cast<double>(box.hi[0]), box.c[1] + static_cast<double>(box.hi[1])};
    const double gx = bounds::interval_gap(x, lo[0], hi[0]);
    const double gy = bounds::interval_gap(y, lo[1], hi[1]);
    double b = gx * gx + gy * gy;  // the scan's sum in the scan's order: a lower bound
    double gz2 = 0;
    if constexpr (kDims == 3) {
      const double gz = bounds::interval_gap(z, ix.box_z[2 * static_cast<size_t>(id)],
                                             ix.box_z[2 * static_cast<size_t>(id) + 1]);
      gz2 = gz * gz;
      b = gx * gx + gy * gy + gz2;
    }
    unsigned within = 0;
    for (int o = 0; o < kOctantCount; ++o) within |= (b <= st.limit[o] ? 1u : 0u) << o;
    if (within == 0) continue;  // every sample of the box exceeds every limit
    // a box always reaches some octant: with every octant within reach it is
    // open, and the octants it reaches matter only to its rectangle's test
    const bool rectangle = (box.flags & kUseRectangle) != 0;
    const unsigned octants =
        within == kAllOctants && !rectangle ? kAllOctants : possible_octants(lo, hi, x, y);
    const unsigned open = open_octants(st, octants, b, box.min_index);
    if (open == 0) continue;
    if (rectangle) {
      double r = (rectangle_bound(box, x, y) + gz2) * bounds::kBoundShrink;
      if (r < bounds::kTinyBound) r = 0;
      if (r > b && open_octants(st, open, r, box.min_index) == 0) continue;
    }
    if (box.count == 0) {
      const int left = id + 1, right = box.first;
      const IndexBox& l = ix.boxes[static_cast<size_t>(left)];
      const IndexBox& r = ix.boxes[static_cast<size_t>(right)];
      // the child nearer the node on top: it narrows the limits soonest
      const double lx = x - l.c[0], ly = y - l.c[1], rx = x - r.c[0], ry = y - r.c[1];
      const bool left_first = lx * lx + ly * ly <= rx * rx + ry * ry;
      pending[top++] = left_first ? right : left;
      pending[top++] = left_first ? left : right;
      continue;
    }
    const int end = box.first + box.count;
    for (int j = box.first; j < end; ++j) {
      const double Xm = px[j], Ym = py[j];
      const double dx = x - Xm;
      const double dy = y - Ym;
      double s = dx * dx + dy * dy;
      if constexpr (kDims == 3) {
        const double dz = z - pz[j];
        s = dx * dx + dy * dy + dz * dz;
      }
      const int o = octant_from(x, y, Xm, Ym, dx, dy);
      if (s <= st.limit[o]) offer(st, o, s, pm[j], j);
    }
  }
}

// The squared distance of the sample at tree position j from the node, as the
// scan sums it.
template <int kDims>
double squared_distance(const OctantIndex& ix, int j, double x, double y, double z) {
  const double dx = x - ix.x[static_cast<size_t>(j)];
  const double dy = y - ix.y[static_cast<size_t>(j)];
  if constexpr (kDims == 3) {
    const double dz = z - ix.z[static_cast<size_t>(j)];
    return dx * dx + dy * dy + dz * dz;
  }
  return dx * dx + dy * dy;
}

template <int kDims>
void search(OctantIndex& ix, double x, double y, double z, SearchState& st) {
  // the last node's choices first: near neighbours, they set tight limits at once
  for (int k = 0; k < ix.seeds; ++k) {
    const int j = ix.seed[k];
    const double Xm = ix.x[static_cast<size_t>(j)], Ym = ix.y[static_cast<size_t>(j)];
    offer(st, octant_of(x, y, Xm, Ym), squared_distance<kDims>(ix, j, x, y, z),
          ix.index[static_cast<size_t>(j)], j);
  }
  search_tree<kDims>(ix, x, y, z, st);
}

// A node with a coordinate that is not finite (a grid over ranges that
// overflow, or over samples that are all NaN) is at an infinite or NaN
// distance from every sample: x - Xm (or y - Ym, z - Zm) is infinite or NaN,
// and so are its square, the sum, the root and the key. Neither compares
// below DBL_MAX, so the scan fills no octant there and its value is 0 / 0.
// The guard gives that empty choice at once instead of searching.
bool node_is_finite(int dimension, double x, double y, double z) {
  return std::isfinite(x) && std::isfinite(y) && (dimension != 3 || std::isfinite(z));
}

}  // namespace

void indexed_octant_choice(OctantIndex& ix, double x, double y, double z, OctantChoice& choice) {
  SearchState st;
  clear(st);
  if (!ix.boxes.empty() && node_is_finite(ix.dimension, x, y, z)) {
    if (ix.dimension == 3) {
      search<3>(ix, x, y, z, st);
    } else {
      search<2>(ix, x, y, z, st);
    }
  }
  ix.seeds = 0;
  for (int o = 0; o < kOctantCount; ++o) {
    if (st.index[o] == kNoSample) {
      choice.key[o] = DBL_MAX;
      choice.index[o] = kNoSample;
      continue;
    }
    choice.key[o] = best_key(st, o);
    choice.index[o] = st.index[o];
    ix.seed[ix.seeds++] = st.position[o];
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
