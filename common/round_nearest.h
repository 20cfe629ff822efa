// Rounding shared by scatgrd (grid sizes, progress) and sowgen (seed shares).
#pragma once

namespace common {

// x to the nearest integer, halves away from zero: the integer part of
// x + 0.5 for a positive x, of x - 0.5 for a negative x, and 0 for 0 or for
// a value that compares neither greater nor less than 0 (NaN).
// Results beyond the range of int are held at INT_MAX or INT_MIN, so that an
// infinite or huge value can never turn into an arbitrary number.
int round_nearest(double x);

}  // namespace common
