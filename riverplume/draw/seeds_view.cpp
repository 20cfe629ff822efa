/*
 * Draws seeds as dots coloured by elevation inside their plume outline, seen from above, with
 * axes, a colour bar and a legend at the right. The bounds of outline and seeds together set one
 * frame, and to_pixels takes every point through it. Later shapes cover earlier ones, so the order
 * is plot area, axes, seeds, outline, then vertices. The seeds and the colour bar share one set of
 * elevation ticks, which keeps the dots' colours true to the bar.
 */
#include "riverplume/draw/seeds_view.h"

#include <algorithm>

#include "riverplume/draw/axes.h"
#include "riverplume/draw/colour.h"
#include "riverplume/draw/legend.h"
#include "riverplume/text.h"

namespace riverplume {

namespace {

constexpr double kMarginLeft = 80;
constexpr double kMarginTop = 44;
constexpr double kMarginBottom = 56;
constexpr double kMaxPlotWidth = 760;
constexpr double kMaxPlotHeight = 520;
constexpr double kBarGap = 30;
constexpr double kBarWidth = 22;
constexpr double kBarHeight = 240;
constexpr double kRightWidth = 300;  // colour bar and legend
constexpr double kPadding = 0.04;
constexpr double kSeedRadius = 1.4;  // pixels
constexpr int kMaxTicks = 8;

// The "grid-line" here takes the place of the shared one. "seed" names no fill because each dot
// brings its own, while "seed-sample" gives the legend's dot a fixed colour.
const std::vector<ClassStyle> kStyles = {
    {"plot-area", R"(fill="#f2f2f2")"},
    {"grid-line", R"(stroke="#dadada" stroke-width="1")"},
    {"outline", R"(fill="none" stroke="#c0392b" stroke-width="2")"},
    {"vertex", R"(fill="#c0392b" stroke="none")"},
    {"seed", R"(stroke="none")"},
    {"seed-sample", R"(fill="#21918c")"},
};

}  // namespace

Svg draw_seeds_view(const std::vector<Point>& outline, const SeedChoice& seeds,
                    const std::string& title) {
  // The bounds start from the first vertex, so the outline must hold at least one point; the seeds
  // may be empty.
  double x0 = outline[0].x, x1 = x0, y0 = outline[0].y, y1 = y0;
  auto take = [&](double x, double y) {
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  };
  for (const Point& p : outline) take(p.x, p.y);
  for (const Seed& s : seeds.seeds) take(s.x, s.y);
  const Ticks x_range = nice_ticks(x0, x1, kMaxTicks);  // widens a range without width
  const Ticks y_range = nice_ticks(y0, y1, kMaxTicks);
  // One margin serves both axes, taken from the longer range: ranges of 100 and 50 ft are both
  // widened by 4 ft at each end.
  const double pad = kPadding * std::max(x_range.hi - x_range.lo, y_range.hi - y_range.lo);
  const Frame frame = equal_scale_frame(kMarginLeft, kMarginTop, kMaxPlotWidth, kMaxPlotHeight,
                                        x_range.lo - pad, x_range.hi + pad, y_range.lo - pad,
                                        y_range.hi + pad);
  const double bar_left = kMarginLeft + frame.width + kBarGap;
  const double width = bar_left + kRightWidth;
  // The legend starts at 44 + 240 + 50 = 334 pixels. The 4 in the height below is the number of
  // rows given to draw_legend and must change with them, or a flat plot would cut the legend off.
  const double legend_top = kMarginTop + kBarHeight + 50;
  const double height = std::max(kMarginTop + frame.height + kMarginBottom,
                                 legend_top + 4 * kLegendRowHeight + 10);

  Svg svg;
  svg_begin(svg, width, height, title, kStyles,
            "Seeds in plan view inside the plume outline of " + std::to_string(outline.size()) +
                " vertices: " + std::to_string(seeds.seeds.size()) + " of " + std::to_string(seeds.total) +
                " seeds shown, coloured by elevation from " + significant_text(seeds.z_min) + " to " +
                significant_text(seeds.z_max) + " ft");
  svg_text(svg, {kMarginLeft, 26}, title, "title");
  svg_rect(svg, frame.left, frame.top, frame.width, frame.height, "plot-area");
  // Ticks are chosen anew from the frame's own limits, since x_range and y_range lack the padding.
  draw_axes(svg, frame, nice_ticks(frame.x0, frame.x1, kMaxTicks),
            nice_ticks(frame.y0, frame.y1, kMaxTicks), "X (ft)", "Y (ft)");

  // Highest seeds last, so that the plan view shows what lies on top.
  std::vector<Seed> order = seeds.seeds;
  // The sort is stable, so seeds of equal elevation keep their given order and the same input
  // gives the same picture.
  std::stable_sort(order.begin(), order.end(),
                   [](const Seed& a, const Seed& b) { return a.z < b.z; });
  const Ticks z_ticks = nice_ticks(seeds.z_min, seeds.z_max, kMaxTicks);
  svg_bulk_begin(svg, "seeds");
  for (const Seed& s : order)
    svg_circle(svg, to_pixels(frame, {s.x, s.y}), kSeedRadius, "seed",
               colour_text(scale_colour(scale_position(s.z, z_ticks.lo, z_ticks.hi))));
  svg_bulk_end(svg);

  // The pixel corners are kept because they serve twice, for the closed outline and for the dot at
  // each vertex.
  std::vector<Point> corners;
  for (const Point& p : outline) corners.push_back(to_pixels(frame, p));
  svg_polyline(svg, corners, true, "outline");
  svg_bulk_begin(svg, "vertices");
  for (const Point& p : corners) svg_circle(svg, p, 3, "vertex");
  svg_bulk_end(svg);

  draw_colour_bar(svg, bar_left, kMarginTop + 20, kBarWidth, kBarHeight, z_ticks,
                  "seed elevation Z (ft)", false, "");
  const std::string shown = std::to_string(seeds.seeds.size()) + " of " +
                            std::to_string(seeds.total) + " seeds shown";
  // Fewer seeds held than the total means that the picture shows a sample, and the legend says so.
  const std::string choice = static_cast<std::int64_t>(seeds.seeds.size()) < seeds.total
                                 ? "(evenly through the file)" : "(all of them)";
  draw_legend(svg, bar_left, legend_top,
              {{Swatch::kLine, "outline", "plume outline (" + std::to_string(outline.size()) +
                                              " vertices)", 0},
               {Swatch::kDot, "seed-sample", shown, 0},
               {Swatch::kNone, "", choice, 0},
               {Swatch::kNone, "", "one scale on both axes", 0}});
  svg_end(svg);
  return svg;
}

}  // namespace riverplume
