// The small parts of the pictures: round tick steps, number text, the
// colour scale, and the even choice of seeds.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "riverplume/draw/axes.h"
#include "riverplume/draw/colour.h"
#include "riverplume/suite_files/line_file.h"
#include "riverplume/suite_files/seed_files.h"
#include "riverplume/draw/svg.h"
#include "riverplume/text.h"

namespace {

using namespace riverplume;

std::vector<std::string> labels(const Ticks& ticks) {
  std::vector<std::string> out;
  for (double v : ticks.values) out.push_back(tick_label(ticks, v));
  return out;
}

struct TickCase {
  double lo, hi;
  int max_ticks;
  std::vector<std::string> expected;
};

TEST(NiceTicks, AwkwardRangesGetRoundSteps) {
  const TickCase cases[] = {
      {0, 0.37, 8, {"0", "0.05", "0.1", "0.15", "0.2", "0.25", "0.3", "0.35"}},
      {0, 0.37, 5, {"0", "0.1", "0.2", "0.3"}},
      {-1e-3, 2e-3, 8, {"-0.001", "-0.0005", "0", "0.0005", "0.001", "0.0015", "0.002"}},
      {9357, 18662, 8, {"10000", "12000", "14000", "16000", "18000"}},
      {0, 10, 5, {"0", "2.5", "5", "7.5", "10"}},
      {-0.347189, 3.46942, 8, {"0", "0.5", "1", "1.5", "2", "2.5", "3"}},
      {0.55, 19.45, 6, {"5", "10", "15"}},
      {-315, 315, 8, {"-300", "-200", "-100", "0", "100", "200", "300"}},
  };
  for (const TickCase& c : cases) {
    const Ticks ticks = nice_ticks(c.lo, c.hi, c.max_ticks);
    EXPECT_EQ(labels(ticks), c.expected) << c.lo << " .. " << c.hi;
    const std::set<double> round = {1, 2, 2.5, 5};
    EXPECT_TRUE(round.count(ticks.mantissa)) << ticks.mantissa;
    EXPECT_LE(static_cast<int>(ticks.values.size()), c.max_ticks);
    for (double v : ticks.values) {
      EXPECT_GE(v, c.lo - 1e-12);
      EXPECT_LE(v, c.hi + 1e-12);
    }
  }
}

TEST(NiceTicks, TickValuesAreTheNearestDoubles) {
  // 3 * 0.1 would give 0.30000000000000004; a label at 17 digits shows it.
  const Ticks ticks = nice_ticks(0, 0.37, 5);
  ASSERT_EQ(ticks.values.size(), 4u);
  EXPECT_EQ(ticks.values[3], 0.3);
  EXPECT_FALSE(std::signbit(nice_ticks(-1e-3, 2e-3, 8).values[2]));  // no "-0"
}

TEST(NiceTicks, ZeroWidthRangeIsWidenedAroundItsValue) {
  const Ticks at_five = nice_ticks(5, 5, 6);
  EXPECT_LT(at_five.lo, 5);
  EXPECT_GT(at_five.hi, 5);
  EXPECT_EQ(labels(at_five), (std::vector<std::string>{"4.6", "4.8", "5", "5.2", "5.4"}));
  const Ticks at_zero = nice_ticks(0, 0, 5);
  EXPECT_EQ(labels(at_zero), (std::vector<std::string>{"-1", "-0.5", "0", "0.5", "1"}));
  const Ticks negative = nice_ticks(-2e-7, -2e-7, 5);
  EXPECT_GE(negative.values.size(), 2u);
  EXPECT_LT(negative.lo, negative.hi);
}

TEST(NumberText, IsPlainAndLocaleIndependent) {
  // A locale with a decimal comma, when the machine has one, must not leak into the SVG.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(number_text(1234.5), "1234.5");
  EXPECT_EQ(number_text(-0.001), "0");  // two decimals: a minus sign of zero is dropped
  EXPECT_EQ(number_text(2.0), "2");
  EXPECT_EQ(number_text(-3.14159, 3), "-3.142");
  EXPECT_EQ(significant_text(316.227766), "316");
  EXPECT_EQ(significant_text(0.0031622), "0.00316");
  EXPECT_EQ(significant_text(3162.2776), "3160");
  EXPECT_EQ(significant_text(1e-5), "1.00e-05");
  EXPECT_EQ(significant_text(1e8), "1.00e+08");
  std::setlocale(LC_ALL, saved.c_str());
}

// The fixed text of a huge number does not fit a label (nor, from 10^63
// on, the buffer it was once written into): from 10^15 on it takes the
// shortest exponent form that reads back as the same double.
TEST(NumberText, HugeValuesTakeTheExponentForm) {
  EXPECT_EQ(number_text(1e70), "1e+70");
  EXPECT_EQ(number_text(-2.5e300, 0), "-2.5e+300");
  EXPECT_EQ(number_text(1e15), "1e+15");
  EXPECT_EQ(number_text(std::numeric_limits<double>::max()), "1.7976931348623157e+308");
  EXPECT_EQ(number_text(99999999999999.5, 1), "99999999999999.5");
  EXPECT_EQ(number_text(1e-300), "0");
  for (double value : {1e15, 3.3e62, 1e63, -4.7e200, 1e308}) {
    const std::string text = number_text(value);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
}

// number_text against printf's %.*f with the trailing zeros dropped, over
// generated values of every magnitude below 10^15 and every decimal count
// the pictures use.
TEST(NumberText, SameDigitsAsPrintfBelowTheExponentForm) {
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-12, 14);
  for (int n = 0; n < 200000; ++n) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const int decimals = n % 7;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string expected = buffer;
    if (expected.find('.') != std::string::npos) {
      while (expected.back() == '0') expected.pop_back();
      if (expected.back() == '.') expected.pop_back();
    }
    if (expected == "-0") expected = "0";
    ASSERT_EQ(number_text(value, decimals), expected) << value << " with " << decimals;
  }
}

