// The built sowgen on inputs that once gave a runaway seed file or a false
// success: an out-of-order grid axis and an outline that cannot be read twice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/sowgen/sowgen_fixture.h"
#include "tests/support/blackbox.h"
#include "tests/support/fifo_feed.h"

using namespace sowgen_test;
using blackbox::read_file;
using blackbox::run_program;

namespace {

// 4 x 3 x 3 nodes, every value 0. X runs 0, 10, 1, 9: the interior cells
// along x span 0.5 and -0.5 ft, so their masses cancel to M = 0 and the
// first cell's share m*N/M is infinite: 2,147,483,647 seeds, some 60 GB.
const std::string kCancellingGrid =
    tb3_text({0, 10, 1, 9}, {0, 10, 20}, {0, 2, 4}, std::vector<double>(36, 0.0));

TEST(HostileInput, AnXAxisOutOfOrderStopsBeforeAnySeedIsWritten) {
  blackbox::TempDir dir;
  write_inputs(dir, "ABC", kSquareOutline, kCancellingGrid);
  blackbox::RunLimits limits;
  limits.seconds = 20;
  limits.file_bytes = 1 << 20;  // without the check the seed file grows at once
  const auto result = run_program(kExe, {"ABC", "10", "-1"}, dir.path, limits);

  Transcript t = through_outline("ABC", "10", 4);
  t.both("concentration file: ABC.tb3\n");
  t.both("seed file: ABC.sed\n");
  t.both("field: 4");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, t.console + fatal(243, "X not ascending at line 5"));
  EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);
  EXPECT_EQ(read_file(dir.file("ABC.sed")).size(), 0u);  // not its bytes: it may be huge
}

TEST(HostileInput, EqualNeighbouringNodesAreAccepted) {
  // X runs 0, 10, 10, 20: the interval between the equal nodes is empty, and
  // the cells of nodes 1 and 2 reach from the midpoints to it, 5..10 and
  // 10..15 ft, each 5 x 10 x 2 ft holding log C = 2 (mass 10000); the two
  // share 10 seeds, 5 each of mass 2000.
  std::vector<double> C(36, 0.0);
  C[1 + 4 * (1 + 3 * 1)] = 2.0;
  C[2 + 4 * (1 + 3 * 1)] = 2.0;
  blackbox::TempDir dir;
  write_inputs(dir, "ABC", kSquareOutline, tb3_text({0, 10, 10, 20}, {0, 10, 20}, {0, 2, 4}, C));
  const auto result = run_program(kExe, {"ABC", "10", "1"}, dir.path);

  EXPECT_EQ(result.status, 0) << result.err;
  const std::string log = read_file(dir.file("SOWGEN.LOG"));
  EXPECT_NE(log.find("field: 4x3x3=36\n"), std::string::npos) << log;
  // 200 ft³ and 20000 µg·ft³/l: the two cells, nothing from the empty interval.
  EXPECT_NE(log.find(format("plume volume = %G acre-ft", 200 / 43560.0)), std::string::npos);
  EXPECT_NE(log.find("average concentration = 100 \xE6g/l\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\n10 actual seeds\n"), std::string::npos) << log;
  EXPECT_NE(log.find("seed mass: 2000\xF3M\xF3" "2000\n"), std::string::npos) << log;
  EXPECT_EQ(read_file(dir.file("ABC.sed")), kSeedHeader + seed_lines({{5, 5}, {10, 5}}, 5, "2000"));
}

// A 3 x 3 x 3 TB3 table whose nodes are 0, a, 2a on every axis and whose
// values are all `c`, written with the digits that read back exactly.
std::string tiny_cube(double a, double c) {
  std::string text = "*this file can be read by GRQ\n";
  for (const char* count : {"3 Nx\n", "3 Ny\n", "3 Nz\n"}) {
    text += count;
    for (const double node : {0.0, a, 2 * a}) text += format("%.17g\n", node);
  }
  text += "27 Nx*Ny*Nz\n";
  for (int n = 0; n < 27; ++n) text += format("%.17g\n", c);
  return text;
}

const std::string kUnitSquareAroundTheOrigin = "outline\n-1 -1\n1 -1\n1 1\n-1 1\n";

