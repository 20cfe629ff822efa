/*
 * Stacks legend rows of fixed height, moving one y coordinate down the picture; each row's sample
 * and text are placed from that row's middle, inside one SVG group.
 */
#include "riverplume/draw/legend.h"

#include <algorithm>

namespace riverplume {

namespace {

constexpr double kTextGap = 8;      // pixels between a sample and its text
constexpr double kArrowHead = 7;    // pixels
constexpr double kBaselineDrop = 4; // from a row's middle to the text baseline

}  // namespace

double draw_legend(Svg& svg, double left, double top, const std::vector<LegendEntry>& entries) {
  svg_group_begin(svg, "legend");
  double y = top;
  for (const LegendEntry& entry : entries) {
    const double middle = y + kLegendRowHeight / 2;
    double text_left = left + kLegendSampleWidth + kTextGap;
    switch (entry.swatch) {
      case Swatch::kLine:
        svg_line(svg, {left, middle}, {left + kLegendSampleWidth, middle}, entry.cls);
        break;
      case Swatch::kArea:
        svg_rect(svg, left, middle - 6, kLegendSampleWidth, 12, entry.cls);
        break;
      case Swatch::kArrow: {
        // A length under 4 pixels, the default 0 included, is drawn as 4.
        const double length = std::max(entry.arrow_length, 4.0);
        svg_arrow(svg, {left, middle}, {left + length, middle}, kArrowHead, entry.cls);
        // A key longer than the sample column pushes its own text right: 50 pixels puts it at left
        // + 58, 10 pixels at the usual left + 42.
        text_left = left + std::max(length, kLegendSampleWidth) + kTextGap;
        break;
      }
      case Swatch::kDot:
        svg_circle(svg, {left + kLegendSampleWidth / 2, middle}, 3, entry.cls);
        break;
      case Swatch::kNone:
        // Without a sample the text starts at the left edge, so headings and continuation lines
        // stand out from sampled rows.
        text_left = left;
        break;
    }
    svg_text(svg, {text_left, middle + kBaselineDrop}, entry.text, "legend-text");
    y += kLegendRowHeight;
  }
  svg_group_end(svg);
  // With no entries this is `top` itself.
  return y;
}

}  // namespace riverplume