TEST(NumberText, ExponentFormWithTheDecimalsAsked) {
  EXPECT_EQ(exponent_text(2.5e70, 1), "2.5e+70");
  EXPECT_EQ(exponent_text(5e-13, 2), "5e-13");
  EXPECT_EQ(exponent_text(-7.25e-13, 2), "-7.25e-13");
  EXPECT_EQ(exponent_text(1e-300, 0), "1e-300");
  EXPECT_EQ(exponent_text(1.00001e10, 5), "1.00001e+10");
  EXPECT_EQ(significant_text(std::numeric_limits<double>::max()), "1.80e+308");
}

// Ticks of huge or tiny ranges are labelled in the exponent form with the
// digits their step needs; ordinary ranges keep their plain labels.
TEST(NiceTicks, HugeAndTinyRangesGetExponentLabels) {
  const TickCase cases[] = {
      {0, 3e70, 8, {"0", "5e+69", "1e+70", "1.5e+70", "2e+70", "2.5e+70", "3e+70"}},
      {0, 1e-300, 6, {"0", "2e-301", "4e-301", "6e-301", "8e-301", "1e-300"}},
      {2e-7, 9e-7, 4, {"2e-07", "4e-07", "6e-07", "8e-07"}},
      {0, 1e-6, 5, {"0", "2.5e-07", "5e-07", "7.5e-07", "1e-06"}},
      {-2e9, 3e9, 6, {"-2e+09", "-1e+09", "0", "1e+09", "2e+09", "3e+09"}},
      {1.00001e10, 1.00004e10, 4, {"1.00001e+10", "1.00002e+10", "1.00003e+10", "1.00004e+10"}},
      {0, 9e8, 4, {"0", "250000000", "500000000", "750000000"}},
      {0, 3e-6, 4, {"0", "0.000001", "0.000002", "0.000003"}},
  };
  for (const TickCase& c : cases) {
    const Ticks ticks = nice_ticks(c.lo, c.hi, c.max_ticks);
    EXPECT_EQ(labels(ticks), c.expected) << c.lo << " .. " << c.hi;
  }
}

// Ranges at the ends of what a double holds end with few or no ticks, not
// with an endless loop or an undefined conversion.
TEST(NiceTicks, RangesADoubleCannotStepThroughGetFewOrNoTicks) {
  const double largest = std::numeric_limits<double>::max();
  EXPECT_TRUE(nice_ticks(-largest, largest, 8).values.empty());  // the width overflows
  EXPECT_TRUE(nice_ticks(0, 5e-324, 8).values.empty());          // below the smallest normal
  EXPECT_TRUE(nice_ticks(std::nan(""), 1, 8).values.empty());
  EXPECT_TRUE(nice_ticks(largest, largest, 8).values.empty());  // widened beyond the largest
  const Ticks near_top = nice_ticks(1e307, 1e307, 8);          // widened by 10 %
  EXPECT_EQ(labels(near_top), (std::vector<std::string>{"9e+306", "9.5e+306", "1e+307",
                                                        "1.05e+307", "1.1e+307"}));
  // Neighbouring doubles near 10^20: a step far below the spacing of the values.
  const Ticks dense = nice_ticks(1e20, std::nextafter(1e20, 2e20), 8);
  EXPECT_LE(dense.values.size(), 8u);
}

