// The grid's number scanner against sscanf itself on generated awkward
// lines: blanks, tabs, signs, exponents, leading and trailing points,
// trailing text, carriage returns, overlong and near-halfway mantissas,
// hex, inf and nan, 255-character pieces. The scan result and, where a
// number was read, its bits must equal sscanf's.
#include "sowgen/grid_scan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// A line as the reader hands it over: at most 255 characters of it.
constexpr std::size_t kPieceLength = 255;

std::string piece(std::string text) {
  if (text.size() > kPieceLength) text.resize(kPieceLength);
  return text;
}

struct Differences {
  long lines = 0;
  long read = 0;  // lines that sscanf read a number from
  long mismatches = 0;
  std::string first;

  void note(const std::string& line, const std::string& what) {
    if (++mismatches <= 10) first += "\"" + line + "\": " + what + "\n";
  }

  void check_double(const std::string& line) {
    const double kUntouched = -12345.678;
    double expected = kUntouched;
    double got = kUntouched;
    const bool expected_read = sscanf(line.c_str(), "%lf", &expected) == 1;
    const bool got_read = sowgen::scan_double(line.c_str(), &got);
    ++lines;
    read += expected_read ? 1 : 0;
    if (expected_read != got_read) return note(line, "scan result differs");
    if (std::bit_cast<uint64_t>(expected) != std::bit_cast<uint64_t>(got)) {
      char text[96];
      snprintf(text, sizeof text, "sscanf %a, scan_double %a", expected, got);
      note(line, text);
    }
  }

  void check_long(const std::string& line) {
    long expected = -777;
    long got = -777;
    const bool expected_read = sscanf(line.c_str(), "%li", &expected) == 1;
    const bool got_read = sowgen::scan_long(line.c_str(), &got);
    ++lines;
    read += expected_read ? 1 : 0;
    if (expected_read != got_read) return note(line, "scan result differs");
    if (expected != got) note(line, "sscanf " + std::to_string(expected) + ", scan_long " +
                                        std::to_string(got));
  }
};

void expect_no_differences(const Differences& d) {
  EXPECT_EQ(d.mismatches, 0) << d.first;
  // Both kinds of line are among them: numbers read and lines refused.
  EXPECT_GT(d.read, d.lines / 4);
  EXPECT_LT(d.read, d.lines);
  std::printf("%ld lines compared, %ld read as numbers\n", d.lines, d.read);
}

// Builds awkward number lines from random parts.
struct LineMaker {
  std::mt19937_64 random;
  explicit LineMaker(uint64_t seed) : random(seed) {}

  std::size_t below(std::size_t n) { return static_cast<std::size_t>(random() % n); }

  template <std::size_t N>
  const char* pick(const char* const (&choices)[N]) {
    return choices[below(N)];
  }

  std::string digits(std::size_t count) {
    std::string text;
    for (std::size_t n = 0; n < count; ++n) text += static_cast<char>('0' + below(10));
    return text;
  }

  // Mostly short digit runs, sometimes long or overlong ones.
  std::size_t digit_count() {
    const std::size_t kind = below(10);
    if (kind < 6) return below(8);
    if (kind < 9) return below(25);
    return below(300);
  }

  std::string mantissa() {
    std::string text = digits(digit_count());
    if (below(3) != 0) text += "." + digits(digit_count());
    if (below(6) == 0) text = std::string(below(5), '0') + text;  // leading zeros
    return text;
  }

  std::string exponent() {
    static const char* const kMarks[] = {"e", "E", "e+", "e-", "E+", "E-", "e++", "e-+"};
    if (below(2) == 0) return "";
    std::string text = pick(kMarks);
    const std::size_t kind = below(8);
    text += kind == 0 ? "" : kind == 1 ? digits(1 + below(5)) : digits(1 + below(3));
    return text;
  }

  std::string decimal_line() {
    static const char* const kLeads[] = {"", "", "", " ", "  ", " \t", "\t", "\v", "\f", "\r"};
    static const char* const kSigns[] = {"", "", "", "-", "+", "--", "+-", "-+", "- "};
    static const char* const kTails[] = {"\n",   "\n",  "",    "\r\n", " \n", "\t\t\n",
                                         " Nx\n", "abc", "x\n", ".\n",  ".5",  "e\n",
                                         ",5\n", "f\n", "E",   "p3",   "_",   "\x01"};
    return std::string(pick(kLeads)) + pick(kSigns) + mantissa() + exponent() + pick(kTails);
  }

