// The pictures an engineer puts in a report, drawn by the real program from
// real jetpath runs and from grid tables made here: the chart along the
// path, the side view's water, the contour of a level, the aspect of long
// reaches, the raster of large grids and the limits of huge inputs.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/riverplume/svg_checks.h"
#include "tests/support/blackbox.h"

namespace {

namespace fs = std::filesystem;
using blackbox::read_file;
using blackbox::RunResult;
using blackbox::split_lines;
using blackbox::TempDir;
using blackbox::write_file;
using riverplume_test::attribute_of;
using riverplume_test::count_of;
using riverplume_test::members_of;
using riverplume_test::path_pieces;
using riverplume_test::path_points;
using riverplume_test::texts_of;
using riverplume_test::xml_errors;

RunResult riverplume(const std::vector<std::string>& args, const std::string& dir) {
  return blackbox::run_program(RIVERPLUME_EXE, args, dir);
}

// jetpath run on an example deck in `folder`, its console kept as jetpath.txt.
void run_example(const std::string& folder, const std::string& deck) {
  fs::create_directories(folder);
  fs::copy_file(std::string(EXAMPLES_DIR) + "/" + deck + ".dck", folder + "/" + deck + ".dck");
  const RunResult r = blackbox::run_program(JETPATH_EXE, {deck + ".dck"}, folder);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  write_file(folder + "/jetpath.txt", r.out);
}

// The last field of the path table's row before `message` in the console.
std::string dilution_before(const std::string& console, const std::string& message) {
  const std::vector<std::string> lines = split_lines(console);
  for (std::size_t n = 1; n < lines.size(); ++n)
    if (lines[n] == message) return lines[n - 1].substr(lines[n - 1].find_last_of(' ') + 1);
  return "";
}

// The points of a path's d attribute, in pixels.
std::vector<std::pair<double, double>> points_of(const std::string& svg, const std::string& cls) {
  std::vector<std::pair<double, double>> points;
  const std::size_t at = svg.find("<path class=\"" + cls + "\"");
  if (at == std::string::npos) return points;
  const std::string d = attribute_of(svg, at, "d");
  const char* p = d.c_str();
  while (*p != '\0') {
    if (*p == 'M' || *p == 'L' || *p == ' ' || *p == 'Z') {
      ++p;
      continue;
    }
    char* end = nullptr;
    const double x = std::strtod(p, &end);
    const double y = std::strtod(end, &end);
    points.push_back({x, y});
    p = end;
  }
  return points;
}

double attribute_number(const std::string& svg, const std::string& element_head, const std::string& name) {
  const std::size_t at = svg.find(element_head);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(attribute_of(svg, at, name).c_str(), nullptr);
}

class RealRuns : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch = new TempDir;
    run_example(scratch->file("warm"), "warm_round");
    run_example(scratch->file("brine"), "brine_slot");
  }
  static void TearDownTestSuite() {
    delete scratch;
    scratch = nullptr;
  }
  static TempDir* scratch;

  // A run folder with the warm round run's velocity and pipe files and a
  // boundary file of `rows` rows whose centre line is at centre(n) = {x, y},
  // its edges 1 ft above and below.
  template <typename Centre>
  static void write_warm_run(const std::string& folder, int rows, Centre centre) {
    fs::create_directories(folder);
    for (const char* file : {"jetpath.vel", "jetpath.dif"})
      fs::copy_file(scratch->file(std::string("warm/") + file), folder + "/" + file);
    std::string bou;
    for (int n = 0; n < rows; ++n) {
      const auto [x, y] = centre(n);
      char line[96];
      std::snprintf(line, sizeof line, "%6.2f %6.2f %6.2f %6.2f %6.2f %6.2f\n", x, y + 1, x, y, x,
                    y - 1);
      bou += line;
    }
    write_file(folder + "/jetpath.bou", bou);
  }
};

TempDir* RealRuns::scratch = nullptr;