TEST(HostileInput, AscendingNodesWhoseCellVolumeUnderflowsKeepTheirSeeds) {
  // The one cell spans a in each direction: a^3 = 7.0e-324 rounds to the
  // smallest subnormal, 4.9e-324, in the mass pass's volume, while the seed
  // pass's 10^300*a*a*a stays normal. M is 1/1.42 of the seed pass's mass,
  // so the cell's share of 10 seeds is 14.2: 14 seeds.
  const double a = 1.9129311827723892e-108;
  blackbox::TempDir dir;
  write_inputs(dir, "SUB", kUnitSquareAroundTheOrigin, tiny_cube(a, 300));
  const auto result = run_program(kExe, {"sub", "10", "299"}, dir.path);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("14 seeds\r" + kClear + "14 actual seeds\n"), std::string::npos)
      << result.err;

  // The cell as the program forms it, and its seeds.
  const double lo = 0.5 * (0 + a);
  const double d = 0.5 * (2 * a + a) - lo;
  const double m = std::pow(10.0, 300.0) * d * d * d;
  std::string seeds = kSeedHeader;
  Lcg lcg;
  for (int n = 0; n < 14; ++n) {
    const double x = lcg.next() * d + lo;
    const double y = lcg.next() * d + lo;
    const double z = lcg.next() * d + lo;
    seeds += format("%G %G %G %G 0\n", x, y, z, m / 14);
  }
  const std::string written = read_file(dir.file("SUB.sed"));
  EXPECT_EQ(written, seeds);
  EXPECT_EQ(blackbox::split_lines(written).at(4), "9.58859E-109 2.03457E-108 1.32624E-108 5E-25 0");
}

TEST(HostileInput, ARunawayCellStopsBeforeItsFirstSeed) {
  struct Case {
    const char* what;
    std::string grid;
    std::string outline;
  };
  // Nodes 0, 1e300, 2e300 in X and 0, 1e-300, 2e-300 in Y, value 10.
  std::string overflowing = "*\n3 Nx\n0\n1e300\n2e300\n3 Ny\n0\n1e-300\n2e-300\n3 Nz\n0\n1\n2\n27\n";
  for (int n = 0; n < 27; ++n) overflowing += "10\n";
  const Case cases[] = {
      // a^3 = 1e-330 rounds to 0: M = 0, and the share of 10^300*a*a*a = 1e-30
      // is infinite: 2,147,483,647 seeds, some 100 GB.
      {"a volume that underflows to zero", tiny_cube(1e-110, 300), kUnitSquareAroundTheOrigin},
      // The mass pass's 10^10*(dx*dy*dz) is 1e10; the seed pass's
      // ((10^10*dx)*dy)*dz overflows at 10^10*1e300.
      {"a seed-pass product that overflows", overflowing,
       "outline\n-1 -1\n3e300 -1\n3e300 1\n-1 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    blackbox::TempDir dir;
    write_inputs(dir, "RUN", c.outline, c.grid);
    blackbox::RunLimits limits;
    limits.seconds = 20;
    limits.file_bytes = 1 << 20;  // without the bound the seed file grows at once
    const auto result = run_program(kExe, {"run", "10", "5"}, dir.path, limits);
    EXPECT_EQ(result.status, 1);
    // Right after the statistics, before any seed line or count: 3*10 + 1 cell.
    EXPECT_TRUE(result.err.ends_with(
        " \xE6g/l\n" + fatal(358, "too many seeds at node 1,1,1 (2147483647, at most 31)")))
        << result.err;
    EXPECT_EQ(read_file(dir.file("RUN.sed")), kSeedHeader);
    EXPECT_FALSE(blackbox::file_exists(dir.file("RUN.grq")));
  }
}

TEST(HostileInput, AnOutlineFromAPipeStopsInsteadOfReadingNothing) {
  blackbox::TempDir dir;
  blackbox::write_file(dir.file("ABC.tb3"), one_cell_grid());
  fifo_feed::FifoWriter writer(dir.file("ABC.p2d"), kSquareOutline);
  blackbox::RunLimits limits;
  limits.seconds = 20;
  const auto result = run_program(kExe, {"ABC", "10", "1"}, dir.path, limits);

  EXPECT_TRUE(writer.delivered(5));  // the first pass read the whole pipe
  const Transcript t = through_outline("ABC", "10", 4);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            t.console + fatal(192, "can't rewind extent of plume file: it must be read twice"));
  EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);
  EXPECT_FALSE(blackbox::file_exists(dir.file("ABC.sed")));
}

}  // namespace
