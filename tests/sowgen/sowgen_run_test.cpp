// Complete runs of the built sowgen: console, log, seed file and GRQ file
// byte for byte, the seed counts it accepts, and the stops after the grid.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cfloat>
#include <string>

#include "tests/sowgen/sowgen_fixture.h"
#include "tests/support/blackbox.h"

using namespace sowgen_test;
using blackbox::read_file;
using blackbox::run_program;

namespace {

// Names the outline file first and, after NEWFILE, the seed file. The ranges are inserted
// unchanged as the lines under X and Y, so callers pass finished text such as "0 20".
std::string grq_text(const std::string& P, long seeds, const std::string& x_range,
                     const std::string& y_range) {
  return "GRQ \"" + P + " seed locations\"\n!PLOT\nTICKS\nEQUAL\nABOVE\n\x06" + P +
         format(": SEEDS=%ld\n", seeds) + "X\n" + x_range + "\nY\n" + y_range + "\n" + P +
         ".p2d\n2 1 1\n1 2 1 1 2\n\nNEWFILE\n" + P + ".sed\n2 1 1\n1 2 14 2 999\n\n!END\n";
}

// The prefix is typed in lower case while the inputs are named ABC, so the run succeeds only if
// the upper-cased prefix is used to open them. All reporting is expected on standard error, with
// standard output left empty.
TEST(SowgenRun, OneCellGridGivesExactConsoleLogSeedAndGrqFiles) {
  blackbox::TempDir dir;
  write_inputs(dir, "ABC", kSquareOutline, one_cell_grid());
  const auto result = run_program(kExe, {"abc", "10", "1"}, dir.path);

  const Transcript t = one_cell_transcript("ABC", "10", 10);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, t.console);
  EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);

  // The cell spans x 5..15, y 5..15, z 1..3; each seed takes three draws.
  const std::string seed_file = read_file(dir.file("ABC.sed"));
  // One cell starting at x = 5 and 10 wide takes all ten seeds, each with mass 20000 / 10 = 2000.
  EXPECT_EQ(seed_file, kSeedHeader + seed_lines({{5, 10}}, 10, "2000"));
  // 5 + 10*41/32767, 5 + 10*18467/32767, 1 + 2*6334/32767
  EXPECT_EQ(blackbox::split_lines(seed_file).at(4), "5.01251 10.6359 1.38661 2000 0");
  EXPECT_EQ(read_file(dir.file("ABC.grq")), grq_text("ABC", 10, "0 20", "0 20"));
  EXPECT_FALSE(blackbox::file_exists(dir.file("abc.sed")));
}

// Both runs share a directory but use different prefixes, so equal seed files show that the draws
// depend neither on the prefix nor on an earlier run. The log must match the second run
// completely; appending to it would leave the text of ONE in front.
TEST(SowgenRun, SameInputsGiveSameSeedsAndTheLogIsReplaced) {
  blackbox::TempDir dir;
  write_inputs(dir, "ONE", kSquareOutline, one_cell_grid());
  write_inputs(dir, "TWO", kSquareOutline, one_cell_grid());
  ASSERT_EQ(run_program(kExe, {"ONE", "25", "1"}, dir.path).status, 0);
  ASSERT_EQ(run_program(kExe, {"TWO", "25", "1"}, dir.path).status, 0);
  EXPECT_EQ(read_file(dir.file("ONE.sed")), read_file(dir.file("TWO.sed")));
  EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), one_cell_transcript("TWO", "25", 25).log);
}