// The chart's curves hold every row of the path table; the places where the
// edge and the centre line reach the surface or the bed are marked in each
// panel and labelled with the table's values.
TEST_F(RealRuns, AlongChartHasEveryRowAndTheMarkedPlaces) {
  struct Case {
    const char* folder;
    const char* edge_message;
    const char* centre_message;
  };
  for (const Case c : {Case{"warm", "nominal edge of plume has reached the surface",
                            "centerline of plume has reached the surface"},
                       Case{"brine", "nominal edge of plume has reached the bottom",
                            "centerline of plume has reached the bottom"}}) {
    SCOPED_TRACE(c.folder);
    const RunResult r = riverplume({"plot", "along", c.folder}, scratch->path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("wrote ") + c.folder + "/jetpath-along.svg\n");
    const std::string file = scratch->file(std::string(c.folder) + "/jetpath-along.svg");
    EXPECT_EQ(xml_errors(file), "");
    const std::string svg = read_file(file);
    const int rows = static_cast<int>(split_lines(read_file(scratch->file(std::string(c.folder) + "/jetpath.bou"))).size());
    for (const char* curve : {"dilution-line", "excess-temperature-line", "excess-salinity-line"})
      EXPECT_EQ(path_points(svg, curve), rows) << curve;
    // Two places (the edge, then the centre line) in three panels, and their two keys.
    EXPECT_EQ(count_of(svg, "<circle class=\"event-marker\""), 3 * 2 + 2);
    EXPECT_EQ(count_of(svg, "<line class=\"event-line\""), 3 * 2);
    const std::string console = read_file(scratch->file(std::string(c.folder) + "/jetpath.txt"));
    const std::string edge = dilution_before(console, c.edge_message);
    const std::string centre = dilution_before(console, c.centre_message);
    ASSERT_FALSE(edge.empty());
    ASSERT_FALSE(centre.empty());
    const std::vector<std::string> values = texts_of(svg, "event-value");
    EXPECT_NE(std::find(values.begin(), values.end(), "1: " + edge), values.end()) << edge;
    EXPECT_NE(std::find(values.begin(), values.end(), "2: " + centre), values.end()) << centre;
    EXPECT_NE(svg.find("distance along the path s (ft)"), std::string::npos);
    EXPECT_NE(svg.find("dilution Mflx / M0 (log scale)"), std::string::npos);
  }
  const RunResult si = riverplume({"plot", "along", "warm", "--units", "si", "-o", "si.svg"}, scratch->path);
  ASSERT_EQ(si.status, 0) << si.err;
  const std::string svg = read_file(scratch->file("si.svg"));
  EXPECT_NE(svg.find("distance along the path s (m)"), std::string::npos);
  EXPECT_NE(svg.find("excess temperature Tplm - Tamb (degC)"), std::string::npos);
  const RunResult bad = riverplume({"plot", "along", "warm", "--units", "metric"}, scratch->path);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("riverplume: --units is us or si, not metric\n", 0), 0u) << bad.err;
}

TEST_F(RealRuns, AlongChartNeedsTheConsole) {
  TempDir dir;
  fs::create_directories(dir.file("run"));
  fs::copy_file(scratch->file("warm/jetpath.bou"), dir.file("run/jetpath.bou"));
  const RunResult r = riverplume({"plot", "along", "run"}, dir.path);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "riverplume: run/jetpath.txt: can't open file: No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir.file("run/jetpath-along.svg")));
}

