// Building the octant tree: the samples with finite coordinates are sorted
// along a Z-order curve (a radix sort of 32-bit codes), copies of one place
// are kept once, and the boxes are cut where the codes' bits change, so that
// no sample moves after the sort.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "scatgrd/octant_bounds.h"
#include "scatgrd/octant_code.h"
#include "scatgrd/octant_index.h"

namespace scatgrd {
namespace {

using std::uint32_t;
using std::uint64_t;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Leaves hold up to this many samples. Smaller leaves cut the samples examined
// at a node, larger ones the boxes; beyond four million samples the larger
// leaves also keep the boxes within 4 bytes a sample.
constexpr int kLeafSamples = 32;
constexpr int kLargeSetLeafSamples = 64;
constexpr int kLargeSet = 4000000;

// A rectangle replaces the bounding box in the search when its area is below
// this share of the box's.
constexpr double kRectangleGain = 0.8;

}  // namespace

ZOrderCode make_z_order_code(const double* lo, const double* hi, int axes) {
  ZOrderCode map;
  map.axes = axes;
  double half_extent[3] = {0, 0, 0};
  for (int a = 0; a < axes; ++a) {
    map.lo_half[a] = lo[a] * 0.5;
    half_extent[a] = hi[a] * 0.5 - lo[a] * 0.5;  // halves: no overflow
  }
  int used[3] = {0, 0, 0};
  int axis_at[kZOrderBits];
  int top = kZOrderBits;  // positions kZOrderBits - 1 down to `top` are in use
  for (int pos = kZOrderBits - 1; pos >= 0; --pos) {
    int best = -1;
    double widest = 0;
    for (int a = 0; a < axes; ++a) {
      const double width = std::ldexp(half_extent[a], -used[a]);
      if (width > widest) {
        widest = width;
        best = a;
      }
    }
    if (best < 0) break;  // every axis of zero extent
    axis_at[pos] = best;
    ++used[best];
    top = pos;
  }
  for (int a = 0; a < axes; ++a) {
    if (used[a] == 0) continue;
    const double columns = std::ldexp(1.0, used[a]);
    map.scale[a] = columns / half_extent[a];
    map.last[a] = columns - 1;
  }
  // the r-th position of axis a, from the top, takes bit used[a] - 1 - r of its column
  int seen[3] = {0, 0, 0};
  for (int pos = kZOrderBits - 1; pos >= top; --pos) {
    const int a = axis_at[pos];
    const int bit = used[a] - 1 - seen[a]++;
    for (int v = 0; v < 256; ++v) {
      if ((v >> (bit % 8) & 1) != 0) map.deposit[a][bit / 8][v] |= 1u << pos;
    }
  }
  return map;
}

namespace {

// The sort runs on 64-bit words (code << 32 | sample index) kept in the
// storage of the coordinate columns, which take their own values only after
// it: no memory beyond the tree's own is touched. The words go in and out of
// that storage as object representations, with memcpy.
struct WordColumn {
  double* at;
  uint64_t get(size_t i) const {
    uint64_t w;
    std::memcpy(&w, at + i, sizeof w);
    return w;
  }
  void put(size_t i, uint64_t w) const { std::memcpy(at + i, &w, sizeof w); }
};

// Sorts the n words of `words` on their upper 32 bits, keeping the order of
// equal ones: four passes of a byte, least significant first (a pass where all
// words share the byte is left out), through `spare`. Returns the column that
// holds the result.
WordColumn radix_sort_upper(WordColumn words, WordColumn spare, size_t n) {
  constexpr int kDigits = 4;
  constexpr size_t kBuckets = 256;
  static_assert(kZOrderBits == 8 * kDigits, "the passes cover the code");
  std::vector<size_t> count(kDigits * kBuckets, 0);
  for (size_t i = 0; i < n; ++i) {
    const uint64_t w = words.get(i);
    for (int j = 0; j < kDigits; ++j) ++count[static_cast<size_t>(j) * kBuckets + ((w >> (32 + 8 * j)) & 0xFFu)];
  }
  for (int j = 0; j < kDigits; ++j) {
    size_t* c = count.data() + static_cast<size_t>(j) * kBuckets;
    if (*std::max_element(c, c + kBuckets) == n) continue;
    size_t at = 0;
    for (size_t v = 0; v < kBuckets; ++v) {
      const size_t here = c[v];
      c[v] = at;
      at += here;
    }
    const int shift = 32 + 8 * j;
    for (size_t i = 0; i < n; ++i) {
      const uint64_t w = words.get(i);
      spare.put(c[(w >> shift) & 0xFFu]++, w);
    }
    std::swap(words, spare);
  }
  return words;
}

// ---- the samples in code order -----------------------------------------

struct Place {
  double c[3];
  int index;
};

bool usable(const SampleSet& s, int m) {
  // a coordinate that is not finite gives a NaN or infinite distance from
  // every node: the scan never chooses such a sample
  return std::isfinite(s.X[m]) && std::isfinite(s.Y[m]) &&
         (s.dimension != 3 || std::isfinite(s.Z[m]));
}

template <int kDims>
void coordinates_at(const OctantIndex& ix, size_t i, double* c) {
  c[0] = ix.x[i];
  c[1] = ix.y[i];
  if constexpr (kDims == 3) c[2] = ix.z[i];
}

template <int kDims>
void store_place(OctantIndex& ix, size_t i, const Place& p) {
  ix.x[i] = p.c[0];
  ix.y[i] = p.c[1];
  if constexpr (kDims == 3) ix.z[i] = p.c[2];
  ix.index[i] = p.index;
}

template <int kDims>
Place place_at(const OctantIndex& ix, size_t i) {
  Place p{{0, 0, 0}, ix.index[i]};
  coordinates_at<kDims>(ix, i, p.c);
  return p;
}

bool place_before(const Place& a, const Place& b) {
  for (int k = 0; k < 3; ++k) {
    if (a.c[k] < b.c[k]) return true;
    if (b.c[k] < a.c[k]) return false;
  }
  return a.index < b.index;
}

bool same_place(const Place& a, const Place& b) {
  return a.c[0] == b.c[0] && a.c[1] == b.c[1] && a.c[2] == b.c[2];
}

// Keeps one word of each place among the n sorted words, the one of the
// lowest index, and returns the number kept. Copies share a code, so they sit
// in one run of equal codes; each such run is sorted by place and compacted.
constexpr size_t kFewPlaces = 16;

size_t keep_first_of_each_place(WordColumn words, size_t n, const SampleSet& s) {
  std::vector<Place> run;
  size_t kept = 0;
  for (size_t i = 0; i < n;) {
    const uint64_t code = words.get(i) >> 32;
    size_t j = i + 1;
    while (j < n && words.get(j) >> 32 == code) ++j;
    if (j - i == 1) {
      words.put(kept++, words.get(i));
      i = j;
      continue;
    }
    // The run is in index order (the sort keeps it): the first of each place
    // met is the one to keep. While the run holds few places they are
    // compared with each one kept; past kFewPlaces the run is sorted by place.
    run.clear();
    bool few = true;
    for (size_t r = i; r < j && few; ++r) {
      const int m = static_cast<int>(words.get(r) & 0xFFFFFFFFu);
      const Place p{{s.X[m], s.Y[m], s.dimension == 3 ? s.Z[m] : 0.0}, m};
      bool seen = false;
      for (const Place& q : run) seen = seen || same_place(p, q);
      if (!seen) run.push_back(p);
      few = run.size() <= kFewPlaces;
    }
    if (!few) {
      run.clear();
      for (size_t r = i; r < j; ++r) {
        const int m = static_cast<int>(words.get(r) & 0xFFFFFFFFu);
        run.push_back({{s.X[m], s.Y[m], s.dimension == 3 ? s.Z[m] : 0.0}, m});
      }
      std::sort(run.begin(), run.end(), place_before);  // copies next to each other, lowest index first
      size_t unique = 0;
      for (size_t r = 0; r < run.size(); ++r) {
        if (r == 0 || !same_place(run[r], run[unique - 1])) run[unique++] = run[r];
      }
      run.resize(unique);
    }
    for (const Place& p : run) words.put(kept++, code << 32 | static_cast<uint32_t>(p.index));
    i = j;
  }
  return kept;
}

// Sorts the usable samples on their codes, one of each place, into the
// storage of the coordinate columns; returns the column that holds the words
// (code << 32 | index), ix.kept of them, and sets the code and the range.
template <int kDims>
WordColumn sort_places(const SampleSet& s, OctantIndex& ix, double* lo, double* hi) {
  size_t n = 0;
  for (int k = 0; k < 3; ++k) {
    lo[k] = kInfinity;
    hi[k] = -kInfinity;
  }
  for (int m = 0; m < s.count; ++m) {
    if (!usable(s, m)) continue;
    ++n;
    const double c[3] = {s.X[m], s.Y[m], kDims == 3 ? s.Z[m] : 0.0};
    for (int k = 0; k < kDims; ++k) {
      lo[k] = std::min(lo[k], c[k]);
      hi[k] = std::max(hi[k], c[k]);
    }
  }
  if (kDims == 2) lo[2] = hi[2] = 0;
  ix.code = make_z_order_code(lo, hi, kDims);
  ix.x.resize(n);
  ix.y.resize(n);
  const WordColumn first{ix.x.data()}, second{ix.y.data()};
  size_t i = 0;
  for (int m = 0; m < s.count; ++m) {
    if (!usable(s, m)) continue;
    const double c[3] = {s.X[m], s.Y[m], kDims == 3 ? s.Z[m] : 0.0};
    first.put(i++, static_cast<uint64_t>(ix.code.code(c)) << 32 | static_cast<uint32_t>(m));
  }
  const WordColumn sorted = radix_sort_upper(first, second, n);
  ix.kept = static_cast<int>(keep_first_of_each_place(sorted, n, s));
  return sorted;
}

// Fills the index's columns from the sorted words.
template <int kDims>
void gather_places(const SampleSet& s, OctantIndex& ix, WordColumn sorted) {
  const size_t kept = static_cast<size_t>(ix.kept);
  ix.index.resize(kept);
  for (size_t i = 0; i < kept; ++i) ix.index[i] = static_cast<int>(sorted.get(i) & 0xFFFFFFFFu);
  ix.x.resize(kept);  // the words' storage is free from here on
  ix.y.resize(kept);
  if (kDims == 3) ix.z.resize(kept);
  // the samples lie in file order: fetch a few ahead, the reads miss the caches
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < kept; ++i) {
    if (i + kAhead < kept) {
      const int ahead = ix.index[i + kAhead];
      __builtin_prefetch(s.X + ahead);
      __builtin_prefetch(s.Y + ahead);
      if constexpr (kDims == 3) __builtin_prefetch(s.Z + ahead);
    }
    const int m = ix.index[i];
    ix.x[i] = s.X[m];
    ix.y[i] = s.Y[m];
    if constexpr (kDims == 3) ix.z[i] = s.Z[m];
  }
}

// ---- cutting the samples into boxes ------------------------------------

// Where a range is cut, and on which bit of the code; -1 for a range of one
// code, halved by count.
struct Cut {
  int at;
  std::int8_t bit;
};

// The shape of the tree, found on the sorted codes before the samples'
// coordinates take their storage.
struct TreeShape {
  WordColumn words;  // code << 32 | index, in the tree's order
  int leaf;

