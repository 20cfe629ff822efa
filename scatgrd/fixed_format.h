// Doubles as printf("%.Nlf") and printf("%.NlG") write them,
// without going through printf: the grid writers print millions of numbers.
#pragma once

namespace scatgrd {

// Decimals of the fixed notation that format_fixed takes: 0 to 9.
constexpr int kMaxFixedDecimals = 9;
// Significant digits of the general notation that format_general takes: 0
// to 9, where 0 counts as 1, as in printf.
constexpr int kMaxGeneralPrecision = 9;

// The longest "%.9lf" text: a sign, the 309 digits of DBL_MAX, a point and
// nine decimals.
constexpr int kFixedTextMax = 1 + 309 + 1 + kMaxFixedDecimals;
// The longest "%.9lG" text: a sign, nine digits, a point and "E-308".
constexpr int kGeneralTextMax = 1 + kMaxGeneralPrecision + 1 + 5;
// The bytes the formatters may write; those beyond the returned end are scratch.
constexpr int kFixedTextRoom = kFixedTextMax + 8;
constexpr int kGeneralTextRoom = kGeneralTextMax + 8;

// Writes v into out exactly as printf("%.<decimals>lf", v) does in the "C"
// locale (a minus sign for every negative value, -0.0 and values that round
// to zero included; "nan", "-nan", "inf", "-inf") and returns the end of the
// text; no terminator. decimals is 0 to kMaxFixedDecimals; out needs
// kFixedTextRoom bytes. Values with |v| * 10^decimals below 2^52 take one
// correctly rounded product; exact halfway products and larger magnitudes
// go to format_fixed_exact.
char* format_fixed(char* out, double v, int decimals);

// Writes v into out exactly as printf("%.<precision>lG", v) does: precision
// significant digits, trailing zeros and a bare point removed, the exponent
// form "d.dddE+XX" when the decimal exponent is below -4 or not below the
// precision; "NAN", "-NAN", "INF", "-INF". precision is 0 to
// kMaxGeneralPrecision; out needs kGeneralTextRoom bytes. One correctly
// rounded product a * 10^k gives the digits for decimal exponents from
// precision - 23 to precision + 21 (-14 to 30 for "%.9lG"); exact halfway
// products, zeros, subnormals, non-finite values and the exponents beyond
// go to format_general_exact.
char* format_general(char* out, double v, int precision);

// The same texts through std::to_chars with the given precision, which is
// exact for every double: the fallbacks of the two formatters above.
char* format_fixed_exact(char* out, double v, int decimals);
char* format_general_exact(char* out, double v, int precision);

}  // namespace scatgrd