TEST(SowgenRun, CellsOutsideTheOutlineOnTheFacesOrBelowTheThresholdDoNotCount) {
  // 4 x 3 x 3 nodes: interior cells (1,1,1) at x 5..15 and (2,1,1) at x 15..25.
  // The outline ends at x = 18, so only the column at x = 10 is inside. Its
  // cell holds exactly the threshold 1; the outside cell holds 3 and every
  // face node 5 (the maximum, but never a cell).
  std::vector<double> C(36, 5.0);
  // The x index runs fastest, then y, then z: 1 + 4 * (1 + 3 * 1) = 17 is cell (1,1,1), and 18 is
  // its neighbour (2,1,1).
  C[1 + 4 * (1 + 3 * 1)] = 1.0;
  C[2 + 4 * (1 + 3 * 1)] = 3.0;
  blackbox::TempDir dir;
  write_inputs(dir, "SEL", "0 0\n18 0\n18 20\n0 20\n",
               tb3_text({0, 10, 20, 30}, {0, 10, 20}, {0, 2, 4}, C));
  const auto result = run_program(kExe, {"SEL", "10", "1"}, dir.path);
  EXPECT_EQ(result.status, 0);
  const std::string log = read_file(dir.file("SOWGEN.LOG"));
  // V = 200 ft³, M = 10 * 200, A = 360 ft²
  EXPECT_NE(log.find(format("plume volume = %G acre-ft (%G Ml)\n", 200 / 43560.0,
                            200 * 28.31605 / 1e6)),
            std::string::npos);
  EXPECT_NE(log.find(format("average thickness = %G ft (%G m)\n", 200 / 360.0,
                            (200 / 360.0) / 3.2808399)),
            std::string::npos);
  // This average tells the two cells apart: the inside one alone gives 2000 / 200 = 10. If the
  // outside cell, 10^3 * 200 = 200000, were counted too, it would be 202000 / 400 = 505.
  EXPECT_NE(log.find("average concentration = 10 \xE6g/l\n"), std::string::npos);
  EXPECT_NE(log.find("10 actual seeds\n"), std::string::npos);
  // The range covers all nodes, including faces and nodes outside the outline, so its maximum is
  // 5. The literal is split before the 5 because a hex escape would otherwise take that digit in.
  EXPECT_NE(log.find("concentration: 1\xF3log(C)\xF3" "5 \xE6g/l\n"), std::string::npos);
}

// With two z layers every node lies on a face, so no cell can qualify. Node 4, the centre of the
// lower layer, holds 2 to keep the maximum above the threshold of 1; otherwise the run would stop
// before the totals.
TEST(SowgenRun, NoInteriorCellGivesZeroTotalsNanAndTheExtremeSeedMasses) {
  blackbox::TempDir dir;
  std::vector<double> C(18, 0.0);
  C[4] = 2.0;
  write_inputs(dir, "FLAT", kSquareOutline, tb3_text({0, 10, 20}, {0, 10, 20}, {0, 2}, C));
  const auto result = run_program(kExe, {"FLAT", "100", "1"}, dir.path);

  // Volatile makes the division below happen at run time. A NaN folded by the compiler can have
  // the other sign, and %G prints that sign.
  volatile double zero = 0.0;
  Transcript t = through_grid("FLAT", "100", 4, "3x3x2=18\n",
                              "read 0%\rread 17%\rread 33%\rread 50%\rread 67%\rread 83%\r",
                              "concentration: 0\xF3log(C)\xF3" "2 \xE6g/l\n");
  t.both("threshold = 10 \xE6g/l\n");
  // Progress is counted per column, not per cell: the one inner column gives 100 * (1 * 3 + 1) / 9
  // = 44 although it holds no cell.
  t.screen("mass 44%\r" + kClear);
  t.both("plan view area = 0.00918274 acre (3.71612E-05 km\xFD)\n");
  t.both("plume volume = 0 acre-ft (0 Ml)\n");
  t.both("average thickness = 0 ft (0 m)\n");
  t.both("total plume mass = 0 kg\n");
  t.both(format("average concentration = %G \xE6g/l\n", zero / zero));
  t.screen("0 seeds\r" + kClear);
  t.both("0 actual seeds\n");
  t.both("total seed mass = 0 kg\n");
  t.both("GRQ command file: FLAT.grq\n");
  // With no seed to update them, the smallest and largest seed mass keep their starting values,
  // DBL_MAX and -DBL_MAX, and no warning follows.
  t.both("seed mass: 1.79769E+308\xF3M\xF3-1.79769E+308\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, t.console);
  EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);
  EXPECT_EQ(read_file(dir.file("FLAT.sed")), kSeedHeader);
  EXPECT_EQ(read_file(dir.file("FLAT.grq")), grq_text("FLAT", 0, "0 20", "0 20"));
}

