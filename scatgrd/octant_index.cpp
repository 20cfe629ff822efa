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
// The neighbourhood reaches this many times as far as a node's farthest
// limit, and holds at most this many samples.
constexpr double kNeighbourhoodReach = 1.5;
constexpr size_t kNeighbourhoodSamples = 256;
constexpr double kNeighbourhoodUses = 4;  // nodes it should serve at least
// After a neighbourhood of too many samples, the nodes passed before the next
// try: the samples around a node change little from one to the next (along
// a curve seen from afar the try found its limit at every node).
constexpr int kGatherPause = 32;
// A node nearer the last one than this share of the last farthest limit's
// distance starts from the leaves the last search opened.
constexpr double kNearStep = 0.5;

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
  double widest = 0;           // the largest limit (kept up by update_widest)
  bool taken = false;          // whether a sample was taken since
  unsigned moved = 0;          // octants that took a sample since search_tree began
  SearchCounts counts;         // of this node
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
  st.widest = kInfinity;
}

void take(SearchState& st, int o, double t, int m, int position, double key) {
  st.t[o] = t;
  st.limit[o] = t * kKeyMargin;
  st.key[o] = key;
  st.index[o] = m;
  st.position[o] = position;
  const unsigned bit = 1u << o;
  st.at_floor = t == kFloorSquare ? st.at_floor | bit : st.at_floor & ~bit;
  st.taken = true;
  st.moved |= bit;
}

// The largest limit, after samples were taken.
void update_widest(SearchState& st) {
  if (!st.taken) return;
  st.widest = *std::max_element(st.limit, st.limit + kOctantCount);
  st.taken = false;
}

// The key of t, counted.
double counted_key(SearchState& st, double t) {
  ++st.counts.keys;
  return key_of(t);
}

double best_key(SearchState& st, int o) {
  if (st.key[o] == 0) st.key[o] = counted_key(st, st.t[o]);  // keys are at least (2^-52)^2.5 > 0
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
      const double key = counted_key(st, t);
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
  const double key = counted_key(st, t), held = best_key(st, o);
  if (key < held || (key == held && m < st.index[o])) take(st, o, t, m, position, key);
}

// The octants (a bit mask) among `octants` that a box may still give a
// sample they would take, when all its samples are at a squared distance of
// at least b (as the scan sums it) and have indices of at least min_index.
inline unsigned open_octants(const SearchState& st, unsigned octants, double b, int min_index) {
  unsigned open = 0;
  for (unsigned rest = octants; rest != 0; rest &= rest - 1) {
    const int o = __builtin_ctz(rest);
    // every t in the box exceeds the limit, or else it may hold a sample for
    // the octant; no branch on it, as boxes pass and fail it unpredictably
    open |= static_cast<unsigned>(!(b > st.limit[o])) << o;
  }
  // no key is below the floored one: at equal keys the lower index wins
  for (unsigned rest = open & st.at_floor; rest != 0; rest &= rest - 1) {
    const int o = __builtin_ctz(rest);
    if (min_index > st.index[o]) open &= ~(1u << o);
  }
  return open;
}