  uint32_t code(int i) const { return static_cast<uint32_t>(words.get(static_cast<size_t>(i)) >> 32); }

  // Where [f, l) is cut: at the first sample whose code has the highest bit in
  // which the range's codes differ (that bit goes to `bit`); -1 when all codes
  // are equal (the range is then halved by count, along its widest side).
  int cut(int f, int l, int& bit) const {
    const uint32_t a = code(f), b = code(l - 1);
    if (a == b) return -1;
    bit = 31 - __builtin_clz(a ^ b);
    const uint32_t mask = 1u << bit;
    int lo = f + 1, hi = l - 1;  // the first with the bit set lies in [f + 1, l - 1]
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if ((code(mid) & mask) != 0) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  }

  // Boxes of a range cut by halves (equal codes): 2 leaves - 1.
  int halved_boxes(int n) const {
    if (n <= leaf) return 1;
    return 1 + halved_boxes(n / 2) + halved_boxes(n - n / 2);
  }

  // The boxes the tree over [f, l) will have, and its depth; the cuts (and
  // their bits) go to `cuts`, in the order the build meets them.
  int count_boxes(int f, int l, int depth, int& deepest, std::vector<Cut>& cuts) const {
    deepest = std::max(deepest, depth);
    if (l - f <= leaf) return 1;
    int bit = 0;
    const int mid = cut(f, l, bit);
    cuts.push_back({mid, static_cast<std::int8_t>(mid < 0 ? -1 : bit)});
    if (mid < 0) {
      int d = depth, n = l - f;
      while (n > leaf) {  // the deepest path of halving
        n -= n / 2;
        ++d;
      }
      deepest = std::max(deepest, d);
      return halved_boxes(l - f);
    }
    return 1 + count_boxes(f, mid, depth + 1, deepest, cuts) +
           count_boxes(mid, l, depth + 1, deepest, cuts);
  }
};

// What a finished box tells its parent: its exact bounds, its lowest index,
// the plan moments of its samples (for the rectangle's direction) and its
// rectangle as stored.
struct Summary {
  double lo[3], hi[3];
  int min_index;
  double n, mx, my, sxx, sxy, syy;
  double c[2];
  float u[2], half[2];
  double inv_u2_up;  // an upper bound of 1 / |u|^2
};

float float_up(double v) {
  float f = static_cast<float>(v);
  if (static_cast<double>(f) < v) f = std::nextafter(f, std::numeric_limits<float>::infinity());
  return f;
}

float float_down(double v) {
  float f = static_cast<float>(v);
  if (static_cast<double>(f) > v) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}

// The extent of one item around centre `cc` along (w0, w1): for a sample p
// the computed (p - cc).w, for a child box the computed (c - cc).w and the
// reach of its rectangle, each with an upper bound of its rounding error.
struct Reach {
  double along;  // computed projection of the item's centre
  double extent; // the rectangle's reach along w (0 for a sample)
  double error;  // a bound on |computed - exact| of along + extent
};

Reach reach_of_point(const double* p, const double* cc, double w0, double w1) {
  const double dx = p[0] - cc[0], dy = p[1] - cc[1];
  // 3 roundings on terms of at most |dx| + |dy| (|w| <= 1 + 2^-20), and the
  // roundings of dx and dy themselves: 2^-48 covers them with room
  return {dx * w0 + dy * w1, 0, bounds::kProjectionSlack * (std::fabs(dx) + std::fabs(dy))};
}

Reach reach_of_box(const Summary& b, const double* cc, double w0, double w1) {
  Reach r = reach_of_point(b.c, cc, w0, w1);
  const double u0 = static_cast<double>(b.u[0]), u1 = static_cast<double>(b.u[1]);
  const double along_u = std::fabs(u0 * w0 + u1 * w1);   // |u.w|
  const double across_u = std::fabs(-u1 * w0 + u0 * w1);  // |v.w|
  // the rectangle's points p = c + s u + t v with |s|, |t| reaching
  // half / |u|^2: their projection on w reaches half0 |u.w| + half1 |v.w|, over |u|^2
  r.extent = (static_cast<double>(b.half[0]) * along_u + static_cast<double>(b.half[1]) * across_u) *
             b.inv_u2_up;
  r.error += r.extent * bounds::kProjectionSlack;
  return r;
}

// The rectangle around a set of items (samples or child boxes) along the
// direction (u0, u1): centred on their extents, half-extents rounded up so
// that it holds every item exactly.
template <class Items>
void fit_rectangle(Summary& out, float u0, float u1, const Items& items) {
  const double w0 = static_cast<double>(u0), w1 = static_cast<double>(u1);
  const double r2 = w0 * w0 + w1 * w1;  // products of floats are exact; one rounding
  const double inv = 1 / r2;
  out.u[0] = u0;
  out.u[1] = u1;
  out.inv_u2_up = inv * (1 + 0x1p-50);
  // first pass: where the items reach along u and v from the bounding box's centre
  double cc[2] = {out.lo[0] * 0.5 + out.hi[0] * 0.5, out.lo[1] * 0.5 + out.hi[1] * 0.5};
  double lo_u = kInfinity, hi_u = -kInfinity, lo_v = kInfinity, hi_v = -kInfinity;
  items([&](const Reach& ru, const Reach& rv) {
    lo_u = std::min(lo_u, ru.along - ru.extent);
    hi_u = std::max(hi_u, ru.along + ru.extent);
    lo_v = std::min(lo_v, rv.along - rv.extent);
    hi_v = std::max(hi_v, rv.along + rv.extent);
  }, cc, w0, w1);
  const double mid_u = (lo_u * 0.5 + hi_u * 0.5) * inv, mid_v = (lo_v * 0.5 + hi_v * 0.5) * inv;
  out.c[0] = cc[0] + mid_u * w0 - mid_v * w1;  // any centre is sound: the second pass bounds on it
  out.c[1] = cc[1] + mid_u * w1 + mid_v * w0;
  double a = 0, b = 0;
  items([&](const Reach& ru, const Reach& rv) {
    a = std::max(a, std::fabs(ru.along) + ru.extent + ru.error);
    b = std::max(b, std::fabs(rv.along) + rv.extent + rv.error);
  }, out.c, w0, w1);
  // the sums above round too: 2^-50 more covers them; 2^-1000 covers subnormal errors
  out.half[0] = float_up(a * (1 + 0x1p-50) + 0x1p-1000);
  out.half[1] = float_up(b * (1 + 0x1p-50) + 0x1p-1000);
}

// The direction of the longest extent of the samples (the major axis of
// their plan moments), or (1, 0) where they have none.
void major_axis(const Summary& s, float& u0, float& u1) {
  u0 = 1;
  u1 = 0;
  const double a = s.sxx, b = s.sxy, c = s.syy;
  if (!(a + c > 0) || !std::isfinite(a + c) || !std::isfinite(b)) return;
  const double h = (a - c) * 0.5;
  const double root = std::sqrt(h * h + b * b);
  // the eigenvector of the larger eigenvalue, from whichever form is better conditioned
  double e0 = h >= 0 ? h + root : b, e1 = h >= 0 ? b : root - h;
  const double len = std::sqrt(e0 * e0 + e1 * e1);
  if (!(len > 0) || !std::isfinite(len)) return;
  e0 /= len;
  e1 /= len;
  u0 = static_cast<float>(e0);
  u1 = static_cast<float>(e1);
}

bool moderate(const Summary& s) {
  for (int k = 0; k < 2; ++k) {
    if (!(std::fabs(s.lo[k]) < bounds::kRectangleLimit && std::fabs(s.hi[k]) < bounds::kRectangleLimit)) {
      return false;
    }
  }
  return true;
}

// The axis-aligned rectangle of the bounding box: its centre and half-extents.
void box_rectangle(Summary& s) {
  s.c[0] = s.lo[0] * 0.5 + s.hi[0] * 0.5;
  s.c[1] = s.lo[1] * 0.5 + s.hi[1] * 0.5;
  s.u[0] = 1;
  s.u[1] = 0;
  s.inv_u2_up = 1;
  // |p - c| <= max(hi - c, c - lo), rounded up
  const double a = std::max(s.hi[0] - s.c[0], s.c[0] - s.lo[0]);
  const double b = std::max(s.hi[1] - s.c[1], s.c[1] - s.lo[1]);
  s.half[0] = float_up(a * (1 + 0x1p-50) + 0x1p-1000);
  s.half[1] = float_up(b * (1 + 0x1p-50) + 0x1p-1000);
}

// Stores a finished box: the bounding box as float offsets from the centre,
// widened until the search's own sums c + lo and c + hi hold every sample.
void store_box(IndexBox& box, const Summary& s, bool rectangle_wins) {
  box.c[0] = s.c[0];
  box.c[1] = s.c[1];
  for (int k = 0; k < 2; ++k) {
    float lo = float_down(s.lo[k] - s.c[k]);
    while (s.c[k] + static_cast<double>(lo) > s.lo[k]) {
      lo = std::nextafter(lo, -std::numeric_limits<float>::infinity());
    }
    float hi = float_up(s.hi[k] - s.c[k]);
    while (s.c[k] + static_cast<double>(hi) < s.hi[k]) {
      hi = std::nextafter(hi, std::numeric_limits<float>::infinity());
    }
    box.lo[k] = lo;
    box.hi[k] = hi;
  }
  box.u[0] = s.u[0];
  box.u[1] = s.u[1];
  box.half[0] = s.half[0];
  box.half[1] = s.half[1];
  const double r2 = static_cast<double>(s.u[0]) * static_cast<double>(s.u[0]) +
                    static_cast<double>(s.u[1]) * static_cast<double>(s.u[1]);
  box.inv_u2 = float_down((1 / r2) * (1 - 0x1p-50));
  box.min_index = s.min_index;
  box.flags = rectangle_wins ? kUseRectangle : 0;
}

// Chooses between the fitted rectangle and the bounding box: the rectangle
// when its area is clearly smaller. The summary keeps the winner for the parent.
template <class Items>
bool choose_rectangle(Summary& s, const Items& items) {
  if (!moderate(s)) {
    box_rectangle(s);
    return false;
  }
  float u0, u1;
  major_axis(s, u0, u1);
  const double box_area = (s.hi[0] - s.lo[0]) * (s.hi[1] - s.lo[1]);
  // a rectangle of half-extents a and b holds samples whose variances along
  // and across it are at most a^2 and b^2, so its area 4ab is at least
  // 4 sqrt(det) / n, det the determinant of the sums of squares
  const double det = s.sxx * s.syy - s.sxy * s.sxy;
  const bool may_win = !(4 * std::sqrt(std::max(det, 0.0)) / s.n >= kRectangleGain * box_area);
  if (u1 != 0 && may_win) {
    Summary fitted = s;
    fit_rectangle(fitted, u0, u1, items);
    const double area = 4 * static_cast<double>(fitted.half[0]) * static_cast<double>(fitted.half[1]);
    if (area < kRectangleGain * box_area) {
      s = fitted;
      return true;
    }
  }
  box_rectangle(s);
  return false;
}

template <int kDims>
struct TreeBuilder {
  OctantIndex& ix;
  int leaf_samples;
  const std::vector<Cut>& cuts;  // as count_boxes found them
  int next = 0;                  // the next free box
  size_t next_cut = 0;

