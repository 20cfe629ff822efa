// The grid writers' formatter against printf itself, byte for byte, over
// generated doubles of every kind: random bit patterns, the doubles next to
// every rounding point of the 9th and 4th decimals and of the 9th and 4th
// significant digits, exact ties (which round to even), powers of ten and
// their neighbours, node coordinates and log10 concentrations as scatgrd
// forms them, huge and tiny magnitudes, signed zeros and non-finite values.
// Every value goes through the three conversions of the files ("%.9lf",
// "%0.9lG", "%0.4lG"), by the fast path and by the exact path alike.
//
// SCATGRD_FORMAT_TEST_SCALE (a positive factor, default 1) scales the
// number of generated values; the sanitizer build, which runs at -O0, sets
// a smaller one.
#include "scatgrd/fixed_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using scatgrd::format_fixed;
using scatgrd::format_fixed_exact;
using scatgrd::format_general;
using scatgrd::format_general_exact;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The share of the full counts this run generates, never below a thousandth.
double count_scale() {
  const char* text = std::getenv("SCATGRD_FORMAT_TEST_SCALE");
  if (text == nullptr) return 1.0;
  const double scale = std::strtod(text, nullptr);
  return scale > 1e-3 ? scale : 1e-3;
}

long scaled_count(long full) {
  const long n = static_cast<long>(static_cast<double>(full) * count_scale());
  return n > 10 ? n : 10;
}

// One conversion of the files: its printf format and the formatter's call.
struct Conversion {
  const char* format;
  bool fixed;  // "%.Nlf" when true, "%.NlG" otherwise
  int digits;  // decimals or significant digits
};

constexpr Conversion kFileConversions[] = {
    {"%.9lf", true, 9}, {"%0.9lG", false, 9}, {"%0.4lG", false, 4}};
// The rounding points of the 4th decimal matter to "%.4lf".
constexpr Conversion kFourDecimals = {"%.4lf", true, 4};

// Every value compared by one test, and the first few that differ.
struct Comparison {
  bool with_four_decimals = false;  // "%.4lf" beside the conversions of the files
  long values = 0;
  long mismatches = 0;
  std::string first_mismatches;

