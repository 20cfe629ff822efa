#include "sowgen/g_format.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace sowgen {
namespace {

// The one-rounding argument of format_G below takes each product and
// quotient of doubles as rounded once, to double, in the default rounding
// mode (to nearest, ties to even; the programs never change it). That needs
// doubles evaluated in double precision, not in a wider format.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double precision");

constexpr int kPrecision = 6;  // significant digits of %G
constexpr uint32_t kLowestSix = 100000;
constexpr uint32_t kCarry = 1000000;  // six nines rounded up
constexpr double kScaledEnd = 1e6;
// %G keeps the fixed form for exponents from -4 up to 5.
constexpr int kLowestFixedExponent = -4;

// Every power of ten up to 10^22 is a double, so a*10^k and a/10^k are each
// rounded once.
constexpr int kExactPowers = 22;
constexpr double kPowersOfTen[kExactPowers + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The rounding point of the sixth digit: n + 1/2 is a double for every
// n below 2^20.
constexpr double kHalf = 0.5;

constexpr uint64_t kExponentMask = 0x7ff;
constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023;
// floor(e2*log10(2)) as (e2*78913) >> 18: exact for every binary exponent
// of a double, -1074 to 1023.
constexpr int64_t kLog10Of2Times2To18 = 78913;
constexpr int kLog10Shift = 18;
constexpr int kSignShift = 63;
// The fixed form copies eight bytes at a time.
constexpr size_t kWideCopy = 8;
constexpr uint64_t kSixZeros = 0x303030303030;  // "000000" as the bytes of a word
// The digit words are laid out for a little-endian machine.
static_assert(std::endian::native == std::endian::little);

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// a * 10^k with one rounding, k from -22 to 22.
double scale_by_power_of_ten(double a, int k) {
  return k >= 0 ? a * kPowersOfTen[k] : a / kPowersOfTen[-k];
}

// The six digits of n (100000 to 999999) as the bytes of a word, first
// digit lowest, the top two bytes zero. Built in a register: byte stores
// read back as one word would stall the store buffer.
uint64_t six_digits(uint32_t n) {
  const uint32_t high = n / 10000;
  const uint32_t middle = (n / 100) % 100;
  const uint32_t low = n % 100;
  uint16_t pairs[3];
  memcpy(&pairs[0], kDigitPairs + 2 * high, 2);
  memcpy(&pairs[1], kDigitPairs + 2 * middle, 2);
  memcpy(&pairs[2], kDigitPairs + 2 * low, 2);
  return uint64_t{pairs[0]} | uint64_t{pairs[1]} << 16 | uint64_t{pairs[2]} << 32;
}

// How many of the six digits remain once trailing zeros are dropped: the
// highest byte that differs from '0'.
int significant_digits(uint64_t digits) {
  const uint64_t differs = digits ^ kSixZeros;  // the first digit is never '0'
  return (63 - std::countl_zero(differs)) / 8 + 1;
}

// The digits "d.ddddd" (trailing zeros gone) and "E+XX". format_G passes
// only exponents X from -17 to 28 (see there), so two exponent digits are
// always all of them.
char* exponent_form(char* out, uint64_t word, int significant, int X) {
  char digits[kWideCopy];
  memcpy(digits, &word, kWideCopy);
  *out++ = digits[0];
  if (significant > 1) {
    *out++ = '.';
    memcpy(out, digits + 1, static_cast<size_t>(significant - 1));
    out += significant - 1;
  }
  *out++ = 'E';
  *out++ = X < 0 ? '-' : '+';
  const unsigned magnitude = static_cast<unsigned>(X < 0 ? -X : X);
  memcpy(out, kDigitPairs + 2 * magnitude, 2);
  return out + 2;
}

// The fixed form of six digits with decimal exponent X, -4 <= X <= 5. The
// stores are of a fixed eight bytes and the end is set from the count of
// digits kept; bytes beyond the end are scratch.
char* fixed_form(char* out, uint64_t digits, int significant, int X) {
  if (X < 0) {
    memcpy(out, "0.000000", kWideCopy);
    memcpy(out + 1 - X, &digits, kWideCopy);  // after "0." and -X-1 zeros
    return out + 1 - X + significant;
  }
  const int whole = X + 1;
  memcpy(out, &digits, kWideCopy);
  out[whole] = '.';
  const uint64_t fraction_digits = digits >> (8 * whole);
  memcpy(out + whole + 1, &fraction_digits, kWideCopy);
  return out + (significant > whole ? significant + 1 : whole);
}

char* copy_text(char* out, const char* text) {
  const size_t length = strlen(text);
  memcpy(out, text, length);
  return out + length;
}

}  // namespace

char* format_G_to_chars(char* out, double v) {
  // glibc prints the sign of a NaN too.
  if (std::isnan(v)) return copy_text(out, std::signbit(v) ? "-NAN" : "NAN");
  if (std::isinf(v)) return copy_text(out, v < 0 ? "-INF" : "INF");
  const std::to_chars_result result =
      std::to_chars(out, out + kGTextMax, v, std::chars_format::general, kPrecision);
  for (char* c = out; c != result.ptr; ++c) {
    if (*c == 'e') *c = 'E';
  }
  return result.ptr;
}

// With X the decimal exponent of a (10^X <= a < 10^(X+1)) the six digits are
// n = round(a * 10^(5-X)); n = 10^6 carries into X + 1. %G then takes the
// fixed form for -4 <= X < 6 and the exponent form otherwise. The binary
// exponent gives X or X - 1; both scalings are formed and the one that lands
// in [10^5, 10^6) is kept.
//
// Why no other case remains. Let e2 be the binary exponent of a (a normal
// double, 2^e2 <= a < 2^(e2+1)) and estimate = floor(e2*log10(2)). Then
// 10^estimate <= 2^e2 <= a and a < 2^(e2+1) < 2*10^(estimate+1), so the
// true X is estimate or estimate + 1.
// - The scaling at the estimate, a*10^k with k = 5 - estimate, is exactly
//   at least 10^5 (and below 2*10^6); rounding is monotone and 10^5 is a
//   double, so the rounded value is at least 10^5 too. When it rounds to
//   10^6 or more, the exact product is at least 10^6 less half an ulp there
//   (2^-34), so a*10^(k-1) is exactly at least 10^5 less 2^-34/10, closer
//   to 10^5 than half an ulp below it (2^-37): it rounds to at least 10^5,
//   and it is below 2*10^5. Either way 10^5 <= scaled < 10^6, and only the
//   rounding of the sixth digit below can carry to 10^6.
// - Only estimates from -17 to 26 pass the power-of-ten range check (k - 1
//   >= -22 and k <= 22), so X runs from -17 to 26 + 1 + a carry = 28: the
//   exponent form never needs a third digit.
char* format_G(char* out, double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  const int biased = static_cast<int>((bits >> kMantissaBits) & kExponentMask);
  // Zero, subnormals, infinities and NaN take the general path.
  if (biased == 0 || biased == static_cast<int>(kExponentMask)) return format_G_to_chars(out, v);
  const int estimate =
      static_cast<int>(((biased - kExponentBias) * kLog10Of2Times2To18) >> kLog10Shift);
  const int k = kPrecision - 1 - estimate;
  if (k - 1 < -kExactPowers || k > kExactPowers) return format_G_to_chars(out, v);

  const double a = std::fabs(v);
  const double at_estimate = scale_by_power_of_ten(a, k);
  const double one_above = scale_by_power_of_ten(a, k - 1);
  const bool above = at_estimate >= kScaledEnd;
  const double scaled = above ? one_above : at_estimate;
  int X = estimate + (above ? 1 : 0);

  uint32_t n = static_cast<uint32_t>(scaled);
  const double fraction = scaled - n;  // exact: scaled < 2^20
  // Rounding is monotone and keeps doubles fixed, so an exact product above
  // (below) n + 1/2 rounds to a scaled value at or above (below) it: only a
  // scaled value of exactly n + 1/2 leaves the sixth digit undecided. The
  // same holds at 10^5 and 10^6, so X is right too.
  if (fraction == kHalf) return format_G_to_chars(out, v);
  n += fraction > kHalf ? 1 : 0;
  if (n == kCarry) {
    n = kLowestSix;
    ++X;
  }

  const uint64_t digits = six_digits(n);
  const int significant = significant_digits(digits);

  *out = '-';
  out += bits >> kSignShift;
  if (X >= kLowestFixedExponent && X < kPrecision) return fixed_form(out, digits, significant, X);
  return exponent_form(out, digits, significant, X);
}

}  // namespace sowgen