  void moments_of_points(Summary& s, int f, int l) const {
    const double n = l - f;
    double mx = 0, my = 0;
    for (int i = f; i < l; ++i) {
      mx += ix.x[static_cast<size_t>(i)];
      my += ix.y[static_cast<size_t>(i)];
    }
    mx /= n;
    my /= n;
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = f; i < l; ++i) {
      const double dx = ix.x[static_cast<size_t>(i)] - mx, dy = ix.y[static_cast<size_t>(i)] - my;
      sxx += dx * dx;
      sxy += dx * dy;
      syy += dy * dy;
    }
    s.n = n;
    s.mx = mx;
    s.my = my;
    s.sxx = sxx;
    s.sxy = sxy;
    s.syy = syy;
  }

  Summary leaf(int box_id, int f, int l) {
    Summary s;
    for (int k = 0; k < 3; ++k) {
      s.lo[k] = kInfinity;
      s.hi[k] = -kInfinity;
    }
    s.min_index = std::numeric_limits<int>::max();
    for (int i = f; i < l; ++i) {
      double c[3] = {0, 0, 0};
      coordinates_at<kDims>(ix, static_cast<size_t>(i), c);
      for (int k = 0; k < kDims; ++k) {
        s.lo[k] = std::min(s.lo[k], c[k]);
        s.hi[k] = std::max(s.hi[k], c[k]);
      }
      s.min_index = std::min(s.min_index, ix.index[static_cast<size_t>(i)]);
    }
    if (kDims == 2) s.lo[2] = s.hi[2] = 0;
    moments_of_points(s, f, l);
    const bool wins = choose_rectangle(s, [this, f, l](auto&& take, const double* cc, double w0, double w1) {
      for (int i = f; i < l; ++i) {
        const double p[2] = {ix.x[static_cast<size_t>(i)], ix.y[static_cast<size_t>(i)]};
        take(reach_of_point(p, cc, w0, w1), reach_of_point(p, cc, -w1, w0));
      }
    });
    IndexBox& box = ix.boxes[static_cast<size_t>(box_id)];
    store_box(box, s, wins);
    box.first = f;
    box.count = static_cast<std::uint16_t>(l - f);
    store_z(box_id, s);
    return s;
  }

