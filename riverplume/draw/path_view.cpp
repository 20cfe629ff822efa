#include "riverplume/draw/path_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "riverplume/draw/axes.h"
#include "riverplume/draw/geometry.h"
#include "riverplume/draw/legend.h"
#include "riverplume/text.h"

namespace riverplume {

namespace {

constexpr double kMarginLeft = 70;
constexpr double kMarginTop = 44;
constexpr double kMarginBottom = 56;
constexpr double kLegendGap = 28;
constexpr double kLegendWidth = 300;
constexpr double kMaxPlotWidth = 760;
constexpr double kMaxPlotHeight = 540;
constexpr double kPadding = 0.04;          // of the data span, around the data
constexpr double kMaxArrowFraction = 0.12; // longest arrow, as a fraction of the frame's width
constexpr double kArrowHead = 6;           // pixels
constexpr double kSectionSpacingFraction = 0.8;  // longest plume arrow, of the spacing of sections
constexpr int kMaxTicks = 8;
constexpr double kMinHeight = kMarginTop + 17 * kLegendRowHeight + 12;  // room for the legend's rows

constexpr double kDecimatedTolerance = 0.1;  // pixels a line of chosen rows may stray when thinned

const std::vector<ClassStyle> kStyles = {
    {"water", R"(fill="#e3f0fa")"},
    {"bed", R"(fill="#d8c8a8" stroke="#7a5c2e" stroke-width="2")"},
    {"surface", R"(fill="none" stroke="#1f5fa8" stroke-width="2")"},
    {"plume", R"(fill="#ebcbab" stroke="none")"},  // orange at 38 % over the water, solid
    {"edge", R"(fill="none" stroke="#c4570a" stroke-width="1.2")"},
    {"edge-past", R"(fill="none" stroke="#c4570a" stroke-width="1.2" stroke-dasharray="5 4")"},
    {"centre-line", R"(fill="none" stroke="#a50f15" stroke-width="2.2")"},
    {"pipe", R"(fill="#8c8c8c" stroke="#333" stroke-width="1")"},
    {"arrow", R"(fill="none" stroke-width="1.3" stroke-linecap="round")"},
    {"legend-arrow", R"(fill="none" stroke-width="1.3" stroke-linecap="round")"},
    {"ambient", R"(stroke="#1f5fa8")"},
    {"cross-section", R"(stroke="#222" stroke-width="1")"},
};

double largest_speed(const std::vector<Arrow>& arrows) {
  double speed = 0;
  for (const Arrow& a : arrows) speed = std::max(speed, std::hypot(a.u, a.v));
  return speed;
}

// Pixels per fps that make the longest arrow `max_length` pixels long.
double arrow_scale(const std::vector<Arrow>& arrows, double max_length) {
  const double speed = largest_speed(arrows);
  return speed > 0 ? max_length / speed : 0;
}

// The part of segment a-b inside the frame (Liang and Barsky); false when
// none of it is.
bool clip_to_frame(const Frame& frame, Point& a, Point& b) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - frame.left, frame.left + frame.width - a.x, a.y - frame.top,
                       frame.top + frame.height - a.y};
  for (int n = 0; n < 4; ++n) {
    if (p[n] == 0) {
      if (q[n] < 0) return false;
      continue;
    }
    const double t = q[n] / p[n];
    if (p[n] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const Point from{a.x + t0 * dx, a.y + t0 * dy}, to{a.x + t1 * dx, a.y + t1 * dy};
  a = from;
  b = to;
  return true;
}

// The arrows, each cut at the frame: one whose head lies outside is drawn
// as its shaft alone, up to the frame.
void draw_arrows(Svg& svg, const Frame& frame, const std::vector<Arrow>& arrows, double scale,
                 const char* cls) {
  svg_bulk_begin(svg, cls);
  const std::string arrow_class = std::string("arrow ") + cls;
  for (const Arrow& a : arrows) {
    Point tail = to_pixels(frame, a.at);
    // y grows downwards in the picture, so an upward velocity subtracts.
    Point head{tail.x + a.u * scale, tail.y - a.v * scale};
    const Point tip = head;
    if (!clip_to_frame(frame, tail, head)) continue;
    if (head.x == tip.x && head.y == tip.y)
      svg_arrow(svg, tail, head, kArrowHead, arrow_class);
    else
      svg_line(svg, tail, head, arrow_class);
  }
  svg_bulk_end(svg);
}

// The median distance in pixels between the centres of successive
// cross-sections; a large number when there are fewer than two.
double section_spacing(const Frame& frame, const std::vector<Arrow>& cross) {
  std::vector<double> gaps;
  const std::size_t centre = kCrossSectionRows / 2;
  for (std::size_t n = kCrossSectionRows; n + centre < cross.size(); n += kCrossSectionRows) {
    const Point a = to_pixels(frame, cross[n - kCrossSectionRows + centre].at);
    const Point b = to_pixels(frame, cross[n + centre].at);
    gaps.push_back(std::hypot(b.x - a.x, b.y - a.y));
  }
  if (gaps.empty()) return 1e9;
  std::sort(gaps.begin(), gaps.end());
  return gaps[gaps.size() / 2];
}

// The legend's key to one kind of arrow: its heading, then an arrow of a
// round speed near the largest, drawn to the kind's scale, or `still` when
// every arrow of the kind has no length.
void add_arrow_key(std::vector<LegendEntry>& entries, const std::string& heading,
                   const std::vector<Arrow>& arrows, double scale, const char* cls,
                   const char* still, const char* unit) {
  const double speed = largest_speed(arrows);
  const double key = speed > 0 ? round_below(speed) : 0;
  entries.push_back({Swatch::kNone, "", heading, 0});
  if (key > 0)
    entries.push_back({Swatch::kArrow, cls, significant_text(key) + " " + unit, key * scale});
  else
    entries.push_back({Swatch::kNone, "", still, 0});
}

// The plume's arrows with the file's profile factor divided out: the
// plume velocity across each section, shaped by (1 - z^2)^2.
std::vector<Arrow> plume_arrows(const std::vector<Arrow>& cross, double profile_factor) {
  if (!(profile_factor > 0)) return cross;
  std::vector<Arrow> arrows = cross;
  for (Arrow& a : arrows) {
    a.u /= profile_factor;
    a.v /= profile_factor;
  }
  return arrows;
}

// A line of the path in pixels; thinned when its rows were chosen from a
// longer file, which the picture could not show one by one anyway.
std::vector<Point> path_line(const Frame& frame, const std::vector<Point>& data, bool chosen) {
  std::vector<Point> pixels;
  pixels.reserve(data.size());
  for (const Point& p : data) pixels.push_back(to_pixels(frame, p));
  return chosen ? thinned_line(pixels, kDecimatedTolerance) : pixels;
}

std::vector<std::vector<Point>> path_lines(const Frame& frame, const std::vector<std::vector<Point>>& pieces,
                                           bool chosen) {
  std::vector<std::vector<Point>> out;
  for (const std::vector<Point>& piece : pieces) out.push_back(path_line(frame, piece, chosen));
  return out;
}

}  // namespace

Svg draw_path_view(const PathFiles& files, const std::string& title, const PathViewOptions& options) {
  // The data range: bed, surface, path, edges, pipe and the arrows' tails.
  double x0 = 0, x1 = 0, y0 = 0, y1 = files.depth;
  auto take = [&](Point p) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  };
  for (const BoundaryRow& row : files.boundary) {
    take(row.left);
    take(row.centre);
    take(row.right);
  }
  if (files.boundary_rows > 0) {  // rows not kept count too
    take(files.boundary_low);
    take(files.boundary_high);
  }
  for (const Point& p : files.pipe) take({-p.x, p.y});  // the upstream half is drawn too
  for (const Point& p : files.pipe) take(p);
  for (const Arrow& a : files.ambient) take(a.at);
  for (const Arrow& a : files.cross) take(a.at);
  const double pad = kPadding * std::max(x1 - x0, y1 - y0);
  const Frame frame = equal_scale_frame(kMarginLeft, kMarginTop, kMaxPlotWidth, kMaxPlotHeight,
                                        x0 - pad, x1 + pad, y0 - pad, y1 + pad);
  const double width = kMarginLeft + frame.width + kLegendGap + kLegendWidth;
  const double height = std::max(kMarginTop + frame.height + kMarginBottom, kMinHeight);

  Svg svg;
  svg_begin(svg, width, height, title, kStyles, options.description);
  svg_text(svg, {kMarginLeft, 26}, title, "title");
  const Ticks x_ticks = nice_ticks(frame.x0, frame.x1, kMaxTicks);
  const Ticks y_ticks = nice_ticks(frame.y0, frame.y1, kMaxTicks);

  // Everything of the river lies inside the frame: the data range holds the
  // lines, the arrows are cut at the frame.
  svg_group_begin(svg, "river");
  const Point bed_left = to_pixels(frame, {frame.x0, 0});
  const Point surface_left = to_pixels(frame, {frame.x0, files.depth});
  const Point bottom_right = to_pixels(frame, {frame.x1, frame.y0});
  svg_rect(svg, frame.left, surface_left.y, frame.width, bed_left.y - surface_left.y, "water");
  svg_rect(svg, frame.left, bed_left.y, frame.width, bottom_right.y - bed_left.y, "bed");

  const bool chosen = files.boundary_rows > static_cast<long>(files.boundary.size());
  std::vector<Point> left, centre, right;
  for (const BoundaryRow& row : files.boundary) {
    left.push_back(row.left);
    centre.push_back(row.centre);
    right.push_back(row.right);
  }
  // The plume is shaded in the water only; where the model's nominal edges
  // run past the surface or the bed, they are drawn dashed.
  std::vector<Point> shade = left;
  shade.insert(shade.end(), right.rbegin(), right.rend());
  svg_polyline(svg, path_line(frame, polygon_between(shade, 0, files.depth), chosen), true, "plume");
  const BandPieces left_pieces = line_by_band(left, 0, files.depth);
  const BandPieces right_pieces = line_by_band(right, 0, files.depth);
  svg_polylines(svg, path_lines(frame, left_pieces.inside, chosen), "edge edge-left");
  svg_polylines(svg, path_lines(frame, right_pieces.inside, chosen), "edge edge-right");
  svg_polylines(svg, path_lines(frame, left_pieces.outside, chosen), "edge-past edge-left");
  svg_polylines(svg, path_lines(frame, right_pieces.outside, chosen), "edge-past edge-right");
  const bool past = !left_pieces.outside.empty() || !right_pieces.outside.empty();
  svg_polyline(svg, path_line(frame, centre, chosen), false, "centre-line");

  const std::vector<Arrow> plume = plume_arrows(files.cross, options.profile_factor);
  const double max_arrow = kMaxArrowFraction * frame.width;
  const double ambient_scale = arrow_scale(files.ambient, max_arrow);
  const double cross_scale =
      arrow_scale(plume, std::min(max_arrow, kSectionSpacingFraction * section_spacing(frame, plume)));
  draw_arrows(svg, frame, files.ambient, ambient_scale, "ambient");
  draw_arrows(svg, frame, plume, cross_scale, "cross-section");

  // The file holds the pipe's downstream half, lowest point first; its mirror
  // image closes the section.
  std::vector<Point> pipe;
  for (const Point& p : files.pipe) pipe.push_back(to_pixels(frame, p));
  for (auto p = files.pipe.rbegin(); p != files.pipe.rend(); ++p)
    pipe.push_back(to_pixels(frame, {-p->x, p->y}));
  svg_polyline(svg, pipe, true, "pipe");
  svg_line(svg, surface_left, {frame.left + frame.width, surface_left.y}, "surface");
  svg_group_end(svg);

  draw_axes(svg, frame, x_ticks, y_ticks, "distance downstream X (ft)",
            "elevation above the river bed Y (ft)");

  const std::string rows = chosen ? std::to_string(files.boundary.size()) + " of " +
                                        std::to_string(files.boundary_rows) + " rows"
                                  : std::to_string(files.boundary.size()) + " points";
  std::vector<LegendEntry> entries = {
      {Swatch::kLine, "centre-line", "centre line (" + rows + ")", 0},
      {Swatch::kLine, "edge", "nominal edges of the plume", 0},
  };
  if (past) {
    entries.push_back({Swatch::kLine, "edge-past", "the model's edges past the", 0});
    entries.push_back({Swatch::kNone, "", "surface or bed: no water there", 0});
  }
  entries.push_back({Swatch::kArea, "plume", "plume in the water", 0});
  entries.push_back({Swatch::kArea, "pipe", "diffuser pipe section", 0});
  entries.push_back({Swatch::kLine, "surface", "water surface, depth " + number_text(files.depth) + " ft", 0});
  entries.push_back({Swatch::kArea, "bed", "river bed", 0});
  add_arrow_key(entries, "ambient velocity (" + std::to_string(files.ambient.size()) + " arrows):",
                files.ambient, ambient_scale, "legend-arrow ambient", "  0 everywhere", "fps");
  const long drawn_sections = static_cast<long>(files.cross.size()) / kCrossSectionRows;
  const std::string sections = drawn_sections < files.sections
                                   ? std::to_string(drawn_sections) + " of " + std::to_string(files.sections)
                                   : std::to_string(drawn_sections);
  const bool factor_known = options.profile_factor > 0;
  add_arrow_key(entries, "plume velocity across " + sections + " sections:", plume, cross_scale,
                "legend-arrow cross-section", "  none in the file", factor_known ? "fps" : "(file's vector)");
  if (factor_known) {
    entries.push_back({Swatch::kNone, "", "plume arrows: the file's vectors / " +
                                              significant_text(options.profile_factor) + ",", 0});
    entries.push_back({Swatch::kNone, "", "its profile factor for this jet", 0});
  } else {
    entries.push_back({Swatch::kNone, "", "plume arrows: the file's vectors, the", 0});
    entries.push_back({Swatch::kNone, "", "speed x 6 (round jet) or x 1.88 (slot)", 0});
  }
  entries.push_back({Swatch::kNone, "", "arrow lengths: one scale a kind", 0});
  entries.push_back({Swatch::kNone, "", "distances: one scale on both axes", 0});
  draw_legend(svg, kMarginLeft + frame.width + kLegendGap, kMarginTop, entries);
  svg_end(svg);
  return svg;
}

}  // namespace riverplume
