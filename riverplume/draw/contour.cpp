#include "riverplume/draw/contour.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace riverplume {

namespace {

// An edge of the node grid: the horizontal one from node (a, b) to (a + 1, b)
// or the vertical one from (a, b) to (a, b + 1).
std::uint64_t edge_id(std::size_t a, std::size_t b, std::size_t na, bool vertical) {
  return 2 * (static_cast<std::uint64_t>(b) * na + a) + (vertical ? 1 : 0);
}

struct Segment {
  std::uint64_t from, to;  // the edges it joins
  Point p, q;
};

bool above(double value, double level) { return value >= level; }

}  // namespace

std::vector<std::vector<Point>> contour_lines(const std::vector<double>& across,
                                              const std::vector<double>& up,
                                              const std::vector<double>& values, double level) {
  const std::size_t na = across.size(), nb = up.size();
  auto value = [&](std::size_t a, std::size_t b) { return values[a + na * b]; };
  // Where the level crosses an edge, from its lower-index end: the same
  // point from both squares that share the edge.
  auto crossing = [&](std::size_t a, std::size_t b, bool vertical) {
    const double v0 = value(a, b), v1 = vertical ? value(a, b + 1) : value(a + 1, b);
    double t = (level - v0) / (v1 - v0);
    if (!std::isfinite(t)) t = 0.5;  // an end that is not finite
    t = std::fmin(std::fmax(t, 0.0), 1.0);
    if (vertical) return Point{across[a], up[b] + t * (up[b + 1] - up[b])};
    return Point{across[a] + t * (across[a + 1] - across[a]), up[b]};
  };
  std::vector<Segment> segments;
  for (std::size_t b = 0; b + 1 < nb; ++b) {
    if (!(up[b + 1] > up[b])) continue;
    for (std::size_t a = 0; a + 1 < na; ++a) {
      if (!(across[a + 1] > across[a])) continue;
      // Corners counter-clockwise from the lower left; bit n for corner n above.
      const std::array<double, 4> v = {value(a, b), value(a + 1, b), value(a + 1, b + 1),
                                       value(a, b + 1)};
      int mask = 0;
      for (int n = 0; n < 4; ++n)
        if (above(v[static_cast<std::size_t>(n)], level)) mask |= 1 << n;
      if (mask == 0 || mask == 15) continue;
      // The square's edges: 0 bottom, 1 right, 2 top, 3 left.
      const std::array<std::uint64_t, 4> id = {edge_id(a, b, na, false), edge_id(a + 1, b, na, true),
                                               edge_id(a, b + 1, na, false), edge_id(a, b, na, true)};
      auto point = [&](int edge) {
        switch (edge) {
          case 0: return crossing(a, b, false);
          case 1: return crossing(a + 1, b, true);
          case 2: return crossing(a, b + 1, false);
          default: return crossing(a, b, true);
        }
      };
      auto add = [&](int e, int f) {
        segments.push_back({id[static_cast<std::size_t>(e)], id[static_cast<std::size_t>(f)], point(e), point(f)});
      };
      // An edge is crossed where its two corners differ: edge n joins corners n and n + 1.
      std::array<int, 4> crossed{};
      int count = 0;
      for (int e = 0; e < 4; ++e)
        if (((mask >> e) & 1) != ((mask >> ((e + 1) % 4)) & 1)) crossed[static_cast<std::size_t>(count++)] = e;
      if (count == 2) {
        add(crossed[0], crossed[1]);
      } else {
        // A saddle: corners 0 and 2 on one side, 1 and 3 on the other. When
        // the centre lies on the side of corner 0, the level cuts off
        // corners 1 and 3; else corners 0 and 2.
        const double centre = 0.25 * (v[0] + v[1] + v[2] + v[3]);
        const bool centre_like_0 = above(centre, level) == above(v[0], level);
        if (centre_like_0) {
          add(0, 1);  // round corner 1
          add(2, 3);  // round corner 3
        } else {
          add(3, 0);  // round corner 0
          add(1, 2);  // round corner 2
        }
      }
    }
  }

  // Join the segments at their shared edges: every edge is met by the
  // segments of at most its two squares.
  std::unordered_map<std::uint64_t, std::array<std::int64_t, 2>> at_edge;
  at_edge.reserve(2 * segments.size());
  for (std::size_t n = 0; n < segments.size(); ++n)
    for (std::uint64_t e : {segments[n].from, segments[n].to}) {
      auto [it, fresh] = at_edge.try_emplace(e, std::array<std::int64_t, 2>{-1, -1});
      it->second[it->second[0] < 0 ? 0 : 1] = static_cast<std::int64_t>(n);
    }
  std::vector<bool> used(segments.size(), false);
  auto other_at = [&](std::uint64_t edge, std::size_t self) -> std::int64_t {
    const std::array<std::int64_t, 2>& pair = at_edge[edge];
    const std::int64_t other = pair[0] == static_cast<std::int64_t>(self) ? pair[1] : pair[0];
    return other >= 0 && !used[static_cast<std::size_t>(other)] ? other : -1;
  };
  // Walks on from segment `n` through its edge `edge`, appending the far points.
  auto walk = [&](std::size_t n, std::uint64_t edge, std::vector<Point>& out) {
    for (;;) {
      const std::int64_t next = other_at(edge, n);
      if (next < 0) return;
      const Segment& s = segments[static_cast<std::size_t>(next)];
      used[static_cast<std::size_t>(next)] = true;
      const bool forward = s.from == edge;
      out.push_back(forward ? s.q : s.p);
      edge = forward ? s.to : s.from;
      n = static_cast<std::size_t>(next);
    }
  };
  std::vector<std::vector<Point>> pieces;
  for (std::size_t n = 0; n < segments.size(); ++n) {
    if (used[n]) continue;
    used[n] = true;
    std::vector<Point> ahead = {segments[n].p, segments[n].q};
    walk(n, segments[n].to, ahead);
    std::vector<Point> behind;
    walk(n, segments[n].from, behind);
    std::vector<Point> piece(behind.rbegin(), behind.rend());
    piece.insert(piece.end(), ahead.begin(), ahead.end());
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace riverplume
