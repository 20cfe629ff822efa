#include "riverplume/cases/sweep_page.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "riverplume/draw/axes.h"
#include "riverplume/draw/colour.h"
#include "riverplume/draw/geometry.h"
#include "riverplume/cases/case_files.h"
#include "riverplume/html_parts.h"
#include "riverplume/text.h"

namespace riverplume {

namespace {

namespace fs = std::filesystem;

constexpr double kWidth = 900;
constexpr double kHeight = 460;
constexpr double kMarginLeft = 70;
constexpr double kMarginTop = 44;
constexpr double kMarginBottom = 56;
constexpr double kBarGap = 30;      // between the frame and the colour bar
constexpr double kBarWidth = 16;
constexpr double kBarSpace = 130;   // the colour bar and its labels
constexpr int kMaxTicks = 8;
constexpr double kLeastDeviation = 0.6;  // pixels off a curve's drawn line that a point may lie
constexpr std::size_t kManyCases = 40;      // from this many cases on, the lines are drawn thin
constexpr std::size_t kPrintedColumns = 6;  // of the results, a printed table's besides the case's id
constexpr double kLabelOffset = 4;        // pixels between a curve's end and its name
constexpr double kNameHalo = 3;           // pixels of white round a case's name
constexpr double kLabelBelow = 16;        // ... for a name below the end
constexpr double kLabelRightFraction = 0.7;  // of the frame's width: names right of it go left

const std::vector<ClassStyle> kStyles = {
    {"bed", R"(stroke="#7a5c2e" stroke-width="2")"},
    {"surface", R"(stroke="#1f5fa8" stroke-width="1.5" stroke-dasharray="6 3")"},
    {"case-line", R"(fill="none" stroke-width="1.6")"},
    {"thin", R"(stroke-width="0.7")"},  // with case-line, from kManyCases on
    {"extreme", R"(stroke-width="2.4")"},
    {"case-name", R"(font-size="12" font-weight="bold")"},
};

// Room for the end of the page after its table's rows.
constexpr std::size_t kPageEndBytes = 64;

// Cases handed to the threads of a drawing this many at a time.
constexpr std::size_t kCasesPerTask = 16;

// body(n) for every n below `count`, on `threads` threads (this one among
// them); each n exactly once, in no particular order.
void in_parallel(std::size_t count, int threads, const std::function<void(std::size_t)>& body) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t first = next.fetch_add(kCasesPerTask); first < count;
         first = next.fetch_add(kCasesPerTask))
      for (std::size_t n = first; n < std::min(count, first + kCasesPerTask); ++n) body(n);
  };
  const std::size_t tasks = (count + kCasesPerTask - 1) / kCasesPerTask;
  const std::size_t helpers = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), tasks);
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < helpers; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
}