// The octants that a sample inside [lo, hi] may fall in, seen from (x, y). The
// rounded |x - Xm| grows with the distance of Xm from x on either side, so
// its range over the box follows from the box's edges; likewise |y - Ym|.
inline unsigned possible_octants(const double* lo, const double* hi, double x, double y) {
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

// The octants that a sample inside the box's rectangle may fall in, seen from
// (x, y), by the two diagonals through the node (octant_bounds.h has the
// argument); every octant where the node is too far out for it.
inline unsigned rectangle_octants(const IndexBox& box, double x, double y) {
  if (!(std::fabs(x) < bounds::kRectangleLimit && std::fabs(y) < bounds::kRectangleLimit)) return 0xFF;
  const double ex = box.c[0] - x, ny = box.c[1] - y;
  const double u0 = static_cast<double>(box.u[0]), u1 = static_cast<double>(box.u[1]);
  const double a = static_cast<double>(box.half[0]), b = static_cast<double>(box.half[1]);
  const double w = static_cast<double>(box.inv_u2) * bounds::kInverseSquareUp;
  // n - e and n + e at the centre, and how far the rectangle reaches from
  // there: along (-1, 1) u gives u1 - u0 and v = (-u1, u0) gives u0 + u1
  const double rise = ny - ex, fall = ny + ex;
  const double reach_rise = (a * std::fabs(u1 - u0) + b * std::fabs(u0 + u1)) * w;
  const double reach_fall = (a * std::fabs(u0 + u1) + b * std::fabs(u0 - u1)) * w;
  const double m = bounds::kDiagonalSlack * (std::fabs(ex) + std::fabs(ny) + 4 * (a + b));
  unsigned octants = 0;
  if (rise + reach_rise >= -m) octants |= 1u << 0 | 1u << 7;  // n - e >= 0: 0 steep, 7 flat
  if (rise - reach_rise <= m) octants |= 1u << 4 | 1u << 3;   // n - e <= 0: 4 flat, 3 steep
  if (fall + reach_fall >= -m) octants |= 1u << 1 | 1u << 6;  // n + e >= 0: 1 steep, 6 flat
  if (fall - reach_fall <= m) octants |= 1u << 5 | 1u << 2;   // n + e <= 0: 5 flat, 2 steep
  return octants;
}

// The box to search from: the deepest one whose part of the code's cells
// holds every point within sqrt(widest) of the node, so that every sample
// outside it is farther than every limit. The region's columns on each axis
// run from that of a coordinate below q - reach to that of one above q + reach
// (the next doubles out of the rounded sums); every code of the region shares
// the leading bits its corner codes share, and a box cut on one of those bits
// holds all the samples of the region on that bit's side. A sample outside the
// box differs from the region in such a bit: its column on that axis lies
// outside the region's, so its coordinate, the column never falling as the
// coordinate grows, lies beyond q -+ reach, and its squared distance is at
// least reach^2 (1 - u) > widest.
template <int kDims>
int first_box(const OctantIndex& ix, double x, double y, double z, double widest) {
  if (!(widest < kInfinity)) return 0;
  const double reach = std::sqrt(widest) * (1 + 0x1p-30);
  const double q[3] = {x, y, z};
  std::uint32_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int a = 0; a < kDims; ++a) {
    lo[a] = ix.code.column(a, std::nextafter(q[a] - reach, -kInfinity));
    hi[a] = ix.code.column(a, std::nextafter(q[a] + reach, kInfinity));
  }
  const std::uint32_t low = ix.code.code_of_columns(lo), high = ix.code.code_of_columns(hi);
  const int shared = low == high ? kZOrderBits : __builtin_clz(low ^ high);
  int id = 0;
  for (;;) {
    const IndexBox& box = ix.boxes[static_cast<size_t>(id)];
    const int split = box.flags >> kSplitBitShift;  // the bit + 1, 0 for none
    if (box.count != 0 || split == 0) return id;
    const int bit = split - 1;
    if (kZOrderBits - 1 - bit >= shared) return id;  // the region lies on both sides
    id = (low >> bit & 1u) != 0 ? box.first : id + 1;
  }
}

// Offers every sample of a leaf.
template <int kDims>
void scan_leaf(const OctantIndex& ix, const IndexBox& box, double x, double y, double z,
               SearchState& st) {
  const double* px = ix.x.data();
  const double* py = ix.y.data();
  const int* pm = ix.index.data();
  const int end = box.first + box.count;
  ++st.counts.leaves;
  st.counts.samples += box.count;
  for (int j = box.first; j < end; ++j) {
    const double Xm = px[j], Ym = py[j];
    const double dx = x - Xm;
    const double dy = y - Ym;
    double s = dx * dx + dy * dy;
    if constexpr (kDims == 3) {
      const double dz = z - ix.z[static_cast<size_t>(j)];
      s = dx * dx + dy * dy + dz * dz;
    }
    if (s > st.widest) continue;
    const int o = octant_from(x, y, Xm, Ym, dx, dy);
    if (s <= st.limit[o]) offer(st, o, s, pm[j], j);
  }
  update_widest(st);
}

