// The built sowgen on the files users bring: a grid made from samples that
// share one X, equal neighbouring nodes, CRLF line ends, a UTF-8 byte order
// mark, an outline with commas, a threshold at or above the grid's maximum.
// Each gives its exact console, status and seed file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/sowgen/sowgen_fixture.h"
#include "tests/support/blackbox.h"

using namespace sowgen_test;
using blackbox::read_file;
using blackbox::run_program;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// Every line end of a text as a carriage return and a line feed.
std::string with_crlf(const std::string& text) {
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// Everything a run reports before its grid's "field: " line, and the line
// up to `field`.
Transcript through_field(const std::string& field) {
  Transcript t = through_outline("ABC", "10", 4);
  t.both("concentration file: ABC.tb3\n");
  t.both("seed file: ABC.sed\n");
  t.both("field: " + field);
  return t;
}

// The one-cell grid with its cell at log C = 1 and the largest value of
// the grid, `c_max`, at node 0 (a corner, which has no cell).
std::string grid_with_max(double c_max) {
  std::vector<double> C(27, 0.0);
  C[0] = c_max;
  C[13] = 1.0;
  return tb3_text({0, 10, 20}, {0, 10, 20}, {0, 2, 4}, C);
}

struct RealWorldCase {
  const char* what;
  std::string outline;
  std::string grid;
  std::string threshold;
  int status;
  Transcript expected;                 // console and log
  std::optional<std::string> seeds;    // the seed file, or none at all
};

std::vector<RealWorldCase> cases() {
  std::vector<RealWorldCase> all;

  // scatgrd gives samples that all share X = 50 a grid whose X nodes are
  // all 50: every cell has zero size, and the run once reported the plume
  // as 0 ft³ with a mean of -NAN and wrote thousands of seeds of mass 0.
  std::vector<double> values(27);
  for (std::size_t n = 0; n < values.size(); ++n) values[n] = 0.9 + 0.1 * static_cast<double>(n);
  all.push_back({"samples that share one X",
                 kSquareOutline,
                 tb3_text({50, 50, 50}, {-21, 0, 21}, {0.9, 3, 5.1}, values),
                 "1",
                 1,
                 through_field("3"),
                 ""});
  all.back().expected.screen(fatal(244, "X nodes are all equal: the grid has no extent in X"));

  // X nodes 0, 10, 10, 10, 20: the middle node's cell has zero size, holds
  // the threshold's value and so qualifies: it carries no mass, yet gets
  // the one seed every qualifying cell gets, of mass 0, and the seed-mass
  // rating warns. The cells either side, 5..10 and 10..15 ft, hold the
  // one-cell grid's plume and share its seeds.
  std::vector<double> three_cells(45, 0.0);
  for (int i = 1; i <= 3; ++i) three_cells[static_cast<std::size_t>(i + 5 * (1 + 3 * 1))] = 2.0;
  all.push_back({"an empty cell between equal neighbours", kSquareOutline,
                 tb3_text({0, 10, 10, 10, 20}, {0, 10, 20}, {0, 2, 4}, three_cells), "1", 0,
                 // mass: 100*(i*3 + 1)/15 for i = 1, 2, 3; seeds after each column
                 one_cell_transcript("ABC", "10", 10, "5x3x3=45\n",
                                     "mass 27%\rmass 47%\rmass 67%\r",
                                     "5 seeds\r6 seeds\r11 seeds\r",
                                     SeedEnd{11, "seed mass: 0\xF3M\xF3" "2000\n",
                                             "\nWARNING: threshold or number of seeds is too small!\n"}),
                 kSeedHeader + seed_lines({{5, 5, 5, "2000"}, {10, 0, 1, "0"}, {10, 5, 5, "2000"}})});

  // Carriage returns end the numbers like any other trailing text, and a
  // line of "\r" alone is skipped: the run is the same as with plain ends.
  all.push_back({"CRLF line ends", with_crlf(kSquareOutline), with_crlf(one_cell_grid()), "1", 0,
                 one_cell_transcript("ABC", "10", 10),
                 kSeedHeader + seed_lines({{5, 10}}, 10, "2000")});

  // The mark's first byte, 0xEF, is below 32 as a signed byte: the line it
  // starts is skipped. Before the comment line that changes nothing ...
  all.push_back({"a UTF-8 BOM before the comment line", kSquareOutline, kBom + one_cell_grid(),
                 "1", 0, one_cell_transcript("ABC", "10", 10),
                 kSeedHeader + seed_lines({{5, 10}}, 10, "2000")});

  // ... but on a grid without the comment line it hides the Nx line: the
  // first X node, 0, is read as the count.
  std::string uncommented = one_cell_grid();
  uncommented.erase(0, uncommented.find('\n') + 1);
  all.push_back({"a UTF-8 BOM before the Nx line", kSquareOutline, kBom + uncommented, "1", 1,
                 through_field("0"), ""});
  all.back().expected.screen(fatal(226, "Nx<2"));

  // "%lf %lf" stops at the comma: no line of the outline is a vertex.
  all.push_back({"an outline with commas", "plume outline\n0,0\n20,0\n20,20\n0,20\n",
                 one_cell_grid(), "1", 1, through_outline("ABC", "10", 0), std::nullopt});
  all.back().expected.screen(fatal(187, "less than 3 points in polygon"));

  // The refusal names the grid's maximum, in the digits that read back to it.
  const std::string one_cell_range = "concentration: 0\xF3log(C)\xF3" "2 \xE6g/l\n";
  all.push_back({"a threshold above the maximum", kSquareOutline, one_cell_grid(), "2.5", 1,
                 through_grid("ABC", "10", 4, "3x3x3=27\n", kRead333, one_cell_range), ""});
  all.back().expected.both("threshold = 316.228 \xE6g/l\n");
  all.back().expected.screen(fatal(357, "threshold value is above max (max log(C) = 2)"));

  // A maximum of 1.9999999 shows as 2 in the range line; the refusal of a
  // threshold of 2 tells it apart.
  all.push_back({"a threshold just above a maximum that %G rounds", kSquareOutline,
                 grid_with_max(1.9999999), "2", 1,
                 through_grid("ABC", "10", 4, "3x3x3=27\n", kRead333, one_cell_range), ""});
  all.back().expected.both("threshold = 100 \xE6g/l\n");
  all.back().expected.screen(
      fatal(357, "threshold value is above max (max log(C) = 1.9999999)"));
  return all;
}

TEST(RealWorldFiles, EachGivesItsExactNoticeOrRefusal) {
  for (const RealWorldCase& c : cases()) {
    SCOPED_TRACE(c.what);
    blackbox::TempDir dir;
    write_inputs(dir, "ABC", c.outline, c.grid);
    const auto result = run_program(kExe, {"ABC", "10", c.threshold}, dir.path);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.expected.console);
    EXPECT_EQ(read_file(dir.file("SOWGEN.LOG")), c.expected.log);
    if (c.seeds) {
      EXPECT_EQ(read_file(dir.file("ABC.sed")), *c.seeds);
    } else {
      EXPECT_FALSE(blackbox::file_exists(dir.file("ABC.sed")));
    }
    EXPECT_EQ(blackbox::file_exists(dir.file("ABC.grq")), c.status == 0);
  }
}