  void store_z(int box_id, const Summary& s) {
    if constexpr (kDims == 3) {
      ix.box_z[2 * static_cast<size_t>(box_id)] = s.lo[2];
      ix.box_z[2 * static_cast<size_t>(box_id) + 1] = s.hi[2];
    }
  }

  Summary inner(int box_id, const Summary& l, const Summary& r, int right_id, int bit) {
    Summary s;
    for (int k = 0; k < 3; ++k) {
      s.lo[k] = std::min(l.lo[k], r.lo[k]);
      s.hi[k] = std::max(l.hi[k], r.hi[k]);
    }
    s.min_index = std::min(l.min_index, r.min_index);
    // the moments of both together (the pairwise update of means and sums)
    s.n = l.n + r.n;
    const double dx = r.mx - l.mx, dy = r.my - l.my, share = l.n * r.n / s.n;
    s.mx = l.mx + dx * (r.n / s.n);
    s.my = l.my + dy * (r.n / s.n);
    s.sxx = l.sxx + r.sxx + dx * dx * share;
    s.sxy = l.sxy + r.sxy + dx * dy * share;
    s.syy = l.syy + r.syy + dy * dy * share;
    const bool wins = choose_rectangle(s, [&l, &r](auto&& take, const double* cc, double w0, double w1) {
      take(reach_of_box(l, cc, w0, w1), reach_of_box(l, cc, -w1, w0));
      take(reach_of_box(r, cc, w0, w1), reach_of_box(r, cc, -w1, w0));
    });
    IndexBox& box = ix.boxes[static_cast<size_t>(box_id)];
    store_box(box, s, wins);
    if (bit >= 0) box.flags = static_cast<std::uint16_t>(box.flags | (bit + 1) << kSplitBitShift);
    box.first = right_id;
    box.count = 0;
    store_z(box_id, s);
    return s;
  }

