// The example study run with riverplume: its pictures hold every row of the
// files they draw, the report links every file and shows the key numbers,
// and a browser shows all the pictures.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/blackbox.h"
#include "tests/riverplume/svg_checks.h"

namespace {

namespace fs = std::filesystem;
using blackbox::read_file;
using blackbox::split_lines;
using riverplume_test::count_of;
using riverplume_test::members_of;
using riverplume_test::path_pieces;
using riverplume_test::path_points;
using riverplume_test::xml_errors;

// One run of the study for all the tests of this file.
class StudyReport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch = new blackbox::TempDir;
    work = scratch->file("study");
    const blackbox::RunResult r = blackbox::run_program(
        "/bin/bash", {STUDY_SCRIPT, work, JETPATH_EXE, SCATGRD_EXE, SOWGEN_EXE, RIVERPLUME_EXE},
        scratch->path);
    status = r.status;
    console = r.out + r.err;
  }
  static void TearDownTestSuite() {
    delete scratch;
    scratch = nullptr;
  }
  void SetUp() override { ASSERT_EQ(status, 0) << console; }

  static blackbox::TempDir* scratch;
  static std::string work;
  static int status;
  static std::string console;
};

blackbox::TempDir* StudyReport::scratch = nullptr;
std::string StudyReport::work;
int StudyReport::status = -1;
std::string StudyReport::console;

std::size_t rows_of(const std::string& path) { return split_lines(read_file(path)).size(); }

TEST_F(StudyReport, PicturesHoldEveryRowOfTheirFiles) {
  for (const char* deck : {"warm_round", "brine_slot"}) {
    SCOPED_TRACE(deck);
    const std::string folder = work + "/" + deck + "/";
    const std::string svg = read_file(folder + "jetpath.svg");
    EXPECT_EQ(xml_errors(folder + "jetpath.svg"), "");
    const std::size_t boundary = rows_of(folder + "jetpath.bou");
    EXPECT_EQ(path_points(svg, "centre-line"), static_cast<int>(boundary));
    // The left edge in the water and, dashed, past the surface or the bed:
    // every row, and each cut point twice, where one piece ends and the next starts.
    const int pieces = path_pieces(svg, "edge edge-left") + path_pieces(svg, "edge-past edge-left");
    EXPECT_EQ(std::max(path_points(svg, "edge edge-left"), 0) + std::max(path_points(svg, "edge-past edge-left"), 0),
              static_cast<int>(boundary) + 2 * (pieces - 1));
    EXPECT_EQ(xml_errors(folder + "jetpath-along.svg"), "");
    const std::string along = read_file(folder + "jetpath-along.svg");
    for (const char* curve : {"dilution-line", "excess-temperature-line", "excess-salinity-line"})
      EXPECT_EQ(path_points(along, curve), static_cast<int>(boundary)) << curve;
    const int arrows = static_cast<int>(rows_of(folder + "jetpath.vel"));
    EXPECT_EQ(members_of(svg, "ambient").size(), 10u);
    EXPECT_EQ(static_cast<int>(members_of(svg, "cross-section").size()), arrows - 10);
    EXPECT_EQ(path_points(svg, "pipe"), 2 * static_cast<int>(rows_of(folder + "jetpath.dif")));
  }
  const std::string survey = work + "/survey/";
  EXPECT_EQ(xml_errors(survey + "scatgrd.tb3.svg"), "");
  EXPECT_NE(read_file(survey + "scatgrd.tb3.svg").find("section-view"), std::string::npos);
  const std::string seeds = read_file(survey + "PLUME.svg");
  EXPECT_EQ(xml_errors(survey + "PLUME.svg"), "");
  EXPECT_EQ(members_of(seeds, "vertices").size(), 10u);  // PLUME.p2d: a title and 10 vertices
  const long seed_lines = static_cast<long>(rows_of(survey + "PLUME.sed")) - 4;
  EXPECT_NE(seeds.find("20000 of " + std::to_string(seed_lines) + " seeds shown"),
            std::string::npos);
  EXPECT_LT(seeds.size(), 3'000'000u);
}