std::size_t column_of(const std::vector<std::string>& header, const std::string& name) {
  return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

std::optional<double> number_in(const PageCase& c, std::size_t column) {
  if (column >= c.fields.size()) return std::nullopt;
  const std::string& text = c.fields[column];
  double value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || parsed.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The final dilutions of the cases that have curves, and the cases with
// the lowest and the highest of them (the first of equal ones).
struct Shading {
  std::vector<std::optional<double>> value;
  double lo = 0;
  double hi = 0;
  std::optional<std::size_t> lowest, highest;
};

Shading shading(const std::vector<PageCase>& cases, const std::vector<std::string>& header) {
  Shading s;
  const std::size_t column = column_of(header, kFinalDilutionColumn);
  for (std::size_t n = 0; n < cases.size(); ++n) {
    std::optional<double> v = cases[n].curve.path.empty() ? std::nullopt : number_in(cases[n], column);
    s.value.push_back(v);
    if (!v) continue;
    if (!s.lowest || *v < s.lo) { s.lo = *v; s.lowest = n; }
    if (!s.highest || *v > s.hi) { s.hi = *v; s.highest = n; }
  }
  return s;
}

// The range of one coordinate of the chosen curves, with 0 in it.
void widen(double& lo, double& hi, double value) {
  if (!std::isfinite(value)) return;
  lo = std::min(lo, value);
  hi = std::max(hi, value);
}

// The points of a curve in pixels, without those that lie within
// kLeastDeviation of the straight line from the last point kept to the
// next one (the first and last points are always kept): plume paths are
// nearly straight, and a thousand of them stay a few hundred kB.
std::vector<Point> thinned(const Frame& frame, const std::vector<Point>& data) {
  std::vector<Point> points;
  for (const Point& p : data)
    if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back(to_pixels(frame, p));
  return thinned_line(points, kLeastDeviation);
}

// One picture: the frame, the curves (`pick` chooses a case's curve), the
// extreme cases named at their curves' ends, and the colour bar.
struct Chart {
  std::string title;
  std::string x_title;
  std::string y_title;
  const std::vector<Point>& (*pick)(const CaseCurve&);
};

const std::vector<Point>& path_of(const CaseCurve& c) { return c.path; }
const std::vector<Point>& dilution_of(const CaseCurve& c) { return c.dilution; }

std::string case_id(const PageCase& c) { return c.fields.size() > 1 ? c.fields[1] : ""; }

Frame chart_frame(const std::vector<PageCase>& cases, const Chart& chart, Ticks& xt, Ticks& yt,
                  bool with_depth) {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (const PageCase& c : cases) {
    for (const Point& p : chart.pick(c.curve)) {
      widen(x0, x1, p.x);
      widen(y0, y1, p.y);
    }
    if (with_depth) widen(y0, y1, c.curve.depth);
  }
  xt = nice_ticks(x0, x1, kMaxTicks);
  yt = nice_ticks(y0, y1, kMaxTicks);
  Frame frame;
  frame.left = kMarginLeft;
  frame.top = kMarginTop;
  frame.width = kWidth - kMarginLeft - kBarGap - kBarSpace;
  frame.height = kHeight - kMarginTop - kMarginBottom;
  frame.x0 = xt.lo;
  frame.x1 = xt.hi;
  frame.y0 = yt.lo;
  frame.y1 = yt.hi;
  return frame;
}

// One picture being drawn: its chart, its frame and ticks, and each case's
// piece of it (its curve in its colour; empty for the extremes, drawn last,
// and for a case without a curve).
struct Drawing {
  Chart chart;
  bool side_view = false;
  Ticks xt, yt;
  Frame frame;
  std::vector<std::string> pieces;
};

std::string curve_piece(const Drawing& d, const PageCase& c, const Shading& shade, std::size_t n,
                        const std::string& width_class) {
  if (!shade.value[n] || n == shade.lowest || n == shade.highest) return "";
  Svg piece;
  piece.styles = kStyles;  // drawn apart from the picture, in its look
  piece.in_bulk = true;    // one of many alike curves: the group "cases" carries the class
  const std::string colour = colour_text(scale_colour(scale_position(*shade.value[n], shade.lo, shade.hi)));
  svg_group_begin(piece, "case", "stroke=\"" + colour + "\"");
  svg_polyline(piece, thinned(d.frame, d.chart.pick(c.curve)), false, width_class);
  svg_group_end(piece);
  return piece.text;
}

void draw_curves(Svg& svg, const Drawing& d, const std::vector<PageCase>& cases, const Shading& shade) {
  const Frame& frame = d.frame;
  svg_group_begin(svg, "cases");
  std::size_t bytes = svg.text.size();
  for (const std::string& piece : d.pieces) bytes += piece.size();
  svg.text.reserve(bytes);  // the pieces are most of the picture: one allocation for them
  for (const std::string& piece : d.pieces) svg.text += piece;
  svg_group_end(svg);
  // The extremes last, on top, and named at the end of their curves.
  svg_group_begin(svg, "extremes");
  for (const std::optional<std::size_t>& n : {shade.lowest, shade.highest}) {
    if (!n) continue;
    const PageCase& c = cases[*n];
    const std::string colour = colour_text(scale_colour(scale_position(*shade.value[*n], shade.lo, shade.hi)));
    const std::vector<Point> points = thinned(frame, d.chart.pick(c.curve));
    svg_group_begin(svg, "case", "stroke=\"" + colour + "\"");
    svg_polyline(svg, points, false, "case-line extreme");
    svg_group_end(svg);
    if (points.empty()) continue;
    // Above the end of the highest curve, below that of the lowest; left of
    // the end when it lies near the frame's right side.
    const bool lowest = n == shade.lowest;
    const std::string name = (lowest ? "lowest: " : "highest: ") + case_id(c);
    const bool near_right = points.back().x > frame.left + kLabelRightFraction * frame.width;
    const Point at{points.back().x + (near_right ? -kLabelOffset : kLabelOffset),
                   points.back().y + (lowest ? kLabelBelow : -kLabelOffset)};
    // On a white halo: the name crosses the other cases' curves where they end close together.
    svg_halo_text(svg, at, name, "case-name", "#222", "#ffffff", kNameHalo,
                  near_right ? Anchor::kEnd : Anchor::kStart);
    if (shade.lowest == shade.highest) break;
  }
  svg_group_end(svg);
}

std::string finish_drawing(const Drawing& d, const std::vector<PageCase>& cases, const Shading& shade) {
  const Frame& frame = d.frame;
  std::string description = d.chart.title;
  if (shade.lowest && shade.highest)
    description += ": final dilution from " + significant_text(shade.lo) + " (case " + case_id(cases[*shade.lowest]) +
                   ") to " + significant_text(shade.hi) + " (case " + case_id(cases[*shade.highest]) + ")";
  Svg svg;
  svg_begin(svg, kWidth, kHeight, d.chart.title, kStyles, description);
  svg_text(svg, {kMarginLeft, 26}, d.chart.title, "title");
  draw_axes(svg, frame, d.xt, d.yt, d.chart.x_title, d.chart.y_title);
  if (d.side_view) {
    // The bed, and the surface of each depth among the cases.
    svg_line(svg, to_pixels(frame, {frame.x0, 0}), to_pixels(frame, {frame.x1, 0}), "bed");
    std::vector<double> depths;
    for (const PageCase& c : cases)
      if (!c.curve.path.empty() && std::find(depths.begin(), depths.end(), c.curve.depth) == depths.end())
        depths.push_back(c.curve.depth);
    for (double depth : depths)
      svg_line(svg, to_pixels(frame, {frame.x0, depth}), to_pixels(frame, {frame.x1, depth}), "surface");
  }
  draw_curves(svg, d, cases, shade);
  if (shade.lowest)
    draw_colour_bar(svg, frame.left + frame.width + kBarGap, frame.top, kBarWidth, frame.height,
                    nice_ticks(shade.lo, shade.hi, kMaxTicks), "final dilution", false, "");
  svg_end(svg);
  return svg.text;
}

// The pictures of `drawings` (their charts set): each frame from every
// case's points, then each case's pieces of all of them on `threads`
// threads at once, then each picture put together in the cases' order.
std::vector<std::string> draw_charts(std::vector<Drawing>& drawings, const std::vector<PageCase>& cases,
                                     const std::vector<std::string>& header, int threads) {
  const Shading shade = shading(cases, header);
  for (Drawing& d : drawings) {
    d.frame = chart_frame(cases, d.chart, d.xt, d.yt, d.side_view);
    d.pieces.assign(cases.size(), std::string());
  }
  const std::string width_class = cases.size() >= kManyCases ? "case-line thin" : "case-line";
  in_parallel(cases.size(), threads, [&](std::size_t n) {
    for (Drawing& d : drawings) d.pieces[n] = curve_piece(d, cases[n], shade, n, width_class);
  });
  std::vector<std::string> pictures;
  for (const Drawing& d : drawings) pictures.push_back(finish_drawing(d, cases, shade));
  return pictures;
}

Drawing paths_drawing(const std::vector<PageCase>& cases, const std::vector<std::string>& header) {
  const std::string unit(column_unit(Quantity::kLength, results_units(header)));
  Drawing d;
  d.chart = {"Plume paths of " + std::to_string(cases.size()) + " cases (side view)",
             "distance downstream X [" + unit + "]", "elevation above the bed Y [" + unit + "]", path_of};
  d.side_view = true;
  return d;
}

Drawing dilution_drawing(const std::vector<PageCase>& cases, const std::vector<std::string>& header) {
  const std::string unit(column_unit(Quantity::kLength, results_units(header)));
  Drawing d;
  d.chart = {"Dilution along the path of " + std::to_string(cases.size()) + " cases",
             "distance along the path s [" + unit + "]", "dilution", dilution_of};
  return d;
}

std::string cell(const std::string& text, bool number) {
  return std::string(number ? "<td class=\"number\">" : "<td>") + xml_escape(text) + "</td>";
}

bool looks_numeric(const std::string& text) {
  double value = 0;
  return !text.empty() &&
         std::from_chars(text.data(), text.data() + text.size(), value).ptr == text.data() + text.size();
}

// The row of the case's cells in `columns`, the case's id linking its
// folder, a refused case marked.
std::string table_row(const std::vector<std::string>& header, const PageCase& c,
                      const std::vector<std::size_t>& columns) {
  const std::size_t case_column = column_of(header, kCaseColumn);
  std::string row = c.curve.path.empty() ? "<tr class=\"refused\">" : "<tr>";
  for (std::size_t n : columns) {
    const std::string& field = n < c.fields.size() ? c.fields[n] : std::string();
    if (n == case_column)
      row += "<td><a href=\"" + xml_escape(c.link) + "/\">" + xml_escape(field) + "</a></td>";
    else
      row += cell(field, looks_numeric(field));
  }
  return row + "</tr>\n";
}

// The results of the columns `columns` for paper: a table too wide for a
// page is printed in groups of columns, each with the case's id.
std::string printed_table(const std::vector<std::string>& header, const std::vector<PageCase>& cases,
                          const std::vector<std::size_t>& columns, const std::string& caption) {
  std::vector<std::string> names;
  for (std::size_t n : columns) names.push_back(header[n]);
  std::string html = html_table_start(caption, names, "results");
  for (const PageCase& c : cases) html += table_row(header, c, columns);
  return html + html_table_end();
}

}  // namespace

std::string draw_sweep_paths(const std::vector<PageCase>& cases, const std::vector<std::string>& header,
                             int threads) {
  std::vector<Drawing> drawings = {paths_drawing(cases, header)};
  return draw_charts(drawings, cases, header, threads)[0];
}

std::string draw_sweep_dilution(const std::vector<PageCase>& cases, const std::vector<std::string>& header,
                                int threads) {
  std::vector<Drawing> drawings = {dilution_drawing(cases, header)};
  return draw_charts(drawings, cases, header, threads)[0];
}

std::string page_table_row(const std::vector<std::string>& header, const PageCase& c) {
  std::vector<std::size_t> columns(c.fields.size());
  for (std::size_t n = 0; n < columns.size(); ++n) columns[n] = n;
  return table_row(header, c, columns);
}

std::string sweep_page_html(const std::vector<std::string>& header, const std::vector<PageCase>& cases,
                            int threads, const std::vector<std::string>& alt_texts) {
  long completed = 0;
  for (const PageCase& c : cases) completed += c.curve.path.empty() ? 0 : 1;
  const std::string title = "Sweep of " + std::to_string(cases.size()) + " cases";
  std::string html = html_page_start(
      title,
      "table.results td, table.results th { font-size: 12px; padding: 2px 6px; white-space: nowrap; }\n"
      "tr.refused td { background: #fbe9e7; }\n");
  html += "<h1>" + title + "</h1>\n";
  html += "<p>" + std::to_string(completed) + " completed by jetpath, " +
          std::to_string(static_cast<long>(cases.size()) - completed) +
          " not. Every number of the table is in <a href=\"results.csv\">results.csv</a>; "
          "each case's deck, console, files and exports are in its folder.</p>\n";
  const std::pair<const char*, const char*> pictures[] = {
      {kSweepPathsName, "The centre line of every case in one side view, coloured by final dilution"},
      {kSweepDilutionName, "The dilution of every case against the distance along its path, coloured by final dilution"}};
  for (std::size_t n = 0; n < 2; ++n) {
    const std::string alt = n < alt_texts.size() && !alt_texts[n].empty() ? alt_texts[n] : pictures[n].second;
    html += html_picture(pictures[n].first, pictures[n].first, alt, pictures[n].second);
  }
  const std::string caption =
      "One row per case, in the table's order: its inputs, jetpath's status and the summary of its run "
      "(results.csv)";
  html += "<h2>Results</h2>\n<div class=\"scroll screen-only\">\n";
  html += html_table_start(caption, header, "results");
  // The rows not made beside their cases (a merge's), on the threads.
  std::vector<std::string> rows(cases.size());
  const bool all_made = std::all_of(cases.begin(), cases.end(), [](const PageCase& c) { return !c.table_row.empty(); });
  if (!all_made)
    in_parallel(cases.size(), threads, [&](std::size_t r) {
      if (cases[r].table_row.empty()) rows[r] = page_table_row(header, cases[r]);
    });
  const auto row = [&](std::size_t r) -> const std::string& {
    return cases[r].table_row.empty() ? rows[r] : cases[r].table_row;
  };
  std::size_t bytes = html.size();
  for (std::size_t r = 0; r < cases.size(); ++r) bytes += row(r).size();
  html.reserve(bytes + kPageEndBytes);
  for (std::size_t r = 0; r < cases.size(); ++r) html += row(r);
  html += html_table_end() + "</div>\n<div class=\"print-only\">\n";
  const std::size_t case_column = column_of(header, kCaseColumn);
  for (std::size_t first = 0; first < header.size(); first += kPrintedColumns) {
    const std::size_t last = std::min(header.size(), first + kPrintedColumns);
    std::vector<std::size_t> columns;
    if (case_column < header.size() && (case_column < first || case_column >= last)) columns.push_back(case_column);
    for (std::size_t n = first; n < last; ++n) columns.push_back(n);
    html += printed_table(header, cases, columns,
                          caption + ", columns " + std::to_string(first + 1) + " to " + std::to_string(last) +
                              " of " + std::to_string(header.size()));
  }
  html += "</div>\n</body>\n</html>\n";
  return html;
}

Expected<std::vector<std::string>> write_sweep_page(const std::string& folder,
                                                    const std::vector<std::string>& header,
                                                    const std::vector<PageCase>& cases, int threads) {
  // The two pictures are drawn together on the threads: with a thousand
  // cases they took a good part of the sweep's own time, after its last case.
  std::vector<Drawing> drawings = {paths_drawing(cases, header), dilution_drawing(cases, header)};
  std::vector<std::string> pictures = draw_charts(drawings, cases, header, threads);
  // The page's alt texts are the pictures' own descriptions.
  std::string page = sweep_page_html(header, cases, threads,
                                     {svg_description(pictures[0]), svg_description(pictures[1])});
  const std::vector<std::pair<const char*, std::string>> files = {
      {kSweepPathsName, std::move(pictures[0])},
      {kSweepDilutionName, std::move(pictures[1])},
      {kSweepPageName, std::move(page)}};
  std::vector<std::string> written;
  for (const auto& [name, bytes] : files) {
    const std::string path = (fs::path(folder) / name).string();
    const Outcome committed = replace_whole_file(path, bytes);
    if (!committed) return committed.error();
    written.push_back(path);
  }
  return written;
}

}  // namespace riverplume
