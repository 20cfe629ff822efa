// The built sowgen on inputs that once gave a runaway seed file or a false
// success: an out-of-order grid axis and an outline that cannot be read twice.
#include <gtest/gtest.h>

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
  std::string seeds = kSeedHeader;
  Lcg lcg;
  for (const double x_lo : {5.0, 10.0}) {
    for (int n = 0; n < 5; ++n) {
      const double x = lcg.next() * 5 + x_lo;
      const double y = lcg.next() * 10 + 5;
      const double z = lcg.next() * 2 + 1;
      seeds += format("%G %G %G 2000 0\n", x, y, z);
    }
  }
  EXPECT_EQ(read_file(dir.file("ABC.sed")), seeds);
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
