#include "scatgrd/fixed_format.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "scatgrd/plain_number.h"

namespace scatgrd {

// Why the fast paths print what printf prints.
//
// printf rounds the exact binary value of v to the digits asked for; in the
// default rounding mode (round to nearest, ties to even, which the suite
// never changes: nothing calls fesetround) glibc rounds an exact tie to the
// even digit. The fast paths form one product s = fl(a * 10^k), a = |v|,
// with 10^k an exact double (|k| <= 22), so s is the exact product P
// correctly rounded once. The digits printf keeps are round(P) to an
// integer n; the rounding point between n and n + 1 is n + 1/2, which is a
// double while s < 2^52. Rounding to nearest is monotone and leaves doubles
// unchanged, so P > n + 1/2 gives s >= n + 1/2 and P < n + 1/2 gives
// s <= n + 1/2: whenever s differs from every n + 1/2, s and P lie on the
// same side of every rounding point and round(s) = round(P). Only an s of
// exactly n + 1/2 leaves the digit undecided (P may be a true tie, or lie on
// either side); those values go to the exact path, std::to_chars, which
// rounds the exact value as printf does. The same monotony places P on the
// right side of the powers of ten that fix the decimal exponent of %G.
// Everything else here is integer arithmetic on n.
//
// The argument needs every double operation to round once, to double: no
// wider intermediate precision and no fused multiply-add (the build sets
// -ffp-contract=off).
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round to double at every step");

namespace {

// The exact powers of ten, as the sample reader converts with them.
constexpr int kExactPowers = number_text::kMaxExactPower;
using number_text::kPowersOfTen;
constexpr int kIntegerPowers = 19;  // 10^19 is the largest power of ten below 2^64
constexpr uint64_t kIntegerPowersOfTen[kIntegerPowers + 1] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL};

// Below 2^52 every n + 1/2 is a double: the rounding points are exact.
constexpr double kExactHalvesEnd = 0x1p52;
constexpr double kHalf = 0.5;

constexpr uint64_t kExponentMask = 0x7ff;
constexpr int kMantissaBits = 52;
constexpr int kSignShift = 63;
constexpr int kExponentBias = 1023;
// floor(e2 * log10(2)) as (e2 * 78913) >> 18: exact for every binary
// exponent of a double, -1074 to 1023.
constexpr int64_t kLog10Of2Times2To18 = 78913;
constexpr int kLog10Shift = 18;
// floor(log10(n)) is (bit_width(n) * 1233) >> 12, or one less.
constexpr int kLog10Of2Times2To12 = 1233;
constexpr int kBitWidthShift = 12;
// %G keeps the fixed form from a decimal exponent of -4 up to precision - 1.
constexpr int kLowestFixedExponent = -4;
// The digits of the scaled integer, with room for the widest fast case.
constexpr int kDigitRoom = 20;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// a * 10^k with one rounding, k from -22 to 22.
double scale_by_power_of_ten(double a, int k) {
  return k >= 0 ? a * kPowersOfTen[k] : a / kPowersOfTen[-k];
}

// The decimal digits of n, 1 for n = 0.
int digit_count(uint64_t n) {
  const uint64_t m = n | 1;
  const int t = (static_cast<int>(std::bit_width(m)) * kLog10Of2Times2To12) >> kBitWidthShift;
  return t + (m >= kIntegerPowersOfTen[t] ? 1 : 0);
}

// The `count` lowest decimal digits of n, leading zeros included, in
// out[0 .. count).
void put_digits(char* out, uint64_t n, int count) {
  char* p = out + count;
  while (count >= 2) {
    p -= 2;
    memcpy(p, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
    count -= 2;
  }
  if (count == 1) *--p = static_cast<char>('0' + n % 10);
}

char* copy_text(char* out, const char* text) {
  const size_t length = strlen(text);
  memcpy(out, text, length);
  return out + length;
}

// glibc prints the sign of a NaN too.
char* non_finite_text(char* out, double v, bool upper) {
  if (std::isnan(v)) {
    if (std::signbit(v)) return copy_text(out, upper ? "-NAN" : "-nan");
    return copy_text(out, upper ? "NAN" : "nan");
  }
  if (v < 0) return copy_text(out, upper ? "-INF" : "-inf");
  return copy_text(out, upper ? "INF" : "inf");
}

// The %G text of the P digits in `digits` (the first non-zero) with decimal
// exponent X: trailing zeros dropped, then the fixed form for
// -4 <= X < P and "d.dddE+XX" with at least two exponent digits otherwise.
template <int P>
char* general_form(char* out, const char* digits, int X) {
  int significant = P;
  while (significant > 1 && digits[significant - 1] == '0') --significant;
  const size_t kept = static_cast<size_t>(significant);
  if (X >= kLowestFixedExponent && X < P) {
    if (X < 0) {
      *out++ = '0';
      *out++ = '.';
      for (int zero = 0; zero < -X - 1; ++zero) *out++ = '0';
      memcpy(out, digits, kept);
      return out + significant;
    }
    const int whole = X + 1;
    memcpy(out, digits, static_cast<size_t>(whole));
    out += whole;
    if (significant > whole) {
      *out++ = '.';
      memcpy(out, digits + whole, kept - static_cast<size_t>(whole));
      out += significant - whole;
    }
    return out;
  }
  *out++ = digits[0];
  if (significant > 1) {
    *out++ = '.';
    memcpy(out, digits + 1, kept - 1);
    out += significant - 1;
  }
  *out++ = 'E';
  *out++ = X < 0 ? '-' : '+';
  const unsigned magnitude = static_cast<unsigned>(X < 0 ? -X : X);
  if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
  memcpy(out, kDigitPairs + 2 * (magnitude % 100), 2);
  return out + 2;
}

}  // namespace

char* format_fixed_exact(char* out, double v, int decimals) {
  if (!std::isfinite(v)) return non_finite_text(out, v, false);
  return std::to_chars(out, out + kFixedTextMax, v, std::chars_format::fixed, decimals).ptr;
}

char* format_general_exact(char* out, double v, int precision) {
  if (!std::isfinite(v)) return non_finite_text(out, v, true);
  const std::to_chars_result result =
      std::to_chars(out, out + kGeneralTextMax, v, std::chars_format::general, precision);
  for (char* c = out; c != result.ptr; ++c) {
    if (*c == 'e') *c = 'E';
  }
  return result.ptr;
}

namespace {

// n = round(|v| * 10^D) from s = fl(|v| * 10^D) while s < 2^52 (see
// above); then the integer part n / 10^D and the D decimals n % 10^D,
// zero-padded. Subnormals and zeros need no case of their own: their
// product rounds to an n of 0. NaN fails the range test. D is a constant
// of each instance, so that the divisions by powers of ten become products.
template <int D>
char* fixed_text(char* out, double v) {
  const double scaled = std::fabs(v) * kPowersOfTen[D];
  if (!(scaled < kExactHalvesEnd)) return format_fixed_exact(out, v, D);
  // below 2^52 the conversion through int64_t is one instruction, and the
  // fraction is exact
  uint64_t n = static_cast<uint64_t>(static_cast<int64_t>(scaled));
  const double fraction = scaled - static_cast<double>(n);
  if (fraction == kHalf) return format_fixed_exact(out, v, D);
  n += fraction > kHalf ? 1 : 0;

  constexpr uint64_t unit = kIntegerPowersOfTen[D];
  const uint64_t whole = n / unit;
  *out = '-';
  out += std::signbit(v) ? 1 : 0;  // -0.0 and negatives that round to zero keep it
  const int whole_digits = digit_count(whole);
  put_digits(out, whole, whole_digits);
  out += whole_digits;
  if constexpr (D > 0) {
    *out++ = '.';
    put_digits(out, n - whole * unit, D);
    out += D;
  }
  return out;
}

// With X the decimal exponent of a = |v| (10^X <= a < 10^(X+1)) the P
// digits are n = round(a * 10^(P-1-X)); n = 10^P carries into X + 1. The
// binary exponent gives X or X - 1; both scalings are formed and the one
// that lands in [10^(P-1), 10^P) is kept. Monotony places the rounded
// product on the right side of 10^P, except for an exact product below
// 10^P by less than half an ulp, which rounds onto 10^P. Such a value
// rounds to P digits as 10^P, a carry into X + 1; here it takes X + 1 at
// once, and its product one power lower lies below 10^(P-1) by far less
// than 1/2, so n rounds to 10^(P-1): the same 1 and zeros. n thus always
// has P digits.
template <int P>
char* general_text(char* out, double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  const int biased = static_cast<int>((bits >> kMantissaBits) & kExponentMask);
  // Zeros, subnormals, infinities and NaN take the exact path.
  if (biased == 0 || biased == static_cast<int>(kExponentMask)) {
    return format_general_exact(out, v, P);
  }
  const int estimate =
      static_cast<int>(((biased - kExponentBias) * kLog10Of2Times2To18) >> kLog10Shift);
  const int k = P - 1 - estimate;
  if (k - 1 < -kExactPowers || k > kExactPowers) return format_general_exact(out, v, P);

  const double a = std::fabs(v);
  const double at_estimate = scale_by_power_of_ten(a, k);
  const bool above = at_estimate >= kPowersOfTen[P];
  const double scaled = above ? scale_by_power_of_ten(a, k - 1) : at_estimate;
  int X = estimate + (above ? 1 : 0);

  uint64_t n = static_cast<uint64_t>(static_cast<int64_t>(scaled));
  const double fraction = scaled - static_cast<double>(n);  // exact: scaled < 10^9 < 2^52
  if (fraction == kHalf) return format_general_exact(out, v, P);
  n += fraction > kHalf ? 1 : 0;
  if (n == kIntegerPowersOfTen[P]) {
    n = kIntegerPowersOfTen[P - 1];
    ++X;
  }

  char digits[kDigitRoom];
  put_digits(digits, n, P);
  *out = '-';
  out += bits >> kSignShift;
  return general_form<P>(out, digits, X);
}

}  // namespace

char* format_fixed(char* out, double v, int decimals) {
  switch (decimals) {
    case 0: return fixed_text<0>(out, v);
    case 1: return fixed_text<1>(out, v);
    case 2: return fixed_text<2>(out, v);
    case 3: return fixed_text<3>(out, v);
    case 4: return fixed_text<4>(out, v);
    case 5: return fixed_text<5>(out, v);
    case 6: return fixed_text<6>(out, v);
    case 7: return fixed_text<7>(out, v);
    case 8: return fixed_text<8>(out, v);
    default: return fixed_text<9>(out, v);
  }
}

char* format_general(char* out, double v, int precision) {
  switch (precision) {
    case 0:  // printf takes a precision of 0 as 1
    case 1: return general_text<1>(out, v);
    case 2: return general_text<2>(out, v);
    case 3: return general_text<3>(out, v);
    case 4: return general_text<4>(out, v);
    case 5: return general_text<5>(out, v);
    case 6: return general_text<6>(out, v);
    case 7: return general_text<7>(out, v);
    case 8: return general_text<8>(out, v);
    default: return general_text<9>(out, v);
  }
}

}  // namespace scatgrd
