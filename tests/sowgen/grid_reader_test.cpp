// The built sowgen on broken TB3 grids: each fault stops with its code and
// the line number of the line counter, after the counts read so far.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/sowgen/sowgen_fixture.h"
#include "tests/support/blackbox.h"

using namespace sowgen_test;
using blackbox::read_file;
using blackbox::run_program;

namespace {

using Lines = std::vector<std::string>;

std::string join(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Lines of the valid one-cell grid, numbered from 1 in the comments below:
// 1 comment, 2 "3 Nx", 3-5 X, 6 "3 Ny", 7-9 Y, 10 "3 Nz", 11-13 Z,
// 14 "27 Nx*Ny*Nz", 15-41 values.
Lines valid_lines() { return blackbox::split_lines(one_cell_grid()); }

// Everything a run reports before the grid's "field: " line.
Transcript before_field() {
  Transcript t = through_outline("ABC", "10", 4);
  t.both("concentration file: ABC.tb3\n");
  t.both("seed file: ABC.sed\n");
  t.both("field: ");
  return t;
}

blackbox::RunResult run_on_grid(const blackbox::TempDir& dir, const std::string& grid) {
  write_inputs(dir, "ABC", kSquareOutline, grid);
  return run_program(kExe, {"ABC", "10", "1"}, dir.path);
}

struct GridFault {
  const char* what;
  std::function<void(Lines&)> edit;
  int code;
  std::string message;
  std::string field;    // what the log shows after "field: "
  bool among_values;    // the console also shows read progress
};

void check_fault(const GridFault& f, const std::string& grid) {
  SCOPED_TRACE(f.what);
  blackbox::TempDir dir;
  const auto result = run_on_grid(dir, grid);
  Transcript t = before_field();
  t.both(f.field);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);
  if (f.among_values) {
    EXPECT_EQ(result.err.substr(0, t.console.size()), t.console);
    EXPECT_TRUE(result.err.ends_with(fatal(f.code, f.message))) << result.err;
  } else {
    EXPECT_EQ(result.err, t.console + fatal(f.code, f.message));
  }
  EXPECT_EQ(read_file(dir.file("ABC.sed")), "");  // created before the grid is read
}

TEST(GridReader, EachFaultStopsWithItsCodeAndLine) {
  const std::string eof = "unexpected EOF at line ";
  const GridFault faults[] = {
      {"empty file", [](Lines& l) { l.clear(); }, 215, eof + "0", "", false},
      {"comment and blank only", [](Lines& l) { l = {"*c", ""}; }, 215, eof + "2", "", false},
      {"Nx not a number", [](Lines& l) { l[1] = "abc Nx"; }, 222, "scan error on Nx at line 2", "", false},
      {"Nx line blank first", [](Lines& l) { l[1] = " Nx"; }, 222, "scan error on Nx at line 2", "", false},
      {"Nx is 1", [](Lines& l) { l[1] = "1 Nx"; }, 226, "Nx<2", "1", false},
      {"Nx negative", [](Lines& l) { l[1] = "-3 Nx"; }, 226, "Nx<2", "-3", false},
      {"EOF among X", [](Lines& l) { l.resize(4); }, 234, eof + "4", "3", false},
      {"X not a number", [](Lines& l) { l[3] = "ten"; }, 241, "scan error on X at line 4", "3", false},
      {"X line of blanks", [](Lines& l) { l[3] = " "; }, 241, "scan error on X at line 4", "3", false},
      // 255 characters are one read; the 45 blanks left over are the next line.
      {"X line of 300 characters", [](Lines& l) { l[2] = "0" + std::string(299, ' '); },
       241, "scan error on X at line 4", "3", false},
      // A tab-led line is skipped: X takes 0, 2 and the "3" of "3 Ny",
      // and the first Y coordinate becomes the count Ny = 0.
      {"X line led by a tab",
       [](Lines& l) {
         l[3] = "\t10";
         l[4] = "2";
       },
       257, "Ny<2", "3x0", false},
      // The same skip with the usual X nodes takes 0, 20, 3: out of order.
      {"X line led by a tab, then 3 < 20", [](Lines& l) { l[3] = "\t10"; }, 243,
       "X not ascending at line 6", "3", false},
      {"X descending", [](Lines& l) { l[4] = "5"; }, 243, "X not ascending at line 5", "3", false},
      {"X node below the first", [](Lines& l) { l[3] = "-0.5"; }, 243, "X not ascending at line 4", "3", false},
      {"Y descending", [](Lines& l) { l[8] = "9.999"; }, 274, "Y not ascending at line 9", "3x3", false},
      {"Z descending", [](Lines& l) { l[11] = "-1"; }, 305, "Z not ascending at line 12", "3x3x3", false},
      {"Z descending after a comment", [](Lines& l) { l.insert(l.begin() + 12, "* z"); l[13] = "1"; },
       305, "Z not ascending at line 14", "3x3x3", false},
      {"EOF before Ny", [](Lines& l) { l.resize(5); }, 246, eof + "5", "3", false},
      {"Ny not a number", [](Lines& l) { l[5] = "Ny"; }, 253, "scan error on Ny at line 6", "3", false},
      {"Ny is 1", [](Lines& l) { l[5] = "1 Ny"; }, 257, "Ny<2", "3x1", false},
      {"EOF among Y", [](Lines& l) { l.resize(7); }, 265, eof + "7", "3x3", false},
      {"Y not a number", [](Lines& l) { l[7] = "y"; }, 272, "scan error on Y at line 8", "3x3", false},
      {"EOF before Nz", [](Lines& l) { l.resize(9); }, 277, eof + "9", "3x3", false},
      {"Nz not a number", [](Lines& l) { l[9] = "Nz"; }, 284, "scan error on Nz at line 10", "3x3", false},
      {"Nz is 0", [](Lines& l) { l[9] = "0 Nz"; }, 288, "Nz<2", "3x3x0", false},
      // An axis without extent is refused right after its last node, before
      // the next count is sought: the file may end there.
      {"X all equal", [](Lines& l) { l[2] = l[3] = l[4] = "7"; }, 244,
       "X nodes are all equal: the grid has no extent in X", "3", false},
      {"X all equal, the file ending after them",
       [](Lines& l) {
         l.resize(5);
         l[2] = l[3] = l[4] = "50.000000000";
       },
       244, "X nodes are all equal: the grid has no extent in X", "3", false},
      {"X equal, then lower", [](Lines& l) { l[2] = l[3] = "5"; l[4] = "4"; }, 243,
       "X not ascending at line 5", "3", false},
      {"Y all equal", [](Lines& l) { l[6] = l[7] = l[8] = "-4.5"; }, 275,
       "Y nodes are all equal: the grid has no extent in Y", "3x3", false},
      {"Z all equal", [](Lines& l) { l[10] = l[11] = l[12] = "2"; }, 306,
       "Z nodes are all equal: the grid has no extent in Z", "3x3x3", false},
      {"Z all equal, the last written as an integer",
       [](Lines& l) { l[10] = l[11] = "4.000000000"; l[12] = "4"; }, 306,
       "Z nodes are all equal: the grid has no extent in Z", "3x3x3", false},
      {"EOF among Z", [](Lines& l) { l.resize(11); }, 296, eof + "11", "3x3x3", false},
      {"Z not a number", [](Lines& l) { l[12] = "z"; }, 303, "scan error on Z at line 13", "3x3x3", false},
      {"EOF before Nn", [](Lines& l) { l.resize(13); }, 308, eof + "13", "3x3x3", false},
      {"Nn not a number", [](Lines& l) { l[13] = "Nn"; }, 315, "scan error on Nn at line 14", "3x3x3", false},
      {"Nn one short", [](Lines& l) { l[13] = "26 Nx*Ny*Nz"; }, 319, "Nn must equal Nx*Ny*Nz", "3x3x3=26\n", false},
      {"Nn one over", [](Lines& l) { l[13] = "28"; }, 319, "Nn must equal Nx*Ny*Nz", "3x3x3=28\n", false},
      {"Nn beyond 32 bits", [](Lines& l) { l[13] = "4294967323"; }, 319, "Nn must equal Nx*Ny*Nz", "3x3x3=4294967323\n", false},
      {"Nx beyond 32 bits", [](Lines& l) { l[1] = "3000000000 Nx"; }, 228, "can't allocate memory", "3000000000", false},
      {"Nx beyond 64 bits", [](Lines& l) { l[1] = "99999999999999999999 Nx"; }, 228, "can't allocate memory", "9223372036854775807", false},
      {"Ny beyond 32 bits", [](Lines& l) { l[5] = "3000000000 Ny"; }, 259, "can't allocate memory", "3x3000000000", false},
      {"Nz beyond 32 bits", [](Lines& l) { l[9] = "3000000000 Nz"; }, 290, "can't allocate memory", "3x3x3000000000", false},
      {"EOF among values", [](Lines& l) { l.resize(40); }, 334, eof + "40", "3x3x3=27\n", true},
      {"value not a number", [](Lines& l) { l[19] = "c"; }, 341, "scan error on C at line 20", "3x3x3=27\n", true},
      {"comment and blank count as lines",
       [](Lines& l) {
         l.insert(l.begin() + 19, {"* note", ""});
         l[21] = "c";
       },
       341, "scan error on C at line 22", "3x3x3=27\n", true},
      {"value led by a tab", [](Lines& l) { l[19] = "\t" + l[19]; }, 334, eof + "41", "3x3x3=27\n", true},
      {"value led by byte 0xB0", [](Lines& l) { l[19] = "\xB0" + l[19]; }, 334, eof + "41", "3x3x3=27\n", true},
  };
  for (const GridFault& f : faults) {
    Lines lines = valid_lines();
    f.edit(lines);
    check_fault(f, join(lines));
  }
}

TEST(GridReader, ProductBeyond32BitsStopsWith317AfterNnIsShown) {
  // 2000*2000*537 = 2,148,000,000 exceeds 2,147,483,647.
  Lines lines = {"*", "2000 Nx"};
  for (int i = 0; i < 2000; ++i) lines.push_back(std::to_string(i));
  lines.push_back("2000 Ny");
  for (int i = 0; i < 2000; ++i) lines.push_back(std::to_string(i));
  lines.push_back("537 Nz");
  for (int i = 0; i < 537; ++i) lines.push_back(std::to_string(i));
  lines.push_back("2148000000 Nx*Ny*Nz");
  check_fault({"2000x2000x537", nullptr, 317, "Nx*Ny*Nz does not fit in 32 bits",
               "2000x2000x537=2148000000\n", false},
              join(lines));
}

// Runs sowgen with its memory bounded to a few hundred MB, so that a large
// allocation fails as it would on a smaller machine.
blackbox::RunResult run_with_little_memory(const blackbox::TempDir& dir, const std::string& grid) {
  constexpr rlim_t kLimitBytes = 512ull << 20;
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer's allocator refuses the large block itself; its notice of
  // the refusal goes to a file of its own, not into the console compared.
  (void)kLimitBytes;
  blackbox::TempDir notices;
  const std::string options = "allocator_may_return_null=1:max_allocation_size_mb=512:log_path=" +
                              notices.file("asan");
  setenv("ASAN_OPTIONS", options.c_str(), 1);
  const auto result = run_on_grid(dir, grid);
  unsetenv("ASAN_OPTIONS");
#else
  rlimit saved{};
  getrlimit(RLIMIT_AS, &saved);
  rlimit bounded = saved;
  bounded.rlim_cur = kLimitBytes;
  setrlimit(RLIMIT_AS, &bounded);
  const auto result = run_on_grid(dir, grid);
  setrlimit(RLIMIT_AS, &saved);
#endif
  return result;
}

TEST(GridReader, AllocationFailuresStopWithTheirCodes) {
  {
    // 2,000,000,000 X coordinates would take 16 GB.
    blackbox::TempDir dir;
    const auto result = run_with_little_memory(dir, "*\n2000000000 Nx\n0\n");
    Transcript t = before_field();
    t.both("2000000000");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, t.console + fatal(228, "can't allocate memory"));
  }
  {
    // 2000*2000*536 = 2,144,000,000 fits 32 bits, but its values would take 17 GB.
    Lines lines = {"*", "2000 Nx"};
    for (int i = 0; i < 2000; ++i) lines.push_back(std::to_string(i));
    lines.push_back("2000 Ny");
    for (int i = 0; i < 2000; ++i) lines.push_back(std::to_string(i));
    lines.push_back("536 Nz");
    for (int i = 0; i < 536; ++i) lines.push_back(std::to_string(i));
    lines.push_back("2144000000 Nx*Ny*Nz");
    blackbox::TempDir dir;
    const auto result = run_with_little_memory(dir, join(lines));
    Transcript t = before_field();
    t.both("2000x2000x536=2144000000\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, t.console + fatal(321, "can't allocate memory"));
    EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);
  }
}

TEST(GridReader, LinesAfterTheLastValueAreNeverRead) {
  blackbox::TempDir dir;
  const auto result = run_on_grid(dir, one_cell_grid() + "not a value\n\t\n*\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("10 actual seeds\n"), std::string::npos);
}

}  // namespace