TEST_F(StudyReport, PageLinksEveryFileAndShowsTheKeyNumbers) {
  const std::string page = read_file(work + "/report.html");
  ASSERT_FALSE(page.empty());
  for (const char* picture : {"warm_round/jetpath.svg", "brine_slot/jetpath.svg",
                              "survey/scatgrd.tb3.svg", "survey/PLUME.svg"})
    EXPECT_NE(page.find(std::string("<img src=\"") + picture + "\""), std::string::npos) << picture;
  // Every file the study wrote, by a link relative to the page; a sweep's
  // cases by a link to their folder from the sweep's page, which the study's
  // page links.
  EXPECT_NE(page.find("<a href=\"sweep/report.html\">"), std::string::npos);
  const std::string sweep_page = read_file(work + "/sweep/report.html");
  int files = 0, case_files = 0;
  for (const auto& e : fs::recursive_directory_iterator(work)) {
    if (!e.is_regular_file() || e.path() == fs::path(work) / "report.html") continue;
    const std::string link = fs::relative(e.path(), work).generic_string();
    if (link.starts_with("sweep/cases/")) {
      const std::string folder = link.substr(6, link.find('/', 12) - 6);
      EXPECT_NE(sweep_page.find("<a href=\"" + folder + "/\">"), std::string::npos) << link;
      ++case_files;
      continue;
    }
    EXPECT_NE(page.find("<a href=\"" + link + "\">"), std::string::npos) << link;
    ++files;
  }
  EXPECT_GT(files, 30);
  EXPECT_EQ(case_files, 36 * 9);  // deck, console, run.txt, four jetpath files, two exports
  // The exports of both runs, the grid and the seeds among them.
  for (const char* file : {"warm_round/path.csv", "brine_slot/summary.csv", "survey/scatgrd.nc",
                           "survey/scatgrd.tif", "survey/PLUME-seeds.csv", "survey/PLUME.geojson"})
    EXPECT_NE(page.find("<a href=\"" + std::string(file) + "\">"), std::string::npos) << file;
  // Nothing to fetch from a network, nothing to run.
  EXPECT_EQ(page.find("http"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);

  // jetpath's summary, as each run printed it.
  for (const char* deck : {"warm_round", "brine_slot"}) {
    for (const std::string& line : split_lines(read_file(work + "/" + deck + "/jetpath.txt"))) {
      if (!line.starts_with("final dilution") && !line.starts_with("maximum elevation") &&
          !line.starts_with("Froude Number"))
        continue;
      // "final dilution......................   5.631 [by mass]": the value and its unit in cells of their own.
      const std::string value = line.substr(line.find_first_not_of(". ", line.find("..")));
      const std::size_t open = value.find(" ["), close = value.find(']');
      const std::string cells = open == std::string::npos
                                    ? "<td class=\"number\">" + value + "</td><td></td>"
                                    : "<td class=\"number\">" + value.substr(0, open) + "</td><td>" +
                                          value.substr(open + 2, close - open - 2) + "</td>";
      EXPECT_NE(page.find(cells), std::string::npos) << deck << ": " << line;
    }
  }
  // sowgen's statistics and the seed rating, with the log's code page 437 µ and ² in UTF-8.
  const std::string log = read_file(work + "/survey/SOWGEN.LOG");
  int numbers = 0;
  for (std::string line : split_lines(log)) {
    for (const char* label : {"plan view area = ", "plume volume = ", "average thickness = ",
                              "total plume mass = ", "average concentration = ",
                              "total seed mass = ", "seed mass: "}) {
      if (!line.starts_with(label)) continue;
      std::string value;
      for (char c : line.substr(std::string(label).size()))
        value += c == '\xE6' ? "\u00b5" : c == '\xFD' ? "\u00b2" : c == '\xF3' ? "\u2264" : std::string(1, c);
      EXPECT_NE(page.find(value), std::string::npos) << line;
      ++numbers;
    }
    if (line.find(" actual seeds") != std::string::npos) {
      EXPECT_NE(page.find("actual seeds</td><td class=\"number\">" + line.substr(0, line.find(' '))),
                std::string::npos);
      ++numbers;
    }
  }
  EXPECT_EQ(numbers, 8);
  EXPECT_NE(page.find("seed-mass rating</td><td>even"), std::string::npos);
}

// The page names the study by its folder's name, never by the machine's
// path to it: the same study run in another folder gives the same page.
TEST_F(StudyReport, SameStudyElsewhereGivesTheSamePage) {
  const std::string again = scratch->file("elsewhere/deeper/study");
  const blackbox::RunResult r = blackbox::run_program(
      "/bin/bash", {STUDY_SCRIPT, again, JETPATH_EXE, SCATGRD_EXE, SOWGEN_EXE, RIVERPLUME_EXE},
      scratch->path);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string page = read_file(work + "/report.html");
  EXPECT_EQ(read_file(again + "/report.html"), page);
  EXPECT_EQ(page.find(scratch->path), std::string::npos);
  EXPECT_NE(page.find("<p>Study folder: <code>study</code>."), std::string::npos);
}

// The first program of these names found on PATH, or the configured one.
std::string find_chromium() {
  if (std::string(CHROMIUM_EXE) != "") return CHROMIUM_EXE;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::size_t start = 0;
    while (start <= dirs.size()) {
      const std::size_t end = std::min(dirs.find(':', start), dirs.size());
      const std::string candidate = dirs.substr(start, end - start) + "/" + name;
      if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
  }
  return "";
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
};

Image read_png(const std::string& path) {
  Image image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return Image{};
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  return image;
}

// The frame the page draws round every picture: 4 px of #30475e.
constexpr unsigned char kFrame[3] = {0x30, 0x47, 0x5e};
constexpr int kFrameWidth = 4;
constexpr int kMinFrameSide = 150;

bool is_frame(const Image& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
  const unsigned char* p = image.at(x, y);
  return p[0] == kFrame[0] && p[1] == kFrame[1] && p[2] == kFrame[2];
}

struct Box {
  int x, y, width, height;
};

// Top-left corners of frame-coloured rectangles at least kMinFrameSide wide and high.
std::vector<Box> find_frames(const Image& image) {
  std::vector<Box> boxes;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (!is_frame(image, x, y) || is_frame(image, x - 1, y) || is_frame(image, x, y - 1)) continue;
      int w = 0, h = 0;
      while (is_frame(image, x + w, y)) ++w;
      while (is_frame(image, x, y + h)) ++h;
      if (w >= kMinFrameSide && h >= kMinFrameSide) boxes.push_back({x, y, w, h});
    }
  return boxes;
}