const std::string kHelp =
    "usage:\n"
    "\n"
    "  SOWGEN prefix seeds threshold\n"
    "  SOWGEN --help | --version\n"
    "\n"
    "reads prefix.p2d (the plume outline) and prefix.tb3 (the grid, log10 of ug/l),\n"
    "reports the plume at or above the threshold (log10 of ug/l) and writes\n"
    "prefix.sed, about `seeds` seeds that carry its mass, and prefix.grq, which\n"
    "plots them; the prefix is upper-cased. Messages go to standard error and to\n"
    "SOWGEN.LOG; sowgen(1) lists the fatal error codes.\n"
    "\n"
    "for example:\n"
    "\n"
    "  SOWGEN MMR 50000 1\n";

const std::string kUsage =
    "\nwrong number of parameters... try\n\n  SOWGEN prefix seeds threshold\n\n"
    "for example:\n\n  SOWGEN MMR 50000 1\n";

TEST(RealWorldFiles, HelpAndVersionAnswerOnStandardOutputAlone) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"--help"}, 0, kHelp, ""},
      {{"--version"}, 0, "sowgen (riverplume) " RIVERPLUME_VERSION "\n", ""},
      // Only these two, alone: every other single argument, or either with
      // more, keeps its meaning.
      {{"-h"}, 1, "", kBanner + kUsage},
      {{"--HELP"}, 1, "", kBanner + kUsage},
      {{"--help", "--version"}, 1, "", kBanner + kUsage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " ..." : ""));
    blackbox::TempDir dir;
    const auto result = run_program(kExe, c.args, dir.path);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_FALSE(blackbox::file_exists(dir.file("SOWGEN.LOG")));
  }
}

TEST(RealWorldFiles, HelpThatCannotBeWrittenIsAFailure) {
  blackbox::TempDir dir;
  // The shell's redirection to a full disk, from inside the run.
  const auto result = run_program("/bin/sh", {"-c", "'" + kExe + "' --help >/dev/full"}, dir.path);
  EXPECT_EQ(result.status, 1);
}

}  // namespace
