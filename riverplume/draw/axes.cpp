#include "riverplume/draw/axes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "riverplume/text.h"

namespace riverplume {

namespace {

constexpr double kRoundMantissas[] = {1, 2, 2.5, 5, 10};
constexpr double kZeroWidthHalfRange = 1;    // around 0
constexpr double kZeroWidthFraction = 0.1;   // around any other value
constexpr double kTickLength = 5;            // pixels
constexpr double kTickLabelGap = 3;          // pixels between a tick and its label
constexpr double kFontSize = 12;             // pixels, as the style sheet sets it
constexpr double kTitleGapX = 34;            // pixels from the frame to the x title's baseline
constexpr double kTitleGapY = 48;            // pixels from the frame to the y title's baseline
constexpr double kTitleFontSize = 13;        // pixels, the axis titles' size in svg.cpp
constexpr double kTitleCharWidth = 0.6;      // of the font size: a wide guess of a sans serif's mean

// The k-th multiple of the step, computed as k * mantissa / 10^-e for a
// negative exponent so that 0.3 comes out as the double nearest to 0.3.
double tick_value(double k, double mantissa, int exponent) {
  if (exponent < 0) return k * mantissa / std::pow(10.0, -exponent);
  return k * mantissa * std::pow(10.0, exponent);
}

// A guess of the width of a line of text in the axis titles' font, in
// pixels: each character (not each byte of UTF-8) a fixed share of the size.
double title_width(std::string_view text) {
  const auto characters = std::count_if(text.begin(), text.end(),
                                        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  return static_cast<double>(characters) * kTitleCharWidth * kTitleFontSize;
}

}  // namespace

Ticks nice_ticks(double lo, double hi, int max_ticks) {
  Ticks ticks;
  if (!(hi > lo)) {
    const double half = lo == 0 ? kZeroWidthHalfRange : std::fabs(lo) * kZeroWidthFraction;
    hi = lo + half;
    lo = lo - half;
  }
  ticks.lo = lo;
  ticks.hi = hi;
  max_ticks = std::max(max_ticks, 2);
  // The step that would put max_ticks - 1 intervals in the range, then the
  // first round step not below it that fits.
  const double raw = (hi - lo) / (max_ticks - 1);
  if (!std::isfinite(raw) || !(raw >= std::numeric_limits<double>::min())) return ticks;
  int exponent = static_cast<int>(std::floor(std::log10(raw)));
  for (;; ++exponent) {
    bool found = false;
    for (double mantissa : kRoundMantissas) {
      const double m = mantissa == 10 ? 1 : mantissa;
      const int e = mantissa == 10 ? exponent + 1 : exponent;
      const double step = tick_value(1, m, e);
      if (!std::isfinite(step)) return ticks;  // a step beyond the largest double
      const double first = std::ceil(lo / step - 1e-9);
      const double last = std::floor(hi / step + 1e-9);
      const double intervals = last - first;  // -1 when no tick lies in the range
      if (intervals >= -1 && intervals + 1 <= max_ticks) {
        ticks.mantissa = m;
        ticks.exponent = e;
        ticks.step = step;
        // Counted, not stepped: beyond 2^53 a double's k + 1 can equal k.
        const int count = static_cast<int>(intervals) + 1;
        for (int n = 0; n < count; ++n) {
          const double value = tick_value(first + n, m, e);
          ticks.values.push_back(value == 0 ? 0.0 : value);  // no -0 label
        }
        found = true;
        break;
      }
    }
    if (found) break;
  }
  ticks.decimals = std::max(0, -ticks.exponent + (ticks.mantissa == 2.5 ? 1 : 0));
  double largest = 0;
  for (double value : ticks.values) largest = std::max(largest, std::fabs(value));
  ticks.exponent_form = ticks.step < kSmallestPlainStep || largest >= kLargestPlainTick;
  return ticks;
}

std::string tick_label(const Ticks& ticks, double value) {
  if (!ticks.exponent_form) return number_text(value, ticks.decimals);
  if (value == 0) return "0";
  // The decimals that show the step: one per power of ten between the
  // value's leading digit and the step's, and one more for a step of 2.5.
  const int leading = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const int decimals = leading - ticks.exponent + (ticks.mantissa == 2.5 ? 1 : 0);
  return exponent_text(value, std::max(decimals, 0));
}

Point to_pixels(const Frame& frame, Point data) {
  return {frame.left + (data.x - frame.x0) * x_scale(frame),
          frame.top + frame.height - (data.y - frame.y0) * y_scale(frame)};
}

double x_scale(const Frame& frame) { return frame.width / (frame.x1 - frame.x0); }
double y_scale(const Frame& frame) { return frame.height / (frame.y1 - frame.y0); }

Frame equal_scale_frame(double left, double top, double max_width, double max_height,
                        double x0, double x1, double y0, double y1) {
  return exaggerated_frame(left, top, max_width, max_height, x0, x1, y0, y1, 1);
}

Frame exaggerated_frame(double left, double top, double max_width, double max_height, double x0,
                        double x1, double y0, double y1, double exaggeration) {
  Frame frame;
  frame.left = left;
  frame.top = top;
  frame.x0 = x0;
  frame.x1 = x1;
  frame.y0 = y0;
  frame.y1 = y1;
  const double scale = std::min(max_width / (x1 - x0), max_height / (exaggeration * (y1 - y0)));
  frame.width = scale * (x1 - x0);
  frame.height = scale * exaggeration * (y1 - y0);
  return frame;
}

double round_below(double value) {
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double m : {5.0, 2.5, 2.0, 1.0})
    if (m * power <= value * (1 + 1e-12)) return m * power;
  return power;
}

Ticks log_ticks(double lo, double hi) {
  Ticks ticks;
  ticks.lo = std::log10(lo);
  ticks.hi = std::log10(hi);
  if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi)) return ticks;
  constexpr double kFewDecades = 3;
  const double decades = ticks.hi - ticks.lo;
  std::vector<double> mantissas = {1};
  if (decades < 1) mantissas = {1, 2, 3, 5};
  else if (decades < kFewDecades) mantissas = {1, 2, 5};
  const int first = static_cast<int>(std::floor(ticks.lo));
  const int last = static_cast<int>(std::ceil(ticks.hi));
  for (int e = first; e <= last; ++e)
    for (double m : mantissas) {
      const double value = tick_value(1, m, e);
      if (value < lo * (1 - 1e-12) || value > hi * (1 + 1e-12)) continue;
      ticks.values.push_back(std::log10(value));
      ticks.labels.push_back(value < kSmallestPlainStep || value >= kLargestPlainTick
                                 ? exponent_text(value, 0)
                                 : number_text(value, std::max(0, -e)));
    }
  return ticks;
}