  // Puts the samples of [f, l), all of one code, into two halves along the
  // widest side of their box.
  void halve_by_place(int f, int l, int mid) {
    std::vector<Place> run;
    for (int i = f; i < l; ++i) run.push_back(place_at<kDims>(ix, static_cast<size_t>(i)));
    double lo[3] = {kInfinity, kInfinity, kInfinity}, hi[3] = {-kInfinity, -kInfinity, -kInfinity};
    for (const Place& p : run) {
      for (int k = 0; k < kDims; ++k) {
        lo[k] = std::min(lo[k], p.c[k]);
        hi[k] = std::max(hi[k], p.c[k]);
      }
    }
    int axis = 0;
    for (int k = 1; k < kDims; ++k) {
      if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
    }
    std::nth_element(run.begin(), run.begin() + (mid - f), run.end(),
                     [axis](const Place& a, const Place& b) { return a.c[axis] < b.c[axis]; });
    for (int i = f; i < l; ++i) store_place<kDims>(ix, static_cast<size_t>(i), run[static_cast<size_t>(i - f)]);
  }

  Summary build(int f, int l, bool one_code) {
    const int box_id = next++;
    if (l - f <= leaf_samples) return leaf(box_id, f, l);
    int bit = -1, mid = -1;
    if (!one_code) {
      mid = cuts[next_cut].at;
      bit = cuts[next_cut++].bit;
    }
    if (mid < 0) {
      one_code = true;
      bit = -1;
      mid = f + (l - f) / 2;
      halve_by_place(f, l, mid);
    }
    const Summary left = build(f, mid, one_code);
    const int right_id = next;
    const Summary right = build(mid, l, one_code);
    return inner(box_id, left, right, right_id, bit);
  }
};

template <int kDims>
void build_tree(OctantIndex& ix, const SampleSet& s) {
  double lo[3], hi[3];
  const WordColumn sorted = sort_places<kDims>(s, ix, lo, hi);
  if (ix.kept == 0) return;
  // the shape first, on the codes; the coordinates then take the words' room
  const TreeShape shape{sorted, s.count > kLargeSet ? kLargeSetLeafSamples : kLeafSamples};
  int depth = 0;
  std::vector<Cut> cuts;
  const int boxes = shape.count_boxes(0, ix.kept, 1, depth, cuts);
  gather_places<kDims>(s, ix, sorted);
  ix.boxes.resize(static_cast<size_t>(boxes));
  if (kDims == 3) ix.box_z.resize(2 * static_cast<size_t>(boxes));
  TreeBuilder<kDims> builder{ix, shape.leaf, cuts};
  builder.build(0, ix.kept, false);
  ix.pending.resize(static_cast<size_t>(depth + 2));  // one sibling waits per level
  ix.pending_ways.resize(ix.pending.size());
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

}  // namespace scatgrd
