// The built sowgen's command-line checks and the files it cannot open or
// create: exact console text, exit status and the log left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/sowgen/sowgen_fixture.h"
#include "tests/support/blackbox.h"

using namespace sowgen_test;
using blackbox::read_file;
using blackbox::run_program;

namespace {

// Compared byte for byte after the banner, so the leading newline and the blank lines are part of
// the expected text.
const std::string kUsage =
    "\nwrong number of parameters... try\n\n  SOWGEN prefix seeds threshold\n\n"
    "for example:\n\n  SOWGEN MMR 50000 1\n";

// The lists hold zero, two and four arguments, on both sides of the accepted three. The count has
// to be checked before the log is created, or SOWGEN.LOG would be left behind. This stop exits
// with 1 but prints no "Fatal Error Code" line.
TEST(SowgenChecks, WrongArgumentCountShowsUsageAndCreatesNoLog) {
  const std::vector<std::vector<std::string>> argument_lists = {
      {}, {"ABC", "10"}, {"ABC", "10", "1", "extra"}};
  for (const auto& args : argument_lists) {
    SCOPED_TRACE(args.size());
    blackbox::TempDir dir;
    const auto result = run_program(kExe, args, dir.path);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kBanner + kUsage);
    EXPECT_FALSE(blackbox::file_exists(dir.file("SOWGEN.LOG")));
  }
}

struct PrefixCase {
  std::string typed;
  std::string shown;  // as upper-cased
  int code;
  const char* message;
};

// Inputs that break several rules pin the order of the checks. "a.:\" has a dot, a colon and a
// backslash and stops with 158; a lone backslash is too short, yet stops with 162; "a_" stops with
// 164 for its length before its underscore could give 166. The 252 letters with "_" added are too
// long as well, but the character check comes first and gives 166.
TEST(SowgenChecks, PrefixChecksStopInTheirOrder) {
  // One more than the 251 characters that are still accepted.
  const std::string long_prefix(252, 'A');
  const PrefixCase cases[] = {
      {"AB.C", "AB.C", 158, "prefix must not contain an extension"},
      {"a.:\\", "A.:\\", 158, "prefix must not contain an extension"},
      {"C:ABC", "C:ABC", 160, "prefix must not contain a drive"},
      {"x:\\", "X:\\", 160, "prefix must not contain a drive"},
      {"DIR\\ABC", "DIR\\ABC", 162, "prefix must not contain a path"},
      {"\\", "\\", 162, "prefix must not contain a path"},
      {"AB", "AB", 164, "prefix must contain at least 3 characters"},
      {"", "", 164, "prefix must contain at least 3 characters"},
      {"a_", "A_", 164, "prefix must contain at least 3 characters"},
      {"DIR/ABC", "DIR/ABC", 166, "prefix must consist of characrers 'A-Z', '0-9', or '-'"},
      {"ab_c", "AB_C", 166, "prefix must consist of characrers 'A-Z', '0-9', or '-'"},
      {"ab c", "AB C", 166, "prefix must consist of characrers 'A-Z', '0-9', or '-'"},
      {"\xE4" "bc", "\xE4" "BC", 166, "prefix must consist of characrers 'A-Z', '0-9', or '-'"},
      {long_prefix + "_", long_prefix + "_", 166,
       "prefix must consist of characrers 'A-Z', '0-9', or '-'"},
      {long_prefix, long_prefix, 168, "prefix must not be longer than 251 characters"},
  };
  for (const PrefixCase& c : cases) {
    SCOPED_TRACE(c.typed);
    blackbox::TempDir dir;
    // No input files are written: a prefix stop comes before the outline is opened. The seed count
    // and threshold are valid, so only the prefix can end the run.
    const auto result = run_program(kExe, {c.typed, "10", "1"}, dir.path);
    Transcript t;
    // The upper-cased prefix is reported before it is checked, so even a rejected one appears on
    // the console and in the log. The fatal text goes to the console alone.
    t.both("prefix: " + c.shown + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, t.console + fatal(c.code, c.message));
    EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);
  }
}

// The directory holds no outline, so reaching code 180 proves that the prefix and seed checks were
// passed. With ".p2d" added, the longest prefix makes a file name of 255 characters, the usual
// limit on Linux.
TEST(SowgenChecks, HyphenDigitsAndTheLongestPrefixPassOnToTheOutline) {
  const std::string longest(251, 'Q');
  for (const std::string& prefix : {std::string("my-run-2"), longest}) {
    SCOPED_TRACE(prefix.size());
    blackbox::TempDir dir;
    std::string shown = prefix;
    // toupper is defined only for EOF and unsigned char values, hence the inner cast.
    for (char& ch : shown) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    const auto result = run_program(kExe, {prefix, "10", "1"}, dir.path);
    Transcript t;
    t.both("prefix: " + shown + "\n");
    t.both("seeds = 10\n");
    t.both("extent of plume: " + shown + ".p2d\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, t.console + fatal(180, "can't open extent of plume file"));
    EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);
  }
}

