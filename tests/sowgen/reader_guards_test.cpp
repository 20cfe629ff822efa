// The guards against inputs that would give a false outline or a runaway
// seed file, at the level of the readers and of the seed pass: what the
// program itself cannot be made to meet from a regular file. A reader that
// gives up returns its failure and leaves nothing behind (the sanitizer
// build's leak checker runs over these tests).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "sowgen/polygon.h"
#include "sowgen/report.h"
#include "sowgen/seeding.h"
#include "tests/sowgen/seeding_fixture.h"

namespace {

using namespace sowgen;
using namespace sowgen_test;

// A stream whose bytes are `first` until it is rewound and `second` after:
// a file that changed between the two passes of the outline reader. With
// `seekable` false it behaves like a pipe.
struct ChangingFile {
  std::string first;
  std::string second;
  bool seekable = true;
  const std::string* bytes = &first;
  std::size_t at = 0;
};

ssize_t read_changing(void* cookie, char* buffer, std::size_t size) {
  auto* f = static_cast<ChangingFile*>(cookie);
  const std::size_t n = std::min(size, f->bytes->size() - f->at);
  f->bytes->copy(buffer, n, f->at);
  f->at += n;
  return static_cast<ssize_t>(n);
}

int seek_changing(void* cookie, off64_t* offset, int whence) {
  auto* f = static_cast<ChangingFile*>(cookie);
  if (!f->seekable || *offset != 0 || whence != SEEK_SET) return -1;
  f->bytes = &f->second;
  f->at = 0;
  return 0;
}

File open_changing(ChangingFile& f) {
  cookie_io_functions_t io{};
  io.read = read_changing;
  io.seek = seek_changing;
  return File(fopencookie(&f, "r", io));
}

const std::string kSquare = "outline\n0 0\n20 0\n20 20\n0 20\n";

TEST(OutlineSecondPass, MustFindTheVerticesOfTheFirst) {
  struct Case {
    const char* what;
    std::string second;
    bool seekable;
    FatalError code;
    std::string message;
  };
  const Case cases[] = {
      {"cannot be rewound", kSquare, false, kCannotRewindOutline,
       "can't rewind extent of plume file: it must be read twice"},
      {"shrank", "outline\n0 0\n20 0\n", true, kOutlineChanged,
       "extent of plume file changed while it was read (4 points, then 2)"},
      {"emptied", "", true, kOutlineChanged,
       "extent of plume file changed while it was read (4 points, then 0)"},
      {"grew", kSquare + "5 5\n6 6\n", true, kOutlineChanged,
       "extent of plume file changed while it was read (4 points, then 6)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangingFile changing{kSquare, c.second, c.seekable};
    File file = open_changing(changing);
    ASSERT_NE(file, nullptr);
    CapturedOutput captured;
    const Expected<Polygon> outline = read_polygon(file, captured.out);
    ASSERT_FALSE(outline);
    EXPECT_EQ(outline.error().code, c.code);
    EXPECT_EQ(outline.error().message, c.message);
    EXPECT_NE(file, nullptr);  // left open to its owner, which closes it after the report
    // The reader reports its count and nothing else: the failure is the caller's to print.
    EXPECT_EQ(captured.console.text(), "polygon: 4 points\n");
    EXPECT_EQ(captured.log.text(), "polygon: 4 points\n");
  }
}

TEST(OutlineSecondPass, AnUnchangedFileGivesTheOutline) {
  ChangingFile same{kSquare, kSquare};
  File file = open_changing(same);
  CapturedOutput captured;
  const Expected<Polygon> outline = read_polygon(file, captured.out);
  ASSERT_TRUE(outline) << outline.error().message;
  EXPECT_EQ(file, nullptr);  // closed by the reader
  ASSERT_EQ(outline->X.size(), 4u);
  EXPECT_EQ(polygon_area(*outline), -400.0);
}

TEST(OutlineVertexCount, IsRefusedBelowThreeAndAbove32Bits) {
  const Expected<int> two = checked_vertex_count(2);
  ASSERT_FALSE(two);
  EXPECT_EQ(two.error().code, kTooFewVertices);
  EXPECT_EQ(two.error().message, "less than 3 points in polygon");
  const Expected<int> beyond = checked_vertex_count(INT_MAX + 1L);
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error().code, kTooManyVertices);
  EXPECT_EQ(beyond.error().message, "more than 2147483647 points in polygon");
  EXPECT_EQ(*checked_vertex_count(3), 3);
  EXPECT_EQ(*checked_vertex_count(INT_MAX), INT_MAX);
}

struct SeedBoundRun {
  Expected<SeedTotals> totals = SeedTotals{};
  std::string console;
  long seed_lines = 0;
};

// The seed pass over a row of cells inside a large square, N = 10, t = -1.
SeedBoundRun seed_pass_on(const std::vector<double>& X) {
  const TestGrid g = row_of_cells(X);
  const Polygon square = big_square();
  CapturedOutput mass;
  const PlumeTotals plume = mass_pass(g.grid, square, -1.0, mass.out);
  Captured seeds;
  CapturedOutput captured;
  // A pass that runs away is killed by the file-size limit, not left to fill the disk.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit bounded = saved;
  bounded.rlim_cur = 1 << 20;
  setrlimit(RLIMIT_FSIZE, &bounded);
  SeedBoundRun run;
  run.totals = seed_pass(g.grid, square, 10, -1.0, plume.M, seeds.file, captured.out);
  setrlimit(RLIMIT_FSIZE, &saved);
  run.console = captured.console.text();
  const std::string text = seeds.text();
  run.seed_lines = std::count(text.begin(), text.end(), '\n');
  return run;
}

TEST(SeedBound, CellsOfBothSignsStopBeforeTheRunawayCellIsWritten) {
  struct Case {
    const char* what;
    std::vector<double> X;
    long written;         // seed lines before the stop
    std::string message;  // node, the count it would reach, 3*N + cells so far
    std::string console;  // the running count of the columns before the stop
  };
  const Case cases[] = {
      // dx 0.5 and -0.5: M = 0, the first share is +infinity.
      {"masses cancel exactly", {0, 10, 1, 9}, 0,
       "too many seeds at node 1,1,1 (2147483647, at most 31)", ""},
      // dx 0.5 and -0.49: M = 0.01, the first share 500.
      {"masses nearly cancel", {0, 10, 1, 9.02}, 0,
       "too many seeds at node 1,1,1 (500, at most 31)", ""},
      // dx -0.5 then 0.5005: the first share is negative and gets its one
      // seed; the second, 0.5005/0.0005*10 = 10010, is refused.
      {"the negative cell comes first", {10, 0, 9, 1.001}, 1,
       "too many seeds at node 2,1,1 (10011, at most 32)", "1 seeds\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SeedBoundRun run = seed_pass_on(c.X);
    ASSERT_FALSE(run.totals);
    EXPECT_EQ(run.totals.error().code, kTooManySeedsInCell);
    EXPECT_EQ(run.totals.error().message, c.message);
    EXPECT_EQ(run.console, c.console);  // no line clears the progress: the pass stopped
    EXPECT_EQ(run.seed_lines, c.written);
  }
}

TEST(SeedBound, PositiveMassesNeverReachIt) {
  // Nine cells of dx 1 and two of dx 46 (M = 101): shares 0.099, one seed
  // each, and 4.55, five each; then ten equal cells of share 1.
  const SeedBoundRun uneven = seed_pass_on({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 101, 102});
  ASSERT_TRUE(uneven.totals) << uneven.totals.error().message;
  EXPECT_EQ(uneven.totals->actual, 19);
  EXPECT_EQ(uneven.seed_lines, 19);
  const SeedBoundRun even = seed_pass_on({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  ASSERT_TRUE(even.totals) << even.totals.error().message;
  EXPECT_EQ(even.seed_lines, 10);
}

}  // namespace
