#include "riverplume/draw/grid_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "riverplume/draw/colour.h"
#include "riverplume/draw/contour.h"
#include "riverplume/draw/geometry.h"
#include "riverplume/draw/legend.h"
#include "riverplume/draw/png_image.h"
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
constexpr double kMinBarHeight = 200;  // a bar shorter than this has no room for its labels
constexpr double kBarLabelSpacing = 24;  // pixels a bar's tick labels need
constexpr double kPlanWidth = 760;
constexpr double kPlanHeight = 460;
constexpr double kSectionHeight = 200;
constexpr double kMinReadableHeight = 150;  // a panel lower than this at one scale is exaggerated
constexpr int kMaxTicks = 8;
constexpr double kLabelHalo = 3.5;         // pixels of halo round a label on the map
constexpr double kContourTolerance = 0.25;   // pixels a thinned contour may stray
constexpr double kSmallestContour = 2;       // pixels: a closed piece smaller across is a speck
constexpr std::size_t kMaxContourPoints = 100'000;  // the contour's share of the file, at most
constexpr double kLegendTop = 40;          // below the lowest axis title

const std::vector<ClassStyle> kStyles = {
    {"grid-line", R"(stroke="none")"},  // over a colour map the ticks suffice
    {"section-line", R"(fill="none" stroke="#fff" stroke-width="1.5" stroke-dasharray="6 4")"},
    {"max-node", R"(fill="none" stroke="#111" stroke-width="2")"},
    {"max-label", R"(font-size="12" font-weight="bold")"},
    {"contour-casing", R"(fill="none" stroke="#000" stroke-width="3.2" stroke-linejoin="round")"},
    {"contour", R"(fill="none" stroke="#fff" stroke-width="1.4" stroke-linejoin="round")"},
    {"contour-label", R"(font-size="12" font-weight="bold")"},
    {"raster", R"(image-rendering="optimizeSpeed")"},
};

// Cell edges of the nodes: halfway to each neighbour, the outer nodes' cells
// ending at the nodes themselves.
std::vector<double> cell_edges(const std::vector<double>& nodes) {
  std::vector<double> edges;
  edges.push_back(nodes.front());
  for (std::size_t n = 1; n < nodes.size(); ++n) edges.push_back(0.5 * (nodes[n - 1] + nodes[n]));
  edges.push_back(nodes.back());
  return edges;
}

// One panel: its frame and the field it shows.
struct Panel {
  Frame frame;
  const std::vector<double>& across;
  const std::vector<double>& up;
  const std::vector<double>& values;
};

// The colour scale: the bar's range.
struct Scale {
  double lo = 0;
  double hi = 1;
};

// One colour map: rows of cells of equal colour merged into one rectangle.
// Equal neighbouring nodes give cells without width (the outer node of an
// equal pair, the middle one of three equal nodes) or rows without height:
// they cover no area and are not drawn, and a run of one colour passes over
// them.
void draw_cells(Svg& svg, const Panel& panel, Scale scale, const char* cls) {
  const std::vector<double> ea = cell_edges(panel.across), eb = cell_edges(panel.up);
  const std::size_t na = panel.across.size();
  auto no_width = [&](std::size_t a) { return ea[a] == ea[a + 1]; };
  auto level = [&](std::size_t a, std::size_t b) {
    return colour_level(panel.values[a + na * b], scale.lo, scale.hi);
  };
  svg_bulk_begin(svg, cls, "shape-rendering=\"crispEdges\"");
  for (std::size_t b = 0; b < panel.up.size(); ++b) {
    if (eb[b] == eb[b + 1]) continue;
    std::size_t a = 0;
    while (a < na) {
      if (no_width(a)) {
        ++a;
        continue;
      }
      const int here = level(a, b);
      std::size_t end = a + 1;
      while (end < na && (no_width(end) || level(end, b) == here)) ++end;
      const Point low = to_pixels(panel.frame, {ea[a], eb[b]});
      const Point high = to_pixels(panel.frame, {ea[end], eb[b + 1]});
      // Half a pixel more on each side hides the seams between neighbours.
      svg_rect(svg, low.x - 0.25, high.y - 0.25, high.x - low.x + 0.5, low.y - high.y + 0.5,
               "cell", colour_text(level_colour(here)));
      a = end;
    }
  }
  svg_bulk_end(svg);
}

// The first and last node whose cell (of positive width) overlaps the open
// interval (p0, p1), for a pixel's span along one axis.
struct NodeRange {
  std::size_t first = 0;
  std::size_t last = 0;
};

NodeRange nodes_over(const std::vector<double>& edges, double p0, double p1) {
  // Cell n spans edges[n] to edges[n + 1]; it overlaps when edges[n + 1] > p0 and edges[n] < p1.
  const std::size_t cells = edges.size() - 1;
  std::size_t first = static_cast<std::size_t>(
      std::upper_bound(edges.begin() + 1, edges.end(), p0) - (edges.begin() + 1));
  std::size_t last = static_cast<std::size_t>(
      std::lower_bound(edges.begin(), edges.end() - 1, p1) - edges.begin());
  first = std::min(first, cells - 1);
  last = last == 0 ? 0 : std::min(last - 1, cells - 1);
  if (last < first) last = first;
  return {first, last};
}

// The pixel centres of a raster along one axis, in data coordinates: `count`
// pixels from `from` to `to`.
std::vector<double> pixel_centres(double from, double to, int count) {
  std::vector<double> centres;
  for (int n = 0; n < count; ++n) centres.push_back(from + (n + 0.5) * (to - from) / count);
  return centres;
}

int raster_side(double pixels) {
  return std::max(1, static_cast<int>(std::lround(pixels * kRasterScale)));
}

// The map as one PNG image under the axes.
Outcome draw_raster(Svg& svg, const Panel& panel, const std::vector<double>& pixels, int width,
                    int height, Scale scale, const char* cls) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  for (int n = 0; n < kColourLevels; ++n) image.palette.push_back(level_colour(n));
  image.pixels.reserve(pixels.size());
  for (double v : pixels) image.pixels.push_back(static_cast<unsigned char>(colour_level(v, scale.lo, scale.hi)));
  const Expected<std::string> png = png_bytes(image);
  if (!png) return png.error();
  svg_group_begin(svg, cls);
  svg_png_image(svg, panel.frame.left, panel.frame.top, panel.frame.width, panel.frame.height, *png,
                "raster");
  svg_group_end(svg);
  return Done{};
}

// The contour's pieces in pixels, thinned to the picture's resolution,
// without closed specks; the longest first when there are more points than
// the file should hold. `partial` says whether pieces were left out.
std::vector<std::vector<Point>> contour_in_pixels(const Frame& frame,
                                                  const std::vector<std::vector<Point>>& pieces,
                                                  bool& partial) {
  std::vector<std::vector<Point>> drawn;
  for (const std::vector<Point>& piece : pieces) {
    std::vector<Point> pixels;
    pixels.reserve(piece.size());
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const Point& p : piece) {
      const Point q = to_pixels(frame, p);
      pixels.push_back(q);
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    const bool closed = piece.size() > 2 && piece.front().x == piece.back().x &&
                        piece.front().y == piece.back().y;
    if (closed && x1 - x0 < kSmallestContour && y1 - y0 < kSmallestContour) continue;
    drawn.push_back(thinned_line(pixels, kContourTolerance));
  }
  std::size_t points = 0;
  for (const auto& piece : drawn) points += piece.size();
  partial = points > kMaxContourPoints;
  if (partial) {
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    std::size_t kept = 0, count = 0;
    while (count < drawn.size() && kept + drawn[count].size() <= kMaxContourPoints) kept += drawn[count++].size();
    drawn.resize(count);
  }
  return drawn;
}

// The point halfway along the longest piece, where its label goes.
Point label_point(const std::vector<std::vector<Point>>& pieces) {
  const std::vector<Point>* longest = nullptr;
  double longest_length = -1;
  for (const auto& piece : pieces) {
    double length = 0;
    for (std::size_t n = 1; n < piece.size(); ++n)
      length += std::hypot(piece[n].x - piece[n - 1].x, piece[n].y - piece[n - 1].y);
    if (length > longest_length) {
      longest_length = length;
      longest = &piece;
    }
  }
  double half = longest_length / 2;
  for (std::size_t n = 1; n < longest->size(); ++n) {
    const Point a = (*longest)[n - 1], b = (*longest)[n];
    const double step = std::hypot(b.x - a.x, b.y - a.y);
    if (step >= half && step > 0) return {a.x + (b.x - a.x) * half / step, a.y + (b.y - a.y) * half / step};
    half -= step;
  }
  return longest->front();
}

// A log10 concentration with its concentration: "2 (100 µg/l)".
std::string concentration_text(double log_c) {
  return significant_text(log_c) + " (" + significant_text(std::pow(10.0, log_c)) + " µg/l)";
}

std::string level_text(double level) { return "log10 C = " + concentration_text(level); }

// The contour of the options' level on a panel, with its label on the line;
// `raster` holds the panel's pixel values when it was drawn as a raster, and
// the contour then follows them. Returns whether the level crosses the panel.
bool draw_contour(Svg& svg, const Panel& panel, const std::vector<double>& raster, int width,
                  int height, double level, Scale scale) {
  std::vector<std::vector<Point>> pieces;
  if (raster.empty()) {
    pieces = contour_lines(panel.across, panel.up, panel.values, level);
  } else {
    // The raster's rows run from the top; the contour wants rising ones.
    const Frame& f = panel.frame;
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<double> rising(raster.size());
    for (std::size_t row = 0; row < h; ++row)
      std::copy_n(raster.begin() + static_cast<std::ptrdiff_t>((h - 1 - row) * w), w,
                  rising.begin() + static_cast<std::ptrdiff_t>(row * w));
    pieces = contour_lines(pixel_centres(f.x0, f.x1, width), pixel_centres(f.y0, f.y1, height), rising, level);
  }
  bool partial = false;
  const std::vector<std::vector<Point>> drawn = contour_in_pixels(panel.frame, pieces, partial);
  if (drawn.empty()) return false;
  svg_group_begin(svg, "contour-lines");
  svg_polylines(svg, drawn, "contour-casing");
  svg_polylines(svg, drawn, "contour");
  // The map under the line has the level's own colour.
  const LabelColours colours = label_colours(level_colour(colour_level(level, scale.lo, scale.hi)));
  const Point at = label_point(drawn);
  svg_halo_text(svg, {at.x + 4, at.y - 5}, level_text(level) + (partial ? ", in part" : ""),
                "contour-label", colour_text(colours.ink), colour_text(colours.halo), kLabelHalo);
  svg_group_end(svg);
  return true;
}

// The map of one panel, its axes and its contour; returns whether the
// contour's level crosses it.
Expected<bool> draw_panel(Svg& svg, const Panel& panel, Scale scale, const GridViewOptions& options,
                          const char* cls, const char* y_title, int y_ticks) {
  const long cells = static_cast<long>(panel.across.size() * panel.up.size());
  std::vector<double> raster;
  const int width = raster_side(panel.frame.width), height = raster_side(panel.frame.height);
  if (cells > kMaxVectorCells) {
    raster = raster_values(panel.across, panel.up, panel.values, width, height);
    if (const Outcome drawn = draw_raster(svg, panel, raster, width, height, scale, cls); !drawn)
      return drawn.error();
  } else {
    draw_cells(svg, panel, scale, cls);
  }
  const Frame& f = panel.frame;
  draw_axes(svg, f, nice_ticks(f.x0, f.x1, kMaxTicks), nice_ticks(f.y0, f.y1, y_ticks), "X (ft)", y_title);
  if (!options.level) return false;
  return draw_contour(svg, panel, raster, width, height, *options.level, scale);
}

void mark_node(Svg& svg, const Frame& frame, Point node, Rgb under) {
  const Point p = to_pixels(frame, node);
  svg_circle(svg, p, 6, "max-node");
  const LabelColours colours = label_colours(under);
  svg_halo_text(svg, {p.x + 9, p.y - 7}, "max", "max-label", colour_text(colours.ink),
                colour_text(colours.halo), kLabelHalo);
}

std::string exaggeration_text(double factor, const char* axis) {
  if (factor == 1) return "one scale on both axes";
  return std::string(axis) + " scale x" + significant_text(factor);
}

}  // namespace

std::vector<double> raster_values(const std::vector<double>& across, const std::vector<double>& up,
                                  const std::vector<double>& values, int width, int height) {
  const std::vector<double> ea = cell_edges(across), eb = cell_edges(up);
  const std::size_t na = across.size(), nb = up.size();
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  const double x0 = across.front(), x1 = across.back(), y0 = up.front(), y1 = up.back();
  std::vector<NodeRange> columns, rows;
  for (std::size_t px = 0; px < w; ++px)
    columns.push_back(nodes_over(ea, x0 + (x1 - x0) * static_cast<double>(px) / width,
                                 x0 + (x1 - x0) * static_cast<double>(px + 1) / width));
  for (std::size_t py = 0; py < h; ++py)  // row 0 at the top
    rows.push_back(nodes_over(eb, y1 - (y1 - y0) * static_cast<double>(py + 1) / height,
                              y1 - (y1 - y0) * static_cast<double>(py) / height));
  auto has_width = [&](const std::vector<double>& e, std::size_t n) { return e[n + 1] > e[n]; };
  // The largest along each node row first, then across the rows: each
  // node is looked at about once however the grid and the raster compare.
  std::vector<double> along(nb * w, -HUGE_VAL);
  for (std::size_t b = 0; b < nb; ++b)
    for (std::size_t px = 0; px < w; ++px) {
      double m = -HUGE_VAL;
      for (std::size_t a = columns[px].first; a <= columns[px].last; ++a)
        if (has_width(ea, a)) m = std::max(m, values[a + na * b]);
      along[b * w + px] = m;
    }
  std::vector<double> pixels(w * h, -HUGE_VAL);
  for (std::size_t py = 0; py < h; ++py)
    for (std::size_t b = rows[py].first; b <= rows[py].last; ++b) {
      if (!has_width(eb, b)) continue;
      for (std::size_t px = 0; px < w; ++px) pixels[py * w + px] = std::max(pixels[py * w + px], along[b * w + px]);
    }
  return pixels;
}

double panel_exaggeration(const GridViewOptions& options, double max_width, double max_height,
                          double x_span, double y_span) {
  const double equal_scale = std::min(max_width / x_span, max_height / y_span);
  const double equal_height = equal_scale * y_span;
  const double fill = (max_height / y_span) / (max_width / x_span);
  switch (options.aspect) {
    case Aspect::kEqual: return 1;
    case Aspect::kFactor: return options.factor;
    case Aspect::kFill: return fill;
    case Aspect::kAuto: break;
  }
  if (equal_height >= kMinReadableHeight || !(fill > 1) || !std::isfinite(fill)) return 1;
  return std::max(1.0, round_below(max_height / equal_height));
}

Expected<Svg> draw_grid_view(const GridTable& grid, const std::string& title,
                             const GridViewOptions& options) {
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
  const std::size_t i_max = largest % Nx, j_max = (largest / Nx) % Ny, k_max = largest / (Nx * Ny);

  // Plan view: each column's largest value (the only value of a TB2 table).
  std::vector<double> columns;
  if (grid.dimension == 3) {
    columns.resize(Nx * Ny);
    for (std::size_t j = 0; j < Ny; ++j)
      for (std::size_t i = 0; i < Nx; ++i) {
        double column = value_at(grid, i, j, 0);
        for (std::size_t k = 1; k < Nz; ++k) column = std::max(column, value_at(grid, i, j, k));
        columns[i + Nx * j] = column;
      }
  }
  const std::vector<double>& plan = grid.dimension == 3 ? columns : grid.C;
  const double x_span = grid.X.back() - grid.X.front();
  const double plan_factor = panel_exaggeration(options, kPlanWidth, kPlanHeight, x_span, grid.Y.back() - grid.Y.front());
  const Frame plan_frame = exaggerated_frame(kMarginLeft, kMarginTop, kPlanWidth, kPlanHeight, grid.X.front(),
                                             grid.X.back(), grid.Y.front(), grid.Y.back(), plan_factor);
  Frame section_frame = plan_frame;
  double section_factor = 1;
  std::vector<double> section;
  if (grid.dimension == 3) {
    const double z_span = grid.Z.back() - grid.Z.front();
    section_factor = panel_exaggeration(options, plan_frame.width, kSectionHeight, x_span, z_span);
    section_frame.top = plan_frame.top + plan_frame.height + kPanelGap;
    section_frame.y0 = grid.Z.front();
    section_frame.y1 = grid.Z.back();
    // The section shares the plan's X scale; its height follows the exaggeration.
    section_frame.height = std::min(x_scale(plan_frame) * section_factor * z_span, kPlanHeight);
    section_factor = y_scale(section_frame) / x_scale(section_frame);
    section.resize(Nx * Nz);
    for (std::size_t k = 0; k < Nz; ++k)
      for (std::size_t i = 0; i < Nx; ++i) section[i + Nx * k] = value_at(grid, i, j_max, k);
  }
  const double maps_bottom =
      grid.dimension == 3 ? section_frame.top + section_frame.height : plan_frame.top + plan_frame.height;
  const double bar_top = kMarginTop + 14;
  const double bar_height = std::max(maps_bottom - bar_top, kMinBarHeight);
  const int bar_tick_count = std::clamp(static_cast<int>(bar_height / kBarLabelSpacing), 2, kMaxTicks);
  const Ticks bar_ticks = nice_ticks(lo, hi, bar_tick_count);
  const Scale scale{bar_ticks.lo, bar_ticks.hi};
  const double bar_left = kMarginLeft + plan_frame.width + kBarGap;
  const double width = bar_left + kBarWidth + kBarRight;
  const double legend_top = std::max(maps_bottom, bar_top + bar_height) + kLegendTop;
  const double height = options.level ? legend_top + kLegendRowHeight + 8 : std::max(maps_bottom, bar_top + bar_height) + kMarginBottom;

  std::string description =
      std::string(grid.dimension == 3 ? "Plan view of each column's largest value and elevation section along X"
                                      : "Plan view") +
      " of the gridded log10 concentration, " + std::to_string(Nx) + " x " + std::to_string(Ny) +
      (grid.dimension == 3 ? " x " + std::to_string(Nz) : std::string()) + " nodes: largest " +
      concentration_text(hi) + " at X = " +
      significant_text(grid.X[i_max]) + ", Y = " + significant_text(grid.Y[j_max]) +
      (grid.dimension == 3 ? ", Z = " + significant_text(grid.Z[k_max]) : std::string()) + " ft";
  if (options.level)
    description += "; contour at " + level_text(*options.level) +
                   (*options.level > hi ? ": above every value" : *options.level <= lo ? ": below every value" : "");
  Svg svg;
  svg_begin(svg, width, height, title, kStyles, description);
  svg_text(svg, {kMarginLeft, 24}, title, "title");
  const std::string plan_title =
      (grid.dimension == 3 ? "plan view: largest value of each column (" : "plan view (") +
      exaggeration_text(plan_factor, "across-river") + ")";
  svg_text(svg, {kMarginLeft, kMarginTop - 10}, plan_title, "panel-title");
  const Expected<bool> plan_crossed = draw_panel(svg, {plan_frame, grid.X, grid.Y, plan}, scale, options,
                                                 "colour-map plan-view", "Y (ft)", kMaxTicks);
  if (!plan_crossed) return plan_crossed.error();
  const Rgb top_colour = level_colour(colour_level(hi, scale.lo, scale.hi));
  mark_node(svg, plan_frame, {grid.X[i_max], grid.Y[j_max]}, top_colour);

  bool section_crossed = false;
  if (grid.dimension == 3) {
    const Point a = to_pixels(plan_frame, {grid.X.front(), grid.Y[j_max]});
    const Point b = to_pixels(plan_frame, {grid.X.back(), grid.Y[j_max]});
    svg_line(svg, a, b, "section-line");
    svg_text(svg, {kMarginLeft, section_frame.top - 10},
             "elevation section along X at Y = " + significant_text(grid.Y[j_max]) +
                 " (dashed line above), " +
                 (section_factor == 1 ? std::string("one scale on both axes")
                                      : "vertical scale x" + significant_text(section_factor)),
             "panel-title");
    const Expected<bool> crossed = draw_panel(svg, {section_frame, grid.X, grid.Z, section}, scale, options,
                                              "colour-map section-view", "Z (ft)", 6);
    if (!crossed) return crossed.error();
    section_crossed = *crossed;
    mark_node(svg, section_frame, {grid.X[i_max], grid.Z[k_max]}, top_colour);
  }

  draw_colour_bar(svg, bar_left, bar_top, kBarWidth, bar_height, bar_ticks, "log10 C (log10 µg/l)",
                  true, "C (µg/l)");
  if (options.level) {
    const bool crossed = *plan_crossed || section_crossed;
    // A level inside the grid's range that draws no line lies between the
    // values of nodes that share one pixel of the raster.
    const std::string why = *options.level > hi    ? ": above every value of the grid, no line"
                            : *options.level <= lo ? ": every value of the grid is above it, no line"
                                                   : ": crossed only inside single pixels, no line";
    draw_legend(svg, kMarginLeft, legend_top,
                {{crossed ? Swatch::kLine : Swatch::kNone, crossed ? "contour-casing" : "",
                  "contour at " + level_text(*options.level) + (crossed ? "" : why), 0}});
  }
  svg_end(svg);
  return svg;
}

}  // namespace riverplume
