/*
 * Calls the plot-file writers directly and compares their text with rows worked out by hand. Each
 * writer prints to a temporary stream, whose contents come back as a string. Geometry and river
 * reach the writers through the shared run and ambient globals, so a test must set what its writer
 * reads before the call, and values left by an earlier test stay in force.
 */
#include "jetpath/plot_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "jetpath/ambient.h"
#include "jetpath/run_state.h"

namespace {

using namespace jetpath;

// The round jet (no diffuser length) or a slot of the given length.
void geometry(bool round) {
  // Only the length changes here; derive_settings must follow so that the derived fields match the
  // new geometry.
  run.Ldif = round ? 0 : 50;
  derive_settings(run);
}

// Everything a writer put into a temporary file.
template <typename Writer>
std::string written(Writer write) {
  // The writer leaves the position at the end of its text, so ftell gives the length, and it must
  // be read before rewind.
  std::FILE* file = std::tmpfile();
  write(file);
  std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  const std::size_t got = std::fread(text.data(), 1, text.size(), file);
  std::fclose(file);
  text.resize(got);
  return text;
}

// The edges lie half the size from the centre, at (X - size/2 sin theta, Y + size/2 cos theta) for
// the left one.
TEST(PlotFiles, BoundaryEdgesLieAcrossThePath) {
  struct Case {
    const char* name;
    double X, Y, theta, size;
    const char* row;  // left edge, centre line, right edge
  };
  const Case cases[] = {
      {"horizontal: the left edge above", 10, 5, 0, 2,
       " 10.00   6.00  10.00   5.00  10.00   4.00\n"},
      {"rising at 90 degrees: the left edge upstream", 10, 5, kPi / 2, 2,
       "  9.00   5.00  10.00   5.00  11.00   5.00\n"},
      // sin and cos of 30 degrees: half the size 1.5 gives 0.75 and 1.30 of it.
      {"rising at 30 degrees", 0, 0, kPi / 6, 3, " -0.75   1.30   0.00   0.00   0.75  -1.30\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written([&c](std::FILE* f) { write_boundary_row(f, c.X, c.Y, c.theta, c.size); }),
              c.row);
  }
}

// P = (1 - z^2)^2 is 0.1296, 0.4096, 0.7056, 0.9216 and 1 for z = 0.8 .. 0.
TEST(PlotFiles, CrossSectionAcrossAHorizontalRoundJet) {
  // The velocity of 1 peaks at 6.00 on the axis; at z = 0.8 it is 6 x 0.1296 = 0.78, at height 5 +
  // 0.8 x 2/2 = 5.80.
  geometry(true);
  EXPECT_EQ(written([](std::FILE* f) { write_cross_section(f, 10, 5, 0, 2, 1, 0); }),
            " 10.00   5.80   0.78   0.00\n"
            " 10.00   5.60   2.46   0.00\n"
            " 10.00   5.40   4.23   0.00\n"
            " 10.00   5.20   5.53   0.00\n"
            " 10.00   5.00   6.00   0.00\n"
            " 10.00   4.80   5.53   0.00\n"
            " 10.00   4.60   4.23   0.00\n"
            " 10.00   4.40   2.46   0.00\n"
            " 10.00   4.20   0.78   0.00\n");
}

TEST(PlotFiles, CrossSectionOfASlotScalesBy188) {
  geometry(false);
  const std::string text = written([](std::FILE* f) { write_cross_section(f, 0, 0, 0, 1, 1, 2); });
  EXPECT_NE(text.find("  0.00   0.00   1.88   3.76\n"), std::string::npos) << text;
  // 28 characters are exactly one row with its line end.
  EXPECT_EQ(text.substr(0, 28), "  0.00   0.40   0.24   0.49\n");  // 1.88 x 0.1296 x (1, 2)
}

TEST(PlotFiles, AmbientVelocityRowsSampleTheProfile) {
  // Below 5 ft and above 15 ft the nearest row's value holds; between them it is linear, so 6 ft
  // gives 1 + 1/10 = 1.10.
  ambient = AmbientProfile{};
  ambient.yr[0] = 15;
  ambient.yr[1] = 5;
  ambient.ur[0] = 2;
  ambient.ur[1] = 1;
  ambient.ntr = ambient.nur = 2;
  run.depth = 20;
  run.Ddif = 3;
  EXPECT_EQ(written(write_ambient_velocity_rows),
            "  0.75   2.00   1.00   0.00\n"
            "  0.75   4.00   1.00   0.00\n"
            "  0.75   6.00   1.10   0.00\n"
            "  0.75   8.00   1.30   0.00\n"
            "  0.75  10.00   1.50   0.00\n"
            "  0.75  12.00   1.70   0.00\n"
            "  0.75  14.00   1.90   0.00\n"
            "  0.75  16.00   2.00   0.00\n"
            "  0.75  18.00   2.00   0.00\n"
            "  0.75  20.00   2.00   0.00\n");
}

}  // namespace
