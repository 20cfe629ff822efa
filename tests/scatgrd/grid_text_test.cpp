// The grid writers' two text paths, whole files: generated grids written
// through the formatter and through fprintf into a scratch folder must give
// the same bytes, with lines that cross the writers' block boundaries many
// times. Then the built program on a full disk with grids large enough that
// the blocks reach the file while it writes: the close still reports it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "scatgrd/grid_files.h"
#include "scatgrd/gridding.h"
#include "tests/scatgrd/test_grid.h"
#include "tests/support/blackbox.h"

namespace {

using blackbox::read_file;
using blackbox::TempDir;
using scatgrd::Grid;
using scatgrd::TextPath;
using scatgrd_test::make_grid;
using scatgrd_test::place_nodes;
using scatgrd_test::TestGrid;

int node_count(const Grid& g) { return g.Nx * g.Ny * g.Nz; }

// A value of every awkward kind now and then among ordinary log10
// concentrations: signed zeros, ties, values that round to zero, huge and
// tiny magnitudes, subnormals, infinities and NaNs.
double awkward_value(std::mt19937_64& random) {
  const double edge_values[] = {0.0,
                                -0.0,
                                1.0 / 1024,
                                -3.0 / 1024,
                                -1e-12,
                                4.9999e-10,
                                1e300,
                                -1.7976931348623157e308,
                                4.9e-324,
                                1e22,
                                123456789.5,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  const uint64_t pick = random() % 64;
  if (pick < std::size(edge_values)) return edge_values[pick];
  if (pick < 20) return std::bit_cast<double>(random());
  std::uniform_real_distribution<double> log_c(-8, 8);
  return log_c(random);
}

struct GridCase {
  const char* what;
  int Nx, Ny, Nz;  // Nz 1 for 2D data
  double x_lo, x_hi, y_lo, y_hi, z_lo, z_hi;
  std::function<double(std::mt19937_64&)> value;
};

// The three files of one grid, each path in a folder of its own.
void expect_same_files(const GridCase& c) {
  TestGrid t = make_grid(c.Nx, c.Ny, c.Nz);
  Grid& g = t.grid;
  place_nodes(g.X, g.Nx, c.x_lo, c.x_hi);
  place_nodes(g.Y, g.Ny, c.y_lo, c.y_hi);
  if (c.Nz > 1) place_nodes(g.Z, g.Nz, c.z_lo, c.z_hi);
  std::mt19937_64 random(static_cast<uint64_t>(c.Nx) * 7919 + static_cast<uint64_t>(c.Ny));
  for (int n = 0; n < node_count(g); ++n) g.values[n] = c.value(random);

  const int dimension = c.Nz > 1 ? 3 : 2;
  const std::string table = dimension == 3 ? "scatgrd.tb3" : "scatgrd.tb2";
  TempDir dir;
  for (const char* path : {"plain", "fast"}) {
    const TextPath text = std::string(path) == "plain" ? TextPath::plain : TextPath::fast;
    const std::string folder = dir.file(path);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_TRUE(
        scatgrd::write_tecplot_file((folder + "/scatgrd.dat").c_str(), g, dimension, text).ok());
    if (dimension == 3) {
      EXPECT_TRUE(scatgrd::write_tb3_file((folder + "/" + table).c_str(), g, text).ok());
    } else {
      EXPECT_TRUE(scatgrd::write_tb2_file((folder + "/" + table).c_str(), g, text).ok());
    }
  }
  for (const std::string& name : {std::string("scatgrd.dat"), table}) {
    const std::string plain = read_file(dir.file("plain/" + name));
    const std::string fast = read_file(dir.file("fast/" + name));
    EXPECT_EQ(fast.size(), plain.size()) << c.what << ", " << name;
    EXPECT_TRUE(fast == plain) << c.what << ", " << name << " differs";
    // Every node has its line.
    const size_t lines = static_cast<size_t>(std::count(plain.begin(), plain.end(), '\n'));
    const size_t nodes = static_cast<size_t>(node_count(g));
    EXPECT_GE(lines, nodes + 3) << c.what << ", " << name;
  }
}

TEST(GridText, FastAndPlainWritersGiveTheSameFiles) {
  std::uniform_real_distribution<double> log_c(-4, 6);
  const auto survey = [&log_c](std::mt19937_64& r) { return log_c(r); };
  const auto awkward = [](std::mt19937_64& r) { return awkward_value(r); };
  // about 310 bytes a table line: the blocks fill after a few hundred lines
  const auto huge = [](std::mt19937_64& r) {
    const double mantissa = 1.0 + static_cast<double>(r() % 1000) / 1000;
    return std::ldexp(mantissa, 990 + static_cast<int>(r() % 30));
  };
  const GridCase cases[] = {
      {"2D survey grid", 317, 211, 1, -75, 1575, -330, 330, 0, 0, survey},
      {"2D grid of awkward values", 123, 97, 1, -2.5, 102.5, -1, 41, 0, 0, awkward},
      {"3D survey grid", 41, 23, 19, -75, 1575, -330, 330, -1, 21, survey},
      {"3D grid of awkward values", 29, 17, 13, -1e-7, 3e-7, 5e6, 5.0001e6, -0.5, 0.5, awkward},
      {"2D grid in map coordinates", 150, 140, 1, 4.5e5, 4.6e5, 5.1234e6, 5.1264e6, 0, 0, survey},
      {"2D grid of huge values", 60, 50, 1, -1e300, 1e300, -1e-300, 1e-300, 0, 0, huge},
      {"3D grid of huge values", 11, 9, 7, 1e15, 1e16, -3, 3, 1e-320, 1e-310, huge},
      {"smallest 2D grid", 2, 2, 1, -2.5, 102.5, -1, 41, 0, 0, awkward},
      {"smallest 3D grid", 2, 2, 2, -2.5, 102.5, -1, 41, 0.25, 0.75, awkward},
  };
  for (const GridCase& c : cases) expect_same_files(c);
}

std::string lines_2d(int n) {
  std::string text;
  for (int m = 0; m < n; ++m) {
    text += std::to_string(m % 3 * 50) + " " + std::to_string(m / 3 * 20) + " " +
            std::to_string(m % 5) + ".25\n";
  }
  return text;
}

std::string lines_3d(int n) {
  std::string text;
  for (int m = 0; m < n; ++m) {
    text += std::to_string(m % 3 * 50) + " " + std::to_string(m / 3 % 3 * 20) + " " +
            std::to_string(m / 9 + m % 2) + " " + std::to_string(m % 7) + ".5\n";
  }
  return text;
}

struct FullDiskCase {
  const char* what;
  bool three_d;
  const char* blocked;  // the output name linked to /dev/full
  std::string tail;     // console text from that file's "output file" line on
};

// Grids of 300 x 300 (x 4) nodes write megabytes, many blocks: the writes
// fail while the file is written, and the close reports it.
TEST(GridText, ALargeGridOnAFullDiskIsReportedAtTheClose) {
  const FullDiskCase cases[] = {
      {"Tecplot file", false, "scatgrd.dat",
       "output file: scatgrd.dat\n\nerror 301: can't write output file\n"},
      {"TB2 file", false, "scatgrd.tb2",
       "output file: scatgrd.tb2\n\nerror 329: can't write output file\n"},
      {"TB3 file", true, "scatgrd.tb3",
       "output file: scatgrd.tb3\n\nerror 350: can't write output file\n"},
  };
  for (const FullDiskCase& c : cases) {
    TempDir dir;
    blackbox::write_file(dir.file("d.xyz"), c.three_d ? lines_3d(27) : lines_2d(12));
    ASSERT_EQ(symlink("/dev/full", dir.file(c.blocked).c_str()), 0);
    const auto r = blackbox::run_program(
        SCATGRD_EXE,
        c.three_d ? std::vector<std::string>{"d.xyz", "300", "300", "4"}
                  : std::vector<std::string>{"d.xyz", "300", "300"},
        dir.path);
    EXPECT_EQ(r.status, 1) << c.what;
    const size_t at = r.err.find(std::string("output file: ") + c.blocked);
    ASSERT_NE(at, std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.substr(at), c.tail) << c.what;
  }
}

}  // namespace