struct SeedCountCase {
  const char* typed;
  long seeds;  // seeds of the run, or 0 when it stops
  int code;
  const char* message;
};

// The base follows the prefix of the number: 0x64 is 100 and 012 is octal 10, just enough to pass.
// Text after the digits is ignored, as in 50000xyz. A number too large for a long ends in the
// range error 174, not in the scan error 170.
TEST(SowgenRun, SeedCountIsScannedAsLongAndRangeChecked) {
  const SeedCountCase cases[] = {
      {"9", 0, 172, "less than 10 seeds"},
      {"-10", 0, 172, "less than 10 seeds"},
      {"10", 10, 0, ""},
      {"10000001", 0, 174, "more than 10 million seeds"},
      {"99999999999999999999999", 0, 174, "more than 10 million seeds"},
      {"abc", 0, 170, "scan error on number of seeds"},
      {"", 0, 170, "scan error on number of seeds"},
      {"50000xyz", 50000, 0, ""},
      {"0x64", 100, 0, ""},
      {"012", 10, 0, ""},
  };
  for (const SeedCountCase& c : cases) {
    SCOPED_TRACE(c.typed);
    blackbox::TempDir dir;
    write_inputs(dir, "ABC", kSquareOutline, one_cell_grid());
    const auto result = run_program(kExe, {"ABC", c.typed, "1"}, dir.path);
    if (c.seeds == 0) {
      Transcript t;
      t.both("prefix: ABC\n");
      // The typed text is echoed before it is scanned, so even "abc" and the empty string appear
      // in this line.
      t.both(std::string("seeds = ") + c.typed + "\n");
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, t.console + fatal(c.code, c.message));
      EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);
      EXPECT_FALSE(blackbox::file_exists(dir.file("ABC.sed")));
    } else {
      EXPECT_EQ(result.status, 0);
      // The transcript needs both forms: the argument as typed for the "seeds = " line, and its
      // value for the seed totals and masses. For 0x64 these are "0x64" and 100.
      EXPECT_EQ(result.err, one_cell_transcript("ABC", c.typed, c.seeds).console);
      EXPECT_EQ(blackbox::split_lines(read_file(dir.file("ABC.sed"))).size(),
                static_cast<size_t>(c.seeds) + 4);
    }
  }
}

TEST(SowgenRun, TenMillionSeedsAreWrittenWithoutBeingHeldInMemory) {
  blackbox::TempDir dir;
  write_inputs(dir, "BIG", kSquareOutline, one_cell_grid());
  // The null device discards the seed lines, so the test needs no disk space for them; only the
  // console is compared.
  ASSERT_EQ(symlink("/dev/null", dir.file("BIG.sed").c_str()), 0);
  const auto result = run_program(kExe, {"BIG", "10000000", "1"}, dir.path);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, one_cell_transcript("BIG", "10000000", 10000000).console);
  // Ten million seeds of four doubles would take 320 MB if they were kept.
  rusage usage{};
  // Gives the peak of the largest child waited for so far, in kB on Linux. Runs started by earlier
  // tests in the same process count too, so they must also stay under the limit.
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 100L * 1024) << "kB";
}