// The leaf whose part of the code's cells holds the node, or -1 where the
// cuts by the code end above the leaves.
template <int kDims>
int leaf_around(const OctantIndex& ix, double x, double y, double z) {
  const double q[3] = {x, y, z};
  std::uint32_t columns[3] = {0, 0, 0};
  for (int a = 0; a < kDims; ++a) columns[a] = ix.code.column(a, q[a]);
  const std::uint32_t code = ix.code.code_of_columns(columns);
  int id = 0;
  for (;;) {
    const IndexBox& box = ix.boxes[static_cast<size_t>(id)];
    if (box.count != 0) return id;
    const int split = box.flags >> kSplitBitShift;
    if (split == 0) return -1;
    id = (code >> (split - 1) & 1u) != 0 ? box.first : id + 1;
  }
}

// Whether leaf `id` is among the first `n` of `leaves`.
bool among(const int* leaves, int n, int id) {
  for (int k = 0; k < n; ++k) {
    if (leaves[k] == id) return true;
  }
  return false;
}

// Whether box `id` may hold a sample some octant would take.
template <int kDims>
bool box_is_open(const OctantIndex& ix, const IndexBox& box, int id, double x, double y, double z,
                 const SearchState& st) {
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
  if (b > st.widest) return false;  // every sample of the box exceeds every limit
  const unsigned open = open_octants(st, possible_octants(lo, hi, x, y), b, box.min_index);
  if (open == 0) return false;
  if ((box.flags & kUseRectangle) == 0) return true;
  double r = (rectangle_bound(box, x, y) + gz2) * bounds::kBoundShrink;
  if (r < bounds::kTinyBound) r = 0;
  return open_octants(st, open & rectangle_octants(box, x, y), r > b ? r : b, box.min_index) != 0;
}