// The shading stops at the water's edge, the nominal edges past it are
// dashed, and the plume arrows' key is a speed: the file's factor (6 for
// the round jet, 1.88 for the slot) divided out, and said once.
TEST_F(RealRuns, SideViewDrawsTheWaterAsWater) {
  struct Case {
    const char* folder;
    const char* factor;
  };
  for (const Case c : {Case{"warm", "6"}, Case{"brine", "1.88"}}) {
    SCOPED_TRACE(c.folder);
    ASSERT_EQ(riverplume({"plot", "path", c.folder}, scratch->path).status, 0);
    const std::string svg = read_file(scratch->file(std::string(c.folder) + "/jetpath.svg"));
    const double surface = attribute_number(svg, "<line class=\"surface\"", "y1");
    const double bed = attribute_number(svg, "<rect class=\"bed\"", "y");
    ASSERT_TRUE(std::isfinite(surface) && std::isfinite(bed)) << svg.substr(0, 400);
    const auto shade = points_of(svg, "plume");
    ASSERT_GT(shade.size(), 10u);
    for (const auto& [x, y] : shade) {
      EXPECT_GE(y, surface - 1e-6);
      EXPECT_LE(y, bed + 1e-6);
    }
    // Both runs' edges pass the water: the warm jet's the surface, the brine's the bed.
    EXPECT_GT(path_points(svg, "edge-past edge-left") + path_points(svg, "edge-past edge-right"), 0);
    for (const auto& [x, y] : points_of(svg, "edge edge-left")) EXPECT_TRUE(y >= surface - 1e-6 && y <= bed + 1e-6);
    EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
    EXPECT_NE(svg.find("the model's edges past the"), std::string::npos);
    EXPECT_NE(svg.find(std::string("plume arrows: the file's vectors / ") + c.factor + ","), std::string::npos);
    EXPECT_EQ(count_of(svg, "plume arrows:"), 1);
    // The key is a round speed at or below the fastest plume arrow, each the file's vector / F.
    const std::vector<std::string> legend = texts_of(svg, "legend-text");
    std::string key;
    for (std::size_t n = 0; n + 1 < legend.size(); ++n)
      if (legend[n].starts_with("plume velocity across")) key = legend[n + 1];
    ASSERT_TRUE(key.ends_with(" fps")) << key;
    double fastest = 0;
    const std::vector<std::string> vel = split_lines(read_file(scratch->file(std::string(c.folder) + "/jetpath.vel")));
    for (std::size_t n = 10; n < vel.size(); ++n) {
      double x, y, u, v;
      ASSERT_EQ(std::sscanf(vel[n].c_str(), "%lf %lf %lf %lf", &x, &y, &u, &v), 4);
      fastest = std::max(fastest, std::hypot(u, v) / std::strtod(c.factor, nullptr));
    }
    const double speed = std::strtod(key.c_str(), nullptr);
    EXPECT_LE(speed, fastest);
    EXPECT_GT(speed, fastest / 2.5);
  }
  // Without the console the geometry is unknown: the key gives the file's vectors and says so.
  TempDir dir;
  fs::create_directories(dir.file("run"));
  for (const char* file : {"jetpath.bou", "jetpath.vel", "jetpath.dif"})
    fs::copy_file(scratch->file(std::string("warm/") + file), dir.file(std::string("run/") + file));
  ASSERT_EQ(riverplume({"plot", "path", "run"}, dir.path).status, 0);
  const std::string svg = read_file(dir.file("run/jetpath.svg"));
  EXPECT_NE(svg.find("(file's vector)"), std::string::npos);
  EXPECT_NE(svg.find("speed x 6 (round jet) or x 1.88 (slot)"), std::string::npos);
}

