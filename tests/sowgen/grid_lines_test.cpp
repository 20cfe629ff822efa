// The built sowgen on a grid written in awkward but readable number texts
// (blanks and tabs after the first byte, signs, hex, trailing text,
// carriage returns, overlong mantissas, out-of-range exponents, inf and
// nan, comment and blank lines between the values) runs exactly as on the
// same grid written plainly with the values sscanf reads from those texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/sowgen/sowgen_fixture.h"
#include "tests/support/blackbox.h"

using namespace sowgen_test;
using blackbox::read_file;
using blackbox::run_program;

namespace {

// Value texts for the nine interior nodes of a 5 x 5 x 3 grid, whose cells
// all lie inside the outline and above the threshold: a misread value
// changes the masses and so the seed file.
const std::vector<std::string> kInteriorTexts = {
    "0x1.8p1", " \t 1.5", "+2 trailing text", ".5e1", "5.", "1E-2\r", "2.5e+00x", "0X10P-4",
    " +2.0000000000000000000000000000000000000001e0 Nx"};

// Value texts for the nodes on the grid's faces, which only the value range
// shows.
const std::vector<std::string> kFaceTexts = {
    "INFINITY",
    "nan",
    " 0.25",
    "-0",
    "1e-400",
    "0.000000000000000000000000000000000000000000000000000000000002e60",
    "3.000000000000000000000000000000000000000000000000000000000001",
    "-1.2345678901234567890123456789",
    "1e5e5",
    "1,5",
    "7.0000005",
    "-.75",
    "+.5",
    "00000000000000000000000000012.5",
    "4.9406564584124654e-324",
    "1.7976931348623157e308",
    "2.2250738585072011e-308",
    "0.1"};

constexpr int kNx = 5;
constexpr int kNy = 5;
constexpr int kNz = 3;

// The 75 value texts in file order (x fastest).
std::vector<std::string> awkward_values() {
  std::vector<std::string> values;
  std::size_t interior = 0;
  std::size_t face = 0;
  for (int k = 0; k < kNz; ++k) {
    for (int j = 0; j < kNy; ++j) {
      for (int i = 0; i < kNx; ++i) {
        const bool inner = i > 0 && i < kNx - 1 && j > 0 && j < kNy - 1 && k > 0 && k < kNz - 1;
        values.push_back(inner ? kInteriorTexts[interior++] : kFaceTexts[face++ % kFaceTexts.size()]);
      }
    }
  }
  return values;
}

// The grid text with the given value lines, a comment and a blank line
// between the first values.
std::string grid_with(const std::vector<std::string>& values) {
  std::string text = "*this file can be read by GRQ\n5 Nx\n0\n10\n20\n30\n40\n";
  text += "5 Ny\n0\n10\n20\n30\n40\n3 Nz\n0\n2\n4\n75 Nx*Ny*Nz\n";
  for (std::size_t n = 0; n < values.size(); ++n) {
    if (n == 2) text += "* between values\n\n";
    text += values[n] + "\n";
  }
  return text;
}

struct GridRun {
  blackbox::RunResult result;
  std::string log, seeds, grq;
};

GridRun run_on(const std::string& grid) {
  blackbox::TempDir dir;
  write_inputs(dir, "ABC", "outline\n0 0\n40 0\n40 40\n0 40\n", grid);
  GridRun run{run_program(kExe, {"ABC", "1000", "-1"}, dir.path), "", "", ""};
  run.log = read_file(dir.file("SOWGEN.LOG"));
  run.seeds = read_file(dir.file("ABC.sed"));
  run.grq = read_file(dir.file("ABC.grq"));
  return run;
}

TEST(GridLines, AwkwardTextsReadAsTheirScannedValues) {
  std::vector<std::string> plain;
  for (const std::string& text : awkward_values()) {
    double value = 0.0;
    ASSERT_EQ(sscanf(text.c_str(), "%lf", &value), 1) << text;
    char exact[40];
    snprintf(exact, sizeof exact, "%.17g", value);  // reads back to the same double
    plain.push_back(exact);
  }
  const GridRun awkward = run_on(grid_with(awkward_values()));
  const GridRun reference = run_on(grid_with(plain));
  EXPECT_EQ(awkward.result.status, 0);
  EXPECT_EQ(awkward.result.err, reference.result.err);
  EXPECT_EQ(awkward.log, reference.log);
  EXPECT_EQ(awkward.seeds, reference.seeds);
  EXPECT_EQ(awkward.grq, reference.grq);
  // The range holds the infinity; the nine cells share the seeds.
  EXPECT_NE(awkward.log.find("concentration: -1.23457" "\xF3" "log(C)" "\xF3" "INF "),
            std::string::npos)
      << awkward.log;
  const long lines = std::count(awkward.seeds.begin(), awkward.seeds.end(), '\n');
  EXPECT_NE(awkward.log.find(format("\n%ld actual seeds\n", lines - 4)), std::string::npos);
  EXPECT_GE(lines - 4, 1000) << awkward.log;
}

}  // namespace