  std::string special_line() {
    static const char* const kSpecials[] = {
        "inf",   "INF",       "-inf",     "+Infinity", "infinit",   "nan",        "NaN",
        "-nan",  "nan(123)",  "nan(",     "nanx",      "0x1p3",     "0X1.8P-2",   "0x",
        "0x.8",  "-0x1.fffffffffffffp1023", "0x1p-1075", "0xg",     "1e400",      "-1e400",
        "1e-400", "4.9e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
        "2.2250738585072011e-308", "1.7976931348623158e308", "1.7976931348623159e308",
        "0",     "-0",        "+0.",      ".",         "-.",        "+.e5",       "e5",
        "",      " ",         "\t5",      "\n5",       "5\n",       " 5 6",       "1,5",
        "1e5e5", "00000000000000000000000000000001.5"};
    return std::string(pick(kSpecials)) + (below(2) == 0 ? "\n" : "");
  }

  // The decimal of a point between two neighbouring doubles, written a
  // little above or below it: the hardest correct-rounding cases.
  std::string near_halfway_line() {
    double v = 0.0;
    do {
      v = std::bit_cast<double>(random() >> 1);  // positive: the caller adds signs
    } while (!std::isfinite(v) || v == 0.0);
    const double next = std::nextafter(v, std::numeric_limits<double>::infinity());
    const long double middle =
        (static_cast<long double>(v) + static_cast<long double>(next)) / 2;  // exact in 64 bits
    char text[96];
    snprintf(text, sizeof text, "%.*Le\n", static_cast<int>(17 + below(12)), middle);
    return text;
  }

  std::string count_line() {
    static const char* const kLeads[] = {"", "", "", " ", "\t", "+", "-", "0", "0x", "0X",
                                         "00", "-0x", " +", "\r"};
    static const char* const kTails[] = {"\n", " Nx\n", " Nx*Ny*Nz\n", "x", ".5\n", "e5\n",
                                         "", "abc", "9\n", "\x7f"};
    std::string number = digits(below(10) == 0 ? 15 + below(10) : 1 + below(8));
    return std::string(pick(kLeads)) + number + pick(kTails);
  }
};

TEST(GridScan, DecimalLinesReadAsSscanfReadsThem) {
  Differences d;
  LineMaker make(101);
  for (long n = 0; n < 400000; ++n) d.check_double(piece(make.decimal_line()));
  expect_no_differences(d);
}

TEST(GridScan, HexInfNanAndRangeEdgesReadAsSscanfReadsThem) {
  Differences d;
  LineMaker make(202);
  for (long n = 0; n < 20000; ++n) d.check_double(piece(make.special_line()));
  expect_no_differences(d);
}

TEST(GridScan, NearHalfwayDecimalsRoundAsSscanfRoundsThem) {
  Differences d;
  LineMaker make(303);
  for (long n = 0; n < 200000; ++n) {
    const std::string line = make.near_halfway_line();
    d.check_double(line);
    d.check_double("-" + line);
  }
  EXPECT_EQ(d.mismatches, 0) << d.first;
  EXPECT_EQ(d.read, d.lines);
}

// Lines longer than a piece: the reader sees the first 255 characters, and
// a number that runs on to the cut is read up to it.
TEST(GridScan, LongLinesCutToPieces) {
  Differences d;
  LineMaker make(404);
  for (long n = 0; n < 20000; ++n) {
    const std::string line = make.digits(200 + make.below(200)) + "." + make.digits(100) + "\n";
    d.check_double(piece(line));
    d.check_double(piece("0." + line));
    d.check_double(piece(std::string(make.below(300), ' ') + "1.5\n"));
  }
  EXPECT_EQ(d.mismatches, 0) << d.first;
}

TEST(GridScan, CountLinesReadAsSscanfReadsThem) {
  Differences d;
  LineMaker make(505);
  for (long n = 0; n < 200000; ++n) d.check_long(piece(make.count_line()));
  for (const char* line : {"20 Nx\n", "8000 Nx*Ny*Nz\n", "0x40\n", "012\n", "09\n", "-4 Nx\n",
                           " 4\n", "Nx 4\n", "\n", "", "99999999999999999999\n",
                           "999999999999999999\n", "9223372036854775807\n",
                           "9223372036854775808\n"}) {
    d.check_long(line);
  }
  expect_no_differences(d);
}

}  // namespace