// A boundary file of far more rows than a picture shows is drawn from rows
// chosen evenly, and the legend says how many of how many.
TEST_F(RealRuns, HugeBoundaryFilesAreDrawnFromChosenRows) {
  TempDir dir;
  constexpr int kRows = 60'000;
  write_warm_run(dir.file("run"), kRows, [](int n) {
    const double x = n * 0.001;
    return std::pair{x, 3 + 10 * (1 - std::exp(-x / 20)) + 0.3 * std::sin(n * 0.01)};
  });
  const RunResult r = riverplume({"plot", "path", "run"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = read_file(dir.file("run/jetpath.svg"));
  EXPECT_NE(svg.find("centre line (20000 of 60000 rows)"), std::string::npos);
  EXPECT_LE(path_points(svg, "centre-line"), 20000);
  EXPECT_GT(path_points(svg, "centre-line"), 50);  // the wiggle is kept
  EXPECT_LT(svg.size(), 1'500'000u);
  EXPECT_EQ(xml_errors(dir.file("run/jetpath.svg")), "");
}

// A path far longer than the river is deep gives a low frame at one scale;
// the elevation axis's title hangs from the frame's top instead of running
// off the picture (its width guessed at 0.55 of the font size a character,
// less than the drawing's own guess).
TEST_F(RealRuns, AxisTitlesOfALowFrameStayInThePicture) {
  TempDir dir;
  write_warm_run(dir.file("run"), 501, [](int n) {
    const double x = n * 2.0;
    return std::pair{x, 3 + 12 * (1 - std::exp(-x / 300))};
  });
  ASSERT_EQ(riverplume({"plot", "path", "run"}, dir.path).status, 0);
  const std::string svg = read_file(dir.file("run/jetpath.svg"));
  EXPECT_LT(attribute_number(svg, "<rect class=\"frame\"", "height"), 150);  // the low frame of the case
  const double picture_height = attribute_number(svg, "<svg", "height");
  const std::string title = "elevation above the river bed Y (ft)";
  const std::size_t at = svg.find(">" + title + "<");
  ASSERT_NE(at, std::string::npos);
  const std::string transform = attribute_of(svg, svg.rfind("<text", at), "transform");
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(transform.c_str(), "translate(%lf %lf)", &x, &y), 2) << transform;
  const double half = 0.55 * 13 * static_cast<double>(title.size()) / 2;
  EXPECT_GE(y - half, 0) << transform;
  EXPECT_LE(y + half, picture_height) << transform;
}

// A TB2 (or, with `nz`, TB3) table of nx x ny nodes spanning the given
// ranges, with values of `value(i, j, k)`, in scatgrd's layout.
template <typename Value>
std::string grid_table(int nx, int ny, int nz, double x_span, double y_span, Value value) {
  std::string text = "*this file can be read by GRQ\n";
  char line[64];
  auto add = [&](double v) {
    std::snprintf(line, sizeof line, "%.9f\n", v);
    text += line;
  };
  text += std::to_string(nx) + " Nx\n";
  for (int i = 0; i < nx; ++i) add(x_span * i / (nx - 1));
  text += std::to_string(ny) + " Ny\n";
  for (int j = 0; j < ny; ++j) add(y_span * j / (ny - 1));
  if (nz > 0) {
    text += std::to_string(nz) + " Nz\n";
    for (int k = 0; k < nz; ++k) add(20.0 * k / (nz - 1));
    text += std::to_string(nx * ny * nz) + " Nx*Ny*Nz\n";
  } else {
    text += std::to_string(nx * ny) + " Nx*Ny\n";
  }
  for (int k = 0; k < std::max(nz, 1); ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) add(value(i, j, k));
  return text;
}

// A peak of 3 at the middle, falling off to 0 at the sides.
double peak(int i, int j, int nx, int ny) {
  const double dx = (i - (nx - 1) / 2.0) / nx, dy = (j - (ny - 1) / 2.0) / ny;
  return 3 - 12 * (dx * dx + dy * dy);
}

TEST(GridContour, ALineWhereTheLevelCrossesTheGridAndNoneWhereItDoesNot) {
  TempDir dir;
  write_file(dir.file("g.tb2"), grid_table(21, 11, 0, 200, 100, [](int i, int j, int) { return peak(i, j, 21, 11); }));
  RunResult r = riverplume({"plot", "grid", "g.tb2", "--level", "2"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string svg = read_file(dir.file("g.tb2.svg"));
  EXPECT_EQ(xml_errors(dir.file("g.tb2.svg")), "");
  EXPECT_GT(path_points(svg, "contour"), 8);
  EXPECT_EQ(path_pieces(svg, "contour"), 1);  // one closed line round the peak
  const auto line = points_of(svg, "contour");
  EXPECT_NEAR(line.front().first, line.back().first, 1e-9);
  EXPECT_NEAR(line.front().second, line.back().second, 1e-9);
  EXPECT_EQ(texts_of(svg, "contour-label"), (std::vector<std::string>{"log10 C = 2 (100 µg/l)"}));
  EXPECT_EQ(count_of(svg, "<text class=\"contour-label halo\""), 1);
  EXPECT_NE(svg.find("contour at log10 C = 2 (100 µg/l)<"), std::string::npos);

  r = riverplume({"plot", "grid", "g.tb2", "--level", "3.5"}, dir.path);  // above the peak
  ASSERT_EQ(r.status, 0) << r.err;
  svg = read_file(dir.file("g.tb2.svg"));
  EXPECT_EQ(count_of(svg, "class=\"contour\""), 0);
  EXPECT_EQ(count_of(svg, "class=\"contour-label"), 0);
  EXPECT_NE(svg.find("contour at log10 C = 3.5 (3160 µg/l): above every value of the grid, no line"),
            std::string::npos);
  r = riverplume({"plot", "grid", "g.tb2"}, dir.path);  // no level asked for
  EXPECT_EQ(count_of(read_file(dir.file("g.tb2.svg")), "contour"), 0);

  // A TB3 table: the line on the plan view and on the section.
  write_file(dir.file("g.tb3"), grid_table(15, 9, 6, 300, 120, [](int i, int j, int k) {
               return peak(i, j, 15, 9) - 0.1 * (k - 3) * (k - 3);
             }));
  r = riverplume({"plot", "grid", "g.tb3", "--level", "2.5"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  svg = read_file(dir.file("g.tb3.svg"));
  EXPECT_EQ(count_of(svg, "<path class=\"contour\""), 2);
  EXPECT_EQ(count_of(svg, "<text class=\"contour-label\""), 2);
}

TEST(GridContour, BadLevelsAndOptionsOfOtherPictures) {
  TempDir dir;
  write_file(dir.file("g.tb2"), grid_table(5, 4, 0, 10, 10, [](int i, int j, int) { return i + j; }));
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"plot", "grid", "g.tb2", "--level", "two"}, "riverplume: --level needs a finite number (log10 of ug/l), not two\n"},
      {{"plot", "grid", "g.tb2", "--level", "nan"}, "riverplume: --level needs a finite number (log10 of ug/l), not nan\n"},
      {{"plot", "grid", "g.tb2", "--level"}, "riverplume: --level needs a value\n"},
      {{"plot", "grid", "g.tb2", "--aspect", "wide"},
       "riverplume: --aspect is equal, fill or a number from above 0 to 1e+06, not wide\n"},
      {{"plot", "grid", "g.tb2", "--aspect", "0"},
       "riverplume: --aspect is equal, fill or a number from above 0 to 1e+06, not 0\n"},
      {{"plot", "path", ".", "--level", "2"}, "riverplume: plot path takes no --level\n"},
      {{"plot", "seeds", "P", "--aspect", "2"}, "riverplume: plot seeds takes no --aspect\n"},
      {{"plot", "grid", "g.tb2", "--units", "si"}, "riverplume: plot grid takes no --units\n"},
      {{"report", ".", "--level", "2"}, "riverplume: report takes no --level\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = riverplume(c.args, dir.path);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(dir.file("g.tb2.svg")));
}

// The plan view's height (the first frame) and its title.
struct Plan {
  double height;
  std::string title;
};

Plan plan_of(const std::string& svg) {
  return {attribute_number(svg, "<rect class=\"frame\"", "height"), texts_of(svg, "panel-title").at(0)};
}

// A reach of 2 km by 200 m: at one scale the plan view is a strip of 76
// pixels; by default it is exaggerated across the river to a round factor.
TEST(GridAspect, LongReachesAreReadableAndTheTitleSaysHow) {
  TempDir dir;
  write_file(dir.file("reach.tb2"), grid_table(120, 40, 0, 6562, 656, [](int i, int j, int) {
               return 4 - std::pow((i - 20) / 30.0, 2) * 0.3 - std::pow((j - 20) / 8.0, 2);
             }));
  struct Case {
    std::vector<std::string> aspect;
    const char* title;
    double least_height, most_height;
  };
  const Case cases[] = {
      {{}, "plan view (across-river scale x5)", 360, 400},
      {{"--aspect", "equal"}, "plan view (one scale on both axes)", 70, 80},
      {{"--aspect", "2.5"}, "plan view (across-river scale x2.5)", 185, 195},
      {{"--aspect", "fill"}, "plan view (across-river scale x6.05)", 459, 461},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"plot", "grid", "reach.tb2"};
    args.insert(args.end(), c.aspect.begin(), c.aspect.end());
    const RunResult r = riverplume(args, dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    const Plan plan = plan_of(read_file(dir.file("reach.tb2.svg")));
    EXPECT_EQ(plan.title, c.title);
    EXPECT_GE(plan.height, c.least_height) << c.title;
    EXPECT_LE(plan.height, c.most_height) << c.title;
  }
  // The colour bar keeps room for its labels however low the map: its
  // frame, the last one drawn, at least 200 pixels high.
  ASSERT_EQ(riverplume({"plot", "grid", "reach.tb2", "--aspect", "equal"}, dir.path).status, 0);
  const std::string svg = read_file(dir.file("reach.tb2.svg"));
  const std::size_t bar = svg.rfind("<rect class=\"frame\"");
  EXPECT_GE(std::strtod(attribute_of(svg, bar, "height").c_str(), nullptr), 200);
  // A TB3 section of a 20 ft deep reach: its vertical exaggeration in its title.
  write_file(dir.file("reach.tb3"), grid_table(60, 20, 5, 6562, 656, [](int i, int j, int k) {
               return 3 - std::pow((i - 10) / 30.0, 2) - std::pow((j - 10) / 5.0, 2) - 0.1 * k;
             }));
  ASSERT_EQ(riverplume({"plot", "grid", "reach.tb3"}, dir.path).status, 0);
  const std::vector<std::string> titles = texts_of(read_file(dir.file("reach.tb3.svg")), "panel-title");
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0], "plan view: largest value of each column (across-river scale x5)");
  EXPECT_NE(titles[1].find(", vertical scale x"), std::string::npos) << titles[1];
}

// The PNG image of a data URI, decoded: width, height and the distinct colours.
struct Decoded {
  int width = 0, height = 0;
  std::size_t colours = 0;
};

Decoded decode_data_uri(const std::string& svg) {
  const std::string head = "data:image/png;base64,";
  const std::size_t at = svg.find(head);
  if (at == std::string::npos) return {};
  const std::size_t from = at + head.size();
  const std::string text = svg.substr(from, svg.find('"', from) - from);
  std::string bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t v = digits.find(c);
    if (v == std::string::npos) break;
    buffer = buffer << 6 | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>(buffer >> bits & 0xFF);
    }
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return {};
  png.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return {};
  std::vector<unsigned> seen;
  for (std::size_t n = 0; n + 2 < rgb.size(); n += 3) seen.push_back(rgb[n] << 16 | rgb[n + 1] << 8 | rgb[n + 2]);
  std::sort(seen.begin(), seen.end());
  return {static_cast<int>(png.width), static_cast<int>(png.height),
          static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin())};
}