// The proof: every box that may still hold a sample some octant would take
// is opened, from the first box down; the leaves already scanned at this
// node (the first `scanned` of ix.recent) are passed over.
//
// A box that holds the best sample so far of some octant is open: its bounds
// are lower bounds of that sample's squared distance, which is within the
// octant's limit, and its octants include that sample's. Such boxes (on the
// way from the first box to the leaf of a best sample, found by the bits of
// that sample's code where the boxes are cut on them) are opened without
// their bounds. If a better sample replaces that best meanwhile, the box may
// no longer be needed; opening it anyway only costs the time.
template <int kDims>
void search_tree(OctantIndex& ix, double x, double y, double z, SearchState& st, int scanned) {
  int* pending = ix.pending.data();
  unsigned char* ways = ix.pending_ways.data();  // for each, the bests it holds, by their bit below
  std::uint32_t code[kOctantCount];
  unsigned all = 0;
  for (int o = 0; o < kOctantCount; ++o) {
    if (st.index[o] == kNoSample) continue;
    const size_t at = static_cast<size_t>(st.position[o]);
    const double c[3] = {ix.x[at], ix.y[at], kDims == 3 ? ix.z[at] : 0.0};
    code[o] = ix.code.code(c);
    all |= 1u << o;
  }
  st.moved = 0;
  int top = 0;
  ways[top] = static_cast<unsigned char>(all);
  pending[top++] = first_box<kDims>(ix, x, y, z, st.widest);
  int opened = 0;  // leaves opened here, remembered for the next node
  while (top > 0) {
    --top;
    const int id = pending[top];
    const unsigned holds = ways[top] & ~st.moved;  // the bests still held
    const IndexBox& box = ix.boxes[static_cast<size_t>(id)];
    ++st.counts.boxes;
    if (holds == 0) {
      ++st.counts.bounded;
      if (!box_is_open<kDims>(ix, box, id, x, y, z, st)) continue;
    }
    if (box.count == 0) {
      const int left = id + 1, right = box.first;
      const int split = box.flags >> kSplitBitShift;  // the bit + 1, 0 for none
      unsigned to_right = 0;
      if (split != 0) {
        for (unsigned rest = holds; rest != 0; rest &= rest - 1) {
          const int o = __builtin_ctz(rest);
          to_right |= (code[o] >> (split - 1) & 1u) << o;
        }
      }
      const unsigned to_left = split != 0 ? holds & ~to_right : 0;
      // the child nearer the node on top: it narrows the limits soonest
      const IndexBox& l = ix.boxes[static_cast<size_t>(left)];
      const IndexBox& r = ix.boxes[static_cast<size_t>(right)];
      const double lx = x - l.c[0], ly = y - l.c[1], rx = x - r.c[0], ry = y - r.c[1];
      const bool left_first = lx * lx + ly * ly <= rx * rx + ry * ry;
      ways[top] = static_cast<unsigned char>(left_first ? to_right : to_left);
      pending[top++] = left_first ? right : left;
      ways[top] = static_cast<unsigned char>(left_first ? to_left : to_right);
      pending[top++] = left_first ? left : right;
      continue;
    }
    if (opened < kRecentLeaves) ix.fresh[opened++] = id;
    if (among(ix.recent, scanned, id)) continue;
    scan_leaf<kDims>(ix, box, x, y, z, st);
  }
  ix.recent_count = opened;
  std::copy(ix.fresh, ix.fresh + opened, ix.recent);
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

// Whether the neighbourhood is sorted nearest the pivot first. For 2D data
// the sort pays: the scan of it ends at the first sample beyond reach (a
// 1000 x 1000 grid from 10,000 samples: 0.57 us a node sorted, 0.63 not).
// For 3D data the sorts cost more than they save: in a run of 200 x 200 x 50
// nodes from 1,000,000 samples they took 9 % of the time (the whole run
// 4.4 s sorted, 3.9 s not); its scan then passes over each sample beyond
// reach.
template <int kDims>
constexpr bool kNearSorted = kDims == 2;

// Offers the samples of the neighbourhood within `last` of the pivot; where
// it is sorted, it stops at the first beyond. Every sample farther from the
// pivot than `last` is beyond every limit.
template <int kDims>
void scan_neighbourhood(const OctantIndex& ix, double x, double y, double z, double last, SearchState& st) {
  for (const NearSample& p : ix.near) {
    if (p.r > last) {
      if (kNearSorted<kDims>) break;
      continue;
    }
    ++st.counts.samples;
    const double dx = x - p.x;
    const double dy = y - p.y;
    double s = dx * dx + dy * dy;
    if constexpr (kDims == 3) {
      const double dz = z - p.z;
      s = dx * dx + dy * dy + dz * dz;
    }
    // the octant at once, without a test against the widest limit first: few
    // samples pass the limit of their octant, and that branch is foreseen
    const int o = octant_from(x, y, p.x, p.y, dx, dy);
    if (s <= st.limit[o]) offer(st, o, s, p.index, p.position);
  }
  update_widest(st);
}

// An upper bound of the distance between the node and the pivot: the sum of
// the coordinates' differences, rounded up.
template <int kDims>
double distance_from_pivot(const OctantIndex& ix, double x, double y, double z) {
  double d = std::fabs(x - ix.pivot[0]) + std::fabs(y - ix.pivot[1]);
  if constexpr (kDims == 3) d += std::fabs(z - ix.pivot[2]);
  return d * (1 + 0x1p-40);
}

// The choice from the neighbourhood alone, where it is provably the choice:
// every octant filled, and every sample outside the neighbourhood beyond
// every limit. Such a sample p has a squared distance from the pivot above
// reach2 as the scan sums it, so an exact distance above
// rho = sqrt(reach2) (1 - 2^-40) (the sums and the root lose less than 2^-50);
// from the node it is then farther than rho - d (d an upper bound of the
// node's distance from the pivot), and the scan's squared distance of it
// from the node is at least (rho - d)^2 (1 - 2^-50), above the computed
// (rho - d)^2 (1 - 2^-40) that is compared with the largest limit.
// Within the neighbourhood, likewise, a sample at an exact distance above
// r from the pivot lies farther than r - d from the node; where
// r > d + sqrt(widest) (1 + 2^-38) (computed, each rounding losing far less
// than that margin) the scan's squared distance of it exceeds widest, so it
// is passed over as the scan of every sample would pass it over.
template <int kDims>
bool choose_in_neighbourhood(OctantIndex& ix, double x, double y, double z, SearchState& st) {
  if (!ix.near_valid) return false;
  const double rho = std::sqrt(ix.reach2) * (1 - 0x1p-40);
  const double d = distance_from_pivot<kDims>(ix, x, y, z);
  if (!(d < rho)) return false;
  // kInfinity while an octant is empty
  const double last = (d + std::sqrt(st.widest) * (1 + 0x1p-38)) * (1 + 0x1p-50);
  scan_neighbourhood<kDims>(ix, x, y, z, last, st);
  if (!(st.widest < kInfinity)) return false;  // an octant empty here may hold a sample beyond
  const double margin = rho - d;
  return margin * margin * (1 - 0x1p-40) > st.widest;
}

// Gathers the samples within sqrt(reach2) of the node into the neighbourhood,
// unless there are more than kNeighbourhoodSamples of them.
template <int kDims>
void gather_neighbourhood(OctantIndex& ix, double x, double y, double z, double reach2) {
  ix.near_valid = false;
  ix.near.clear();
  int* pending = ix.pending.data();
  int top = 0;
  pending[top++] = 0;
  while (top > 0) {
    const int id = pending[--top];
    const IndexBox& box = ix.boxes[static_cast<size_t>(id)];
    ++ix.counts.boxes;
    const double lo[2] = {box.c[0] + static_cast<double>(box.lo[0]), box.c[1] + static_cast<double>(box.lo[1])};
    const double hi[2] = {box.c[0] + static_cast<double>(box.hi[0]), box.c[1] + static_cast<double>(box.hi[1])};
    const double gx = bounds::interval_gap(x, lo[0], hi[0]);
    const double gy = bounds::interval_gap(y, lo[1], hi[1]);
    double b = gx * gx + gy * gy;
    if constexpr (kDims == 3) {
      const double gz = bounds::interval_gap(z, ix.box_z[2 * static_cast<size_t>(id)],
                                             ix.box_z[2 * static_cast<size_t>(id) + 1]);
      b = gx * gx + gy * gy + gz * gz;
    }
    if (b > reach2) continue;
    if (box.count == 0) {
      pending[top++] = box.first;
      pending[top++] = id + 1;
      continue;
    }
    const int end = box.first + box.count;
    ix.counts.samples += box.count;
    for (int j = box.first; j < end; ++j) {
      const size_t at = static_cast<size_t>(j);
      const double s = squared_distance<kDims>(ix, j, x, y, z);
      if (s > reach2) continue;
      if (ix.near.size() == kNeighbourhoodSamples) return;  // too many to pay
      // the exact distance is at least sqrt(s) (1 - 2^-50): the sums lose less
      const double r = std::sqrt(s) * (1 - 0x1p-40);
      ix.near.push_back({r, ix.x[at], ix.y[at], kDims == 3 ? ix.z[at] : 0.0, ix.index[at], j});
    }
  }
  if (kNearSorted<kDims>) {
    std::sort(ix.near.begin(), ix.near.end(), [](const NearSample& a, const NearSample& b) { return a.r < b.r; });
  }
  ix.pivot[0] = x;
  ix.pivot[1] = y;
  ix.pivot[2] = z;
  ix.reach2 = reach2;
  ix.near_valid = true;
}

template <int kDims>
void search(OctantIndex& ix, double x, double y, double z, SearchState& st) {
  double step = std::fabs(x - ix.last_node[0]) + std::fabs(y - ix.last_node[1]);
  if constexpr (kDims == 3) step += std::fabs(z - ix.last_node[2]);
  ix.last_node[0] = x;
  ix.last_node[1] = y;
  ix.last_node[2] = z;
  // first the last node's choices: near neighbours, they fill the octants
  // and set tight limits at once
  for (int k = 0; k < ix.seeds; ++k) {
    const int j = ix.seed[k];
    const double Xm = ix.x[static_cast<size_t>(j)], Ym = ix.y[static_cast<size_t>(j)];
    offer(st, octant_from(x, y, Xm, Ym, x - Xm, y - Ym), squared_distance<kDims>(ix, j, x, y, z),
          ix.index[static_cast<size_t>(j)], j);
  }
  update_widest(st);
  if (choose_in_neighbourhood<kDims>(ix, x, y, z, st)) return;
  // then the leaves the last search opened, where the node is near it, and the
  // proof over the tree
  const bool near_last = step < ix.last_farthest * kNearStep;
  int scanned = near_last ? ix.recent_count : 0;
  for (int k = 0; k < scanned; ++k) {
    scan_leaf<kDims>(ix, ix.boxes[static_cast<size_t>(ix.recent[k])], x, y, z, st);
  }
  if (!(st.widest < kInfinity) && scanned < kRecentLeaves) {
    // an octant still empty: the leaf around the node itself
    const int leaf = leaf_around<kDims>(ix, x, y, z);
    if (leaf >= 0 && !among(ix.recent, scanned, leaf)) {
      scan_leaf<kDims>(ix, ix.boxes[static_cast<size_t>(leaf)], x, y, z, st);
      ix.recent[scanned++] = leaf;
    }
  }
  search_tree<kDims>(ix, x, y, z, st, scanned);
  ix.last_farthest = std::sqrt(st.widest);
  if (st.widest < kInfinity) {
    // nodes close together (a fine grid): the next ones may be chosen among the
    // samples around this one, if a few of them at the last step fall within
    // the margin the neighbourhood leaves
    const double farthest = std::sqrt(st.widest), reach = farthest * kNeighbourhoodReach;
    if (ix.gather_pause > 0) {
      --ix.gather_pause;
    } else if (kNeighbourhoodUses * step < reach - farthest) {
      gather_neighbourhood<kDims>(ix, x, y, z, reach * reach);
      // too many samples around this node: likely around the next ones too
      if (!ix.near_valid) ix.gather_pause = kGatherPause;
    }
  }
}

// A node with a coordinate that is not finite (a grid over ranges that
// overflow, or over samples that are all NaN) is at an infinite or NaN
// distance from every sample: x - Xm (or y - Ym, z - Zm) is infinite or NaN,
// and so are its square, the sum, the root and the key. Neither compares
// below DBL_MAX, so the scan fills no octant there and its value is 0 / 0.
// The tree alone would reach the same empty choice (no such key is ever
// taken, and a NaN coordinate lets no box reach an octant), but an infinite
// one lets no box be passed over: the search would visit every box and
// sample. The guard gives the empty choice at once.
bool node_is_finite(int dimension, double x, double y, double z) {
  return std::isfinite(x) && std::isfinite(y) && (dimension != 3 || std::isfinite(z));
}

}  // namespace

