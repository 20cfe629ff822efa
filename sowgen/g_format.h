// Doubles as printf("%G") writes them, without going through printf.
#pragma once

namespace sowgen {

// The longest "%G" text: a sign, six digits, a point and "E-308".
constexpr int kGTextMax = 13;
// The bytes format_G may write; those beyond the returned end are scratch.
constexpr int kGTextRoom = 24;

// Writes v into out exactly as printf("%lG", v) would (precision 6, trailing
// zeros and point removed, "E+dd" below 1E-04 or from 1E+06 on, INF, NAN,
// -0) and returns the end of the text; no terminator. out needs kGTextRoom
// bytes. One correctly rounded product a * 10^k gives the six digits for
// exponents from -17 to 27, except when it lands exactly on a halfway
// point; those values, and zeros, subnormals, INF, NAN and the exponents
// beyond, go to format_G_to_chars.
char* format_G(char* out, double v);

// The same text by std::to_chars with six significant digits, upper-cased:
// exact for every double, and the fallback of format_G.
char* format_G_to_chars(char* out, double v);

}  // namespace sowgen
