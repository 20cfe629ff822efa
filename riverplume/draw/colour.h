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

// WCAG 2's relative luminance of an sRGB colour: 0 for black, 1 for white.
double relative_luminance(Rgb colour);

// WCAG 2's contrast ratio (L1 + 0.05) / (L2 + 0.05), the lighter colour's
// luminance L1 above: from 1 (the same) to 21 (black on white).
double contrast_ratio(Rgb a, Rgb b);

// The colours of a label drawn on `background`: black or white ink,
// whichever contrasts more with it (at least 4.58:1 on any colour), and a
// halo of the other, so that the label also reads where it crosses into a
// neighbouring colour.
struct LabelColours {
  Rgb ink;
  Rgb halo;
};
LabelColours label_colours(Rgb background);

// The number of colours a map is drawn in: the scale at t = n / (kColourLevels - 1).
constexpr int kColourLevels = 256;

// The level of `value` on a scale from `lo` to `hi`, 0 to kColourLevels - 1
// (0 for a nan).
int colour_level(double value, double lo, double hi);

// The colour of a level.
Rgb level_colour(int level);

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
