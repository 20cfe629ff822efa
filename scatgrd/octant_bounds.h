// The arithmetic the octant tree rests on: the rule that compares two
// samples' keys from their squared distances, and the lower bounds of the
// squared distance from a node to any sample of a box. Each comes with the
// argument that makes it exact: the tree chooses, in every octant, the very
// sample the full scan chooses.
//
// The arguments assume IEEE 754 double arithmetic in which every +, -, *, /
// and sqrt is rounded once to the nearest double, ties to even: the default
// rounding mode, which no part of the program changes, evaluated in double
// and not in a wider format, and without contraction into fused multiply-adds
// (the build passes -ffp-contract=off).
#pragma once

#include <cfloat>
#include <cmath>

#include "scatgrd/gridding.h"

static_assert(FLT_EVAL_METHOD == 0, "the rounding arguments need double arithmetic in double");
static_assert(DBL_MANT_DIG == 53 && FLT_MANT_DIG == 24, "IEEE 754 double and float are assumed");

namespace scatgrd::bounds {

// u = 2^-53, the unit roundoff of double: a rounded operation has a relative
// error of at most u (without underflow).
//
// The key of the scan: d = sqrt(s), raised to the floor F = 2^-52, key =
// pow(d, 2.5). With t = max(s, F^2) (F^2 = 2^-104, exact) the key is
// pow(sqrt(t), 2.5) exactly: for s >= F^2 the rounded sqrt(s) is at least
// sqrt(F^2) = F (rounding is monotone and F is a double), so no floor
// applies; for s < F^2 it is at most F, and the floor makes it F = sqrt(F^2).
// Two samples with equal t therefore have equal keys, at every node.
constexpr double kFloorSquare = kDistanceFloor * kDistanceFloor;  // 2^-104

inline double floored(double s) { return s < kFloorSquare ? kFloorSquare : s; }

inline double key_of(double t) { return std::pow(std::sqrt(t), kWeightPower); }

// The margin. Lemma: if t1 >= F^2 and t2 > t1 (1 + 2^-41), then key(t2) >
// key(t1). The rounded square roots keep a ratio of at least
// sqrt(1 + 2^-41) (1 - u) / (1 + u) > 1 + 2^-43; their exact powers a ratio
// above (1 + 2^-43)^2.5 > 1 + 2^-42; and pow's error, below one unit in the
// last place in glibc (2^-52 relatively), cannot close a gap of 2^-42: it
// would take 2^9 such units. (No key here underflows: t >= 2^-104 gives
// d^2.5 >= 2^-130; a key that overflows to infinity only strengthens the
// inequality.)
// With K = 1 + 2^-40 a rounded product fl(t K) is at least t K (1 - u) >
// t (1 + 2^-41), so for a chosen t1 and its limit = fl(t1 K):
//   t2 > limit          => key(t2) > key(t1): t2 cannot take the octant;
//   fl(t2 K) < t1       => key(t2) < key(t1): t2 takes it;
// and between the two the keys themselves are computed and compared.
constexpr double kKeyMargin = 1 + 0x1p-40;

// Below this t the key is a finite double below DBL_MAX: sqrt(t) < 2^400 and
// 2^1000 is far from the overflow at 2^1024.
constexpr double kSurelyFiniteKey = 0x1p800;

// The box bounds. A box keeps, beside its exact bounding box, an oriented
// rectangle around its samples in plan: centre c (double), direction u
// (two floats, taken as exact reals; v = (-u1, u0) is exactly orthogonal to
// u and as long), half-extents a and b (floats), and w, a lower bound of
// 1 / |u|^2. It holds every sample p of the box in exact arithmetic:
//   |(p - c).u| <= a  and  |(p - c).v| <= b.
// For a node q, with P = (q - c).u and Q = (q - c).v (exact), every sample p
// of the box is at a squared plan distance of at least
//   (max(|P| - a, 0)^2 + max(|Q| - b, 0)^2) / |u|^2,
// since (q - p).u = P - (p - c).u, likewise for v, and u, v are orthogonal
// and both of length |u|.
//
// Rounding. The computed P~ = fl(fl(fl(qx - cx) ux) + fl(fl(qy - cy) uy))
// differs from P by at most 3u (|qx - cx| |ux| + |qy - cy| |uy|) (1 + 4u),
// below 2^-50 (|dx| + |dy|) for the computed dx, dy, since |ux|, |uy| <= 1
// (1 + 2^-20). The bound below subtracts 2^-48 (|dx| + |dy| + a), which also
// covers the rounding of |P~| - a, so the rounded gap is at most
// max(|P| - a, 0) (1 + u); its square and the sum add three more roundings,
// and the factor 1 - 2^-44 takes back all of them with room to spare. The
// result is at most the exact squared distance of every sample times
// (1 - 2^-45), and the scan's own rounded sum of squares for that sample is
// at least the exact one times (1 - 4u): never below the bound. This holds
// while nothing overflows or underflows: the oriented rectangle is used only
// for boxes and nodes with coordinates and extents below 2^400 (their squares
// stay far below DBL_MAX), and a bound below 2^-900 (where subnormal squares
// could lose the relative argument) is taken as 0.
constexpr double kRectangleLimit = 0x1p400;
constexpr double kProjectionSlack = 0x1p-48;
constexpr double kBoundShrink = 1 - 0x1p-44;
constexpr double kTinyBound = 0x1p-900;

// The octants of a rectangle. Seen from node q, with e = Xm - x and n = Ym - y
// for a sample p, the octants split by the two diagonals: in the north-east
// (e, n >= 0) octant 0 has |dy| >= |dx|, that is n - e >= 0, and octant 4
// n - e < 0; in the north-west 1 has n + e >= 0 and 5 n + e < 0; in the
// south-east 2 has n + e <= 0 and 6 n + e > 0; in the south-west 3 has
// n - e <= 0 and 7 n - e > 0. Over the rectangle, n - e = (p - q).(-1, 1)
// ranges over (c - q).(-1, 1) -+ (a |u.(-1, 1)| + b |v.(-1, 1)|) / |u|^2
// (p - c = (alpha u + beta v) / |u|^2 with |alpha| <= a, |beta| <= b), and
// n + e over (c - q).(1, 1) -+ (a |u.(1, 1)| + b |v.(1, 1)|) / |u|^2. An
// octant whose half-plane that range does not reach holds none of the box's
// samples, with the octant as the program computes it: the rounded
// |fl(y - Ym)| and |fl(x - Xm)| differ from the exact ones by at most
// u (|e| + |n|), so the computed comparison can fall otherwise than the exact
// one only within u (|e| + |n|) of a diagonal, and |e| + |n| is below
// |cx - x| + |cy - y| + 4 (a + b) (|u| <= 1 + 2^-20). The slack 2^-40 times
// that sum covers this and the roundings of the ranges themselves (a few
// units of 2^-53 of the same sum) with room to spare; kInverseSquareUp turns
// the stored lower bound of 1 / |u|^2 (a float rounded down from a bound
// below it) into an upper one. Used under the same limits as the distance
// bound: coordinates and extents below 2^400.
constexpr double kDiagonalSlack = 0x1p-40;
constexpr double kInverseSquareUp = 1 + 0x1p-20;

// The part of the bound from one direction: max(|P~| - a - slack, 0), where
// NaN (from an infinite extent) gives 0.
inline double rectangle_gap(double projection, double half, double slack) {
  const double g = (std::fabs(projection) - half) - slack;
  return g > 0 ? g : 0;
}

// The gap of a coordinate from the interval [lo, hi], rounded as the scan
// rounds the difference of two coordinates. For lo <= c <= hi every sample
// coordinate c gives fl(|q - c|) >= the gap, since rounding is monotone; the
// squares and the sum in the scan's order keep that, so the squared gap sum is
// never above any sample's squared distance as the scan computes it.
inline double interval_gap(double q, double lo, double hi) {
  if (q < lo) return lo - q;
  if (q > hi) return q - hi;
  return 0;
}

}  // namespace scatgrd::bounds
