// A legend: a column of entries, each a small sample drawn with the class of
// the shape it explains, and its text.
#pragma once

#include <string>
#include <vector>

#include "riverplume/draw/svg.h"

namespace riverplume {

enum class Swatch { kLine, kArea, kArrow, kDot, kNone };

struct LegendEntry {
  Swatch swatch = Swatch::kNone;
  std::string cls;    // class of the sample, as the shape in the plot has
  std::string text;
  double arrow_length = 0;  // pixels, for kArrow: the length of the key arrow
};

constexpr double kLegendRowHeight = 22;
constexpr double kLegendSampleWidth = 34;

// Draws the entries downwards from (left, top); returns the y below the last.
double draw_legend(Svg& svg, double left, double top, const std::vector<LegendEntry>& entries);

}  // namespace riverplume