std::string tick_text(const Ticks& ticks, std::size_t n) {
  if (n < ticks.labels.size()) return ticks.labels[n];
  return tick_label(ticks, ticks.values[n]);
}

void draw_axes(Svg& svg, const Frame& frame, const Ticks& x_ticks, const Ticks& y_ticks,
               const std::string& x_title, const std::string& y_title) {
  const double bottom = frame.top + frame.height;
  const double right = frame.left + frame.width;
  svg_group_begin(svg, "grid-lines");
  for (double x : x_ticks.values) {
    const double px = to_pixels(frame, {x, frame.y0}).x;
    if (px < frame.left - 0.5 || px > right + 0.5) continue;
    svg_line(svg, {px, frame.top}, {px, bottom}, "grid-line");
  }
  for (double y : y_ticks.values) {
    const double py = to_pixels(frame, {frame.x0, y}).y;
    if (py < frame.top - 0.5 || py > bottom + 0.5) continue;
    svg_line(svg, {frame.left, py}, {right, py}, "grid-line");
  }
  svg_group_end(svg);
  svg_rect(svg, frame.left, frame.top, frame.width, frame.height, "frame");
  svg_group_begin(svg, "axis x-axis");
  for (std::size_t n = 0; n < x_ticks.values.size(); ++n) {
    const double px = to_pixels(frame, {x_ticks.values[n], frame.y0}).x;
    if (px < frame.left - 0.5 || px > right + 0.5) continue;
    svg_line(svg, {px, bottom}, {px, bottom + kTickLength}, "tick");
    svg_text(svg, {px, bottom + kTickLength + kTickLabelGap + kFontSize}, tick_text(x_ticks, n),
             "tick-label", Anchor::kMiddle);
  }
  if (!x_title.empty())
    svg_text(svg, {frame.left + frame.width / 2, bottom + kTitleGapX}, x_title, "axis-title",
             Anchor::kMiddle);
  svg_group_end(svg);
  svg_group_begin(svg, "axis y-axis");
  for (std::size_t n = 0; n < y_ticks.values.size(); ++n) {
    const double py = to_pixels(frame, {frame.x0, y_ticks.values[n]}).y;
    if (py < frame.top - 0.5 || py > bottom + 0.5) continue;
    svg_line(svg, {frame.left - kTickLength, py}, {frame.left, py}, "tick");
    svg_text(svg, {frame.left - kTickLength - kTickLabelGap, py + kFontSize / 3},
             tick_text(y_ticks, n), "tick-label", Anchor::kEnd);
  }
  // Centred on the frame, or hanging from its top where the frame is
  // shorter than the title (a long path at one scale), so that none of it
  // runs off the top of the picture.
  const double middle = std::max(frame.top + frame.height / 2, frame.top + title_width(y_title) / 2);
  const Point title{frame.left - kTitleGapY, middle};
  svg_text(svg, title, y_title, "axis-title", Anchor::kMiddle, -90);
  svg_group_end(svg);
}

}  // namespace riverplume
