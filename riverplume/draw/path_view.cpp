#include "riverplume/draw/path_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "riverplume/draw/axes.h"
#include "riverplume/draw/legend.h"
#include "riverplume/text.h"

namespace riverplume {

namespace {

constexpr double kMarginLeft = 70;
constexpr double kMarginTop = 44;
constexpr double kMarginBottom = 56;
constexpr double kLegendGap = 28;
constexpr double kLegendWidth = 270;
constexpr double kMaxPlotWidth = 760;
constexpr double kMaxPlotHeight = 540;
constexpr double kPadding = 0.04;          // of the data span, around the data
constexpr double kMaxArrowFraction = 0.12; // longest arrow, as a fraction of the frame's width
constexpr double kArrowHead = 6;           // pixels
constexpr double kSectionSpacingFraction = 0.8;  // longest plume arrow, of the spacing of sections
constexpr int kMaxTicks = 8;

constexpr const char* kCss =
    ".frame { fill: none; stroke: #333; stroke-width: 1; }\n"
    ".grid-line { stroke: #000; stroke-opacity: 0.12; stroke-width: 1; }\n"
    ".tick { stroke: #333; stroke-width: 1; }\n"
    ".title { font-size: 15px; font-weight: bold; }\n"
    ".axis-title { font-size: 13px; }\n"
    ".water { fill: #e3f0fa; }\n"
    ".bed { fill: #d8c8a8; stroke: #7a5c2e; stroke-width: 2; }\n"
    ".surface { stroke: #1f5fa8; stroke-width: 2; fill: none; }\n"
    ".plume { fill: #f28e2b; fill-opacity: 0.38; stroke: none; }\n"
    ".edge { fill: none; stroke: #c4570a; stroke-width: 1.2; }\n"
    ".centre-line { fill: none; stroke: #a50f15; stroke-width: 2.2; }\n"
    ".pipe { fill: #8c8c8c; stroke: #333; stroke-width: 1; }\n"
    ".arrow, .legend-arrow { fill: none; stroke-width: 1.3; stroke-linecap: round; }\n"
    ".ambient { stroke: #1f5fa8; }\n"
    ".cross-section { stroke: #222; stroke-width: 1; }\n";

// Largest of 1, 2, 2.5, 5 x 10^k not above `value`: the speed of a key arrow.
double round_below(double value) {
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double m : {5.0, 2.5, 2.0, 1.0})
    if (m * power <= value * (1 + 1e-12)) return m * power;
  return power;
}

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

void draw_arrows(Svg& svg, const Frame& frame, const std::vector<Arrow>& arrows, double scale,
                 const char* cls) {
  svg_group_begin(svg, cls);
  for (const Arrow& a : arrows) {
    const Point tail = to_pixels(frame, a.at);
    // y grows downwards in the picture, so an upward velocity subtracts.
    const Point head{tail.x + a.u * scale, tail.y - a.v * scale};
    svg_arrow(svg, tail, head, kArrowHead, std::string("arrow ") + cls);
  }
  svg_group_end(svg);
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

std::string speed_text(double speed) { return significant_text(speed) + " fps"; }

// The legend's key to one kind of arrow: its heading, then an arrow of a
// round speed near the largest, drawn to the kind's scale, or `still` when
// every arrow of the kind has no length.
void add_arrow_key(std::vector<LegendEntry>& entries, const std::string& heading,
                   const std::vector<Arrow>& arrows, double scale, const char* cls,
                   const char* still) {
  const double speed = largest_speed(arrows);
  const double key = speed > 0 ? round_below(speed) : 0;
  entries.push_back({Swatch::kNone, "", heading, 0});
  if (key > 0)
    entries.push_back({Swatch::kArrow, cls, speed_text(key), key * scale});
  else
    entries.push_back({Swatch::kNone, "", still, 0});
}

}  // namespace

Svg draw_path_view(const PathFiles& files, const std::string& title) {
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
  for (const Point& p : files.pipe) take({-p.x, p.y});  // the upstream half is drawn too
  for (const Point& p : files.pipe) take(p);
  for (const Arrow& a : files.ambient) take(a.at);
  for (const Arrow& a : files.cross) take(a.at);
  const double pad = kPadding * std::max(x1 - x0, y1 - y0);
  const Frame frame = equal_scale_frame(kMarginLeft, kMarginTop, kMaxPlotWidth, kMaxPlotHeight,
                                        x0 - pad, x1 + pad, y0 - pad, y1 + pad);
  const double width = kMarginLeft + frame.width + kLegendGap + kLegendWidth;
  const double height = std::max(kMarginTop + frame.height + kMarginBottom, 380.0);

  Svg svg;
  svg_begin(svg, width, height, title, kCss);
  svg_text(svg, {kMarginLeft, 26}, title, "title");
  const Ticks x_ticks = nice_ticks(frame.x0, frame.x1, kMaxTicks);
  const Ticks y_ticks = nice_ticks(frame.y0, frame.y1, kMaxTicks);

  // Everything of the river is clipped to the frame, so long arrows never cross the axes.
  svg.text += "<defs><clipPath id=\"plot-area\"><rect x=\"" + number_text(frame.left) +
              "\" y=\"" + number_text(frame.top) + "\" width=\"" + number_text(frame.width) +
              "\" height=\"" + number_text(frame.height) + "\"/></clipPath></defs>\n";
  svg_group_begin(svg, "river", "clip-path=\"url(#plot-area)\"");
  const Point bed_left = to_pixels(frame, {frame.x0, 0});
  const Point surface_left = to_pixels(frame, {frame.x0, files.depth});
  const Point bottom_right = to_pixels(frame, {frame.x1, frame.y0});
  svg_rect(svg, frame.left, surface_left.y, frame.width, bed_left.y - surface_left.y, "water");
  svg_rect(svg, frame.left - 2, bed_left.y, frame.width + 4, bottom_right.y - bed_left.y + 2,
           "bed");

  std::vector<Point> left, centre, right, shade;
  for (const BoundaryRow& row : files.boundary) {
    left.push_back(to_pixels(frame, row.left));
    centre.push_back(to_pixels(frame, row.centre));
    right.push_back(to_pixels(frame, row.right));
  }
  shade = left;
  shade.insert(shade.end(), right.rbegin(), right.rend());
  svg_polyline(svg, shade, true, "plume");
  svg_polyline(svg, left, false, "edge edge-left");
  svg_polyline(svg, right, false, "edge edge-right");
  svg_polyline(svg, centre, false, "centre-line");

  const double max_arrow = kMaxArrowFraction * frame.width;
  const double ambient_scale = arrow_scale(files.ambient, max_arrow);
  const double cross_scale =
      arrow_scale(files.cross, std::min(max_arrow, kSectionSpacingFraction * section_spacing(frame, files.cross)));
  draw_arrows(svg, frame, files.ambient, ambient_scale, "ambient");
  draw_arrows(svg, frame, files.cross, cross_scale, "cross-section");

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

  std::vector<LegendEntry> entries = {
      {Swatch::kLine, "centre-line", "centre line (" + std::to_string(files.boundary.size()) +
                                         " points)", 0},
      {Swatch::kLine, "edge", "nominal edges of the plume", 0},
      {Swatch::kArea, "plume", "plume, between its edges", 0},
      {Swatch::kArea, "pipe", "diffuser pipe section", 0},
      {Swatch::kLine, "surface", "water surface, depth " + number_text(files.depth) + " ft", 0},
      {Swatch::kArea, "bed", "river bed", 0},
  };
  add_arrow_key(entries, "ambient velocity (" + std::to_string(files.ambient.size()) + " arrows):",
                files.ambient, ambient_scale, "legend-arrow ambient", "  0 everywhere");
  add_arrow_key(entries,
                "plume velocity across " + std::to_string(files.cross.size() / kCrossSectionRows) +
                    " sections:",
                files.cross, cross_scale, "legend-arrow cross-section", "  none in the file");
  entries.push_back({Swatch::kNone, "", "arrow lengths in proportion to", 0});
  entries.push_back({Swatch::kNone, "", "the file's vectors, one scale a kind", 0});
  entries.push_back({Swatch::kNone, "", "distances: one scale on both axes", 0});
  draw_legend(svg, kMarginLeft + frame.width + kLegendGap, kMarginTop, entries);
  svg_end(svg);
  return svg;
}

}  // namespace riverplume