TEST(SowgenRun, ThresholdAtTheMaximumStopsAndJustBelowRuns) {
  blackbox::TempDir dir;
  write_inputs(dir, "ABC", kSquareOutline, one_cell_grid());
  // The threshold is given as a logarithm, so 2 is reported as 100. Equality with the maximum is
  // enough to stop the run.
  const auto at_max = run_program(kExe, {"ABC", "10", "2"}, dir.path);
  Transcript t = through_grid("ABC", "10", 4, "3x3x3=27\n", kRead333,
                              "concentration: 0\xF3log(C)\xF3" "2 \xE6g/l\n");
  t.both("threshold = 100 \xE6g/l\n");
  EXPECT_EQ(at_max.status, 1);
  EXPECT_EQ(at_max.err, t.console + fatal(357, "threshold value is above max (max log(C) = 2)"));
  EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);
  // The seed file is created before the threshold is checked, but its header is written only
  // afterwards, so this stop leaves it empty.
  EXPECT_EQ(read_file(dir.file("ABC.sed")), "");
  EXPECT_FALSE(blackbox::file_exists(dir.file("ABC.grq")));

  const auto below = run_program(kExe, {"ABC", "10", "1.999"}, dir.path);
  EXPECT_EQ(below.status, 0);
  EXPECT_NE(below.err.find("10 actual seeds\n"), std::string::npos);
}

// The threshold argument is scanned only after the value range has been reported. The expected
// text therefore includes the whole grid report but no "threshold = " line.
TEST(SowgenRun, MalformedThresholdStopsOnlyAfterTheGridWasRead) {
  blackbox::TempDir dir;
  write_inputs(dir, "ABC", kSquareOutline, one_cell_grid());
  const auto result = run_program(kExe, {"ABC", "10", "abc"}, dir.path);
  const Transcript t = through_grid("ABC", "10", 4, "3x3x3=27\n", kRead333,
                                    "concentration: 0\xF3log(C)\xF3" "2 \xE6g/l\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, t.console + fatal(353, "scan error on threshold"));
  EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);
  EXPECT_TRUE(blackbox::file_exists(dir.file("ABC.sed")));
  EXPECT_EQ(read_file(dir.file("ABC.sed")), "");
}

struct WriteFailureCase {
  const char* file;
  int code;
  const char* message;
  const char* first_missing;  // the first line the run never reports, or null
};

// Up to (not including) `marker`, or all of `text` for a null marker.
std::string cut_before(const std::string& text, const char* marker) {
  // A marker that does not occur also leaves the text whole, because substr then gets npos as its
  // length.
  return marker == nullptr ? text : text.substr(0, text.find(marker));
}

TEST(SowgenRun, FullDiskEndsWithAFatalErrorNotSuccess) {
  const WriteFailureCase cases[] = {
      {"ABC.sed", 360, "can't write seed file", "10 actual seeds"},
      {"ABC.grq", 460, "can't write GRQ command file", "seed mass:"},
      {"SOWGEN.LOG", 470, "can't write log file", nullptr},
  };
  const Transcript full = one_cell_transcript("ABC", "10", 10);
  for (const WriteFailureCase& c : cases) {
    SCOPED_TRACE(c.file);
    blackbox::TempDir dir;
    write_inputs(dir, "ABC", kSquareOutline, one_cell_grid());
    // Opening /dev/full succeeds and each write to it fails for lack of space. The run therefore
    // passes the creation checks and must notice the failure when its data is written out.
    ASSERT_EQ(symlink("/dev/full", dir.file(c.file).c_str()), 0);
    const auto result = run_program(kExe, {"ABC", "10", "1"}, dir.path);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, cut_before(full.console, c.first_missing) + fatal(c.code, c.message));
    // Reading /dev/full yields zero bytes without end, so the log cannot be read back when it is
    // the linked file.
    if (c.code != 470) {
      EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), cut_before(full.log, c.first_missing));
    }
    if (c.code == 360) {
      // A failed seed file must stop the run before the GRQ file is created.
      EXPECT_FALSE(blackbox::file_exists(dir.file("ABC.grq")));
    }
    if (c.code == 460) {
      // The seed file was finished before the GRQ failure: four header lines and ten seeds.
      EXPECT_EQ(blackbox::split_lines(read_file(dir.file("ABC.sed"))).size(), 14u);
    }
  }
}

}  // namespace