// The time limits of the browser's run, one inside the other: Chromium
// (2 to 5 s here) is ended by timeout(1), with every process it started,
// well before the harness kills the run, and the harness well before CTest
// ends the test (its TIMEOUT in CMakeLists.txt, 180 s, holds the study's
// run as well).
constexpr int kChromiumSeconds = 60;
constexpr int kChromiumGrace = 10;
constexpr double kHarnessSeconds = 90;
static_assert(kChromiumSeconds + kChromiumGrace < kHarnessSeconds);

// Headless Chromium on `file` (a page or a picture) with `what` (a
// screenshot or a print), in a new empty profile.
blackbox::RunResult run_chromium(const std::string& chromium, const std::vector<std::string>& what,
                                 const std::string& file, const std::string& dir) {
  blackbox::TempDir profile;
  // timeout(1) sends TERM at the limit, KILL kChromiumGrace seconds later.
  std::vector<std::string> args = {"-k", std::to_string(kChromiumGrace),
      std::to_string(kChromiumSeconds), chromium, "--headless", "--disable-gpu", "--disable-quic",
      "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--hide-scrollbars",
      "--user-data-dir=" + profile.path};
  args.insert(args.end(), what.begin(), what.end());
  if (geteuid() == 0) args.push_back("--no-sandbox");  // the sandbox refuses to run as root
  args.push_back("file://" + file);
  blackbox::RunLimits limits;
  limits.seconds = kHarnessSeconds;
  return blackbox::run_program("/usr/bin/timeout", args, dir, limits);
}

// A tool the test needs: its path, or a skip (a failure under
// PLUME_REQUIRE_TOOLS=1) saying which is missing.
#define REQUIRE_TOOL(path, name, package)                                                        \
  do {                                                                                           \
    if (std::string(path).empty()) {                                                             \
      const std::string missing = std::string(name) + " not found (Debian: apt-get install " +   \
                                  package + ")";                                                 \
      if (blackbox::tools_required()) FAIL() << missing << "; PLUME_REQUIRE_TOOLS=1";     \
      GTEST_SKIP() << missing << "; not checked";                                                \
    }                                                                                            \
  } while (false)

