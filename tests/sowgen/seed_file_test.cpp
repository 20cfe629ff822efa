// The built sowgen with a seed file that cannot be written: with a million
// seeds the seed buffer is handed to the full disk many times during the
// seed pass, and the run still ends with code 360 where the seed totals
// would have been reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "tests/sowgen/sowgen_fixture.h"
#include "tests/support/blackbox.h"

using namespace sowgen_test;
using blackbox::read_file;
using blackbox::run_program;

namespace {

TEST(SeedFile, FullDiskDuringTheSeedPassStopsWith360) {
  blackbox::TempDir written;
  write_inputs(written, "ABC", kSquareOutline, one_cell_grid());
  const auto complete = run_program(kExe, {"ABC", "1000000", "1"}, written.path);
  ASSERT_EQ(complete.status, 0);
  // The one cell takes all the seeds: four header lines and a million seeds.
  const std::string seeds = read_file(written.file("ABC.sed"));
  EXPECT_EQ(std::count(seeds.begin(), seeds.end(), '\n'), 4 + 1000000);

  blackbox::TempDir full;
  write_inputs(full, "ABC", kSquareOutline, one_cell_grid());
  ASSERT_EQ(symlink("/dev/full", full.file("ABC.sed").c_str()), 0);
  const auto failed = run_program(kExe, {"ABC", "1000000", "1"}, full.path);
  const std::string totals = "1000000 actual seeds\n";
  ASSERT_NE(complete.err.find(totals), std::string::npos);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, complete.err.substr(0, complete.err.find(totals)) +
                            fatal(360, "can't write seed file"));
  const std::string log = read_file(written.file("SOWGEN.LOG"));
  EXPECT_EQ(read_file(full.file("SOWGEN.LOG")), log.substr(0, log.find(totals)));
}

}  // namespace
