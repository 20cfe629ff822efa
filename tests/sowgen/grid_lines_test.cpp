// The built sowgen on a grid written in awkward but readable number texts
// (blanks and tabs after the first byte, signs, hex, trailing text,
// carriage returns, overlong mantissas, out-of-range exponents, inf and
// nan, comment and blank lines between the values) runs exactly as on the
// same grid written plainly with the values sscanf reads from those texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/sowgen/sowgen_fixture.h"
#include "tests/support/blackbox.h"

using namespace sowgen_test;
using blackbox::read_file;
using blackbox::run_program;

namespace {

// The 27 value texts of a 3 x 3 x 3 grid; node 13 is the one interior cell.
std::vector<std::string> awkward_values() {
  return {"INFINITY",                     // a face node: shows in the range only
          "nan",                          // a face node: never compared into the range
          " 0.25",
          " \t 1.5",
          "+2 trailing text",
          "-0",
          "0x1.8p1",
          ".5e1",
          "5.",
          "1E-2\r",
          "1e-400",
          "0.000000000000000000000000000000000000000000000000000000000002e60",
          "2.5e+00x",
          " +2.0000000000000000000000000000000000000001e0 Nx",
          "0X10P-4",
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
}

// The grid text with the given value lines, a comment and a blank line
// between the first values.
std::string grid_with(const std::vector<std::string>& values) {
  std::string text = "*this file can be read by GRQ\n3 Nx\n0\n10\n20\n3 Ny\n0\n10\n20\n3 Nz\n0\n2\n4\n";
  text += "27 Nx*Ny*Nz\n";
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
  write_inputs(dir, "ABC", kSquareOutline, grid);
  GridRun run{run_program(kExe, {"ABC", "1000", "1"}, dir.path), "", "", ""};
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
  // The range holds the infinity, and the one cell the value 2 of node 13.
  EXPECT_NE(awkward.log.find("concentration: -1.23457" "\xF3" "log(C)" "\xF3" "INF "),
            std::string::npos)
      << awkward.log;
  EXPECT_NE(awkward.log.find("1000 actual seeds\n"), std::string::npos) << awkward.log;
}

}  // namespace