TEST_F(StudyReport, BrowserShowsEveryPicture) {
  const std::string chromium = find_chromium();
  REQUIRE_TOOL(chromium, "chromium", "chromium");
  const std::string png = scratch->file("report.png");
  const blackbox::RunResult r = run_chromium(chromium, {"--screenshot=" + png, "--window-size=1280,12000"},
                                             work + "/report.html", scratch->path);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const Image image = read_png(png);
  ASSERT_GT(image.width, 0) << "no screenshot: " << r.err;
  fs::copy_file(png, SCREENSHOT_PATH, fs::copy_options::overwrite_existing);

  const std::vector<Box> frames = find_frames(image);
  // Each run's side view and chart along the path, the grid, the seeds and the sweep's dilutions.
  ASSERT_EQ(frames.size(), 7u) << "pictures framed on the page (screenshot " << SCREENSHOT_PATH << ")";
  for (const Box& b : frames) {
    SCOPED_TRACE("picture at y = " + std::to_string(b.y) + " (" SCREENSHOT_PATH ")");
    long inked = 0, total = 0;
    std::set<int> colours;
    for (int y = b.y + kFrameWidth; y < b.y + b.height - kFrameWidth; ++y)
      for (int x = b.x + kFrameWidth; x < b.x + b.width - kFrameWidth; ++x) {
        const unsigned char* p = image.at(x, y);
        ++total;
        if (p[0] < 250 || p[1] < 250 || p[2] < 250) ++inked;
        colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
      }
    // A picture that did not load leaves a white box with a small icon; the
    // charts of lines (along a path, the sweep's dilutions) ink less than
    // the maps and the side views.
    const double least_inked = 0.04;
    EXPECT_GT(static_cast<double>(inked) / static_cast<double>(total), least_inked);
    EXPECT_GT(colours.size(), 100u);
    EXPECT_GT(b.width, 600);
    EXPECT_GT(b.height, 300);
  }
}

}  // namespace

namespace {

// How much more of a picture may be black in another renderer than in
// Chromium: ImageMagick draws text in a heavier face; a filled area drawn
// black (as CSS styling gave in renderers without CSS) covers far more.
constexpr double kMoreBlack = 0.08;

// The share of an image's pixels in each colour, to 3 bits a channel.
constexpr int kChannelBins = 8;
using Histogram = std::vector<double>;

int bin_of(const unsigned char* p) {
  return (p[0] * kChannelBins / 256 * kChannelBins + p[1] * kChannelBins / 256) * kChannelBins +
         p[2] * kChannelBins / 256;
}

Histogram histogram(const Image& image) {
  Histogram h(kChannelBins * kChannelBins * kChannelBins, 0.0);
  const double pixel = 1.0 / (static_cast<double>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) h[static_cast<std::size_t>(bin_of(image.at(x, y)))] += pixel;
  return h;
}

// The share of `h` in the bin (r, g, b) and its neighbours, one step each way.
double near_share(const Histogram& h, int r, int g, int b) {
  double share = 0;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dg = -1; dg <= 1; ++dg)
      for (int db = -1; db <= 1; ++db) {
        const int rr = r + dr, gg = g + dg, bb = b + db;
        if (rr < 0 || gg < 0 || bb < 0 || rr >= kChannelBins || gg >= kChannelBins || bb >= kChannelBins) continue;
        share += h[static_cast<std::size_t>((rr * kChannelBins + gg) * kChannelBins + bb)];
      }
  return share;
}

double dark_share(const Image& image) {
  long dark = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* p = image.at(x, y);
      if (p[0] < 48 && p[1] < 48 && p[2] < 48) ++dark;
    }
  return static_cast<double>(dark) / (static_cast<double>(image.width) * image.height);
}

// Whether `other` shows what Chromium's `reference` shows: every colour
// that covers 2 % of the reference (an area, not the grey edges of text,
// which renderers smooth differently) covers at least a quarter of that in
// the other (a neighbouring colour counts: renderers blend edges
// differently), and the other has not much more black (a filled area drawn
// black).
std::string differences(const Image& reference, const Image& other) {
  if (std::abs(reference.width - other.width) > 2 || std::abs(reference.height - other.height) > 2)
    return "size " + std::to_string(other.width) + "x" + std::to_string(other.height) + " against " +
           std::to_string(reference.width) + "x" + std::to_string(reference.height);
  const Histogram a = histogram(reference), b = histogram(other);
  std::string why;
  for (int bin = 0; bin < kChannelBins * kChannelBins * kChannelBins; ++bin) {
    const double share = a[static_cast<std::size_t>(bin)];
    if (share < 0.02) continue;
    const int r = bin / (kChannelBins * kChannelBins), g = bin / kChannelBins % kChannelBins, bl = bin % kChannelBins;
    const double found = near_share(b, r, g, bl);
    if (found < share / 4) {
      char text[160];
      std::snprintf(text, sizeof text, "colour bin (%d,%d,%d) covers %.1f %% in Chromium, %.2f %% here; ", r, g, bl,
                    100 * share, 100 * found);
      why += text;
    }
  }
  const double dark = dark_share(other), reference_dark = dark_share(reference);
  if (dark > reference_dark + kMoreBlack)
    why += "black covers " + std::to_string(100 * dark) + " % here, " + std::to_string(100 * reference_dark) +
           " % in Chromium; ";
  return why;
}

