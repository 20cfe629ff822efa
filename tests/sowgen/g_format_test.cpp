// The %G formatter of the seed lines against printf("%lG") itself, byte for
// byte, over generated doubles of every kind: random bit patterns, the
// neighbours of every power of ten, six-digit halfway points (near ones and
// exact ties), subnormals, zeros, infinities, NaNs and seed coordinates as
// the seed pass forms them. The to_chars path, which the fast path falls
// back on, is held to the same bytes.
#include "sowgen/g_format.h"

#include <gtest/gtest.h>

#include <bit>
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

// Every value compared by one test, and the first few that differ.
struct Comparison {
  long values = 0;
  long mismatches = 0;
  std::string first_mismatches;

  void check(double v) {
    char expected[64];
    const int length = snprintf(expected, sizeof expected, "%lG", v);
    char fast[sowgen::kGTextRoom];
    char general[sowgen::kGTextRoom];
    char* fast_end = sowgen::format_G(fast, v);
    char* general_end = sowgen::format_G_to_chars(general, v);
    ++values;
    if (fast_end - fast == length && general_end - general == length &&
        memcmp(fast, expected, static_cast<size_t>(length)) == 0 &&
        memcmp(general, expected, static_cast<size_t>(length)) == 0) {
      return;
    }
    const std::string want(expected, static_cast<size_t>(length));
    const std::string got_fast(fast, fast_end);
    const std::string got_general(general, general_end);
    if (++mismatches > 10) return;
    char bits[32];
    snprintf(bits, sizeof bits, "%016llx",
             static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
    first_mismatches += std::string(bits) + ": printf " + want + ", format_G " + got_fast +
                        ", to_chars " + got_general + "\n";
  }

  // v and its neighbours up to `ulps` steps either side.
  void check_around(double v, int ulps) {
    check(v);
    double up = v;
    double down = v;
    for (int step = 0; step < ulps; ++step) {
      up = std::nextafter(up, std::numeric_limits<double>::infinity());
      down = std::nextafter(down, -std::numeric_limits<double>::infinity());
      check(up);
      check(down);
    }
  }
};

void expect_all_equal(const Comparison& c, long at_least) {
  EXPECT_EQ(c.mismatches, 0) << c.first_mismatches;
  EXPECT_GE(c.values, at_least);
  std::printf("%ld values compared\n", c.values);
}

double parse(const char* text) { return std::strtod(text, nullptr); }

TEST(FormatG, RandomBitPatternsOverTheWholeExponentRange) {
  Comparison c;
  std::mt19937_64 bits(20261221);
  const long count = 1500000;
  for (long n = 0; n < count; ++n) c.check(std::bit_cast<double>(bits()));
  expect_all_equal(c, count);
}

// Both signs, 40 ulps either side of 10^e, of 9.999995 x 10^e (where six
// nines round up into the next exponent) and of 9.99995 x 10^e, for every
// decimal exponent of a double. The style switches at 1E-04 and 1E+06 are
// among them.
TEST(FormatG, NeighboursOfEveryPowerOfTen) {
  Comparison c;
  for (int e = -324; e <= 308; ++e) {
    for (const char* mantissa : {"1", "9.999995", "9.99995", "9.999994999", "9.999995001"}) {
      char text[32];
      snprintf(text, sizeof text, "%se%d", mantissa, e);
      const double v = parse(text);
      c.check_around(v, 40);
      c.check_around(-v, 40);
    }
  }
  expect_all_equal(c, 500000);
}

// d.ddddd5 x 10^e for random six digits and every exponent: the double
// nearest that decimal and two ulps either side, which sit on either side
// of the rounding point of the sixth digit.
TEST(FormatG, NearHalfwayPointsOfTheSixthDigit) {
  Comparison c;
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> six_digits(100000, 999999);
  std::uniform_int_distribution<int> exponent(-323, 308);
  const long count = 240000;
  for (long n = 0; n < count; ++n) {
    const int digits = six_digits(random);
    char text[40];
    snprintf(text, sizeof text, "%d.%05d5e%d", digits / 100000, digits % 100000,
             exponent(random));
    c.check_around(parse(text), 2);
  }
  // The exponents the seed files use, densely.
  for (int e = -6; e <= 8; ++e) {
    for (long n = 0; n < count / 10; ++n) {
      const int digits = six_digits(random);
      char text[40];
      snprintf(text, sizeof text, "%d.%05d5e%d", digits / 100000, digits % 100000, e);
      c.check_around(parse(text), 2);
    }
  }
  expect_all_equal(c, 2900000);
}

// Doubles whose exact decimal value has seven significant digits ending in
// 5: true ties, which printf rounds to the even sixth digit. They are the
// integers D x 10^i (D of seven digits ending in 5) while exact, and the
// fractions q / 2^j = (q x 5^j) / 10^j. Each is compared with the doubles
// one ulp either side.
TEST(FormatG, ExactTiesRoundToEven) {
  Comparison c;
  std::mt19937_64 random(11);
  constexpr long per_family = 25000;
  for (int i = 0; i <= 8; ++i) {
    std::uniform_int_distribution<long> tens(100000, 999999);
    for (long n = 0; n < per_family; ++n) {
      const double D = static_cast<double>(tens(random) * 10 + 5);
      c.check_around(D * std::pow(10.0, i), 1);  // exact below 2^53
    }
  }
  long five_to_j = 1;
  for (int j = 1; j <= 9; ++j) {
    five_to_j *= 5;
    // q odd with q x 5^j of seven digits.
    const long q_low = (1000000 + five_to_j - 1) / five_to_j;
    const long q_high = 9999999 / five_to_j;
    std::uniform_int_distribution<long> q_pick(q_low / 2, q_high / 2);
    for (long n = 0; n < per_family; ++n) {
      const long q = 2 * q_pick(random) + 1;
      if (q < q_low || q > q_high) continue;
      const double tie = std::ldexp(static_cast<double>(q), -j);
      for (int shift = -40; shift <= 40; shift += 40) {
        // Powers of two change the digits; only the unshifted one is a tie,
        // the others are further varied halfway neighbours.
        c.check_around(std::ldexp(tie, shift), 1);
      }
    }
  }
  expect_all_equal(c, 2500000);
}

TEST(FormatG, SubnormalsZerosInfinitiesAndNaNs) {
  Comparison c;
  std::mt19937_64 random(13);
  const uint64_t kMantissa = (uint64_t{1} << 52) - 1;
  const long count = 400000;
  for (long n = 0; n < count; ++n) {
    const uint64_t sign = (random() & 1) << 63;
    c.check(std::bit_cast<double>(sign | (random() & kMantissa)));
  }
  const double specials[] = {0.0,
                             -0.0,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             DBL_MIN,
                             -DBL_MIN,
                             DBL_MAX,
                             -DBL_MAX,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::signaling_NaN(),
                             std::bit_cast<double>(uint64_t{0xfff0000000000001}),
                             std::bit_cast<double>(uint64_t{0x7ff8dead0000beef})};
  for (double v : specials) c.check_around(v, 3);
  expect_all_equal(c, count);
  // The texts themselves, as glibc prints them.
  char text[sowgen::kGTextRoom];
  const auto G = [&text](double v) {
    char* end = sowgen::format_G(text, v);
    return std::string(text, end);
  };
  EXPECT_EQ(G(-0.0), "-0");
  EXPECT_EQ(G(std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(G(-std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(G(std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(G(-std::numeric_limits<double>::quiet_NaN()), "-NAN");
  EXPECT_EQ(G(std::numeric_limits<double>::denorm_min()), "4.94066E-324");
}

// Seed coordinates as the seed pass forms them, u*d + lo with u = r/32767
// for every draw r, over the cells of grids at many scales and offsets, and
// the cell masses divided among whole seeds.
TEST(FormatG, SeedCoordinatesAndMasses) {
  Comparison c;
  std::mt19937_64 random(17);
  const long grids = 24;
  for (long g = 0; g < grids; ++g) {
    const double scale = std::pow(10.0, static_cast<double>(g % 12) - 4.0);
    std::uniform_real_distribution<double> origin(-2000.0 * scale, 2000.0 * scale);
    std::uniform_real_distribution<double> spacing(0.1 * scale, 60.0 * scale);
    double node = origin(random);
    for (int cell = 0; cell < 4; ++cell) {
      const double previous = node;
      const double here = previous + spacing(random);
      const double next = here + spacing(random);
      node = here;
      const double lo = 0.5 * (previous + here);
      const double d = 0.5 * (next + here) - lo;
      for (int r = 0; r <= 32767; ++r) c.check(r / 32767.0 * d + lo);
    }
  }
  std::uniform_real_distribution<double> log_mass(-3.0, 9.0);
  for (long n = 0; n < 200000; ++n) {
    const double m = std::pow(10.0, log_mass(random));
    c.check(m / static_cast<double>(1 + n % 1000));
  }
  expect_all_equal(c, 3000000);
}

}  // namespace
