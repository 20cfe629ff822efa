#include "riverplume/draw/colour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "riverplume/text.h"

namespace riverplume {

namespace {

// Ten evenly spaced control points of viridis; between them the colour is
// interpolated linearly in sRGB, close enough to the full table for a map.
constexpr std::array<Rgb, 10> kViridis = {{
    {0x44, 0x01, 0x54}, {0x48, 0x28, 0x78}, {0x3e, 0x49, 0x89}, {0x31, 0x68, 0x8e},
    {0x26, 0x82, 0x8e}, {0x1f, 0x9e, 0x89}, {0x35, 0xb7, 0x79}, {0x6e, 0xce, 0x58},
    {0xb5, 0xde, 0x2b}, {0xfd, 0xe7, 0x25},
}};

constexpr int kBarSteps = 64;         // bands the bar is drawn with
constexpr double kLabelGap = 4;       // pixels between the bar and its labels
constexpr double kFontSize = 12;
constexpr double kMinLabelSpacing = 15;  // pixels between the baselines of two bar labels
constexpr double kTitleRise = 14;       // pixels from the bar's top to its titles' baseline, clear of the top label

// The label 10^value beside the tick `value`: three significant digits, or
// "10^" and the tick's own label where the power is beyond what a double
// holds (a log10 value above 308 or below -307).
std::string power_label(const Ticks& ticks, double value) {
  const double power = std::pow(10.0, value);
  if (std::isfinite(power) && power >= std::numeric_limits<double>::min())
    return significant_text(power);
  return "10^" + tick_label(ticks, value);
}

int mix(int a, int b, double f) {
  return static_cast<int>(std::lround(a + (b - a) * f));
}

}  // namespace

Rgb scale_colour(double t) {
  if (!(t > 0)) return kViridis.front();  // also a nan
  if (t >= 1) return kViridis.back();
  const double position = t * (kViridis.size() - 1);
  const std::size_t below = static_cast<std::size_t>(position);
  const double f = position - static_cast<double>(below);
  const Rgb& a = kViridis[below];
  const Rgb& b = kViridis[below + 1];
  return {mix(a.r, b.r, f), mix(a.g, b.g, f), mix(a.b, b.b, f)};
}

std::string colour_text(Rgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

namespace {

// sRGB's transfer function undone: a channel of 0 to 255 as linear light.
double linear_channel(int channel) {
  constexpr double kLinearLimit = 0.04045;  // below it, sRGB is linear
  constexpr double kLinearSlope = 12.92;
  const double c = channel / 255.0;
  return c <= kLinearLimit ? c / kLinearSlope : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relative_luminance(Rgb colour) {
  return 0.2126 * linear_channel(colour.r) + 0.7152 * linear_channel(colour.g) +
         0.0722 * linear_channel(colour.b);
}

double contrast_ratio(Rgb a, Rgb b) {
  constexpr double kFlare = 0.05;  // WCAG's allowance for the screen's reflected light
  const double la = relative_luminance(a), lb = relative_luminance(b);
  return (std::max(la, lb) + kFlare) / (std::min(la, lb) + kFlare);
}

LabelColours label_colours(Rgb background) {
  const Rgb black{0, 0, 0}, white{255, 255, 255};
  if (contrast_ratio(black, background) >= contrast_ratio(white, background)) return {black, white};
  return {white, black};
}

int colour_level(double value, double lo, double hi) {
  const double t = scale_position(value, lo, hi);
  if (!(t > 0)) return 0;  // also a nan, from a range wider than a double holds
  if (t >= 1) return kColourLevels - 1;
  return static_cast<int>(std::lround(t * (kColourLevels - 1)));
}

Rgb level_colour(int level) {
  return scale_colour(static_cast<double>(level) / (kColourLevels - 1));
}

double scale_position(double value, double lo, double hi) {
  if (!(hi > lo)) return 0.5;
  return (value - lo) / (hi - lo);
}

void draw_colour_bar(Svg& svg, double left, double top, double width, double height,
                     const Ticks& ticks, const std::string& title, bool second_labels,
                     const std::string& second_title) {
  svg_bulk_begin(svg, "colour-bar", "shape-rendering=\"crispEdges\"");
  const double band = height / kBarSteps;
  for (int n = 0; n < kBarSteps; ++n) {
    const double t = (n + 0.5) / kBarSteps;
    // Bands overlap by a pixel so that no background shows between them.
    svg_rect(svg, left, top + height - (n + 1) * band, width, band + 1, "bar-band",
             colour_text(scale_colour(t)));
  }
  svg_bulk_end(svg);
  svg_rect(svg, left, top, width, height, "frame");
  const double right = left + width;
  double last_label = -1e300;
  for (double v : ticks.values) {
    const double y = top + height - scale_position(v, ticks.lo, ticks.hi) * height;
    if (y < top - 0.5 || y > top + height + 0.5) continue;
    // Ticks are drawn from the bottom up; a label that would touch the one
    // below it is left out.
    if (std::fabs(last_label - y) < kMinLabelSpacing) continue;
    last_label = y;
    svg_line(svg, {right, y}, {right + kLabelGap, y}, "tick");
    svg_text(svg, {right + 2 * kLabelGap, y + kFontSize / 3}, tick_label(ticks, v),
             "tick-label", Anchor::kStart);
    if (second_labels) {
      svg_line(svg, {left - kLabelGap, y}, {left, y}, "tick");
      svg_text(svg, {left - 2 * kLabelGap, y + kFontSize / 3},
               power_label(ticks, v), "tick-label", Anchor::kEnd);
    }
  }
  svg_text(svg, {right + kLabelGap, top - kTitleRise}, title, "bar-title", Anchor::kStart);
  if (second_labels)
    svg_text(svg, {left - kLabelGap, top - kTitleRise}, second_title, "bar-title", Anchor::kEnd);
}

}  // namespace riverplume