TEST(SowgenChecks, LogThatCannotBeCreatedStopsWith152) {
  blackbox::TempDir dir;
  // A directory under the log's name makes creation fail even for a privileged user, which
  // permission bits would not.
  ASSERT_EQ(mkdir(dir.file("SOWGEN.LOG").c_str(), 0755), 0);
  const auto result = run_program(kExe, {"ABC", "10", "1"}, dir.path);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kBanner + fatal(152, "can't create log file"));
}

TEST(SowgenChecks, OutlineNeedsThreeVertexLines) {
  // Only "3 4" and "5 6 extra" scan as two numbers; a comma, a single number,
  // a title and a blank line are passed over.
  blackbox::TempDir dir;
  write_inputs(dir, "ABC", "title line\n1.0,2.0\n3 4\n\n7\n5 6 extra\n", one_cell_grid());
  const auto result = run_program(kExe, {"ABC", "10", "1"}, dir.path);
  // The count of 2 is reported before it is judged, so the "polygon: 2 points" line comes before
  // the fatal text.
  const Transcript t = through_outline("ABC", "10", 2);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, t.console + fatal(187, "less than 3 points in polygon"));
  EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);
}

// The repeated first vertex is counted, not merged, while the title is skipped. The closing edge
// then has no length, so the area stays that of the plain square: 400 / 43560 = 0.00918274 acre.
TEST(SowgenChecks, OutlineWithTitleAndRepeatedVertexCountsFive) {
  blackbox::TempDir dir;
  write_inputs(dir, "ABC", "outline\n0 0\n20 0\n20 20\n0 20\n0 0\n", one_cell_grid());
  const auto result = run_program(kExe, {"ABC", "10", "1"}, dir.path);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("polygon: 5 points\n"), std::string::npos);
  EXPECT_NE(result.err.find("plan view area = 0.00918274 acre"), std::string::npos);
  EXPECT_NE(result.err.find("10 actual seeds\n"), std::string::npos);
}

TEST(SowgenChecks, MissingGridAndUncreatableOutputsStopWithTheirCodes) {
  // The grid's name is reported before the file is opened, so this text comes before both the 202
  // and the 209 stop.
  Transcript before_grid = through_outline("ABC", "10", 4);
  before_grid.both("concentration file: ABC.tb3\n");
  {
    blackbox::TempDir dir;
    blackbox::write_file(dir.file("ABC.p2d"), kSquareOutline);
    const auto result = run_program(kExe, {"ABC", "10", "1"}, dir.path);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, before_grid.console + fatal(202, "can't open concentration file"));
    EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), before_grid.log);
  }
  {
    blackbox::TempDir dir;
    write_inputs(dir, "ABC", kSquareOutline, one_cell_grid());
    ASSERT_EQ(mkdir(dir.file("ABC.sed").c_str(), 0755), 0);
    const auto result = run_program(kExe, {"ABC", "10", "1"}, dir.path);
    Transcript t = before_grid;
    // No "field:" line follows: the seed file is created before the grid's dimensions are
    // reported, so a valid grid does not delay this stop.
    t.both("seed file: ABC.sed\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, t.console + fatal(209, "can't create seed file"));
    EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), t.log);
  }
  {
    // The seed file is complete before the GRQ command file is created.
    blackbox::TempDir dir;
    write_inputs(dir, "ABC", kSquareOutline, one_cell_grid());
    ASSERT_EQ(mkdir(dir.file("ABC.grq").c_str(), 0755), 0);
    const auto result = run_program(kExe, {"ABC", "10", "1"}, dir.path);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.ends_with("total seed mass = 0.000566321 kg\n"
                                      "GRQ command file: ABC.grq\n" +
                                          fatal(457, "can't create GRQ command file")));
    EXPECT_TRUE(read_file(dir.file("SOWGEN.LOG")).ends_with("GRQ command file: ABC.grq\n"));
    // Four header lines and ten seeds.
    EXPECT_EQ(blackbox::split_lines(read_file(dir.file("ABC.sed"))).size(), 14u);
  }
}

}  // namespace
