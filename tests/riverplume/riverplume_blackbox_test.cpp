// riverplume run on small files like the suite's, and on broken ones.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/blackbox.h"
#include "tests/support/grid_tables.h"
#include "tests/riverplume/svg_checks.h"

namespace {

using blackbox::read_file;
using blackbox::RunResult;
using blackbox::tb3_text;
using blackbox::tb_lines;
using blackbox::TempDir;
using blackbox::write_file;
using riverplume_test::count_of;
using riverplume_test::folder_listing;
using riverplume_test::member_numbers;
using riverplume_test::members_of;
using riverplume_test::path_points;
using riverplume_test::xml_errors;

RunResult riverplume(const std::vector<std::string>& args, const std::string& dir) {
  return blackbox::run_program(RIVERPLUME_EXE, args, dir);
}

std::string printf_line(const char* format, double a, double b, double c, double d) {
  char line[128];
  std::snprintf(line, sizeof line, format, a, b, c, d);
  return line;
}

// The plot files of a short run in a 20 ft river: `rows` boundary rows of a
// path rising at 30 degrees, `sections` cross-sections, the pipe of a 2 ft
// diameter at 3 ft, written in the plume model's formats.
struct PathFixture {
  std::string bou, vel, dif;
};

PathFixture path_fixture(int rows, int sections) {
  PathFixture f;
  const double kDegree = 1 / 57.29578;
  for (int n = 0; n < rows; ++n) {
    const double x = 1 + n, y = 3 + 0.5 * n, half = 0.5 + 0.1 * n;
    const double s = std::sin(30 * kDegree), c = std::cos(30 * kDegree);
    char line[128];
    std::snprintf(line, sizeof line, "%6.2f %6.2f %6.2f %6.2f %6.2f %6.2f\n", x - half * s,
                  y + half * c, x, y, x + half * s, y - half * c);
    f.bou += line;
  }
  for (int k = 1; k <= 10; ++k) f.vel += printf_line("%6.2f %6.2f %6.2f %6.2f\n", 0.5, 2.0 * k, 1 + 0.1 * k, 0);
  for (int s = 0; s < sections; ++s)
    for (int i = -4; i <= 4; ++i) {
      const double z = std::abs(i) / 5.0, p = (1 - z * z) * (1 - z * z);
      f.vel += printf_line("%6.2f %6.2f %6.2f %6.2f\n", 4 + 4 * s, 5 + 2 * s + 0.1 * i, 6 * p * 3, 6 * p * 1.5);
    }
  for (int a = -90; a <= 90; a += 5) {
    char line[64];
    std::snprintf(line, sizeof line, " %6.3f %6.3f\n", std::cos(a * kDegree) * 1.0,
                  std::sin(a * kDegree) * 1.0 + 3);
    f.dif += line;
  }
  return f;
}

// The three files in `folder`, which is made when it is missing.
void write_path(const std::string& folder, const PathFixture& f) {
  std::filesystem::create_directories(folder);
  write_file(folder + "/jetpath.bou", f.bou);
  write_file(folder + "/jetpath.vel", f.vel);
  write_file(folder + "/jetpath.dif", f.dif);
}

TEST(RiverplumePath, DrawsEveryRowOfTheThreeFiles) {
  TempDir dir;
  write_path(dir.path, path_fixture(7, 2));
  const RunResult r = riverplume({"plot", "path"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote ./jetpath.svg\n");
  EXPECT_EQ(r.err, "");
  const std::string svg = read_file(dir.file("jetpath.svg"));
  EXPECT_EQ(xml_errors(dir.file("jetpath.svg")), "");
  EXPECT_EQ(path_points(svg, "centre-line"), 7);
  EXPECT_EQ(path_points(svg, "edge edge-left"), 7);
  EXPECT_EQ(path_points(svg, "edge edge-right"), 7);
  EXPECT_EQ(path_points(svg, "plume"), 14);             // both edges, one shaded area
  EXPECT_EQ(path_points(svg, "pipe"), 2 * 37);          // the file's half and its mirror
  EXPECT_EQ(members_of(svg, "ambient").size(), 10u);
  EXPECT_EQ(members_of(svg, "cross-section").size(), 18u);
  EXPECT_EQ(count_of(svg, "edge-past"), 0);  // the plume stays in the water: no edge dashed
  EXPECT_NE(svg.find("water surface, depth 20 ft"), std::string::npos);
  // Standalone SVG 1.1: no scripts, no links out of the file, generic fonts only.
  EXPECT_NE(svg.find("version=\"1.1\""), std::string::npos);
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  EXPECT_EQ(svg.find("href"), std::string::npos);
  EXPECT_EQ(svg.find("url(http"), std::string::npos);
  EXPECT_EQ(count_of(svg, "font-family"), count_of(svg, "font-family=\"sans-serif\""));
  EXPECT_EQ(count_of(svg, "font-family"), count_of(svg, "<text "));  // every text says its font
  EXPECT_EQ(folder_listing(dir.path), "jetpath.bou jetpath.dif jetpath.svg jetpath.vel");
}

TEST(RiverplumePath, FolderArgumentAndOutputOption) {
  TempDir dir;
  const std::string folder = dir.file("run1");
  write_path(folder, path_fixture(3, 0));
  RunResult r = riverplume({"plot", "path", "run1"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote run1/jetpath.svg\n");
  const std::string svg = read_file(folder + "/jetpath.svg");
  EXPECT_EQ(path_points(svg, "centre-line"), 3);
  EXPECT_EQ(members_of(svg, "cross-section").size(), 0u);
  EXPECT_NE(svg.find("Plume path: run1"), std::string::npos);
  r = riverplume({"plot", "path", "run1", "-o", "side.svg"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir.file("side.svg")), svg);  // the same picture, and deterministic
}

// Files that went through an editor or another system: CRLF line ends and
// a blank line at the end are read as the suite's own files.
TEST(RiverplumePath, CrLfLineEndsAndTrailingBlankLines) {
  TempDir dir;
  PathFixture f = path_fixture(5, 1);
  for (std::string* text : {&f.bou, &f.vel, &f.dif}) {
    std::string crlf;
    for (char c : *text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    *text = crlf + "\r\n";
  }
  write_path(dir.path, f);
  const RunResult r = riverplume({"plot", "path"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = read_file(dir.file("jetpath.svg"));
  EXPECT_EQ(path_points(svg, "centre-line"), 5);
  EXPECT_EQ(members_of(svg, "cross-section").size(), 9u);
}

// A broken input gives its message and status, and leaves no picture: an
// earlier picture of the same name stays as it was.
struct BadPathCase {
  const char* name;
  const char* file;     // which of the three files is replaced
  std::string content;  // its new content ("<missing>" removes it)
  int status;
  std::string message;
};

TEST(RiverplumePath, BadInputNamesFileAndLine) {
  const PathFixture good = path_fixture(4, 1);
  std::string vel_7_rows, vel_cut_section;
  {
    const std::vector<std::string> lines = blackbox::split_lines(good.vel);
    for (int n = 0; n < 7; ++n) vel_7_rows += lines[n] + "\n";
    for (int n = 0; n < 15; ++n) vel_cut_section += lines[n] + "\n";
  }
  const BadPathCase cases[] = {
      {"missing", "jetpath.bou", "<missing>", 2, "riverplume: ./jetpath.bou: can't open file: No such file or directory\n"},
      {"empty bou", "jetpath.bou", "", 3, "riverplume: ./jetpath.bou: no boundary rows\n"},
      {"short row", "jetpath.bou", "  1.00   2.00   1.00   1.50   1.00\n", 4,
       "riverplume: ./jetpath.bou:1: expected 6 numbers (left edge x y, centre line x y, right "
       "edge x y), found 5: \"  1.00   2.00   1.00   1.50   1.00\"\n"},
      {"nan", "jetpath.bou", good.bou + "  -nan   -nan   -nan   -nan   -nan   -nan\n", 5,
       "riverplume: ./jetpath.bou:5: value 1 is not a finite number:   -nan   -nan   -nan   -nan "
       "  -nan   -nan\n"},
      {"inf", "jetpath.vel", "  0.50   2.00    inf   0.00\n", 5,
       "riverplume: ./jetpath.vel:1: value 3 is not a finite number:   0.50   2.00    inf   0.00\n"},
      {"empty vel", "jetpath.vel", "", 3, "riverplume: ./jetpath.vel: no velocity rows\n"},
      {"ambient rows cut", "jetpath.vel", vel_7_rows, 6,
       "riverplume: ./jetpath.vel:7: file ends after 7 rows; the 10 ambient rows come first\n"},
      {"section cut", "jetpath.vel", vel_cut_section, 6,
       "riverplume: ./jetpath.vel:15: file ends inside a cross-section: 5 of its 9 rows\n"},
      {"text in pipe", "jetpath.dif", " 0.000  2.000\n pipe\n", 4,
       "riverplume: ./jetpath.dif:2: expected 2 numbers (x y), found 0: \" pipe\"\n"},
      {"empty pipe", "jetpath.dif", "\n", 3, "riverplume: ./jetpath.dif: no pipe outline rows\n"},
  };
  for (const BadPathCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_path(dir.path, good);
    write_file(dir.file("jetpath.svg"), "an earlier picture");
    if (c.content == "<missing>")
      std::remove(dir.file(c.file).c_str());
    else
      write_file(dir.file(c.file), c.content);
    const RunResult r = riverplume({"plot", "path"}, dir.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(dir.file("jetpath.svg")), "an earlier picture");
  }
}

// A TB3 table of 4 x 3 x 2 nodes whose largest value sits at node (2, 1, 1).
std::string tb3_fixture() {
  std::vector<double> c;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 4; ++i) c.push_back(i == 2 && j == 1 && k == 1 ? 3.5 : -0.25 + 0.1 * i);
  return tb3_text({0, 10, 20, 30}, {-5, 0, 5}, {1, 3}, c);
}

TEST(RiverplumeGrid, Tb3GivesPlanViewAndSectionThroughTheLargestValue) {
  TempDir dir;
  write_file(dir.file("PLUME.tb3"), tb3_fixture());
  const RunResult r = riverplume({"plot", "grid", "PLUME.tb3"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote PLUME.tb3.svg\n");
  const std::string svg = read_file(dir.file("PLUME.tb3.svg"));
  EXPECT_EQ(xml_errors(dir.file("PLUME.tb3.svg")), "");
  EXPECT_EQ(count_of(svg, "<g class=\"colour-map plan-view\""), 1);
  EXPECT_EQ(count_of(svg, "<g class=\"colour-map section-view\""), 1);
  EXPECT_NE(svg.find("at Y = 0 "), std::string::npos);  // the row of the largest value
  EXPECT_NE(svg.find("log10 C (log10 µg/l)"), std::string::npos);
  EXPECT_NE(svg.find("C (µg/l)"), std::string::npos);
  EXPECT_NE(svg.find(">3160<"), std::string::npos);   // 10^3.5 beside the tick 3.5
  EXPECT_NE(svg.find(">3.5<"), std::string::npos);
  EXPECT_NE(svg.find("#fde725"), std::string::npos);  // the largest value: the bright end
  EXPECT_NE(svg.find("#440154"), std::string::npos);  // the smallest: the dark end
  EXPECT_EQ(count_of(svg, "class=\"max-node\""), 2);
}

TEST(RiverplumeGrid, Tb2GivesOnePlanView) {
  TempDir dir;
  write_file(dir.file("scatgrd.tb2"), "*this file can be read by GRQ\n2 Nx\n" +
                                          tb_lines({-2.5, 102.5}) + "2 Ny\n" + tb_lines({-1, 41}) +
                                          "4 Nx*Ny\n" + tb_lines({0, 1, 2, 3}));
  const RunResult r = riverplume({"plot", "grid", "scatgrd.tb2"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = read_file(dir.file("scatgrd.tb2.svg"));
  EXPECT_EQ(xml_errors(dir.file("scatgrd.tb2.svg")), "");
  EXPECT_EQ(count_of(svg, "colour-map plan-view"), 1);
  EXPECT_EQ(count_of(svg, "section-view"), 0);
  EXPECT_EQ(members_of(svg, "colour-map plan-view").size(), 4u);  // four colours, one cell each
}

// Equal neighbouring nodes, as scatgrd writes them when a range of its
// samples is zero or tiny: the table is drawn, every cell of some width and
// height once, the cells and rows without width or height not at all, and
// no number of the picture is nan or infinite.
TEST(RiverplumeGrid, EqualNeighbouringNodesAreDrawn) {
  auto ramp = [](int count) {  // a value of its own for every node, and so a colour
    std::vector<double> values;
    for (int n = 0; n < count; ++n) values.push_back(0.05 * n);
    return values;
  };
  struct Case {
    const char* name;
    const char* file;
    std::string table;
    int cells;
  };
  const Case cases[] = {
      // The cells of the first 0 and of the middle 10 have no width: 4 of 6 a row, 2 rows.
      {"TB2, X 0 0 10 10 10 20", "t.tb2",
       "*this file can be read by GRQ\n6 Nx\n" + tb_lines({0, 0, 10, 10, 10, 20}) + "2 Ny\n" +
           tb_lines({0, 5}) + "12 Nx*Ny\n" + tb_lines(ramp(12)),
       8},
      // Plan view: 4 cells a row, 4 of the 5 rows (the middle 0 has no height); the
      // section through the last row: 4 cells a row, 2 of the 3 rows.
      {"TB3, X 0 10 10 30, Y -5 0 0 0 5, Z 1 2 2", "t.tb3",
       tb3_text({0, 10, 10, 30}, {-5, 0, 0, 0, 5}, {1, 2, 2}, ramp(60)), 16 + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file(c.file), c.table);
    const RunResult r = riverplume({"plot", "grid", c.file}, dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string picture = std::string(c.file) + ".svg";
    const std::string svg = read_file(dir.file(picture));
    EXPECT_EQ(xml_errors(dir.file(picture)), "");
    const std::size_t cells =
        members_of(svg, "colour-map plan-view").size() + members_of(svg, "colour-map section-view").size();
    EXPECT_EQ(cells, static_cast<std::size_t>(c.cells));
    // Each cell drawn is half a pixel wider and higher than the cell itself.
    for (const char* map : {"colour-map plan-view", "colour-map section-view"})
      for (const char* size : {"width", "height"})
        for (double pixels : member_numbers(svg, map, size)) EXPECT_GT(pixels, 0.5) << size;
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
  }
}

struct BadGridCase {
  const char* name;
  std::string table;
  int status;
  std::string message;
};

TEST(RiverplumeGrid, BadInputNamesFileAndLine) {
  const std::string good = tb3_fixture();
  const std::string cut = good.substr(0, good.rfind("-0.25"));  // the last lines missing
  std::string unordered = good;
  unordered.replace(unordered.find("10.000000000"), 12, "40.000000000");
  std::string miscount = good;
  miscount.replace(miscount.find("24 Nx*Ny*Nz"), 11, "23 Nx*Ny*Nz");
  const std::string all_y_equal =
      tb3_text({0, 10, 20, 30}, {7, 7, 7}, {1, 3}, std::vector<double>(24, 1.5));
  std::string with_nan = good;
  with_nan.replace(with_nan.find("-5.000000000"), 12, "nan");
  const BadGridCase cases[] = {
      {"empty", "", 3, "riverplume: t.tb3: empty file\n"},
      {"comment only", "*this file can be read by GRQ\n", 6,
       "riverplume: t.tb3:1: file ends where Nx should follow\n"},
      {"truncated values", cut, 6, "riverplume: t.tb3:34: file ends where a node value should follow\n"},
      {"unordered X", unordered, 4,
       "riverplume: t.tb3:5: X nodes must not decrease: 20.000000000\n"},
      {"all Y nodes equal", all_y_equal, 4,
       "riverplume: t.tb3:10: all 3 Y nodes are equal (7.000000000): the grid has no extent "
       "along Y\n"},
      {"count mismatch", miscount, 7,
       "riverplume: t.tb3:14: the value count 23 should be 24, the product of the node counts\n"},
      {"nan coordinate", with_nan, 5, "riverplume: t.tb3:8: Y node is not a finite number: nan\n"},
      {"Nx below 2", "1 Nx\n0\n", 7, "riverplume: t.tb3:1: Nx = 1, should be 2 to 50000000\n"},
      {"no count", "Nx\n", 4, "riverplume: t.tb3:1: expected the count Nx: \"Nx\"\n"},
  };
  for (const BadGridCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("t.tb3"), c.table);
    const RunResult r = riverplume({"plot", "grid", "t.tb3"}, dir.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(folder_listing(dir.path), "t.tb3");  // no picture, no temporary file
  }
}

const char* kOutline = "plume outline\n0 -40\n300 -120\n1480 -280\n1480 310\n0 40\n";

std::string seed_lines(long count) {
  std::string s =
      "* Note: mass is in \xE6g-ft^3/liter, when\n*       divided by volume in cubic feet,\n"
      "*       this becomes \xE6g/l or ppb.\n*  X      Y      Z    Mass Time\n";
  for (long n = 0; n < count; ++n) {
    char line[96];
    std::snprintf(line, sizeof line, "%G %G %G %G 0\n", 10.0 + static_cast<double>(n % 1400),
                  -30.0 + static_cast<double>(n % 60), 1.0 + static_cast<double>(n % 19), 40406.0);
    s += line;
  }
  return s;
}

TEST(RiverplumeSeeds, ManySeedsAreThinnedEvenlyAndTheLegendSaysSo) {
  TempDir dir;
  write_file(dir.file("PLUME.p2d"), kOutline);
  write_file(dir.file("PLUME.sed"), seed_lines(150000));
  const RunResult r = riverplume({"plot", "seeds", "plume"}, dir.path);  // the prefix as sowgen takes it
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote PLUME.svg\n");
  const std::string svg = read_file(dir.file("PLUME.svg"));
  EXPECT_EQ(xml_errors(dir.file("PLUME.svg")), "");
  EXPECT_EQ(members_of(svg, "seeds").size(), 20000u);
  EXPECT_NE(svg.find("20000 of 150000 seeds shown"), std::string::npos);
  EXPECT_EQ(path_points(svg, "outline"), 5);
  EXPECT_EQ(members_of(svg, "vertices").size(), 5u);
  EXPECT_LT(svg.size(), 2'000'000u);
  EXPECT_NE(svg.find("seed elevation Z (ft)"), std::string::npos);
  const RunResult again = riverplume({"plot", "seeds", "PLUME", "-o", "again.svg"}, dir.path);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(read_file(dir.file("again.svg")), svg);
}

TEST(RiverplumeSeeds, FewSeedsAreAllShown) {
  TempDir dir;
  write_file(dir.file("MMR.p2d"), kOutline);
  write_file(dir.file("MMR.sed"), seed_lines(5));
  const RunResult r = riverplume({"plot", "seeds", "MMR"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = read_file(dir.file("MMR.svg"));
  EXPECT_EQ(members_of(svg, "seeds").size(), 5u);
  EXPECT_NE(svg.find("5 of 5 seeds shown"), std::string::npos);
}

// Coordinates far beyond the fixed text of a tick label: the labels take the
// exponent form, hold nothing but a number, and two runs give the same
// picture.
TEST(RiverplumeLabels, HugeAndTinyCoordinatesGiveExponentLabels) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> command;
    const char* picture;
    const char* label;  // one of the tick labels expected
  };
  std::string tiny_velocity;
  for (int k = 1; k <= 10; ++k) tiny_velocity += "0 " + std::to_string(k) + "e-301 0 0\n";
  const Case cases[] = {
      {"a seed at x = 1e70", {{"P.p2d", kOutline}, {"P.sed", seed_lines(0) + "1e70 0 0 1 0\n"}},
       {"plot", "seeds", "P"}, "P.svg", "1e+70"},
      {"grid nodes up to 3e70",
       {{"t.tb3", "4 Nx\n0\n1e70\n2e70\n3e70\n2 Ny\n0\n1\n2 Nz\n0\n1\n16 Nx*Ny*Nz\n" +
                      tb_lines(std::vector<double>(16, 1.5))}},
       {"plot", "grid", "t.tb3"}, "t.tb3.svg", "2.5e+70"},
      {"a path of 1e-300 ft",
       {{"jetpath.bou", "1e-300 0 1e-300 0 1e-300 0\n"}, {"jetpath.vel", tiny_velocity},
        {"jetpath.dif", "0 0\n0 1e-300\n"}},
       {"plot", "path"}, "jetpath.svg", "1e-300"},
      {"colour bar of values up to 3.5e10",
       {{"t.tb2", "2 Nx\n0\n1\n2 Ny\n0\n1\n4 Nx*Ny\n0\n1e10\n2e10\n3.5e10\n"}},
       {"plot", "grid", "t.tb2"}, "t.tb2.svg", "10^1.5e+10"},
  };
  // A number, or 10^ and a number for a concentration beyond a double.
  const std::regex number("(10\\^)?-?[0-9]+(\\.[0-9]+)?(e[-+][0-9]+)?");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, text] : c.files) write_file(dir.file(name), text);
    RunResult r = riverplume(c.command, dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = read_file(dir.file(c.picture));
    EXPECT_EQ(xml_errors(dir.file(c.picture)), "");
    const std::vector<std::string> labels = riverplume_test::texts_of(svg, "tick-label");
    EXPECT_GE(labels.size(), 4u);
    for (const std::string& label : labels) EXPECT_TRUE(std::regex_match(label, number)) << label;
    EXPECT_NE(std::find(labels.begin(), labels.end(), c.label), labels.end()) << c.label;
    r = riverplume(c.command, dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file(c.picture)), svg);
  }
}

struct BadSeedCase {
  const char* name;
  std::string outline, seeds;
  int status;
  std::string message;
};

TEST(RiverplumeSeeds, BadInputNamesFileAndLine) {
  const BadSeedCase cases[] = {
      {"two vertices", "title\n0 0\n1,1\n5 5\n", seed_lines(3), 7,
       "riverplume: P.p2d:4: 2 vertex lines (x y), an outline needs 3\n"},
      {"empty outline", "", seed_lines(3), 3, "riverplume: P.p2d: empty file\n"},
      {"nan vertex", "0 0\nnan 1\n2 2\n3 0\n", seed_lines(3), 5,
       "riverplume: P.p2d:2: value 1 is not a finite number: nan 1\n"},
      {"header only", kOutline, seed_lines(0), 3,
       "riverplume: P.sed:4: no seed lines (x y z mass time)\n"},
      {"short seed line", kOutline, seed_lines(2) + "12 13\n", 4,
       "riverplume: P.sed:7: expected a seed line (x y z mass time): \"12 13\"\n"},
      {"inf elevation", kOutline, seed_lines(2) + "12 13 inf 4 0\n", 5,
       "riverplume: P.sed:7: value 3 is not a finite number: 12 13 inf 4 0\n"},
  };
  for (const BadSeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("P.p2d"), c.outline);
    write_file(dir.file("P.sed"), c.seeds);
    const RunResult r = riverplume({"plot", "seeds", "P"}, dir.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(folder_listing(dir.path), "P.p2d P.sed");
  }
  TempDir dir;
  const RunResult r = riverplume({"plot", "seeds", "NONE"}, dir.path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "riverplume: NONE.p2d: can't open file: No such file or directory\n");
}

// Of 40,001 seeds every other one is drawn (seed 2n): a line not drawn is
// checked for four words and a finite elevation, the colour scale's range,
// and its other numbers are not read; a drawn line is read whole.
TEST(RiverplumeSeeds, OnlyTheDrawnLinesAreReadWhole) {
  const std::string lines = seed_lines(40001);
  const std::size_t header = lines.find("10 -30 ");  // the first seed line, line 5
  // `text` in place of seed `seed` (0 for the first), on line 5 + seed.
  const auto with = [&](long seed, const std::string& text) {
    std::size_t at = header;
    for (long n = 0; n < seed; ++n) at = lines.find('\n', at) + 1;
    return lines.substr(0, at) + text + "\n" + lines.substr(lines.find('\n', at) + 1);
  };
  struct Case {
    const char* name;
    std::string seeds;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"bad x, not drawn", with(1, "x11 -29 2 40406 0"), 0, ""},
      {"nan mass, not drawn", with(3, "13 -27 4 nan 0"), 0, ""},
      {"bad x, drawn", with(2, "x12 -28 3 40406 0"), 4,
       "riverplume: P.sed:7: expected a seed line (x y z mass time): \"x12 -28 3 40406 0\"\n"},
      {"nan mass, drawn", with(4, "14 -26 5 nan 0"), 5,
       "riverplume: P.sed:9: value 4 is not a finite number: 14 -26 5 nan 0\n"},
      {"bad elevation, not drawn", with(1, "11 -29 2,5 40406 0"), 4,
       "riverplume: P.sed:6: expected a seed line (x y z mass time): \"11 -29 2,5 40406 0\"\n"},
      {"three words, not drawn", with(39999, "1409 -21 10"), 4,
       "riverplume: P.sed:40004: expected a seed line (x y z mass time): \"1409 -21 10\"\n"},
  };
  TempDir reference;
  write_file(reference.file("P.p2d"), kOutline);
  write_file(reference.file("P.sed"), lines);
  ASSERT_EQ(riverplume({"plot", "seeds", "P"}, reference.path).status, 0);
  const std::string picture = read_file(reference.file("P.svg"));
  EXPECT_NE(picture.find("20000 of 40001 seeds shown"), std::string::npos);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("P.p2d"), kOutline);
    write_file(dir.file("P.sed"), c.seeds);
    const RunResult r = riverplume({"plot", "seeds", "P"}, dir.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.message);
    // A line not drawn leaves the picture as it was.
    if (c.status == 0) {
      EXPECT_EQ(read_file(dir.file("P.svg")), picture);
    }
  }
}

// A picture is as readable as the user's umask lets any new file be: the
// temporary file's private mode is not kept, and the mask is not changed.
TEST(RiverplumeSeeds, ThePictureHasTheModeTheUmaskGives) {
  TempDir dir;
  write_file(dir.file("P.p2d"), kOutline);
  write_file(dir.file("P.sed"), seed_lines(10));
  for (const auto& [mask, mode] : {std::pair{"027", 0640}, std::pair{"002", 0664}}) {
    const RunResult r = blackbox::run_program(
        "/bin/sh", {"-c", std::string("umask ") + mask + " && exec \"$0\" plot seeds P", RIVERPLUME_EXE},
        dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat info {};
    ASSERT_EQ(stat(dir.file("P.svg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, static_cast<unsigned>(mode)) << mask;
  }
}

TEST(RiverplumeReport, NeedsAStudyFolderWithPictures) {
  TempDir dir;
  RunResult r = riverplume({"report", "nowhere"}, dir.path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "riverplume: nowhere: not a folder\n");
  r = riverplume({"report", "."}, dir.path);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "riverplume: .: no pictures found: run riverplume plot path, grid and seeds in the "
                   "study's folders first\n");
  EXPECT_EQ(folder_listing(dir.path), "");

  // One plume run whose console was not kept: its picture and a note, and links to its files.
  write_path(dir.file("deck"), path_fixture(3, 1));
  ASSERT_EQ(riverplume({"plot", "path", "deck"}, dir.path).status, 0);
  r = riverplume({"report", "."}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote ./report.html\n");
  const std::string page = read_file(dir.file("report.html"));
  EXPECT_NE(page.find("<img src=\"deck/jetpath.svg\""), std::string::npos);
  EXPECT_NE(page.find("The console of this run was not saved (jetpath.txt): its numbers are not shown."),
            std::string::npos);
  for (const char* file : {"deck/jetpath.bou", "deck/jetpath.vel", "deck/jetpath.dif", "deck/jetpath.svg"})
    EXPECT_NE(page.find(std::string("<a href=\"") + file + "\">"), std::string::npos) << file;
  EXPECT_EQ(page.find("report.html\">"), std::string::npos);  // the page does not list itself
}

// A second run finds the first run's page among the study's files: the
// page never lists itself, and comes out the same.
TEST(RiverplumeReport, ASecondRunDoesNotListThePage) {
  TempDir dir;
  write_path(dir.file("deck"), path_fixture(3, 1));
  ASSERT_EQ(riverplume({"plot", "path", "deck"}, dir.path).status, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"report", "."}, {"report", ".", "-o", "deck/page.html"}}) {
    SCOPED_TRACE(args.back());
    const std::string page_file = dir.file(args.size() == 2 ? "report.html" : "deck/page.html");
    ASSERT_EQ(riverplume(args, dir.path).status, 0);
    const std::string first = read_file(page_file);
    const RunResult again = riverplume(args, dir.path);
    ASSERT_EQ(again.status, 0) << again.err;
    const std::string second = read_file(page_file);
    EXPECT_EQ(second, first);
    const std::string name = std::filesystem::path(page_file).filename().string();
    EXPECT_EQ(second.find(name + "\">"), std::string::npos) << "the page lists itself";
  }
  // The page of the first run, in the study's own folder, is listed by the second.
  const std::string listed = "<a href=\"../report.html\">report.html</a>";
  EXPECT_NE(read_file(dir.file("deck/page.html")).find(listed), std::string::npos);
}

// Characters that URLs reserve and a folder's name may hold are
// percent-encoded in the links; the names as shown are XML-escaped.
TEST(RiverplumeReport, LinksEscapeWhatUrlsReserve) {
  TempDir dir;
  const std::string run = "run #1 ?50% & \"b\"";
  write_path(dir.file(run), path_fixture(3, 1));
  ASSERT_EQ(riverplume({"plot", "path", run}, dir.path).status, 0);
  const RunResult r = riverplume({"report", "."}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string page = read_file(dir.file("report.html"));
  const std::string href = "run%20%231%20%3F50%25%20&amp;%20&quot;b&quot;";
  EXPECT_NE(page.find("<img src=\"" + href + "/jetpath.svg\""), std::string::npos) << page;
  for (const char* file : {"jetpath.bou", "jetpath.dif", "jetpath.svg", "jetpath.vel"})
    EXPECT_NE(page.find("<a href=\"" + href + "/" + file + "\">run #1 ?50% &amp; &quot;b&quot;/" +
                        file + "</a>"),
              std::string::npos)
        << file;
  EXPECT_EQ(page.find("run #1 ?50% & "), std::string::npos);  // no raw & anywhere
}

// A picture or page whose write fails (here the file-size limit, with
// SIGXFSZ ignored as a shell may leave it) gives status 8, leaves no
// temporary file behind and keeps the earlier file.
TEST(RiverplumeCommandLine, AFailedWriteLeavesNoTemporaryFile) {
  TempDir dir;
  write_path(dir.file("deck"), path_fixture(3, 1));
  ASSERT_EQ(riverplume({"plot", "path", "deck"}, dir.path).status, 0);
  write_file(dir.file("deck/jetpath.svg"), "an earlier picture");
  write_file(dir.file("report.html"), "an earlier page");
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // the child inherits it through exec
  blackbox::RunLimits small;
  small.file_bytes = 1000;  // below the picture's and the page's size
  const RunResult picture = blackbox::run_program(RIVERPLUME_EXE, {"plot", "path", "deck"},
                                                  dir.path, small);
  const RunResult page = blackbox::run_program(RIVERPLUME_EXE, {"report", "."}, dir.path, small);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(picture.status, 8);
  EXPECT_EQ(picture.err, "riverplume: deck/jetpath.svg: can't write output file: File too large\n");
  EXPECT_EQ(page.status, 8);
  EXPECT_EQ(page.err, "riverplume: ./report.html: can't write output file: File too large\n");
  EXPECT_EQ(folder_listing(dir.path), "deck report.html");
  EXPECT_EQ(folder_listing(dir.file("deck")), "jetpath.bou jetpath.dif jetpath.svg jetpath.vel");
  EXPECT_EQ(read_file(dir.file("deck/jetpath.svg")), "an earlier picture");
  EXPECT_EQ(read_file(dir.file("report.html")), "an earlier page");
}

// Paths the file system refuses to look up end the run with status 2 and
// the path, not with an uncaught exception (SIGABRT).
TEST(RiverplumeHostilePaths, NamesTooLongGiveCannotOpen) {
  TempDir dir;
  const std::string long_name(300, 'x');  // above NAME_MAX (255)
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"plot", "seeds", long_name}, long_name + ".sed: can't open file: File name too long"},
      {{"report", long_name}, long_name + ": can't open folder: File name too long"},
      {{"plot", "path", long_name}, long_name + "/jetpath.bou: can't open file: File name too long"},
      {{"plot", "grid", long_name + ".tb3"}, long_name + ".tb3: can't open file: File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const RunResult r = riverplume(c.args, dir.path);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "riverplume: " + c.message + "\n");
    EXPECT_EQ(folder_listing(dir.path), "");
  }
}

// Runs riverplume as a user whom file permissions bind. The tests run as
// root in CI, and root reads and searches every folder whatever its mode:
// there the program is copied to a folder anyone may read and run through
// setpriv as nobody (uid and gid 65534, no supplementary groups).
struct UnprivilegedRun {
  TempDir copy;
  std::string exe;
  bool available = true;
  UnprivilegedRun() {
    std::filesystem::permissions(copy.path, std::filesystem::perms::owner_all |
                                                std::filesystem::perms::group_read |
                                                std::filesystem::perms::group_exec |
                                                std::filesystem::perms::others_read |
                                                std::filesystem::perms::others_exec);
    exe = copy.file("riverplume");
    std::filesystem::copy_file(RIVERPLUME_EXE, exe);
    available = geteuid() != 0 || access(kSetpriv, X_OK) == 0;
  }
  RunResult operator()(const std::vector<std::string>& args, const std::string& dir) const {
    if (geteuid() != 0) return blackbox::run_program(exe, args, dir);
    std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups", exe};
    all.insert(all.end(), args.begin(), args.end());
    return blackbox::run_program(kSetpriv, all, dir);
  }
  static constexpr const char* kSetpriv = "/usr/bin/setpriv";
};

// Folders the user may not read or search: each is status 2 with the path.
TEST(RiverplumeHostilePaths, FoldersTheUserMayNotReadGiveCannotOpen) {
  const UnprivilegedRun run_as_user;
  if (!run_as_user.available) {
    if (blackbox::tools_required())
      FAIL() << UnprivilegedRun::kSetpriv << " is needed to drop root's privileges";
    GTEST_SKIP() << "running as root without " << UnprivilegedRun::kSetpriv
                 << ": the permissions cannot bind";
  }
  namespace fs = std::filesystem;
  constexpr fs::perms kNothing = fs::perms::none;
  constexpr fs::perms kReadOnly =
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  constexpr fs::perms kSearchOnly =
      fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  struct Case {
    const char* name;
    const char* locked;  // the folder or file whose permissions are taken away
    fs::perms mode;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"seed folder not searchable", "survey", kReadOnly, {"plot", "seeds", "survey/plume"},
       "survey/plume.sed: can't open file: Permission denied"},
      {"seed folder closed", "survey", kNothing, {"plot", "seeds", "survey/plume"},
       "survey/plume.sed: can't open file: Permission denied"},
      {"study closed", "study", kNothing, {"report", "study"}, "study: can't open folder: Permission denied"},
      {"study not readable", "study", kSearchOnly, {"report", "study"},
       "study: can't open folder: Permission denied"},
      {"run folder closed", "study/run", kNothing, {"report", "study"},
       "study/run: can't open folder: Permission denied"},
      {"run folder not searchable", "study/run", kReadOnly, {"report", "study"},
       "study/run/jetpath.bou: can't open file: Permission denied"},
      {"folder below a run closed", "study/run/notes", kNothing, {"report", "study"},
       "study/run/notes: can't open folder: Permission denied"},
      // Once read as if empty: the page said the run had stopped early.
      {"saved console unreadable", "study/run/jetpath.txt", kNothing, {"report", "study"},
       "study/run/jetpath.txt: can't open file: Permission denied"},
  };
  const PathFixture path = path_fixture(3, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::permissions(dir.path, fs::perms::all);
    fs::create_directories(dir.file("survey"));
    write_file(dir.file("survey/PLUME.p2d"), kOutline);
    write_file(dir.file("survey/PLUME.sed"), seed_lines(3));
    write_path(dir.file("study/run"), path);
    ASSERT_EQ(riverplume({"plot", "path", "study/run"}, dir.path).status, 0);
    fs::create_directories(dir.file("study/run/notes"));
    write_file(dir.file("study/run/notes/a.txt"), "a note\n");
    write_file(dir.file("study/run/jetpath.txt"), "TITLE: a run\n");
    // Everyone may read and search the fixture, so that only the lock binds.
    for (const auto& e : fs::recursive_directory_iterator(dir.path))
      if (e.is_directory()) fs::permissions(e.path(), fs::perms::all);
    // Unlocked, the same command draws its picture or writes its page.
    const RunResult open = run_as_user(c.args, dir.path);
    EXPECT_EQ(open.status, 0) << open.err;
    fs::permissions(dir.file(c.locked), c.mode);
    const RunResult r = run_as_user(c.args, dir.path);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "riverplume: " + c.message + "\n");
    fs::permissions(dir.file(c.locked), fs::perms::all);  // so that the folder can be removed
  }
}

// The page shows the study folder's name, and the study's path from the
// page when the page is written elsewhere; no path of the machine.
TEST(RiverplumeReport, NamesTheStudyByItsFolderNotByTheMachinesPath) {
  TempDir dir;
  write_path(dir.file("one/study/run"), path_fixture(3, 1));
  write_path(dir.file("two/deeper/study/run"), path_fixture(3, 1));
  for (const char* study : {"one/study", "two/deeper/study"}) {
    ASSERT_EQ(riverplume({"plot", "path", std::string(study) + "/run"}, dir.path).status, 0);
    ASSERT_EQ(riverplume({"report", study}, dir.path).status, 0);
  }
  const std::string page = read_file(dir.file("one/study/report.html"));
  EXPECT_EQ(read_file(dir.file("two/deeper/study/report.html")), page);
  EXPECT_NE(page.find("<p>Study folder: <code>study</code>. Each picture"), std::string::npos);
  EXPECT_EQ(page.find(dir.path), std::string::npos);
  EXPECT_EQ(page.find("one/"), std::string::npos);

  // From inside the study, as ".", and with the page elsewhere.
  RunResult r = riverplume({"report", "."}, dir.file("one/study"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir.file("one/study/report.html")), page);
  r = riverplume({"report", "one/study", "-o", "pages/study.html"}, dir.path);
  ASSERT_EQ(r.status, 8);  // no folder pages/
  std::filesystem::create_directories(dir.file("pages"));
  r = riverplume({"report", "one/study", "-o", "pages/study.html"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string elsewhere = read_file(dir.file("pages/study.html"));
  EXPECT_NE(elsewhere.find("<p>Study folder: <code>study</code> (<code>../one/study</code> from "
                           "this page). Each picture"),
            std::string::npos);
  EXPECT_NE(elsewhere.find("<img src=\"../one/study/run/jetpath.svg\""), std::string::npos);
  EXPECT_EQ(elsewhere.find(dir.path), std::string::npos);
}

TEST(RiverplumeCommandLine, UsageAndUnwritableOutput) {
  TempDir dir;
  RunResult r = riverplume({}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("riverplume: no command\nusage: riverplume COMMAND [ARGUMENTS]\n", 0), 0u)
      << r.err;
  EXPECT_EQ(r.out, "");
  r = riverplume({"draw"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("riverplume: unknown command draw\n", 0), 0u);
  r = riverplume({"plot", "grid"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("riverplume: plot grid needs a file\nusage: riverplume plot path", 0), 0u);
  r = riverplume({"plot"}, dir.path);
  EXPECT_EQ(r.status, 1);
  r = riverplume({"plot", "contour", "x"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("riverplume: plot cannot draw contour: path, along, grid or seeds\n", 0), 0u);
  r = riverplume({"plot", "path", "a", "b"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("riverplume: too many arguments for path\n", 0), 0u);
  r = riverplume({"plot", "path", "-o"}, dir.path);
  EXPECT_EQ(r.status, 1);
  r = riverplume({"report", "-x", "."}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("riverplume: unknown option -x\nusage: riverplume report", 0), 0u);

  write_path(dir.path, path_fixture(3, 1));
  r = riverplume({"plot", "path", "-o", "no/such/folder/p.svg"}, dir.path);
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.err, "riverplume: no/such/folder/p.svg: can't create output file: No such file or directory\n");
  EXPECT_EQ(folder_listing(dir.path), "jetpath.bou jetpath.dif jetpath.vel");
}

// Help and the version go to standard output with status 0, whichever way
// they are asked for; each command's text is its own.
TEST(RiverplumeCommandLine, HelpAndVersion) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* starts;
  };
  const Case cases[] = {
      {{"--help"}, "usage: riverplume COMMAND [ARGUMENTS]\n"},
      {{"-h"}, "usage: riverplume COMMAND [ARGUMENTS]\n"},
      {{"help"}, "usage: riverplume COMMAND [ARGUMENTS]\n"},
      {{"help", "plot"}, "usage: riverplume plot path [DIR] [-o SVG]\n"},
      {{"plot", "--help"}, "usage: riverplume plot path [DIR] [-o SVG]\n"},
      {{"plot", "grid", "-h"}, "usage: riverplume plot path [DIR] [-o SVG]\n"},
      {{"help", "report"}, "usage: riverplume report STUDY_DIR [-o HTML] [--title TEXT] [--units us|si]\n"},
      {{"report", "--help"}, "usage: riverplume report STUDY_DIR [-o HTML] [--title TEXT] [--units us|si]\n"},
      {{"help", "help"}, "usage: riverplume help [COMMAND]\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = riverplume(c.args, dir.path);
    EXPECT_EQ(r.status, 0) << c.args.back();
    EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << c.args.back() << ": " << r.out;
    EXPECT_EQ(r.err, "") << c.args.back();
  }
  const RunResult version = riverplume({"--version"}, dir.path);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "riverplume " RIVERPLUME_VERSION "\n");
  const RunResult unknown = riverplume({"help", "draw"}, dir.path);
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err.rfind("riverplume: no help on draw: not a command\n", 0), 0u);
  EXPECT_EQ(folder_listing(dir.path), "");  // nothing written
}

}  // namespace
