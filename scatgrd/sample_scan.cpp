#include "scatgrd/sample_scan.h"

#include <cfloat>
#include <charconv>
#include <cstdio>

#include "scatgrd/samples.h"

namespace scatgrd {
namespace {

constexpr int kMaxValues = 4;
// Longer digit strings and exponents are rare in sample files; sscanf takes them.
constexpr int kMaxMantissaDigits = 40;
constexpr int kMaxExponentDigits = 5;
constexpr int kFallback = -2;  // not a return value of sscanf

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The characters of the set %*[, \t]
bool is_separator(char c) { return c == ',' || c == ' ' || c == '\t'; }

// A character with which %lf may begin a conversion (after white space):
// a sign, a digit, a point, or the first letter of inf, infinity or nan.
bool may_begin_number(char c) {
  return is_digit(c) || c == '.' || c == '+' || c == '-' || c == 'i' || c == 'I' || c == 'n' ||
         c == 'N';
}

// A plain number as read: its digits as an integer (when there are at most
// 19 of them) and the power of ten that scales them.
struct PlainNumber {
  int length = 0;  // characters taken; 0: not a number of the plain form
  bool negative = false;
  bool exact_digits = false;  // the digits fit the integer
  unsigned long long digits = 0;
  int exponent = 0;
};

constexpr int kMaxExactDigits = 19;  // 10^19 < 2^64
constexpr unsigned long long kMaxExactMantissa = 1ULL << 53;
constexpr int kMaxExactPower = 22;  // 10^22 is the largest power of ten a double holds exactly
constexpr double kPowersOfTen[kMaxExactPower + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads the plain number at p: [+-] (digits [. digits] | . digits)
// [(e|E) [+-] digits]. The digits are gathered only when they are wanted;
// past 19 of them the integer wraps (unsigned) and is marked inexact.
template <bool kGatherDigits>
PlainNumber read_plain_number(const char* p) {
  PlainNumber n;
  const char* q = p;
  if (*q == '+' || *q == '-') n.negative = *q++ == '-';
  const char* whole = q;
  while (is_digit(*q)) {
    if constexpr (kGatherDigits) n.digits = n.digits * 10 + static_cast<unsigned>(*q - '0');
    ++q;
  }
  int count = static_cast<int>(q - whole);
  if (*q == '.') {
    const char* fraction = ++q;
    while (is_digit(*q)) {
      if constexpr (kGatherDigits) n.digits = n.digits * 10 + static_cast<unsigned>(*q - '0');
      ++q;
    }
    n.exponent = -static_cast<int>(q - fraction);
    count += static_cast<int>(q - fraction);
  }
  if (count == 0 || count > kMaxMantissaDigits) return n;
  n.exact_digits = count <= kMaxExactDigits;
  if (*q == 'e' || *q == 'E') {
    ++q;
    bool negative_exponent = false;
    if (*q == '+' || *q == '-') negative_exponent = *q++ == '-';
    int exponent_digits = 0, e = 0;
    for (; is_digit(*q); ++q, ++exponent_digits) {
      if (exponent_digits < kMaxExponentDigits) e = e * 10 + (*q - '0');
    }
    // "1e" or "1e+" without digits: scanf's own handling differs from strtod's
    if (exponent_digits == 0 || exponent_digits > kMaxExponentDigits) return n;
    n.exponent += negative_exponent ? -e : e;
  }
  n.length = static_cast<int>(q - p);
  return n;
}

// The double nearest to the number, as strtod gives it. Digits below 2^53
// and a power of ten up to 10^22 are both exact doubles, so one correctly
// rounded multiplication or division gives the nearest double; every other
// number goes to from_chars. False when from_chars finds it out of range.
//
// The argument rests on two facts of the platform. The product or quotient
// is rounded once, to double: no wider intermediate (x87 extended precision
// would round twice), which FLT_EVAL_METHOD 0 promises. And it is rounded to
// nearest, ties to even, as strtod rounds: the C default, which the programs
// never change (the scanner's test checks the mode it runs in).
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round once, to double");

bool convert(const char* text, const PlainNumber& n, double& value) {
  if (n.exact_digits && n.digits <= kMaxExactMantissa && n.exponent >= -kMaxExactPower &&
      n.exponent <= kMaxExactPower) {
    const double m = static_cast<double>(n.digits);
    value = n.exponent < 0 ? m / kPowersOfTen[-n.exponent] : m * kPowersOfTen[n.exponent];
    if (n.negative) value = -value;
    return true;
  }
  const char* first = *text == '+' ? text + 1 : text;  // from_chars takes no plus sign
  const char* end = text + n.length;
  const std::from_chars_result r = std::from_chars(first, end, value);
  return r.ec == std::errc() && r.ptr == end;
}

// The scan of one line in the plain form: returns the sscanf result, or
// kFallback when the line holds anything the plain form does not cover.
// With kShape it also fills `shape`, looking past the fourth value for a
// fifth number as the format would read one.
template <bool kConvert, bool kShape>
int scan_plain(const char* line, double* values, LineShape* shape) {
  const char* p = line;
  const char* previous_end = nullptr;  // where the last value read ends
  int count = 0;
  for (;;) {
    // %lf skips white space; the only white space after a line end is the string's end
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\n') {
      if (p[1] != '\0') return kFallback;
      ++p;
    }
    if (*p == '\0') return count == 0 ? EOF : count;  // input failure
    const PlainNumber number = read_plain_number<kConvert>(p);
    const int length = number.length;
    if (length == 0) {
      if (may_begin_number(*p) || *p == '\r' || *p == '\v' || *p == '\f') return kFallback;
      return count;  // matching failure: nothing of a number here
    }
    const char* end = p + length;
    // a number must end where the separator set, the line end (also the
    // carriage return of a CRLF line end, which no number continues into) or
    // the string ends
    if (!is_separator(*end) && *end != '\n' && *end != '\r' && *end != '\0') return kFallback;
    if constexpr (kShape) {
      if (count == kMaxValues) {  // a fifth number, never converted
        shape->more_values = true;
        return count;
      }
      if (count > 0) note_separator(previous_end, p, *shape);
    }
    if constexpr (kConvert) {
      if (!convert(p, number, values[count])) return kFallback;  // out of range: sscanf
    }
    ++count;
    if (!kShape && count == kMaxValues) return count;  // the format ends; the rest is ignored
    previous_end = end;
    p = end;
    if (!is_separator(*p)) return count;  // %*[, \t] matches nothing
    while (is_separator(*p)) ++p;
  }
}

}  // namespace

int scan_sample_values(const char* line, double values[4], LineShape& shape) {
  double scanned[kMaxValues];  // like sscanf, leave the values past the count untouched
  LineShape found_shape;
  const int found = scan_plain<true, true>(line, scanned, &found_shape);
  if (found == kFallback) return scan_sample_line(line, values, shape);
  for (int v = 0; v < found; ++v) values[v] = scanned[v];
  shape = found_shape;
  return found;
}

// One converting scan, so that the compiler keeps its number reader inline;
// looking past a fourth value costs next to nothing.
int scan_sample_values(const char* line, double values[4]) {
  LineShape unused;
  return scan_sample_values(line, values, unused);
}

int count_sample_values(const char* line) {
  const int found = scan_plain<false, false>(line, nullptr, nullptr);
  if (found != kFallback) return found;
  double values[kMaxValues];
  return scan_sample_line(line, values);
}

}  // namespace scatgrd
