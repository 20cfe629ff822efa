// A plain decimal number in text, as the sample scans read it: the digits
// eight at a time from 64-bit words, and the double nearest to it, exactly
// the one strtod (and so sscanf's %lf) gives.
#pragma once

#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "common/eight_digits.h"

namespace scatgrd::number_text {

// Longer digit strings and exponents are rare in sample files; sscanf takes them.
constexpr int kMaxMantissaDigits = 40;
constexpr int kMaxExponentDigits = 5;

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A plain number as read: its digits as an integer (when there are at most
// 19 of them) and the power of ten that scales them.
struct PlainNumber {
  int length = 0;  // characters taken; 0: not a number of the plain form
  bool negative = false;
  bool exact_digits = false;  // the digits fit the integer
  std::uint64_t digits = 0;
  int exponent = 0;
};

constexpr int kMaxExactDigits = 19;  // 10^19 < 2^64
constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;
constexpr int kMaxExactPower = 22;  // 10^22 is the largest power of ten a double holds exactly
constexpr double kPowersOfTen[kMaxExactPower + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kWordDigits = 8;  // the digits read at once: the bytes of a 64-bit word
constexpr std::uint64_t kDigitScale[kWordDigits + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The index of the lowest bit set in x, which is not 0 (countr_zero would
// test for 0 first).
inline int lowest_bit(std::uint64_t x) { return __builtin_ctzll(x); }

// The eight bytes at p as a word, the first in the lowest byte: the order
// the digit steps below assume.
inline std::uint64_t load_word(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) {
    w = ((w & 0x00FF00FF00FF00FFULL) << 8) | ((w >> 8) & 0x00FF00FF00FF00FFULL);
    w = ((w & 0x0000FFFF0000FFFFULL) << 16) | ((w >> 16) & 0x0000FFFF0000FFFFULL);
    w = (w << 32) | (w >> 32);
  }
  return w;
}

// The top bit of every byte of w that is not an ASCII digit. A byte b is a
// digit when t = b ^ '0' is at most 9: then neither t nor t + 0x76 (the low
// seven bits of t plus 0x76, which never carries into the next byte) reaches
// 0x80.
inline std::uint64_t non_digits(std::uint64_t w) {
  const std::uint64_t t = w ^ 0x3030303030303030ULL;
  return (((t & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL) | t) & 0x8080808080808080ULL;
}

// The value of the eight digit bytes of w (the first the most significant).
using common::eight_digits;

// Reads the run of digits at q, eight at a time, and returns where it ends;
// adds their number to `count` and, when gathering, appends them to
// `digits` (which wraps, unsigned, past 19 digits, where count marks it
// inexact). The NUL after a piece ends every run.
template <bool kGather>
[[gnu::always_inline]] inline const char* read_digit_run(const char* q, std::uint64_t& digits,
                                                         int& count) {
  for (;;) {
    const std::uint64_t w = load_word(q);
    const std::uint64_t m = non_digits(w);
    if (m == 0) {
      if constexpr (kGather) digits = digits * kDigitScale[kWordDigits] + eight_digits(w);
      q += kWordDigits;
      count += kWordDigits;
      continue;
    }
    const int n = lowest_bit(m) / 8;  // the digits before the first other byte: 0 to 7
    if constexpr (kGather) {
      // the n digits moved to the top of the word, zeros (leading zeros) below
      // them; in two shifts, since a shift by the word's width is undefined
      digits = digits * kDigitScale[n] + eight_digits((w << (56 - 8 * n)) << 8);
    }
    count += n;
    return q + n;
  }
}

// Reads the plain number at p: [+-] (digits [. digits] | . digits)
// [(e|E) [+-] digits]. The digits are gathered only when they are wanted.
template <bool kGather>
[[gnu::always_inline]] inline PlainNumber read_plain_number(const char* p) {
  PlainNumber n;
  const char* q = p;
  if (*q == '+' || *q == '-') n.negative = *q++ == '-';
  int count = 0;
  q = read_digit_run<kGather>(q, n.digits, count);
  if (*q == '.') {
    const int whole = count;
    q = read_digit_run<kGather>(q + 1, n.digits, count);
    n.exponent = whole - count;
  }
  if (count == 0 || count > kMaxMantissaDigits) return n;
  n.exact_digits = count <= kMaxExactDigits;
  if ((*q | 0x20) == 'e') {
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

inline bool nearest_double(const char* text, const PlainNumber& n, double& value) {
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

// The mask of the top n (0 to 8) bytes of a word: there the digits of a run
// that ends at the word's end lie.
constexpr std::uint64_t kTopBytes[kWordDigits + 1] = {
    0,
    0xFF00000000000000ULL,
    0xFFFF000000000000ULL,
    0xFFFFFF0000000000ULL,
    0xFFFFFFFF00000000ULL,
    0xFFFFFFFFFF000000ULL,
    0xFFFFFFFFFFFF0000ULL,
    0xFFFFFFFFFFFFFF00ULL,
    0xFFFFFFFFFFFFFFFFULL};

}  // namespace scatgrd::number_text