// The picture's size as its svg element gives it, rounded as a screenshot's.
std::pair<int, int> svg_size(const std::string& svg) {
  const std::size_t at = svg.find("<svg ");
  const double width = std::strtod(riverplume_test::attribute_of(svg, at, "width").c_str(), nullptr);
  const double height = std::strtod(riverplume_test::attribute_of(svg, at, "height").c_str(), nullptr);
  return {static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
}

}  // namespace

// Every picture of the study, and a grid drawn as an embedded raster, looks
// the same in librsvg and in ImageMagick's own renderer as in Chromium: the
// styling is in presentation attributes, which every renderer knows.
TEST_F(StudyReport, EveryRendererDrawsTheSamePicture) {
  const std::string chromium = find_chromium();
  REQUIRE_TOOL(chromium, "chromium", "chromium");
  REQUIRE_TOOL(RSVG_CONVERT_EXE, "rsvg-convert", "librsvg2-bin");
  REQUIRE_TOOL(IMAGEMAGICK_CONVERT_EXE, "ImageMagick's convert", "imagemagick");
  // A grid of 120,000 nodes, drawn as one PNG image inside its SVG.
  std::string table = "*this file can be read by GRQ\n400 Nx\n";
  for (int i = 0; i < 400; ++i) table += std::to_string(i * 10) + ".0\n";
  table += "300 Ny\n";
  for (int j = 0; j < 300; ++j) table += std::to_string(j * 10) + ".0\n";
  table += "120000 Nx*Ny\n";
  for (int j = 0; j < 300; ++j)
    for (int i = 0; i < 400; ++i) {
      char line[32];
      std::snprintf(line, sizeof line, "%.4f\n", 3 - ((i - 200) * (i - 200) + (j - 150) * (j - 150)) / 12000.0);
      table += line;
    }
  blackbox::write_file(scratch->file("raster.tb2"), table);
  const blackbox::RunResult drawn =
      blackbox::run_program(RIVERPLUME_EXE, {"plot", "grid", "raster.tb2", "--level", "1"}, scratch->path);
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  ASSERT_NE(read_file(scratch->file("raster.tb2.svg")).find("<image class=\"raster\""), std::string::npos);

  const std::vector<std::string> pictures = {
      work + "/warm_round/jetpath.svg",     work + "/warm_round/jetpath-along.svg",
      work + "/brine_slot/jetpath.svg",     work + "/brine_slot/jetpath-along.svg",
      work + "/survey/scatgrd.tb3.svg",     work + "/survey/PLUME.svg",
      work + "/sweep/sweep-paths.svg",      work + "/sweep/sweep-dilution.svg",
      scratch->file("raster.tb2.svg")};
  int n = 0;
  for (const std::string& svg : pictures) {
    SCOPED_TRACE(svg);
    const std::string text = read_file(svg);
    EXPECT_EQ(text.find("<style"), std::string::npos);
    EXPECT_EQ(text.find("clip-path"), std::string::npos);
    EXPECT_EQ(text.find("opacity"), std::string::npos);
    const auto [width, height] = svg_size(text);
    const std::string stem = scratch->file("render-" + std::to_string(n++));
    const blackbox::RunResult c = run_chromium(
        chromium, {"--screenshot=" + stem + "-chromium.png",
                   "--window-size=" + std::to_string(width) + "," + std::to_string(height)},
        svg, scratch->path);
    ASSERT_EQ(c.status, 0) << c.err;
    const blackbox::RunResult r = blackbox::run_program(RSVG_CONVERT_EXE, {svg, "-o", stem + "-rsvg.png"}, scratch->path);
    ASSERT_EQ(r.status, 0) << r.err;
    const blackbox::RunResult m =
        blackbox::run_program(IMAGEMAGICK_CONVERT_EXE, {"msvg:" + svg, stem + "-msvg.png"}, scratch->path);
    ASSERT_EQ(m.status, 0) << m.err;
    EXPECT_EQ(m.err, "");  // ImageMagick says what it cannot draw
    const Image reference = read_png(stem + "-chromium.png");
    ASSERT_GT(reference.width, 0);
    EXPECT_GT(histogram(reference)[static_cast<std::size_t>(kChannelBins * kChannelBins * kChannelBins - 1)], 0.2)
        << "Chromium's picture should be mostly white background";
    for (const char* renderer : {"rsvg", "msvg"}) {
      const Image other = read_png(stem + "-" + renderer + ".png");
      ASSERT_GT(other.width, 0) << renderer;
      EXPECT_EQ(differences(reference, other), "") << renderer << ": " << stem;
    }
  }
}

