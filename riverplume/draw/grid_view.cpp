#include "riverplume/draw/grid_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "riverplume/draw/axes.h"
#include "riverplume/draw/colour.h"
#include "riverplume/text.h"

namespace riverplume {

namespace {

constexpr double kMarginLeft = 80;
constexpr double kMarginTop = 58;
constexpr double kPanelGap = 74;       // between the plan view and the section
constexpr double kMarginBottom = 56;
constexpr double kBarGap = 110;        // from a map to its colour bar (room for µg/l labels)
constexpr double kBarWidth = 22;
constexpr double kBarRight = 160;      // room right of the bar for its labels and title
constexpr double kPlanWidth = 760;
constexpr double kPlanHeight = 460;
constexpr double kSectionHeight = 200;
constexpr int kColourLevels = 256;     // the map is drawn in this many colours
constexpr int kMaxTicks = 8;

constexpr const char* kCss =
    ".frame { fill: none; stroke: #333; stroke-width: 1; }\n"
    ".grid-line { stroke: #fff; stroke-opacity: 0.35; stroke-width: 1; }\n"
    ".tick { stroke: #333; stroke-width: 1; }\n"
    ".title { font-size: 15px; font-weight: bold; }\n"
    ".panel-title { font-size: 13px; font-weight: bold; }\n"
    ".axis-title, .bar-title { font-size: 13px; }\n"
    ".section-line { stroke: #fff; stroke-width: 1.5; stroke-dasharray: 6 4; fill: none; }\n"
    ".max-node { stroke: #111; stroke-width: 2; fill: none; }\n"  // the largest value is the bright end
    ".max-label { fill: #111; font-size: 12px; font-weight: bold; }\n";

// Cell edges of the nodes: halfway to each neighbour, the outer nodes' cells
// ending at the nodes themselves.
std::vector<double> cell_edges(const std::vector<double>& nodes) {
  std::vector<double> edges;
  edges.push_back(nodes.front());
  for (std::size_t n = 1; n < nodes.size(); ++n) edges.push_back(0.5 * (nodes[n - 1] + nodes[n]));
  edges.push_back(nodes.back());
  return edges;
}

int colour_level(double value, double lo, double hi) {
  const double t = scale_position(value, lo, hi);
  if (!(t > 0)) return 0;  // also a nan, from a range wider than a double holds
  if (t >= 1) return kColourLevels - 1;
  return static_cast<int>(std::lround(t * (kColourLevels - 1)));
}

// One colour map: rows of cells of equal colour merged into one rectangle.
// values[a + na * b] belongs to node (across[a], up[b]). Equal neighbouring
// nodes give cells without width (the outer node of an equal pair, the
// middle one of three equal nodes) or rows without height: they cover no
// area and are not drawn, and a run of one colour passes over them.
void draw_map(Svg& svg, const Frame& frame, const std::vector<double>& across,
              const std::vector<double>& up, const std::vector<double>& values, double lo,
              double hi, const char* cls) {
  const std::vector<double> ea = cell_edges(across), eb = cell_edges(up);
  auto no_width = [&](std::size_t a) { return ea[a] == ea[a + 1]; };
  svg_group_begin(svg, cls, "shape-rendering=\"crispEdges\"");
  for (std::size_t b = 0; b < up.size(); ++b) {
    if (eb[b] == eb[b + 1]) continue;
    std::size_t a = 0;
    while (a < across.size()) {
      if (no_width(a)) {
        ++a;
        continue;
      }
      const int level = colour_level(values[a + across.size() * b], lo, hi);
      std::size_t end = a + 1;
      while (end < across.size() &&
             (no_width(end) || colour_level(values[end + across.size() * b], lo, hi) == level))
        ++end;
      const Point low = to_pixels(frame, {ea[a], eb[b]});
      const Point high = to_pixels(frame, {ea[end], eb[b + 1]});
      const double colour_t = static_cast<double>(level) / (kColourLevels - 1);
      // Half a pixel more on each side hides the seams between neighbours.
      svg_rect(svg, low.x - 0.25, high.y - 0.25, high.x - low.x + 0.5, low.y - high.y + 0.5,
               "cell", colour_text(scale_colour(colour_t)));
      a = end;
    }
  }
  svg_group_end(svg);
}

void mark_node(Svg& svg, const Frame& frame, Point node) {
  const Point p = to_pixels(frame, node);
  svg_circle(svg, p, 6, "max-node");
  svg_text(svg, {p.x + 9, p.y - 7}, "max", "max-label");
}

}  // namespace

Svg draw_grid_view(const GridTable& grid, const std::string& title) {
  const std::size_t Nx = grid.X.size(), Ny = grid.Y.size();
  const std::size_t Nz = grid.dimension == 3 ? grid.Z.size() : 1;
  // The largest value and its node; the colour scale spans all values.
  std::size_t largest = 0;
  double lo = grid.C[0], hi = grid.C[0];
  for (std::size_t n = 0; n < grid.C.size(); ++n) {
    lo = std::min(lo, grid.C[n]);
    if (grid.C[n] > hi) {
      hi = grid.C[n];
      largest = n;
    }
  }
  const Ticks bar_ticks = nice_ticks(lo, hi, kMaxTicks);
  const double bar_lo = bar_ticks.lo, bar_hi = bar_ticks.hi;
  const std::size_t i_max = largest % Nx, j_max = (largest / Nx) % Ny, k_max = largest / (Nx * Ny);

  // Plan view: each column's largest value (the only value of a TB2 table).
  std::vector<double> plan(Nx * Ny);
  for (std::size_t j = 0; j < Ny; ++j)
    for (std::size_t i = 0; i < Nx; ++i) {
      double column = value_at(grid, i, j, 0);
      for (std::size_t k = 1; k < Nz; ++k) column = std::max(column, value_at(grid, i, j, k));
      plan[i + Nx * j] = column;
    }
  const Frame plan_frame = equal_scale_frame(kMarginLeft, kMarginTop, kPlanWidth, kPlanHeight,
                                             grid.X.front(), grid.X.back(), grid.Y.front(),
                                             grid.Y.back());
  Frame section_frame = plan_frame;
  section_frame.top = plan_frame.top + plan_frame.height + kPanelGap;
  section_frame.height = kSectionHeight;
  if (grid.dimension == 3) {
    section_frame.y0 = grid.Z.front();
    section_frame.y1 = grid.Z.back();
  }
  const double maps_bottom =
      grid.dimension == 3 ? section_frame.top + section_frame.height : plan_frame.top + plan_frame.height;
  const double bar_left = kMarginLeft + plan_frame.width + kBarGap;
  const double width = bar_left + kBarWidth + kBarRight;
  const double height = maps_bottom + kMarginBottom;

  Svg svg;
  svg_begin(svg, width, height, title, kCss);
  svg_text(svg, {kMarginLeft, 24}, title, "title");

  const std::string plan_title =
      grid.dimension == 3 ? "plan view: largest value of each column (one scale on both axes)"
                          : "plan view (one scale on both axes)";
  svg_text(svg, {kMarginLeft, kMarginTop - 10}, plan_title, "panel-title");
  draw_map(svg, plan_frame, grid.X, grid.Y, plan, bar_lo, bar_hi, "colour-map plan-view");
  draw_axes(svg, plan_frame, nice_ticks(plan_frame.x0, plan_frame.x1, kMaxTicks),
            nice_ticks(plan_frame.y0, plan_frame.y1, kMaxTicks), "X (ft)", "Y (ft)");
  mark_node(svg, plan_frame, {grid.X[i_max], grid.Y[j_max]});

  if (grid.dimension == 3) {
    const Point a = to_pixels(plan_frame, {grid.X.front(), grid.Y[j_max]});
    const Point b = to_pixels(plan_frame, {grid.X.back(), grid.Y[j_max]});
    svg_line(svg, a, b, "section-line");
    std::vector<double> section(Nx * Nz);
    for (std::size_t k = 0; k < Nz; ++k)
      for (std::size_t i = 0; i < Nx; ++i) section[i + Nx * k] = value_at(grid, i, j_max, k);
    const double exaggeration = y_scale(section_frame) / x_scale(section_frame);
    svg_text(svg, {kMarginLeft, section_frame.top - 10},
             "elevation section along X at Y = " + significant_text(grid.Y[j_max]) +
                 " (dashed line above), vertical scale x" + significant_text(exaggeration),
             "panel-title");
    draw_map(svg, section_frame, grid.X, grid.Z, section, bar_lo, bar_hi,
             "colour-map section-view");
    draw_axes(svg, section_frame, nice_ticks(section_frame.x0, section_frame.x1, kMaxTicks),
              nice_ticks(section_frame.y0, section_frame.y1, 6), "X (ft)", "Z (ft)");
    mark_node(svg, section_frame, {grid.X[i_max], grid.Z[k_max]});
  }

  draw_colour_bar(svg, bar_left, kMarginTop + 14, kBarWidth, maps_bottom - kMarginTop - 14,
                  bar_ticks, "log10 C (log10 µg/l)", true, "C (µg/l)");
  svg_end(svg);
  return svg;
}

}  // namespace riverplume
