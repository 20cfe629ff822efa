// The fast line scanner against sscanf with the scan format: the same count
// and the same values, bit for bit, over tables of awkward lines and many
// thousands of generated ones.
#include "scatgrd/sample_scan.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scatgrd/samples.h"

namespace {

using namespace scatgrd;
using scatgrd::count_sample_values;
using scatgrd::scan_sample_values;

constexpr double kUntouched = -12345.678;  // a value no line gives

// What the scans of one line gave that the differential tests count.
struct Scanned {
  int count;
  LineShape shape;  // as sscanf with %n found it
};

std::string shape_text(const LineShape& s) {
  return std::string(s.more_values ? "more " : "") + (s.comma_between_digits ? "comma " : "") +
         (s.blank_separator ? "blank" : "");
}

// Compares the scanners with sscanf on one line: the count, the values and
// the shape, through both scan methods (the window of byte classes with the
// byte-by-byte scan behind it, and the byte-by-byte scan alone).
Scanned expect_same_as_sscanf(const std::string& line) {
  double plain[4];
  for (double& v : plain) v = kUntouched;
  const int expected = scan_sample_line(line.c_str(), plain);
  LineShape plain_shape;
  plain_shape.more_values = true;  // must be overwritten
  double plain_with_shape[4];
  for (double& v : plain_with_shape) v = kUntouched;
  EXPECT_EQ(scan_sample_line(line.c_str(), plain_with_shape, plain_shape), expected)
      << '"' << line << '"';
  EXPECT_EQ(memcmp(plain, plain_with_shape, sizeof plain), 0) << '"' << line << '"';
  for (const ScanMethod method : {ScanMethod::window, ScanMethod::bytewise}) {
    const char* how = method == ScanMethod::window ? " (window)" : " (byte by byte)";
    double fast[4], fast_with_shape[4];
    for (int v = 0; v < 4; ++v) fast[v] = fast_with_shape[v] = kUntouched;
    EXPECT_EQ(scan_sample_values(line.c_str(), fast, method), expected) << '"' << line << '"' << how;
    EXPECT_EQ(count_sample_values(line.c_str(), method), expected) << '"' << line << '"' << how;
    LineShape fast_shape;
    fast_shape.more_values = true;  // must be overwritten
    EXPECT_EQ(scan_sample_values(line.c_str(), fast_with_shape, fast_shape, method), expected)
        << '"' << line << '"' << how;
    EXPECT_EQ(memcmp(plain, fast_with_shape, sizeof plain), 0) << '"' << line << '"' << how;
    EXPECT_EQ(shape_text(fast_shape), shape_text(plain_shape)) << '"' << line << '"' << how;
    // every value, the untouched ones past the count included, bit for bit
    EXPECT_EQ(memcmp(plain, fast, sizeof plain), 0)
        << '"' << line << "\" gives " << plain[0] << " " << plain[1] << " " << plain[2] << " "
        << plain[3] << " against " << fast[0] << " " << fast[1] << " " << fast[2] << " "
        << fast[3] << how;
  }
  return {expected, plain_shape};
}

// The scanner's one-rounding conversion gives strtod's double only when
// rounding to nearest; this is the mode every comparison below runs in.
TEST(SampleScan, RunsInTheRoundingModeItAssumes) { EXPECT_EQ(fegetround(), FE_TONEAREST); }

TEST(SampleScan, TableOfLines) {
  struct Case {
    const char* line;
    int count;
  };
  const Case cases[] = {
      {"1 2 3\n", 3},
      {"1,2,3,4\n", 4},
      {"1 2 3 4 5\n", 4},           // a fifth value is ignored
      {"1 2 3 ppm\n", 3},           // trailing text
      {"1 2 3,\n", 3},              // trailing separator, then the line end
      {"1 2 3 , \t\n", 3},
      {"1\t ,2 ,\t3\n", 3},
      {"  \t 1 2 3\n", 3},          // leading blanks
      {"\n", EOF},                  // a blank line
      {"", EOF},
      {"   \n", EOF},
      {"X Y C\n", 0},               // a header
      {"1 2 x 4\n", 2},
      {"1 2 3", 3},                 // no line end
      {"-1.5 +2.25 -.5\n", 3},      // signs and a leading point
      {"1. 2.e3 .5E-2\n", 3},
      {"1e5 1E+05 1e-05\n", 3},
      {"1e 2 3\n", -99},            // exponent without digits: whatever sscanf says
      {"1e+ 2 3\n", -99},
      {"inf nan 3\n", -99},
      {"-inf 1 2\n", -99},
      {"0x1p3 2 3\n", -99},         // hex
      {"1 2 3\r\n", 3},             // a carriage return before the line end
      {"1,2,3,4\r\n", 4},
      {"1 2 3 \r\n", 3},
      {"1 2\r3 4\n", 2},
      {"\r\n", EOF},
      {"1\r2 3\n", -99},            // odd white space
      {"1 2\v3\n", -99},
      {"1 2 \f3\n", -99},
      {"1e999 2 3\n", 3},           // out of range: sscanf's value
      {"1e-999 2 3\n", 3},
      {"1e12345678901 2 3\n", 3},  // an exponent too long for an int
      {"1e-000000000000000000000000005 2 3\n", 3},
      {"4.9e-324 2.5e-320 3\n", 3}, // subnormal
      {"1.5.5 2 3\n", -99},
      {"1-2 3 4\n", -99},
      {"--1 2 3\n", -99},
      {"+-1 2 3\n", -99},
      {". 2 3\n", -99},
      {"- 2 3\n", -99},
      {"12345678901234567890123456789 2 3\n", 3},  // more digits than 19
      {"0.00000000000000000000000000000000000000000000000001 2 3\n", -99},  // 51 digits
      {"9007199254740993 2 3\n", 3},  // 2^53 + 1
      {"1e22 1e23 1e-22\n", 3},
      {"1 2 3\n4 5 6\n", -99},      // text after a line end
      {"1,,,,2,,,3\n", 3},
      {"1;2;3\n", 1},
  };
  for (const Case& c : cases) {
    const int got = expect_same_as_sscanf(c.line).count;
    if (c.count != -99) {
      EXPECT_EQ(got, c.count) << '"' << c.line << '"';
    }
  }
}

// Lines of plain numbers at the edges of the window's scan: numbers of up
// to eight digits read from one word, of up to eight before and eight after
// the point from two, and longer ones; signs and points where a number may
// not hold them; what may stand before the first number; carriage returns;
// line ends around 32 and 64 bytes, the two widths of the window.
TEST(SampleScan, PlainNumbersAtTheEdgesOfTheWindow) {
  struct Case {
    std::string line;
    int count;
  };
  const std::string x31 = "1 2 " + std::string(26, '7');  // 30 characters, then the values' end
  const Case cases[] = {
      {"12345678 1 2\n", 3},        // eight digits: one word
      {"123456789 1 2\n", 3},       // nine
      {"1234567.8 -1.2345678 .12345678\n", 3},  // eight digits with a point: two words
      {"123456.7 -1.234567 .1234567\n", 3},     // seven digits and the point: one word
      {"12345678.12345678 1 2\n", 3},
      {"123456789.5 0.123456789 2\n", 3},       // more than eight before or after the point
      {"9007199254740992 1 2\n", 3},            // 2^53
      {"9007199254740993 1 2\n", 3},            // 2^53 + 1: more than one rounding can take
      {"900719925474099.3 1 2\n", 3},
      {"00000000000000000000000000001.5 1 2\n", 3},  // leading zeros
      {"-0 +0 -0.0\n", 3},
      {"+.5 -.5 5.\n", 3},
      {"-00012.5000 +7. -.0\n", 3},
      {"1 2 3 4 5 6 7\n", 4},
      {"1,2,3,4,5.5.5\n", 4},      // a fifth number that is none: the shape says so
      {"1 2 3 4 -\n", 4},
      {"1 2 3 4 .\n", 4},
      {"1-2 3 4\n", -99},          // a sign inside a number
      {"1 2 3 -\n", 3},            // a sign alone
      {"1 2 . 3\n", 2},            // a point alone
      {"1 2 -. 3\n", 2},
      {"1 2 +-3\n", 2},
      {"1..2 3 4\n", -99},         // two points
      {"1.2.3 4 5\n", -99},
      {".1.2 3 4\n", -99},
      {"1.2 3.4.5 6\n", 2},       // 3.4, then a point where a separator must be
      {"  1 2 3\n", 3},            // blanks and tabs before the first number
      {"\t \t1 2 3\n", 3},
      {",1 2 3\n", 0},             // a comma there: nothing is read
      {" ,1 2 3\n", 0},
      {"\t,\n", 0},
      {",,,\n", 0},
      {"   \n", EOF},
      {"\t\n", EOF},
      {"\r\n", EOF},
      {" \t \r\n", EOF},
      {"\r", EOF},
      {"1 2 3\r\n", 3},
      {"1 2 3 \r\n", 3},
      {"1,2,3,\r\n", 3},
      {"1 2 3\r", 3},
      {"1 2\r 3\n", 2},            // a carriage return inside the line
      {"1 2 3\r\r\n", 3},
      {"\r1 2 3\n", -99},
      {x31 + "\n", 3},             // the line end at byte 30, 31, 32, 33
      {x31 + "7\n", 3},
      {x31 + "77\n", 3},
      {x31 + "777\n", 3},
      {x31 + " 4\n", 4},
      {"1 2 3 " + std::string(56, '5') + "\n", 4},   // at byte 62, 63, 64, 65
      {"1 2 3 " + std::string(57, '5') + "\n", 4},
      {"1 2 3 " + std::string(58, '5') + "\n", 4},
      {"1 2 3 " + std::string(59, '5') + "\n", 4},
      {"1 2 3" + std::string(59, ' ') + "\n", 3},
      {"1 2 3" + std::string(60, ' ') + "\n", 3},
      {std::string(70, ' ') + "1 2 3\n", 3},
      {"1.5," + std::string(120, '9') + "\n", 2},
      {"1 2 3 4e\n", -99},         // an exponent: the byte-by-byte scan
      {"1 2 3E5\n", 3},
      {"1 2 3 x\n", 3},
      {"1 2 3;\n", 3},
  };
  for (const Case& c : cases) {
    const int got = expect_same_as_sscanf(c.line).count;
    if (c.count != -99) {
      EXPECT_EQ(got, c.count) << '"' << c.line << '"';
    }
  }
}

TEST(SampleScan, TheShapeOfALine) {
  struct Case {
    const char* line;
    const char* shape;  // shape_text
  };
  const Case cases[] = {
      {"1 2 3\n", "blank"},
      {"1,2,3\n", "comma "},
      {"1,2,3,4,5\n", "more comma "},
      {"1, 2, 3, 4, 5\n", "more blank"},
      {"1165,29\t27,78\t1,89\t2,0662\n", "more comma blank"},
      {"651\t-70\t2,47\n", "comma blank"},
      {"1654.57,-75.24,,1.9741,\n", ""},  // a sign after the comma, then two commas
      {"1.5,-2.5,3\n", "comma "},         // 2.5,3 reads like a decimal comma
      {"1.5,-2.5,-3\n", ""},              // no digit after the comma
      {"1.,2.,3.\n", ""},                       // no digit before it
      {"1,,2,,3\n", ""},                        // not a lone comma
      {"1 ,2, 3\n", "blank"},
      {"  1,2,3\n", "comma "},  // leading blanks part no values
      {"1,2,3 ppm 4,5\n", "comma "},  // nor does trailing text
      {"1,2,3,4 5\n", "more comma "},  // the fifth number's separator is not looked at
      {"1 2 3 4 ppm\n", "blank"},
      {"1 2 3 4 inf\n", "more blank"},
      {"1 2 3 4 5x\n", "more blank"},
      {"1 2 3 4 1e\n", "more blank"},  // sscanf takes "1e" for a number
      {"1 2 3 4,\n", "blank"},
      {"1,2\r3 4\n", "comma "},
      {"7\n", ""},
      {"\n", ""},
      {"x 1 2 3\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shape_text(expect_same_as_sscanf(c.line).shape), c.shape) << '"' << c.line << '"';
  }
}

// A generator of awkward lines: numbers of many forms, separators of every
// kind and in any number, words, odd white space, and lengths around 127.
struct LineMaker {
  std::mt19937_64 random{20261221};

  int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

  std::string digits(int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += static_cast<char>('0' + below(10));
    return d;
  }

  // A decimal string at or next to the midpoint of two neighbouring doubles:
  // the hardest case for correct rounding.
  std::string near_halfway() {
    const double d = std::ldexp(static_cast<double>(random() >> 11), below(200) - 100 - 53);
    const long double mid =
        (static_cast<long double>(d) + static_cast<long double>(std::nextafter(d, 2 * d + 1))) / 2;
    char text[80];
    snprintf(text, sizeof text, "%.*Le", 16 + below(24), mid);
    return text;
  }

  std::string number() {
    switch (below(12)) {
      case 0: return near_halfway();
      case 1: {  // a printed double, as sample files hold them
        char text[40];
        const double v = std::ldexp(static_cast<double>(random() >> 11), below(120) - 113);
        snprintf(text, sizeof text, below(2) ? "%.17g" : "%.3f", below(2) ? -v : v);
        return text;
      }
      case 2: {
        const char* odd[] = {"inf", "nan", "-inf", "infinity", "0x1p3", "0X1A", "-", "+", ".",
                             "e5", "1e", "1e+", "1E-", "nan(1)", "1.2.3", "--1", "+.e1", "1x"};
        return odd[below(static_cast<int>(sizeof odd / sizeof odd[0]))];
      }
      default: break;
    }
    std::string n;
    const int sign = below(6);
    if (sign == 0) n += '-';
    if (sign == 1) n += '+';
    const int whole = below(4) == 0 ? below(30) : below(6);
    n += digits(whole);
    if (below(2) == 0) n += '.' + digits(below(4) == 0 ? below(30) : below(8));
    if (below(3) == 0) {
      n += below(2) ? 'e' : 'E';
      const int exponent_sign = below(3);
      if (exponent_sign == 0) n += '-';
      if (exponent_sign == 1) n += '+';
      n += digits(below(7) == 0 ? below(9) : 1 + below(3));
    }
    return n;
  }

  std::string separator() {
    const char* kinds[] = {" ", ",", "\t", ", ", " ,", "\t ,", ",,", "  ", "", ";", "\r",
                           "\v", "\f", " \n ", "x"};
    const int pick = below(20);
    if (pick >= 15) return " ";  // the common case, often
    return kinds[pick];
  }

  std::string line() {
    std::string s;
    if (below(8) == 0) s += below(2) ? "  " : "\t";
    const int values = 1 + below(6);
    for (int v = 0; v < values; ++v) {
      if (v > 0) s += separator();
      s += number();
    }
    const int tail = below(8);
    if (tail == 0) s += " ppm";
    if (tail == 1) s += ",";
    if (tail == 2) s += " \t";
    if (tail == 3) s.resize(127 + below(3), ' ');  // about one piece of the reader
    if (below(10) != 0) s += '\n';
    return s;
  }
};

// What the comparisons of many generated lines found: how many gave each
// count, and each shape.
struct Outcomes {
  int counts[6] = {};  // EOF, 0, 1, 2, 3, 4 values
  int more = 0, comma = 0, blank = 0, mixed = 0;
};

template <class Maker>
Outcomes compare_generated_lines(Maker& maker, int lines) {
  Outcomes o;
  for (int i = 0; i < lines; ++i) {
    const Scanned found = expect_same_as_sscanf(maker.line());
    ++o.counts[found.count + 1];
    o.more += found.shape.more_values;
    o.comma += found.shape.comma_between_digits;
    o.blank += found.shape.blank_separator;
    o.mixed += found.shape.comma_between_digits && found.shape.blank_separator;
    if (::testing::Test::HasFailure()) break;
  }
  return o;
}

TEST(SampleScan, GeneratedLinesGiveWhatSscanfGives) {
  LineMaker maker;
  const Outcomes o = compare_generated_lines(maker, 200000);
  // and every shape, often
  EXPECT_GT(o.more, 5000);
  EXPECT_GT(o.comma, 5000);
  EXPECT_GT(o.blank, 5000);
  EXPECT_GT(o.mixed, 1000);
  // the generator reaches every outcome, the common ones often
  EXPECT_GT(o.counts[0], 100);
  EXPECT_GT(o.counts[4], 10000);
  EXPECT_GT(o.counts[5], 10000);
  for (int c : o.counts) EXPECT_GT(c, 100);
}

// A generator of lines of plain decimal numbers, the lines survey files are
// made of and that the window reads: numbers of every split of digits
// before and after the point (up to 20 each, most within one or two words),
// signs, leading zeros, every mix of separators, blanks, tabs or a comma
// before the first number, separators and carriage returns at the end, lines
// padded to end around 32 and 64 bytes, and now and then a number that is
// none (a sign or a point alone, two points, a sign inside, an exponent).
struct PlainLineMaker {
  std::mt19937_64 random{20261222};

  int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

  std::string digits(int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += static_cast<char>('0' + below(10));
    return d;
  }

  int digit_count() { return below(6) == 0 ? below(21) : below(9); }

  std::string number() {
    if (below(40) == 0) {
      const char* odd[] = {"-", "+", ".", "-.", "1.2.3", "1-2", "..5", "5..", "1e5", "2E-3", "--4"};
      return odd[below(static_cast<int>(sizeof odd / sizeof odd[0]))];
    }
    std::string n;
    const int sign = below(5);
    if (sign == 0) n += '-';
    if (sign == 1) n += '+';
    const int whole = digit_count();
    n += digits(whole);
    if (below(10) < 7 || whole == 0) {
      n += '.';
      n += digits(whole == 0 ? 1 + digit_count() : digit_count());
    }
    return n;
  }

  std::string separator() {
    const char* kinds[] = {" ", ",", "\t", ", ", " ,", ",,", "  ", "\t,\t", ", \t"};
    return below(3) == 0 ? kinds[below(9)] : " ";
  }

  std::string line() {
    std::string s;
    const int lead = below(12);
    if (lead == 0) s += "  ";
    if (lead == 1) s += "\t";
    if (lead == 2) s += ",";
    if (lead == 3) s += " , ";
    const int values = below(12) == 0 ? below(8) : 3 + below(2);
    for (int v = 0; v < values; ++v) {
      if (v > 0) s += separator();
      s += number();
    }
    const int tail = below(10);
    if (tail == 0) s += ",";
    if (tail == 1) s += " \t";
    if (tail == 2) s += "\r";
    if (tail == 3) s += " \r";
    if (below(4) == 0) {
      // padded to end around one of the window's widths: blanks before it
      const int widths[] = {30, 31, 32, 33, 62, 63, 64, 65};
      const size_t target = static_cast<size_t>(widths[below(8)]);
      if (s.size() < target) s.insert(0, target - s.size(), ' ');
    }
    if (below(10) != 0) s += '\n';
    return s;
  }
};

TEST(SampleScan, GeneratedPlainLinesGiveWhatSscanfGives) {
  PlainLineMaker maker;
  const Outcomes o = compare_generated_lines(maker, 200000);
  EXPECT_GT(o.counts[4], 60000);  // lines of three and four values, most of them
  EXPECT_GT(o.counts[5], 60000);
  EXPECT_GT(o.more, 1000);
  EXPECT_GT(o.comma, 5000);
  EXPECT_GT(o.blank, 50000);
  EXPECT_GT(o.mixed, 1000);
  for (int c : o.counts) EXPECT_GT(c, 100);
}

TEST(SampleScan, PlainDecimalsOfEveryMagnitudeConvertExactly) {
  // Printed doubles, read back: the fast conversion must give strtod's double.
  std::mt19937_64 random(7);
  char line[128];
  for (int i = 0; i < 100000; ++i) {
    const double v = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 160) - 133);
    const int precision = static_cast<int>(random() % 18);
    snprintf(line, sizeof line, "%.*f,%.*g\t%.*e\n", precision % 9, v, precision + 1, -v,
             precision, v);
    expect_same_as_sscanf(line);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(SampleScan, ReaderPiecesOfAFileCountAsSscanfCounts) {
  // Lines of 120 to 260 characters go through the reader's 127-character
  // pieces; the counts of both passes equal those of sscanf on each piece.
  LineMaker maker;
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    std::string l = maker.line();
    if (i % 3 == 0) {
      l = "1 2 3";
      l.resize(static_cast<size_t>(120 + maker.below(140)), ' ');
      l += "4 5 6\n";
    }
    if (i % 7 == 0) l = std::string(127, '7') + "\n";  // exactly one piece, then "\n"
    text += l;
  }
  FILE* f = tmpfile();
  fputs(text.c_str(), f);
  rewind(f);
  LineCounts expected;
  char line[kLineBuffer];
  double values[4];
  while (fgets(line, kLineBuffer, f) != nullptr) {
    ++expected.lines;
    const int found = scan_sample_line(line, values);
    if (found == 3) ++expected.three_value;
    if (found == 4) ++expected.four_value;
  }
  rewind(f);
  const LineCounts n = count_sample_lines(f);
  fclose(f);
  EXPECT_EQ(n.lines, expected.lines);
  EXPECT_EQ(n.three_value, expected.three_value);
  EXPECT_EQ(n.four_value, expected.four_value);
  EXPECT_GT(n.three_value, 1000);
}

}  // namespace
