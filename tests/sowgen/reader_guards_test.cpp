// The guards against inputs that would give a false outline or a runaway
// seed file, at the level of the readers and of the seed pass: what the
// program itself cannot be made to meet from a regular file.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "sowgen/polygon.h"
#include "sowgen/report.h"
#include "sowgen/seeding.h"
#include "sowgen/unit_random.h"
#include "tests/sowgen/seeding_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define PLUME_TEST_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLUME_TEST_LEAK_CHECKER 1
#endif
#endif
#ifdef PLUME_TEST_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace sowgen;
using namespace sowgen_test;

// A reader that stops after taking its columns leaves them to the end of the
// process; unwound by the hook instead, it drops them. While one of these
// lives, the leak checker does not count what is taken.
struct DroppedBlocksAllowed {
#ifdef PLUME_TEST_LEAK_CHECKER
  DroppedBlocksAllowed() { __lsan_disable(); }
  ~DroppedBlocksAllowed() { __lsan_enable(); }
#else
  DroppedBlocksAllowed() {}
  ~DroppedBlocksAllowed() {}  // user-provided: the guard is not an unused variable
#endif
};

// fatal_error reports, closes the run's files and then calls the hook,
// which ends the test's call by throwing this.
struct FatalStop {
  int code;
};

void throw_stop(int code) { throw FatalStop{code}; }

// Runs `action` with the hook set; returns the code it stopped with, or 0
// when it returned, and the console text it wrote.
template <typename Action>
int stop_code(Action action, std::string& console) {
  fatal_error_hook = throw_stop;
  testing::internal::CaptureStderr();
  int code = 0;
  try {
    action();
  } catch (const FatalStop& stop) {
    code = stop.code;
  }
  console = testing::internal::GetCapturedStderr();
  fatal_error_hook = nullptr;
  return code;
}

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

FILE* open_changing(ChangingFile& f) {
  cookie_io_functions_t io{};
  io.read = read_changing;
  io.seek = seek_changing;
  return fopencookie(&f, "r", io);
}

const std::string kSquare = "outline\n0 0\n20 0\n20 20\n0 20\n";

TEST(OutlineSecondPass, MustFindTheVerticesOfTheFirst) {
  struct Case {
    const char* what;
    std::string second;
    bool seekable;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {"cannot be rewound", kSquare, false, 192,
       "can't rewind extent of plume file: it must be read twice"},
      {"shrank", "outline\n0 0\n20 0\n", true, 194,
       "extent of plume file changed while it was read (4 points, then 2)"},
      {"emptied", "", true, 194, "extent of plume file changed while it was read (4 points, then 0)"},
      {"grew", kSquare + "5 5\n6 6\n", true, 194,
       "extent of plume file changed while it was read (4 points, then 6)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangingFile changing{kSquare, c.second, c.seekable};
    FILE* file = open_changing(changing);
    ASSERT_NE(file, nullptr);
    std::string console;
    int code = 0;
    {
      const DroppedBlocksAllowed dropped;
      code = stop_code([&] { read_polygon(file); }, console);
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(console, "polygon: 4 points\n\nFatal Error Code " + std::to_string(c.code) + "\n" +
                           c.message + "\n");
    if (file != nullptr) fclose(file);
  }
}

TEST(OutlineSecondPass, AnUnchangedFileGivesTheOutline) {
  ChangingFile same{kSquare, kSquare};
  FILE* file = open_changing(same);
  std::string console;
  Polygon outline;
  EXPECT_EQ(stop_code([&] { outline = read_polygon(file); }, console), 0);
  EXPECT_EQ(file, nullptr);  // closed by the reader
  ASSERT_EQ(outline.n, 4);
  EXPECT_EQ(polygon_area(outline), -400.0);
  free(outline.X);
  free(outline.Y);
}

TEST(OutlineVertexCount, IsRefusedBelowThreeAndAbove32Bits) {
  std::string console;
  EXPECT_EQ(stop_code([] { checked_vertex_count(2); }, console), 187);
  EXPECT_EQ(console, "\nFatal Error Code 187\nless than 3 points in polygon\n");
  EXPECT_EQ(stop_code([] { checked_vertex_count(INT_MAX + 1L); }, console), 188);
  EXPECT_EQ(console, "\nFatal Error Code 188\nmore than 2147483647 points in polygon\n");
  EXPECT_EQ(checked_vertex_count(3), 3);
  EXPECT_EQ(checked_vertex_count(INT_MAX), INT_MAX);
}

struct SeedBoundRun {
  int code = 0;
  std::string console;
  long seed_lines = 0;
};

// The seed pass over a row of cells inside a large square, N = 10, t = -1.
SeedBoundRun seed_pass_on(const std::vector<double>& X) {
  const TestGrid g = row_of_cells(X);
  const BigSquare square;
  std::string progress;
  PlumeTotals plume;
  stop_code([&] { plume = mass_pass(g.grid, square.polygon, -1.0); }, progress);
  random_state = 1;
  FILE* seeds = tmpfile();
  // A pass that runs away is killed by the file-size limit, not left to fill the disk.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit bounded = saved;
  bounded.rlim_cur = 1 << 20;
  setrlimit(RLIMIT_FSIZE, &bounded);
  SeedBoundRun run;
  run.code = stop_code([&] { seed_pass(g.grid, square.polygon, 10, -1.0, plume.M, seeds); },
                       run.console);
  setrlimit(RLIMIT_FSIZE, &saved);
  rewind(seeds);
  for (int c = fgetc(seeds); c != EOF; c = fgetc(seeds)) run.seed_lines += c == '\n';
  fclose(seeds);
  return run;
}

TEST(SeedBound, CellsOfBothSignsStopBeforeTheRunawayCellIsWritten) {
  struct Case {
    const char* what;
    std::vector<double> X;
    long written;         // seed lines before the stop
    std::string message;  // node, the count it would reach, N + cells so far
  };
  const Case cases[] = {
      // dx 0.5 and -0.5: M = 0, the first share is +infinity.
      {"masses cancel exactly", {0, 10, 1, 9}, 0,
       "too many seeds at node 1,1,1 (2147483647, at most 11)"},
      // dx 0.5 and -0.49: M = 0.01, the first share 500.
      {"masses nearly cancel", {0, 10, 1, 9.02}, 0,
       "too many seeds at node 1,1,1 (500, at most 11)"},
      // dx -0.5 then 0.5005: the first share is negative and gets its one
      // seed; the second, 0.5005/0.0005*10 = 10010, is refused.
      {"the negative cell comes first", {10, 0, 9, 1.001}, 1,
       "too many seeds at node 2,1,1 (10011, at most 12)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SeedBoundRun run = seed_pass_on(c.X);
    EXPECT_EQ(run.code, 358);
    EXPECT_TRUE(run.console.ends_with("\nFatal Error Code 358\n" + c.message + "\n")) << run.console;
    EXPECT_EQ(run.seed_lines, c.written);
  }
}

TEST(SeedBound, PositiveMassesNeverReachIt) {
  // Nine cells of dx 1 and two of dx 46 (M = 101): shares 0.099, one seed
  // each, and 4.55, five each; then ten equal cells of share 1.
  const SeedBoundRun uneven = seed_pass_on({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 101, 102});
  EXPECT_EQ(uneven.code, 0) << uneven.console;
  EXPECT_EQ(uneven.seed_lines, 19);
  const SeedBoundRun even = seed_pass_on({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  EXPECT_EQ(even.code, 0) << even.console;
  EXPECT_EQ(even.seed_lines, 10);
}

}  // namespace