TEST(NumberScan, TakesLeadingNumbersOnly) {
  double v[6];
  EXPECT_EQ(scan_numbers("  1.5  -2.25\t3e2 4", v, 6), 4);
  EXPECT_EQ(v[2], 300);
  EXPECT_EQ(scan_numbers("1,1", v, 6), 0);  // an outline line "1,1" is no vertex
  EXPECT_EQ(scan_numbers("12abc 3", v, 6), 0);  // a number glued to text is no number
  EXPECT_EQ(scan_numbers("title line", v, 6), 0);
  EXPECT_EQ(scan_numbers("1 2 text 3", v, 6), 2);
  EXPECT_EQ(scan_numbers("-nan inf", v, 6), 2);  // read, and refused later as not finite
  EXPECT_TRUE(std::isnan(v[0]));
  long count = 0;
  ASSERT_TRUE(whole_count("20", count));
  EXPECT_EQ(count, 20);
  ASSERT_TRUE(whole_count("+7", count));
  EXPECT_EQ(count, 7);
  EXPECT_FALSE(whole_count("Nx", count));
  EXPECT_FALSE(whole_count("20Nx", count));  // a count glued to its label is no count
  EXPECT_FALSE(whole_count("2.5", count));   // nor one with decimals
  EXPECT_FALSE(whole_count("", count));
}

TEST(ColourScale, EndsAreViridisEndsAndOutsideValuesClamp) {
  EXPECT_EQ(colour_text(scale_colour(0)), "#440154");
  EXPECT_EQ(colour_text(scale_colour(1)), "#fde725");
  EXPECT_EQ(colour_text(scale_colour(-3)), "#440154");
  EXPECT_EQ(colour_text(scale_colour(7)), "#fde725");
  EXPECT_EQ(colour_text(scale_colour(std::nan(""))), "#440154");
  EXPECT_EQ(colour_text(scale_colour(5.0 / 9)), "#1f9e89");  // a control point itself
  // Lightness grows along the scale (steps wide enough that rounding a channel cannot hide it).
  int previous = -1;
  for (int n = 0; n <= 20; ++n) {
    const Rgb c = scale_colour(n / 20.0);
    const int lightness = 2 * c.r + 7 * c.g + c.b;
    EXPECT_GE(lightness, previous) << n;
    previous = lightness;
  }
  EXPECT_EQ(scale_position(5, 0, 10), 0.5);
  EXPECT_EQ(scale_position(5, 5, 5), 0.5);  // a scale without width
}

TEST(SeedChoice, EvenlySpacedFromTheFirstSeed) {
  struct Case {
    std::int64_t total, wanted;
  };
  for (const Case c : {Case{10'000'000, 20'000}, Case{100'039, 20'000}, Case{20'001, 20'000},
                       Case{7, 3}, Case{5, 5}, Case{3, 20'000}}) {
    const std::int64_t kept = std::min(c.total, c.wanted);
    std::int64_t previous = -1, smallest_gap = c.total, largest_gap = 0;
    for (std::int64_t n = 0; n < kept; ++n) {
      const std::int64_t index = chosen_seed_index(n, c.total, c.wanted);
      ASSERT_GT(index, previous) << c.total;
      ASSERT_LT(index, c.total);
      if (n > 0) {
        smallest_gap = std::min(smallest_gap, index - previous);
        largest_gap = std::max(largest_gap, index - previous);
      }
      previous = index;
    }
    EXPECT_EQ(chosen_seed_index(0, c.total, c.wanted), 0);
    if (kept > 1) {
      EXPECT_LE(largest_gap - smallest_gap, 1) << c.total;  // even spacing
    }
    // The last seed chosen lies within one gap of the end of the file.
    EXPECT_GE(previous, c.total - (c.total + kept - 1) / kept) << c.total;
  }
  EXPECT_EQ(chosen_seed_index(1, 7, 3), 2);
  EXPECT_EQ(chosen_seed_index(2, 7, 3), 4);
}

}  // namespace
