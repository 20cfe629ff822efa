// Round-number ticks and the axes of a plot: a frame that maps data
// coordinates to pixels, tick marks with labels, axis titles.
#pragma once

#include <string>
#include <vector>

#include "riverplume/draw/svg.h"

namespace riverplume {

// Tick positions with a step of 1, 2, 2.5 or 5 times a power of ten.
struct Ticks {
  double lo = 0;  // the range the ticks cover (widened when it had no width)
  double hi = 0;
  double mantissa = 1;  // step = mantissa * 10^exponent
  int exponent = 0;
  double step = 1;
  std::vector<double> values;
  int decimals = 0;  // decimals every label needs to show the step exactly
  bool exponent_form = false;  // labels as "2.5e+70": the plain text would be too long
  std::vector<std::string> labels;  // when given, one per value, in place of tick_label's
};

// Ticks of the exponent form: a step below kSmallestPlainStep or a tick of
// kLargestPlainTick or more in magnitude. Plain labels of such ticks would
// run to 10 or more digits and overlap their neighbours.
constexpr double kSmallestPlainStep = 1e-6;
constexpr double kLargestPlainTick = 1e9;

// Ticks inside [lo, hi] with the smallest round step that gives at most
// `max_ticks` of them. A range without width is widened around its value
// (by 10 % of it, or by 1 around 0). A range that a double cannot span, or
// one narrower than the smallest normal double, gets no ticks.
Ticks nice_ticks(double lo, double hi, int max_ticks);

// The label of tick `value`: "0.25", "-0.001", "12000"; of ticks in the
// exponent form "2.5e+70", "1e-12", with the digits the step needs.
std::string tick_label(const Ticks& ticks, double value);

// A rectangle of the picture (pixels, y down) showing [x0, x1] x [y0, y1] of
// the data (y up).
struct Frame {
  double left = 0;
  double top = 0;
  double width = 1;
  double height = 1;
  double x0 = 0;
  double x1 = 1;
  double y0 = 0;
  double y1 = 1;
};

Point to_pixels(const Frame& frame, Point data);
// Pixels per data unit along x (and, for a frame with one scale, along y).
double x_scale(const Frame& frame);
double y_scale(const Frame& frame);

// The frame of at most `max_width` x `max_height` pixels, at (left, top),
// that shows the data range with the same scale on both axes.
Frame equal_scale_frame(double left, double top, double max_width, double max_height,
                        double x0, double x1, double y0, double y1);

// The same with the y axis drawn `exaggeration` times the x axis's scale.
Frame exaggerated_frame(double left, double top, double max_width, double max_height, double x0,
                        double x1, double y0, double y1, double exaggeration);

// The largest of 1, 2, 2.5 and 5 times a power of ten not above `value`
// (a positive number), for scales and keys that read as round numbers.
double round_below(double value);

// Ticks of a logarithmic axis from lo to hi (both positive): the powers of
// ten, with 2 and 5 times them where the range spans fewer than three
// decades, 2, 3 and 5 where it spans less than one. The values, lo and hi
// are their log10, for a frame in log10; the labels the numbers themselves
// ("0.5", "20", "1000").
Ticks log_ticks(double lo, double hi);

// The label of the tick at place n: its own label when the ticks have
// labels, else tick_label's.
std::string tick_text(const Ticks& ticks, std::size_t n);

// Draws the frame's border, light grid lines at the ticks, tick marks with
// their labels below and left of the frame, and the axis titles (an empty
// x title is left out, for panels that share the x axis of the one below).
void draw_axes(Svg& svg, const Frame& frame, const Ticks& x_ticks, const Ticks& y_ticks,
               const std::string& x_title, const std::string& y_title);

}  // namespace riverplume