unsigned box_octants(const IndexBox& box, double x, double y) {
  const double lo[2] = {box.c[0] + static_cast<double>(box.lo[0]), box.c[1] + static_cast<double>(box.lo[1])};
  const double hi[2] = {box.c[0] + static_cast<double>(box.hi[0]), box.c[1] + static_cast<double>(box.hi[1])};
  const unsigned octants = possible_octants(lo, hi, x, y);
  return (box.flags & kUseRectangle) != 0 ? octants & rectangle_octants(box, x, y) : octants;
}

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
  ++ix.counts.nodes;
  ix.counts.boxes += st.counts.boxes;
  ix.counts.bounded += st.counts.bounded;
  ix.counts.leaves += st.counts.leaves;
  ix.counts.samples += st.counts.samples;
  ix.counts.keys += st.counts.keys;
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

namespace {

// Fills rows j to j + kBlockRows - 1 (as far as the grid goes) of level k,
// column by column, up the first column, down the next.
void search_row_block(OctantSearch& search, const SampleSet& s, const GridNodes& g, int j, int k) {
  if (search.block_level == k && search.block_from <= j && j < search.block_to) return;  // filled
  const int last = std::min(g.Ny, j + kBlockRows);
  const size_t level = static_cast<size_t>(g.Nx) * static_cast<size_t>(g.Ny) * static_cast<size_t>(k);
  const double z = g.Z != nullptr ? g.Z[k] : 0.0;
  for (int i = 0; i < g.Nx; ++i) {
    const bool up = i % 2 == 0;
    for (int r = 0; r < last - j; ++r) {
      const int row = up ? j + r : last - 1 - r;
      g.values[level + static_cast<size_t>(g.Nx) * static_cast<size_t>(row) + static_cast<size_t>(i)] =
          indexed_node_value(search.index, s, g.X[i], g.Y[row], z);
    }
  }
  search.block_level = k;
  search.block_from = j;
  search.block_to = last;
}

}  // namespace