// Printed to PDF from the browser, the page puts each picture on a page of
// its own and cuts no table: every header cell's text is in the PDF.
TEST_F(StudyReport, PrintsOnePicturePerPageWithoutCutTables) {
  const std::string chromium = find_chromium();
  REQUIRE_TOOL(chromium, "chromium", "chromium");
  REQUIRE_TOOL(PDFINFO_EXE, "pdfinfo", "poppler-utils");
  REQUIRE_TOOL(PDFTOTEXT_EXE, "pdftotext", "poppler-utils");
  struct Page {
    std::string html;
    int pictures;
  };
  for (const Page& page : {Page{work + "/report.html", 7}, Page{work + "/sweep/report.html", 2}}) {
    SCOPED_TRACE(page.html);
    const std::string pdf = scratch->file(fs::path(page.html).parent_path().filename().string() + ".pdf");
    const blackbox::RunResult printed =
        run_chromium(chromium, {"--no-pdf-header-footer", "--print-to-pdf=" + pdf}, page.html, scratch->path);
    ASSERT_EQ(printed.status, 0) << printed.err;
    const blackbox::RunResult info = blackbox::run_program(PDFINFO_EXE, {pdf}, scratch->path);
    ASSERT_EQ(info.status, 0) << info.err;
    const std::size_t at = info.out.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info.out;
    const int pages = std::atoi(info.out.c_str() + at + 6);
    EXPECT_GT(pages, page.pictures);
    // The captions of the pictures, one page at a time: never two on a page.
    const std::string html = read_file(page.html);
    std::vector<std::string> captions;
    for (std::size_t c = html.find("<figcaption>"); c != std::string::npos; c = html.find("<figcaption>", c + 1))
      captions.push_back(html.substr(c + 12, html.find(" (<a", c) - c - 12));
    ASSERT_EQ(static_cast<int>(captions.size()), page.pictures);
    int seen = 0;
    std::string all_text;
    for (int p = 1; p <= pages; ++p) {
      const blackbox::RunResult text = blackbox::run_program(
          PDFTOTEXT_EXE, {"-f", std::to_string(p), "-l", std::to_string(p), pdf, "-"}, scratch->path);
      ASSERT_EQ(text.status, 0) << text.err;
      std::string flat;
      for (char ch : text.out)
        if (ch != ' ' && ch != '\n' && ch != '\f' && ch != '\r') flat += ch;
      all_text += flat;
      int here = 0;
      for (const std::string& caption : captions) {
        std::string key;
        for (char ch : caption)
          if (ch != ' ') key += ch;
        if (flat.find(key) != std::string::npos) ++here;
      }
      EXPECT_LE(here, 1) << "page " << p;
      seen += here;
    }
    EXPECT_EQ(seen, page.pictures);
    // Every header cell of every table, on some page.
    int headers = 0;
    for (std::size_t h = html.find("<th scope=\"col\">"); h != std::string::npos; h = html.find("<th scope=\"col\">", h + 1)) {
      const std::size_t from = h + 16;
      std::string cell = html.substr(from, html.find("</th>", from) - from), key;
      for (char ch : cell)
        if (ch != ' ') key += ch;
      for (const auto& [entity, plain] : {std::pair<std::string, std::string>{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}})
        for (std::size_t e = key.find(entity); e != std::string::npos; e = key.find(entity)) key.replace(e, entity.size(), plain);
      EXPECT_NE(all_text.find(key), std::string::npos) << "header " << cell << " is not in the PDF";
      ++headers;
    }
    EXPECT_GT(headers, 10);
  }
}
