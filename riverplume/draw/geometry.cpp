/*
 * Thins lines and cuts lines and polygons at horizontal levels. Both kinds of cut interpolate x
 * linearly and take the level itself as the new point's y, so rounding cannot move a cut off its
 * level. A polygon goes through one pass per level, while a line is walked segment by segment into
 * a current piece, closed when the side changes.
 */
#include "riverplume/draw/geometry.h"

#include <cmath>
#include <utility>

namespace riverplume {

namespace {

// The point of segment a-b at height y (a and b on either side of it).
Point at_height(Point a, Point b, double y) {
  // Needs a.y != b.y, which holds as callers cut only between ends on different sides. From y = 2
  // to 6, a cut at 3 gives t = 0.25.
  const double t = (y - a.y) / (b.y - a.y);
  return {a.x + t * (b.x - a.x), y};
}

// One Sutherland-Hodgman pass: the polygon's part with keep(p.y) true.
template <typename Keep>
std::vector<Point> cut_polygon(const std::vector<Point>& polygon, double level, Keep keep) {
  std::vector<Point> out;
  for (std::size_t n = 0; n < polygon.size(); ++n) {
    const Point a = polygon[n];
    const Point b = polygon[(n + 1) % polygon.size()];
    const bool a_in = keep(a.y), b_in = keep(b.y);
    if (a_in) out.push_back(a);
    if (a_in != b_in) out.push_back(at_height(a, b, level));
  }
  return out;
}

}  // namespace

std::vector<Point> thinned_line(const std::vector<Point>& data, double tolerance) {
  std::vector<Point> points;
  for (const Point& p : data)
    if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back(p);
  std::vector<Point> out;
  for (std::size_t n = 0; n < points.size(); ++n) {
    if (!out.empty() && n + 1 < points.size()) {
      const Point a = out.back(), b = points[n + 1], p = points[n];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      // The cross product over the base length is p's distance from the line a-b; where a and b
      // coincide, the distance to a stands in.
      const double off = length > 0
                             ? std::fabs((b.x - a.x) * (a.y - p.y) - (a.x - p.x) * (b.y - a.y)) / length
                             : std::hypot(p.x - a.x, p.y - a.y);
      if (off < tolerance) continue;
    }
    out.push_back(points[n]);
  }
  return out;
}

std::vector<Point> polygon_between(const std::vector<Point>& polygon, double lo, double hi) {
  const std::vector<Point> above = cut_polygon(polygon, lo, [lo](double y) { return y >= lo; });
  if (above.empty()) return above;
  return cut_polygon(above, hi, [hi](double y) { return y <= hi; });
}

BandPieces line_by_band(const std::vector<Point>& line, double lo, double hi) {
  BandPieces pieces;
  std::vector<Point> current;
  bool current_inside = false;
  auto finish = [&]() {
    if (current.size() >= 2) (current_inside ? pieces.inside : pieces.outside).push_back(current);
    current.clear();
  };
  // Each segment is cut where it crosses a level, and each part of it goes
  // to the side its middle lies on.
  auto add_part = [&](Point a, Point b) {
    // An end on a level counts as inside, so the ends cannot settle the side: with lo = 0, a part
    // from y = -4 to 0 has its middle at -2 and is outside.
    const double middle = 0.5 * (a.y + b.y);
    const bool inside = middle >= lo && middle <= hi;
    if (!current.empty() && inside != current_inside) finish();
    if (current.empty()) {
      current.push_back(a);
      current_inside = inside;
    }
    current.push_back(b);
  };
  bool have_previous = false;
  Point previous;
  for (const Point& p : line) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      // A gap ends the piece, and the next finite point starts afresh, so nothing bridges it.
      finish();
      have_previous = false;
      continue;
    }
    if (!have_previous) {
      previous = p;
      have_previous = true;
      continue;
    }
    Point a = previous;
    std::vector<double> levels;
    for (double level : {lo, hi})
      if ((a.y - level) * (p.y - level) < 0) levels.push_back(level);
    // Cuts must follow the direction of travel: from y = 12 to -2 with levels 0 and 10, the
    // distances 12 and 2 swap them.
    if (levels.size() == 2 && std::fabs(levels[1] - a.y) < std::fabs(levels[0] - a.y))
      std::swap(levels[0], levels[1]);
    for (double level : levels) {
      const Point cut = at_height(a, p, level);
      add_part(a, cut);
      a = cut;
    }
    add_part(a, p);
    previous = p;
  }
  finish();
  return pieces;
}

}  // namespace riverplume
