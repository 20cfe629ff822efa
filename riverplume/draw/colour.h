// The colour scale of the colour maps and the seed plot (viridis, a
// perceptually uniform scale from dark blue-violet to yellow) and its bar.
#pragma once

#include <string>

#include "riverplume/draw/axes.h"
#include "riverplume/draw/svg.h"

namespace riverplume {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

// The scale at `t`: 0 gives its dark end, 1 its bright end; t is clamped to
// [0, 1] and a nan gives the dark end.
Rgb scale_colour(double t);

// "#rrggbb".
std::string colour_text(Rgb colour);

// The position of `value` on a scale from `lo` to `hi` (0.5 for a scale
// without width).
double scale_position(double value, double lo, double hi);

// A vertical colour bar at (left, top) of the given size for values from
// `ticks.lo` (bottom) to `ticks.hi` (top), with tick labels right of it and a
// title above. When `second_labels` is set, each tick also gets the label
// 10^value on its left (as "10^" and the tick's label where the power is
// beyond a double) (concentrations next to their logarithms), with
// `second_title` above that side.
void draw_colour_bar(Svg& svg, double left, double top, double width, double height,
                     const Ticks& ticks, const std::string& title, bool second_labels,
                     const std::string& second_title);

}  // namespace riverplume
