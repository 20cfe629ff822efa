// The example study run with riverplume: its pictures hold every row of the
// files they draw, the report links every file and shows the key numbers,
// and a browser shows all the pictures.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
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
    EXPECT_EQ(count_of(svg, "class=\"arrow ambient\""), 10);
    EXPECT_EQ(count_of(svg, "class=\"arrow cross-section\""), arrows - 10);
    EXPECT_EQ(path_points(svg, "pipe"), 2 * static_cast<int>(rows_of(folder + "jetpath.dif")));
  }
  const std::string survey = work + "/survey/";
  EXPECT_EQ(xml_errors(survey + "scatgrd.tb3.svg"), "");
  EXPECT_NE(read_file(survey + "scatgrd.tb3.svg").find("section-view"), std::string::npos);
  const std::string seeds = read_file(survey + "PLUME.svg");
  EXPECT_EQ(xml_errors(survey + "PLUME.svg"), "");
  EXPECT_EQ(count_of(seeds, "class=\"vertex\""), 10);  // PLUME.p2d: a title and 10 vertices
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

TEST_F(StudyReport, BrowserShowsEveryPicture) {
  const std::string chromium = find_chromium();
  if (chromium.empty()) {
    const char* missing = "chromium not found on PATH (Debian: apt-get install chromium)";
    if (riverplume_test::tools_required()) FAIL() << missing << "; PLUME_REQUIRE_TOOLS=1";
    GTEST_SKIP() << missing << "; the page was not rendered";
  }
  blackbox::TempDir profile;
  const std::string png = scratch->file("report.png");
  // timeout(1) sends TERM at the limit, KILL kChromiumGrace seconds later.
  std::vector<std::string> args = {"-k", std::to_string(kChromiumGrace),
      std::to_string(kChromiumSeconds), chromium, "--headless", "--disable-gpu", "--disable-quic",
      "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--hide-scrollbars",
      "--user-data-dir=" + profile.path, "--screenshot=" + png, "--window-size=1280,12000"};
  if (geteuid() == 0) args.push_back("--no-sandbox");  // the sandbox refuses to run as root
  args.push_back("file://" + work + "/report.html");
  blackbox::RunLimits limits;
  limits.seconds = kHarnessSeconds;
  const blackbox::RunResult r =
      blackbox::run_program("/usr/bin/timeout", args, scratch->path, limits);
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
