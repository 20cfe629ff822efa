/*
 * Draws three panels stacked over one shared distance axis, with a key at their right. path_events
 * chooses the rows to mark and fixes their order; draw_along_view numbers them in that order, and
 * the same numbers label the markers and the key. path_outcome supplies the closing phrase of the
 * picture's description. A panel is known by its index, which selects its curve, its value
 * function and its text alike. The console needs at least one row, and a row without a distance in
 * `s` is left out of the panels.
 */
#include "riverplume/draw/along_view.h"

#include <algorithm>
#include <cmath>

#include "riverplume/draw/axes.h"
#include "riverplume/draw/legend.h"
#include "riverplume/text.h"

namespace riverplume {

namespace {

constexpr double kMarginLeft = 80;
constexpr double kMarginTop = 62;
constexpr double kPlotWidth = 640;
constexpr double kDilutionHeight = 180;
constexpr double kExcessHeight = 140;
constexpr double kPanelGap = 52;      // from a panel to the title of the next
constexpr double kMarginBottom = 56;
constexpr double kKeyGap = 34;
constexpr double kKeyWidth = 330;
constexpr double kPadding = 0.05;     // of a panel's value span, above and below
constexpr int kMaxTicks = 8;
constexpr int kPanelTicks = 5;
constexpr double kMarkerRadius = 4.5;
constexpr double kLabelHalo = 3;
constexpr double kLabelOffset = 7;     // pixels from a marker to its label
constexpr double kLabelRise = 14;      // pixels between the labels of neighbouring places

// These names have to match the class strings passed to the svg calls below, the `cls` of each
// Curve and the swatches of the key.
const std::vector<ClassStyle> kStyles = {
    {"dilution-line", R"(fill="none" stroke="#1f5fa8" stroke-width="2")"},
    {"excess-temperature-line", R"(fill="none" stroke="#c4570a" stroke-width="2")"},
    {"excess-salinity-line", R"(fill="none" stroke="#2a7d4f" stroke-width="2")"},
    {"event-line", R"(stroke="#555" stroke-width="1" stroke-dasharray="4 3")"},
    {"event-marker", R"(fill="#ffffff" stroke="#111" stroke-width="1.6")"},
    {"event-number", R"(font-size="11" font-weight="bold")"},
    {"event-value", R"(font-size="11")"},
    {"key-heading", R"(font-size="13" font-weight="bold")"},
};

// One panel of the chart: what it plots of a row, in the chart's units.
struct Curve {
  // The text is borrowed, not copied, so a string behind these pointers must outlive the Curve.
  const char* title;
  const char* y_title;
  const char* cls;
  double height;
  // When true, the y axis holds log10 of the value, and values that are not above 0 are dropped.
  bool logarithmic;
};

// The ratio has no unit; the unused parameter keeps the signature that the Value table needs.
double dilution(const PathRow& row, UnitSystem) { return row.value[kColumnDilution]; }
double excess_temperature(const PathRow& row, UnitSystem units) {
  // The subtraction comes before the conversion, and the result is converted as a difference, so
  // the offset between the temperature scales does not enter.
  return in_units(Quantity::kTemperatureDifference, units, row.value[kColumnTplm] - row.value[kColumnTamb]);
}
double excess_salinity(const PathRow& row, UnitSystem) { return row.value[kColumnSplm] - row.value[kColumnSamb]; }

using Value = double (*)(const PathRow&, UnitSystem);

// The text of a panel's value at a row: the dilution as the table printed
// it, the differences with the table's decimals (more in degC).
std::string value_text(int panel, const PathRow& row, UnitSystem units) {
  if (panel == 0) return row.text[kColumnDilution];
  if (panel == 1)
    return fixed_text(excess_temperature(row, units), units == UnitSystem::kSi ? 2 : 1) + " " +
           std::string(display_unit(Quantity::kTemperatureDifference, units));
  return fixed_text(excess_salinity(row, units), 3);
}

// NaN and infinities would spoil the panel's range, and log10 has no finite result at 0 or below.
bool usable(double value, bool logarithmic) { return std::isfinite(value) && (!logarithmic || value > 0); }

}  // namespace

std::vector<PathEvent> path_events(const JetpathConsole& console) {
  std::vector<PathEvent> events;
  // Needs a non-empty table: the subtraction is unsigned and would wrap at zero rows.
  const std::size_t last = console.rows.size() - 1;
  // A negative row means there was no such contact, so the cast to an unsigned index comes after
  // the test.
  if (console.edge_surface_row >= 0)
    events.push_back({static_cast<std::size_t>(console.edge_surface_row), "edge reaches the surface"});
  if (console.edge_bottom_row >= 0)
    events.push_back({static_cast<std::size_t>(console.edge_bottom_row), "edge reaches the bed"});
  switch (console.stop) {
    case PlumeStop::kCentrelineSurface: events.push_back({last, "centre line reaches the surface"}); break;
    case PlumeStop::kCentrelineBottom: events.push_back({last, "centre line reaches the bed"}); break;
    case PlumeStop::kStalled: events.push_back({last, "path ends: the plume stalled"}); break;
    case PlumeStop::kStepLimit: events.push_back({last, "path ends at the step limit"}); break;
  }
  // Bed contact at row 8, surface contact at row 12 and the end at row 40 come out in that order.
  // Being stable, the sort keeps events of the same row as pushed, so the end of the path stays
  // last.
  std::stable_sort(events.begin(), events.end(),
                   [](const PathEvent& a, const PathEvent& b) { return a.row < b.row; });
  return events;
}

std::string path_outcome(const JetpathConsole& console, UnitSystem units) {
  const PathRow& last = console.rows.back();
  // The choice of decimals below looks at the size before rounding and ignores the sign: 17.3 gets
  // none, 9.96 still gets one.
  const double x = in_units(Quantity::kLength, units, last.value[kColumnX]);
  // Whole units from 10 on, as a reader says them; one decimal below.
  const std::string where = number_text(x, std::fabs(x) >= 10 ? 0 : 1) + " " +
                            std::string(display_unit(Quantity::kLength, units)) + " downstream";
  const std::string dilution = "dilution " + number_text(last.value[kColumnDilution], 1);
  switch (console.stop) {
    case PlumeStop::kCentrelineBottom: return "the jet falls to the bed " + where + ", " + dilution;
    case PlumeStop::kCentrelineSurface: return "the jet rises to the surface " + where + ", " + dilution;
    case PlumeStop::kStalled: return "the jet stalls " + where + ", " + dilution;
    case PlumeStop::kStepLimit: break;
  }
  return "the jet reaches neither the surface nor the bed in 1000 steps, " + where + ", " + dilution;
}

Svg draw_along_view(const JetpathConsole& console, const std::vector<double>& s, const std::string& title,
                    UnitSystem units) {
  const std::string length_unit(display_unit(Quantity::kLength, units));
  const std::string temperature_unit(display_unit(Quantity::kTemperatureDifference, units));
  // Kept in a named string because curves[] holds its c_str() until the last panel is drawn.
  const std::string dt_title = "excess temperature Tplm - Tamb (" + temperature_unit + ")";
  const Curve curves[] = {
      {"dilution Mflx / M0 (log scale)", "dilution", "dilution-line", kDilutionHeight, true},
      {dt_title.c_str(), temperature_unit.c_str(), "excess-temperature-line", kExcessHeight, false},
      {"excess salinity Splm - Samb (mass fraction)", "mass fraction", "excess-salinity-line",
       kExcessHeight, false},
  };
  // Same order as curves[]; value_text relies on the same panel numbers.
  const Value values[] = {dilution, excess_temperature, excess_salinity};
  std::vector<double> distance;
  for (double v : s) distance.push_back(in_units(Quantity::kLength, units, v));
  // The last distance is taken as the largest. With no distances the range is 0 to 0, which
  // nice_ticks widens to -1 to 1.
  const Ticks x_ticks = nice_ticks(0, std::max(distance.empty() ? 0.0 : distance.back(), 0.0), kMaxTicks);
  const std::vector<PathEvent> events = path_events(console);

  // A first walk down the panels only to size the picture: 62 + (180 + 52) + 2 * (140 + 52) = 678.
  // The gap after the last panel is then exchanged for the bottom margin, giving 682, unless the
  // key is taller. The key has three fixed entries and three for each event.
  double top = kMarginTop;
  for (const Curve& c : curves) top += c.height + kPanelGap;
  const double width = kMarginLeft + kPlotWidth + kKeyGap + kKeyWidth;
  const double height = std::max(top - kPanelGap + kMarginBottom,
                                 kMarginTop + (3.0 + 3.0 * static_cast<double>(events.size())) * kLegendRowHeight);
  std::string description = "Dilution and excess temperature and salinity along the path: " +
                            path_outcome(console, units);
  // An event whose row has no distance is left out of the description, as it is in the panels.
  for (const PathEvent& e : events)
    if (e.row < distance.size())
      description += "; " + e.what + " at s = " + number_text(distance[e.row], 1) + " " + length_unit +
                     ", dilution " + console.rows[e.row].text[kColumnDilution];
  Svg svg;
  svg_begin(svg, width, height, title, kStyles, description);
  svg_text(svg, {kMarginLeft, 26}, title, "title");

  top = kMarginTop;
  for (int panel = 0; panel < 3; ++panel) {
    const Curve& curve = curves[panel];
    // The panel's value range over the rows it can show.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const PathRow& row : console.rows) {
      const double v = values[panel](row, units);
      if (!usable(v, curve.logarithmic)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // With no usable value, lo and hi still have their infinite starting values, which no axis can
    // take. A log panel then falls back to 1 and runs to 10 by the next step; a linear one falls
    // back to 0.
    if (!(hi >= lo)) lo = hi = curve.logarithmic ? 1 : 0;
    Ticks y_ticks;
    if (curve.logarithmic) {
      if (!(hi > lo)) hi = lo * 10;
      // For values from 3.7 to 20 the axis runs from 2.5 to 21. The limits come back as
      // logarithms, so the frame below works in log10 too.
      y_ticks = log_ticks(round_below(lo), hi * 1.05);
    } else {
      const double pad = kPadding * (hi - lo);
      // Zero is kept on the axis whatever the sign of the excess: values from 2 to 12 have a pad
      // of 0.5, and the range asked for is 0 to 12.5.
      y_ticks = nice_ticks(std::min(lo - pad, 0.0), std::max(hi + pad, 0.0), kPanelTicks);
    }
    Frame frame;
    frame.left = kMarginLeft;
    frame.top = top;
    frame.width = kPlotWidth;
    frame.height = curve.height;
    frame.x0 = x_ticks.lo;
    frame.x1 = x_ticks.hi;
    frame.y0 = y_ticks.lo;
    frame.y1 = y_ticks.hi;
    // Callers must first check that `r` has a distance and that its value is usable; neither is
    // tested here.
    auto at = [&](std::size_t r) {
      const double v = values[panel](console.rows[r], units);
      return to_pixels(frame, {distance[r], curve.logarithmic ? std::log10(v) : v});
    };
    svg_text(svg, {kMarginLeft, top - 10}, curve.title, "panel-title");
    // Only the lowest panel names the shared distance axis; draw_axes writes no x title for an
    // empty string.
    draw_axes(svg, frame, x_ticks, y_ticks, panel == 2 ? "distance along the path s (" + length_unit + ")" : "",
              curve.y_title);
    std::vector<Point> line;
    // A row that can't be plotted is skipped without breaking the line, so its neighbours are
    // joined directly.
    for (std::size_t r = 0; r < console.rows.size() && r < distance.size(); ++r)
      if (usable(values[panel](console.rows[r], units), curve.logarithmic)) line.push_back(at(r));
    svg_polyline(svg, line, false, curve.cls);

    // The marked places: a dashed line across the panel, a numbered marker
    // on the curve and its value beside it, neighbouring labels staggered.
    svg_group_begin(svg, "events");
    for (std::size_t n = 0; n < events.size(); ++n) {
      const std::size_t r = events[n].row;
      if (r >= distance.size()) continue;
      const double x = to_pixels(frame, {distance[r], frame.y0}).x;
      svg_line(svg, {x, frame.top}, {x, frame.top + frame.height}, "event-line");
      // The dashed line is already drawn, so the place stays visible in a panel that has no value
      // for it.
      if (!usable(values[panel](console.rows[r], units), curve.logarithmic)) continue;
      const Point p = at(r);
      svg_circle(svg, p, kMarkerRadius, "event-marker");
      // Past 0.6 of the width, at x = 464, the label ends left of its marker, so that long text
      // does not run into the key.
      const bool left_side = x > frame.left + 0.6 * frame.width;
      // Every second label is 14 pixels higher, so events close together overlap less. Pixel y
      // grows downwards, hence the subtraction below.
      const double rise = static_cast<double>(n % 2) * kLabelRise;
      const Point label{p.x + (left_side ? -kLabelOffset : kLabelOffset), p.y - kLabelOffset - rise};
      svg_halo_text(svg, label, std::to_string(n + 1) + ": " + value_text(panel, console.rows[r], units),
                    "event-value", "#111111", "#ffffff", kLabelHalo, left_side ? Anchor::kEnd : Anchor::kStart);
    }
    svg_group_end(svg);
    // Must advance exactly as the sizing loop did, or the panels would not fit the height given to
    // svg_begin.
    top += curve.height + kPanelGap;
  }

  // The key: each marked place with its distance and its three values.
  const double key_left = kMarginLeft + kPlotWidth + kKeyGap;
  std::vector<LegendEntry> entries;
  entries.push_back({Swatch::kNone, "", "Marked along the path:", 0});
  for (std::size_t n = 0; n < events.size(); ++n) {
    const PathRow& row = console.rows[events[n].row];
    // The key lists each event even when its row has no distance; s is then shown as 0.
    const double at_s = events[n].row < distance.size() ? distance[events[n].row] : 0;
    entries.push_back({Swatch::kDot, "event-marker", std::to_string(n + 1) + ": " + events[n].what, 0});
    entries.push_back({Swatch::kNone, "",
                       "    s = " + fixed_text(at_s, 1) + " " + length_unit + ", X = " +
                           fixed_text(in_units(Quantity::kLength, units, row.value[kColumnX]), 1) + " " +
                           length_unit + ", dilution " + row.text[kColumnDilution],
                       0});
    // Panels 1 and 2 of value_text give the same text as the marker labels, so key and chart
    // agree.
    entries.push_back({Swatch::kNone, "",
                       "    excess T " + value_text(1, row, units) + ", excess S " + value_text(2, row, units),
                       0});
  }
  // This entry and the next, with the heading, are the three fixed rows counted in the picture's
  // height.
  entries.push_back({Swatch::kNone, "", std::to_string(console.rows.size()) + " rows of the path table,", 0});
  entries.push_back({Swatch::kNone, "", "values to the table's printed digits", 0});
  draw_legend(svg, key_left, kMarginTop - 10, entries);
  svg_end(svg);
  return svg;
}

}  // namespace riverplume