void search_row(OctantSearch& search, const SampleSet& s, const GridNodes& g, int j, int k) {
  const size_t row = static_cast<size_t>(g.Nx) * (static_cast<size_t>(j) + static_cast<size_t>(g.Ny) * static_cast<size_t>(k));
  const double y = g.Y[j], z = g.Z != nullptr ? g.Z[k] : 0.0;
  if (!search.indexed) {
    for (int i = 0; i < g.Nx; ++i) g.values[row + static_cast<size_t>(i)] = search_node_value(search, s, g.X[i], y, z);
    return;
  }
  if (g.Z == nullptr || g.Nz == 1) {
    search_row_block(search, s, g, j, k);
    return;
  }
  const size_t plane = static_cast<size_t>(g.Nx) * static_cast<size_t>(g.Ny);
  if (search.filled_to.size() != plane) {
    search.filled_to.assign(plane, 0);
    search.column_seeds.assign(plane * kOctantCount, -1);
  }
  OctantIndex& ix = search.index;
  for (int i = 0; i < g.Nx; ++i) {
    const size_t column = static_cast<size_t>(i) + static_cast<size_t>(g.Nx) * static_cast<size_t>(j);
    int& filled = search.filled_to[column];
    if (filled > k) continue;  // filled with an earlier level's row
    int* seeds = search.column_seeds.data() + column * kOctantCount;
    if (seeds[0] >= 0) {  // the column's choice one level down: the nearest node searched
      ix.seeds = 0;
      while (ix.seeds < kOctantCount && seeds[ix.seeds] >= 0) {
        ix.seed[ix.seeds] = seeds[ix.seeds];
        ++ix.seeds;
      }
    }
    const int last = std::min(g.Nz, k + kColumnLevels);
    for (int level = k; level < last; ++level) {
      g.values[column + plane * static_cast<size_t>(level)] =
          indexed_node_value(ix, s, g.X[i], y, g.Z[level]);
    }
    for (int o = 0; o < kOctantCount; ++o) seeds[o] = o < ix.seeds ? ix.seed[o] : -1;
    filled = last;
  }
}

}  // namespace scatgrd
