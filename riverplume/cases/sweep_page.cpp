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
constexpr std::size_t kManyCases = 40;  // from this many cases on, the lines are drawn thin
constexpr double kLabelOffset = 4;        // pixels between a curve's end and its name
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
    svg_text(svg, at, name, "case-name", near_right ? Anchor::kEnd : Anchor::kStart);
    if (shade.lowest == shade.highest) break;
  }
  svg_group_end(svg);
}

std::string finish_drawing(const Drawing& d, const std::vector<PageCase>& cases, const Shading& shade) {
  const Frame& frame = d.frame;
  Svg svg;
  svg_begin(svg, kWidth, kHeight, d.chart.title, kStyles);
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
  const std::size_t case_column = column_of(header, kCaseColumn);
  std::string row = c.curve.path.empty() ? "<tr class=\"refused\">" : "<tr>";
  for (std::size_t n = 0; n < c.fields.size(); ++n) {
    if (n == case_column)
      row += "<td><a href=\"" + xml_escape(c.link) + "/\">" + xml_escape(c.fields[n]) + "</a></td>";
    else
      row += cell(c.fields[n], looks_numeric(c.fields[n]));
  }
  return row + "</tr>\n";
}

std::string sweep_page_html(const std::vector<std::string>& header, const std::vector<PageCase>& cases,
                            int threads) {
  long completed = 0;
  for (const PageCase& c : cases) completed += c.curve.path.empty() ? 0 : 1;
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Sweep of " + std::to_string(cases.size()) + " cases</title>\n<style>\n"
      "body { font-family: sans-serif; margin: 1.5em; color: #222; }\n"
      "table { border-collapse: collapse; font-size: 12px; }\n"
      "th, td { border: 1px solid #ccc; padding: 2px 6px; white-space: nowrap; }\n"
      "th { background: #eef2f6; }\n"
      "td.number { text-align: right; font-variant-numeric: tabular-nums; }\n"
      "tr.refused td { background: #fbe9e7; }\n"
      ".scroll { overflow-x: auto; }\n"
      "img { max-width: 100%; }\n"
      "</style>\n</head>\n<body>\n";
  html += "<h1>Sweep of " + std::to_string(cases.size()) + " cases</h1>\n";
  html += "<p>" + std::to_string(completed) + " completed by jetpath, " +
          std::to_string(static_cast<long>(cases.size()) - completed) +
          " not. Every number of the table is in <a href=\"results.csv\">results.csv</a>; "
          "each case's deck, console, files and exports are in its folder.</p>\n";
  for (const char* picture : {kSweepPathsName, kSweepDilutionName})
    html += "<figure><a href=\"" + std::string(picture) + "\"><img src=\"" + picture +
            "\" alt=\"" + picture + "\"></a></figure>\n";
  html += "<h2>Results</h2>\n<div class=\"scroll\">\n<table>\n<tr>";
  for (const std::string& name : header) html += "<th>" + xml_escape(name) + "</th>";
  html += "</tr>\n";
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
  html += "</table>\n</div>\n</body>\n</html>\n";
  return html;
}

Expected<std::vector<std::string>> write_sweep_page(const std::string& folder,
                                                    const std::vector<std::string>& header,
                                                    const std::vector<PageCase>& cases, int threads) {
  // The two pictures are drawn together on the threads: with a thousand
  // cases they took a good part of the sweep's own time, after its last case.
  std::vector<Drawing> drawings = {paths_drawing(cases, header), dilution_drawing(cases, header)};
  std::vector<std::string> pictures = draw_charts(drawings, cases, header, threads);
  const std::vector<std::pair<const char*, std::string>> files = {
      {kSweepPathsName, std::move(pictures[0])},
      {kSweepDilutionName, std::move(pictures[1])},
      {kSweepPageName, sweep_page_html(header, cases, threads)}};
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