  void check_one(double v, const Conversion& c) {
    char expected[400];
    const int length = snprintf(expected, sizeof expected, c.format, v);
    char fast[scatgrd::kFixedTextRoom];
    char exact[scatgrd::kFixedTextRoom];
    char* fast_end = c.fixed ? format_fixed(fast, v, c.digits) : format_general(fast, v, c.digits);
    char* exact_end =
        c.fixed ? format_fixed_exact(exact, v, c.digits) : format_general_exact(exact, v, c.digits);
    ++values;
    if (fast_end - fast == length && exact_end - exact == length &&
        memcmp(fast, expected, static_cast<size_t>(length)) == 0 &&
        memcmp(exact, expected, static_cast<size_t>(length)) == 0) {
      return;
    }
    if (++mismatches > 10) return;
    char bits[32];
    snprintf(bits, sizeof bits, "%016llx",
             static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
    first_mismatches += std::string(bits) + " " + c.format + ": printf " +
                        std::string(expected, static_cast<size_t>(length)) + ", fast " +
                        std::string(fast, fast_end) + ", exact " + std::string(exact, exact_end) +
                        "\n";
  }

  // v in the three conversions of the files.
  void check(double v) {
    for (const Conversion& c : kFileConversions) check_one(v, c);
    if (with_four_decimals) check_one(v, kFourDecimals);
  }

  // v and its neighbours up to `ulps` steps either side.
  void check_around(double v, int ulps) {
    check(v);
    double up = v;
    double down = v;
    for (int step = 0; step < ulps; ++step) {
      up = std::nextafter(up, kInfinity);
      down = std::nextafter(down, -kInfinity);
      check(up);
      check(down);
    }
  }
};

void expect_all_equal(const Comparison& c, long at_least) {
  EXPECT_EQ(c.mismatches, 0) << c.first_mismatches;
  EXPECT_GE(c.values, at_least);
  std::printf("%ld conversions compared\n", c.values);
}

double parse(const char* text) { return std::strtod(text, nullptr); }

// The fast paths assume the default rounding mode, as printf's ties do.
TEST(FixedFormat, RunsInTheDefaultRoundingMode) { EXPECT_EQ(fegetround(), FE_TONEAREST); }

// The texts themselves, as the files show them, independent of printf.
TEST(FixedFormat, TextsOfTheFiles) {
  struct Case {
    double v;
    const char* fixed9;
    const char* general9;
    const char* general4;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {12.5, "12.500000000", "12.5", "12.5"},
      {-2.25, "-2.250000000", "-2.25", "-2.25"},
      {-2.5, "-2.500000000", "-2.5", "-2.5"},
      {102.5, "102.500000000", "102.5", "102.5"},
      {0.0, "0.000000000", "0", "0"},
      {-0.0, "-0.000000000", "-0", "-0"},
      {-1e-12, "-0.000000000", "-1E-12", "-1E-12"},
      {4.9e-10, "0.000000000", "4.9E-10", "4.9E-10"},
      {5.1e-10, "0.000000001", "5.1E-10", "5.1E-10"},
      {1.0 / 1024, "0.000976562", "0.0009765625", "0.0009766"},  // a tie: to the even 2
      {3.0 / 1024, "0.002929688", "0.0029296875", "0.00293"},    // a tie: to the even 8
      {123456789.0, "123456789.000000000", "123456789", "1.235E+08"},
      {1234567890.0, "1234567890.000000000", "1.23456789E+09", "1.235E+09"},
      {0.0001, "0.000100000", "0.0001", "0.0001"},
      {0.00001, "0.000010000", "1E-05", "1E-05"},
      {99999.5, "99999.500000000", "99999.5", "1E+05"},
      {1e100, "10000000000000000159028911097599180468360808563945281389781327557747838772170381"
              "060813469985856815104.000000000",
       "1E+100", "1E+100"},
      {std::numeric_limits<double>::denorm_min(), "0.000000000", "4.94065646E-324", "4.941E-324"},
      {kInfinity, "inf", "INF", "INF"},
      {-kInfinity, "-inf", "-INF", "-INF"},
      {nan, "nan", "NAN", "NAN"},
      {-nan, "-nan", "-NAN", "-NAN"},
  };
  for (const Case& c : cases) {
    char text[scatgrd::kFixedTextRoom];
    EXPECT_EQ(std::string(text, format_fixed(text, c.v, 9)), c.fixed9) << c.fixed9;
    EXPECT_EQ(std::string(text, format_general(text, c.v, 9)), c.general9) << c.general9;
    EXPECT_EQ(std::string(text, format_general(text, c.v, 4)), c.general4) << c.general4;
  }
}

TEST(FixedFormat, RandomBitPatternsOverTheWholeExponentRange) {
  Comparison c;
  std::mt19937_64 bits(20261221);
  // Huge magnitudes print hundreds of digits in "%.9lf", slowly: a share of
  // the patterns is drawn with exponents that keep to the common range.
  const long count = scaled_count(400000);
  for (long n = 0; n < count; ++n) {
    uint64_t b = bits();
    if (n % 4 != 0) {
      const uint64_t exponent = 1023 - 40 + b % 80;  // about 1e-12 to 1e12
      b = (b & 0x800fffffffffffffULL) | exponent << 52;
    }
    c.check(std::bit_cast<double>(b));
  }
  expect_all_equal(c, 3 * count);
}

// q.ddddddddd5 and q.dddd5 for random digits, the double nearest that
// decimal and two ulps either side: the rounding points of the 9th and 4th
// decimals, with integer parts up to and past the end of the fast range
// (|v| * 10^9 below 2^52, about 4.5e6).
TEST(FixedFormat, NearRoundingPointsOfTheNinthAndFourthDecimals) {
  Comparison c;
  c.with_four_decimals = true;
  std::mt19937_64 random(7);
  std::uniform_int_distribution<long> nine_digits(0, 999999999);
  std::uniform_int_distribution<long> four_digits(0, 9999);
  std::uniform_int_distribution<int> magnitude(0, 10);
  const long count = scaled_count(80000);
  for (long n = 0; n < count; ++n) {
    const long whole = static_cast<long>(random() % 100) *
                       static_cast<long>(std::pow(10.0, magnitude(random))) / 10;
    const char* sign = n % 2 == 0 ? "" : "-";
    char text[64];
    snprintf(text, sizeof text, "%s%ld.%09ld5", sign, whole, nine_digits(random));
    c.check_around(parse(text), 2);
    snprintf(text, sizeof text, "%s%ld.%04ld5", sign, whole, four_digits(random));
    c.check_around(parse(text), 2);
  }
  // Where nines carry into the next power of ten.
  for (int e = 0; e <= 17; ++e) {
    for (const char* tail : {"9999999995", "99995", "9999999994999", "9999999995001"}) {
      char text[64];
      snprintf(text, sizeof text, "%.0f.%s", std::pow(10.0, e) - 1, tail);
      c.check_around(parse(text), 20);
      c.check_around(-parse(text), 20);
    }
  }
  // The end of the fast range, where |v| * 10^9 reaches 2^52.
  c.check_around(0x1p52 / 1e9, 2000);
  c.check_around(-0x1p52 / 1e9, 2000);
  expect_all_equal(c, 4 * 10 * count);
}

// d.dddddddd5 x 10^e and d.ddd5 x 10^e for random digits and every decimal
// exponent of a double: the doubles nearest the rounding points of the 9th
// and 4th significant digits and two ulps either side; the exponents a grid
// takes densely.
TEST(FixedFormat, NearRoundingPointsOfTheNinthAndFourthSignificantDigits) {
  Comparison c;
  std::mt19937_64 random(11);
  std::uniform_int_distribution<long> nine_digits(100000000, 999999999);
  std::uniform_int_distribution<int> four_digits(1000, 9999);
  std::uniform_int_distribution<int> any_exponent(-323, 308);
  std::uniform_int_distribution<int> grid_exponent(-12, 8);
  const long count = scaled_count(30000);
  for (long n = 0; n < count; ++n) {
    for (const int e : {any_exponent(random), grid_exponent(random), grid_exponent(random)}) {
      const long d9 = nine_digits(random);
      const int d4 = four_digits(random);
      char text[64];
      snprintf(text, sizeof text, "%ld.%08ld5e%d", d9 / 100000000, d9 % 100000000, e);
      c.check_around(parse(text), 2);
      snprintf(text, sizeof text, "-%d.%03d5e%d", d4 / 1000, d4 % 1000, e);
      c.check_around(parse(text), 2);
    }
  }
  expect_all_equal(c, 3 * 30 * count);
}

// Doubles whose exact decimal value ends in a 5 just past the kept digits:
// true ties, which printf rounds to the even digit.
//  - "%.9lf" and "%.4lf": q / 2^10 and q / 2^5 for odd q (q / 2^10 is
//    q x 5^10 / 10^10, whose tenth decimal is 5);
//  - "%.9lG" and "%.4lG": the integers D x 10^i (D of ten or five digits
//    ending in 5) while exact, and the fractions q / 2^j = (q x 5^j) / 10^j
//    with q x 5^j of ten or five digits.
// Each is compared with the doubles one ulp either side.
TEST(FixedFormat, ExactTiesRoundToEven) {
  Comparison c;
  c.with_four_decimals = true;
  std::mt19937_64 random(13);
  const long per_family = scaled_count(10000);
  std::uniform_int_distribution<long> odd_half(0, (1L << 40) - 1);
  for (long n = 0; n < per_family * 4; ++n) {
    const double q = static_cast<double>(2 * (odd_half(random) >> (n % 40)) + 1);
    c.check_around(std::ldexp(q, -10), 1);
    c.check_around(-std::ldexp(q, -5), 1);
  }
  for (int kept = 4; kept <= 9; kept += 5) {
    const long low = static_cast<long>(std::pow(10.0, kept - 1));
    std::uniform_int_distribution<long> digits(low, 10 * low - 1);
    for (int i = 0; i <= 14 - kept; ++i) {
      for (long n = 0; n < per_family / 4; ++n) {
        const double D = static_cast<double>(digits(random) * 10 + 5);
        c.check_around(D * std::pow(10.0, i), 1);  // exact below 2^53
      }
    }
    long five_to_j = 1;
    for (int j = 1;; ++j) {
      five_to_j *= 5;
      // q odd with q x 5^j of kept + 1 digits
      const long q_low = (10 * low + five_to_j - 1) / five_to_j;
      const long q_high = (100 * low - 1) / five_to_j;
      if (q_low > q_high) break;
      std::uniform_int_distribution<long> q_pick(q_low / 2, q_high / 2);
      for (long n = 0; n < per_family / 4; ++n) {
        const long q = 2 * q_pick(random) + 1;
        if (q < q_low || q > q_high) continue;
        const double tie = std::ldexp(static_cast<double>(q), -j);
        c.check_around(tie, 1);
        c.check_around(-tie, 1);
      }
    }
  }
  expect_all_equal(c, 4 * 12 * per_family);
}

// 10^e for every decimal exponent of a double, both signs, and 40 ulps
// either side: the switches of %G between its forms at 1E-05/0.0001 and at
// 10^precision are among them, and so are the carries of 9.9999999995 x
// 10^e and 9.9995 x 10^e into the next exponent.
TEST(FixedFormat, PowersOfTenAndTheirNeighbours) {
  Comparison c;
  const int ulps = count_scale() < 1 ? 10 : 40;
  for (int e = -324; e <= 308; ++e) {
    for (const char* mantissa : {"1", "9.9999999995", "9.9995", "9.99999999949", "9.99949"}) {
      char text[32];
      snprintf(text, sizeof text, "%se%d", mantissa, e);
      const double v = parse(text);
      // Beyond 1e22 "%.9lf" prints every digit; fewer neighbours keep it short.
      const int around = e > 22 ? 2 : ulps;
      c.check_around(v, around);
      c.check_around(-v, around);
    }
  }
  expect_all_equal(c, 3 * 633 * 10 * 5);
}

// Node coordinates as scatgrd places them, lo + ((hi - lo) * i) / (N - 1)
// over the 5 % widened range, for survey ranges in feet, map coordinates in
// the millions and small laboratory ranges; and log10 concentrations as the
// inverse-distance mean forms them, sum(C / key) / sum(1 / key).
TEST(FixedFormat, GridCoordinatesAndLogConcentrations) {
  Comparison c;
  std::mt19937_64 random(17);
  const long axes = scaled_count(400);
  for (long a = 0; a < axes; ++a) {
    const double scale = std::pow(10.0, static_cast<double>(a % 10) - 3.0);
    std::uniform_real_distribution<double> origin(-5e6 * scale, 5e6 * scale);
    std::uniform_real_distribution<double> span(0.1 * scale, 1e4 * scale);
    const double lo = origin(random);
    const double hi = lo + span(random);
    const double middle = (lo + hi) * 0.5;
    const double half = (hi - lo) * 1.05 * 0.5;
    const double wide_lo = middle - half;
    const double wide_hi = middle + half;
    const int N = 2 + static_cast<int>(random() % 1000);
    for (int i = 0; i < N; ++i) c.check(wide_lo + ((wide_hi - wide_lo) * i) / (N - 1));
  }
  std::uniform_real_distribution<double> log_c(-12.0, 12.0);
  std::uniform_real_distribution<double> key(1e-3, 1e6);
  const long nodes = scaled_count(300000);
  for (long n = 0; n < nodes; ++n) {
    double numerator = 0;
    double denominator = 0;
    for (int octant = 0; octant < 1 + n % 8; ++octant) {
      const double k = std::pow(key(random), 2.5);
      numerator += log_c(random) / k;
      denominator += 1 / k;
    }
    c.check(numerator / denominator);
  }
  expect_all_equal(c, 3 * nodes);
}

// Magnitudes far from the common range: values up to DBL_MAX ("%.9lf"
// writes all 309 digits), subnormals, the smallest normals; signed zeros,
// infinities and NaNs with payloads.
TEST(FixedFormat, HugeTinyZeroAndNonFiniteValues) {
  Comparison c;
  std::mt19937_64 random(19);
  const long count = scaled_count(4000);
  const uint64_t kMantissa = (uint64_t{1} << 52) - 1;
  for (long n = 0; n < count; ++n) {
    const uint64_t sign = (random() & 1) << 63;
    const uint64_t huge_exponent = 2046 - random() % 100;  // about 1e278 to 1e308
    c.check(std::bit_cast<double>(sign | huge_exponent << 52 | (random() & kMantissa)));
    for (int sub = 0; sub < 25; ++sub) {
      c.check(std::bit_cast<double>(sign | (random() & kMantissa)));  // subnormals
    }
  }
  const double edge_values[] = {0.0,
                                -0.0,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                DBL_MIN,
                                -DBL_MIN,
                                DBL_MAX,
                                -DBL_MAX,
                                1e300,
                                -1e300,
                                kInfinity,
                                -kInfinity,
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::signaling_NaN(),
                                std::bit_cast<double>(uint64_t{0xfff0000000000001}),
                                std::bit_cast<double>(uint64_t{0x7ff8dead0000beef}),
                                -1e-12,
                                -4.99999999e-10,
                                -5e-10,
                                5e-10};
  for (double v : edge_values) c.check_around(v, 3);
  expect_all_equal(c, 3 * 26 * count);
}

// The other digit counts the formatter takes, "%.0lf" to "%.9lf" and
// "%.0lG" (one digit, as "%.1lG") to "%.9lG", over random bit patterns of
// the common range and the doubles at and next to the rounding points of
// each.
TEST(FixedFormat, EveryDigitCount) {
  Comparison c;
  std::mt19937_64 random(23);
  const long count = scaled_count(15000);
  std::uniform_int_distribution<int> exponent(-15, 25);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  for (int decimals = 0; decimals <= scatgrd::kMaxFixedDecimals; ++decimals) {
    const int precision = decimals == 0 ? 1 : decimals;
    char fixed[16];
    char general[16];
    snprintf(fixed, sizeof fixed, "%%.%dlf", decimals);
    snprintf(general, sizeof general, "%%.%dlG", decimals);
    const Conversion conversions[] = {{fixed, true, decimals}, {general, false, decimals}};
    for (long n = 0; n < count; ++n) {
      uint64_t b = random();
      b = (b & 0x800fffffffffffffULL) | (1023 - 35 + b % 70) << 52;
      const double x = std::ldexp(mantissa(random), exponent(random));
      // The kept digits of x, then a 5: "%#.*f" and "%#.*e" keep the point
      // even without decimals.
      char text[64];
      snprintf(text, sizeof text, "%#.*f5", decimals, x);
      const double fixed_point = parse(text);
      char digits[64];
      snprintf(digits, sizeof digits, "%#.*e", precision - 1, x);
      char* e = strchr(digits, 'e');
      snprintf(text, sizeof text, "%.*s5%s", static_cast<int>(e - digits), digits, e);
      const double general_point = parse(text);
      for (const Conversion& conversion : conversions) {
        c.check_one(std::bit_cast<double>(b), conversion);
        for (const double point : {fixed_point, general_point}) {
          c.check_one(point, conversion);
          c.check_one(std::nextafter(point, kInfinity), conversion);
          c.check_one(std::nextafter(point, -kInfinity), conversion);
        }
      }
    }
  }
  expect_all_equal(c, 10 * 14 * count);
}

}  // namespace