// From 100,000 cells on a map is one embedded PNG under the vector axes,
// twice the frame's pixels; below, rectangles of cells.
TEST(GridRaster, LargeGridsAreOneEmbeddedImage) {
  TempDir dir;
  write_file(dir.file("big.tb2"), grid_table(400, 300, 0, 4000, 3000, [](int i, int j, int) {
               return peak(i, j, 400, 300) + 0.2 * std::sin(i * 0.9) * std::cos(j * 1.7);
             }));
  write_file(dir.file("small.tb2"), grid_table(300, 300, 0, 3000, 3000, [](int i, int j, int) {
               return peak(i, j, 300, 300);
             }));
  RunResult r = riverplume({"plot", "grid", "big.tb2", "--level", "2"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string svg = read_file(dir.file("big.tb2.svg"));
  EXPECT_EQ(xml_errors(dir.file("big.tb2.svg")), "");
  EXPECT_EQ(count_of(svg, "<image class=\"raster\""), 1);
  EXPECT_EQ(members_of(svg, "colour-map plan-view").size(), 1u);  // the image alone
  const double width = attribute_number(svg, "<image class=\"raster\"", "width");
  const double height = attribute_number(svg, "<image class=\"raster\"", "height");
  const Decoded image = decode_data_uri(svg);
  EXPECT_EQ(image.width, static_cast<int>(std::lround(2 * width)));
  EXPECT_EQ(image.height, static_cast<int>(std::lround(2 * height)));
  EXPECT_GT(image.colours, 100u);
  EXPECT_GT(path_points(svg, "contour"), 10);  // the level, on the values the raster shows
  EXPECT_LT(svg.size(), 3'000'000u);
  EXPECT_NE(svg.find("<text class=\"tick-label\""), std::string::npos);  // the axes stay vectors

  r = riverplume({"plot", "grid", "small.tb2"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  svg = read_file(dir.file("small.tb2.svg"));
  EXPECT_EQ(count_of(svg, "<image"), 0);
  EXPECT_GT(members_of(svg, "colour-map plan-view").size(), 1000u);

  // Columns of 0 and 3 by turns, more of them than the raster has pixels:
  // every pixel shows a 3, so a level between draws no line, and the
  // legend says why without claiming that the grid lies above the level.
  write_file(dir.file("stripes.tb2"), grid_table(3000, 40, 0, 3000, 1000, [](int i, int, int) {
               return i % 2 == 0 ? 0.0 : 3.0;
             }));
  r = riverplume({"plot", "grid", "stripes.tb2", "--level", "1.5"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  svg = read_file(dir.file("stripes.tb2.svg"));
  EXPECT_EQ(count_of(svg, "<image class=\"raster\""), 1);
  EXPECT_EQ(count_of(svg, "class=\"contour\""), 0);
  EXPECT_NE(svg.find("contour at log10 C = 1.5 (31.6 µg/l): crossed only inside single pixels, no line<"),
            std::string::npos);
  EXPECT_EQ(svg.find("every value of the grid is above it"), std::string::npos);
  r = riverplume({"plot", "grid", "stripes.tb2", "--level", "0"}, dir.path);  // the lowest value
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file(dir.file("stripes.tb2.svg")).find("contour at log10 C = 0 (1 µg/l): every value of the grid is above it, no line<"),
            std::string::npos);
}

// The labels on the map carry a halo of the colour opposite their ink.
TEST(GridLabels, TheMaxLabelHasAHalo) {
  TempDir dir;
  write_file(dir.file("g.tb2"), grid_table(8, 6, 0, 70, 50, [](int i, int j, int) { return peak(i, j, 8, 6); }));
  ASSERT_EQ(riverplume({"plot", "grid", "g.tb2"}, dir.path).status, 0);
  const std::string svg = read_file(dir.file("g.tb2.svg"));
  const std::size_t halo = svg.find("<text class=\"max-label halo\"");
  const std::size_t ink = svg.find("<text class=\"max-label\"");
  ASSERT_NE(halo, std::string::npos);
  ASSERT_NE(ink, std::string::npos);
  EXPECT_LT(halo, ink);
  // The largest value is the scale's bright end: black ink on a white halo.
  EXPECT_EQ(attribute_of(svg, halo, "stroke"), "#ffffff");
  EXPECT_EQ(attribute_of(svg, ink, "fill"), "#000000");
}

}  // namespace

namespace {

// The tag after each "<table" of the page: every table opens with its caption.
int tables_without_caption(const std::string& html) {
  int missing = 0;
  for (std::size_t at = html.find("<table"); at != std::string::npos; at = html.find("<table", at + 1)) {
    const std::size_t body = html.find('>', at) + 1;
    if (html.compare(body, 10, "\n<caption>") != 0) ++missing;
    const std::size_t end = html.find("</table>", at);
    if (html.find("<thead><tr><th scope=\"col\">", at) > end) ++missing;
  }
  return missing;
}

}  // namespace

// The report reads as a report: its title and the study's name, what each
// picture shows in its alt text, a caption and a header row on every table,
// jetpath's warnings and scatgrd's notices shown, the numbers in the units
// asked for.
TEST(StudyPage, TitleAltTextsTablesWarningsAndUnits) {
  TempDir dir;
  const std::string study = dir.file("study");
  fs::create_directories(study + "/run");
  // The warm round jet with an entrainment coefficient jetpath warns of.
  std::string deck = read_file(std::string(EXAMPLES_DIR) + "/warm_round.dck");
  const std::string line3 = "95.0 0.0002 50 0 3.0 1.5 2.0 30 0";
  ASSERT_NE(deck.find(line3), std::string::npos);
  deck.replace(deck.find(line3), line3.size(), "95.0 0.0002 50 0 3.0 1.5 2.0 30 0.6");
  write_file(study + "/run/warm.dck", deck);
  const RunResult jet = blackbox::run_program(JETPATH_EXE, {"warm.dck"}, study + "/run");
  ASSERT_EQ(jet.status, 0) << jet.out;
  write_file(study + "/run/jetpath.txt", jet.out);
  ASSERT_NE(jet.out.find("WARNING: alpha_in 0.6 is above 0.5"), std::string::npos) << jet.out;
  ASSERT_EQ(riverplume({"plot", "path", "run"}, study).status, 0);
  ASSERT_EQ(riverplume({"plot", "along", "run"}, study).status, 0);
  // A gridding run whose console announces skipped and misread lines.
  fs::create_directories(study + "/survey");
  write_file(study + "/survey/scatgrd.txt",
             "2D/3D Inverse Distance Interpolation\nreading data: s.csv\n12 lines read\ndata is 3D (X,Y,Z,C)\n"
             "9 points found\nskipped 3 of 12 lines (not X,Y,Z,C); the first is line 1\n"
             "2 lines hold more than 4 numbers and only the first 4 were read (decimal commas?); the first is line 4\n"
             "0<X<10\n");
  // A run whose console stops before its table: shown as it is, with the reader's message.
  fs::create_directories(study + "/refused");
  write_file(study + "/refused/jetpath.bou", "");
  write_file(study + "/refused/jetpath.txt", "JETPATH: two-dimensional plume model\nERROR: diffuser discharge<=0\n");

  RunResult r = riverplume({"report", "study", "--title", "Permit study <draft>", "--units", "si"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string page = read_file(study + "/report.html");
  EXPECT_NE(page.find("<title>Permit study &lt;draft&gt;: study</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Permit study &lt;draft&gt;</h1>"), std::string::npos);
  EXPECT_NE(page.find("<p>Study folder: <code>study</code>."), std::string::npos);
  // What each picture shows, from the run's console, in the units asked for.
  const std::string side_alt = "alt=\"Side view of the run plume: the jet ";
  const std::size_t side = page.find(side_alt);
  ASSERT_NE(side, std::string::npos) << page.substr(0, 3000);
  EXPECT_EQ(page.compare(page.find(" m downstream, dilution ", side), 24, " m downstream, dilution "), 0);
  EXPECT_NE(page.find("alt=\"Dilution and excess temperature and salinity along the path of the run plume: "
                      "edge reaches the "),
            std::string::npos);
  EXPECT_EQ(tables_without_caption(page), 0);
  EXPECT_GE(count_of(page, "<caption>"), 6);  // places, conditions, start, summary, scatgrd, files
  EXPECT_NE(page.find("<p class=\"warning\">jetpath: WARNING: alpha_in 0.6 is above 0.5"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"warning\">scatgrd: skipped 3 of 12 lines (not X,Y,Z,C); the first is line 1</p>"),
            std::string::npos);
  EXPECT_NE(page.find("<p class=\"warning\">scatgrd: 2 lines hold more than 4 numbers"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"warning\">jetpath.txt does not read as a complete run: "), std::string::npos);
  EXPECT_NE(page.find("ERROR: diffuser discharge&lt;=0\n</pre>"), std::string::npos);
  // SI: the depth of 20.0 ft is 6.096 m; the flow of 5975 cfs 169.19 m³/s; a salinity keeps its unit.
  EXPECT_NE(page.find("<td>surface elevation</td><td class=\"number\">6.096</td><td>m</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>river flow</td><td class=\"number\">169.19</td><td>m\u00b3/s</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>average river salinity</td><td class=\"number\">0.0002</td><td>by mass</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<th scope=\"col\">s (m)</th>"), std::string::npos);

  // In US units, as jetpath printed them.
  r = riverplume({"report", "study"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string us = read_file(study + "/report.html");
  EXPECT_NE(us.find("<td>surface elevation</td><td class=\"number\">20.0</td><td>ft</td>"), std::string::npos);
  EXPECT_NE(us.find("<h1>Study report</h1>"), std::string::npos);
  EXPECT_NE(us.find(" ft downstream, dilution "), std::string::npos);
  r = riverplume({"report", "study", "--units", "cgs"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("riverplume: --units is us or si, not cgs\n", 0), 0u);
}
