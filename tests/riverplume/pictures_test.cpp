// The parts the pictures are built from: presentation attributes, the
// embedded raster and its PNG, label contrast, contours, the cutting of
// lines at the surface and the bed, log ticks, the aspect of a grid's
// panels and the places along a path.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "riverplume/draw/along_view.h"
#include "riverplume/draw/axes.h"
#include "riverplume/draw/colour.h"
#include "riverplume/draw/contour.h"
#include "riverplume/draw/geometry.h"
#include "riverplume/draw/grid_view.h"
#include "riverplume/draw/png_image.h"
#include "riverplume/draw/svg.h"

namespace {

using namespace riverplume;

TEST(SvgStyles, ClassesGiveAttributesLaterOnesAndExplicitOnesWin) {
  Svg svg;
  svg_begin(svg, 10, 10, "t",
            {{"arrow", R"(fill="none" stroke-width="1.3")"}, {"ambient", R"(stroke="#1f5fa8")"},
             {"thin", R"(stroke-width="0.7")"}, {"tick", R"(stroke="#f00")"}});
  struct Case {
    const char* cls;
    bool text;
    const char* extra;
    const char* expected;
  };
  const Case cases[] = {
      {"arrow ambient", false, "", R"( fill="none" stroke-width="1.3" stroke="#1f5fa8")"},
      {"arrow thin", false, "", R"( fill="none" stroke-width="0.7")"},
      {"arrow", false, R"(fill="#123456")", R"( fill="#123456" stroke-width="1.3")"},
      {"tick", false, "", R"( stroke="#f00")"},  // the view's style replaces the common one
      {"frame", false, "", R"( fill="none" stroke="#333" stroke-width="1")"},  // a common style
      {"nothing-known", false, "", ""},
      {"title", true, "", R"( font-family="sans-serif" font-size="15" fill="#222" font-weight="bold")"},
      {"legend-text", true, R"(fill="#fff")", R"( font-family="sans-serif" font-size="12" fill="#fff")"},
  };
  for (const Case& c : cases) EXPECT_EQ(style_attributes(svg, c.cls, c.text, c.extra), c.expected) << c.cls;
}

TEST(SvgStyles, NoStyleSheetAndEveryShapeCarriesItsLook) {
  Svg svg;
  svg_begin(svg, 100, 50, "a & b", {{"edge", R"(fill="none" stroke="#c4570a")"}}, "what \"it\" <shows>");
  svg_polyline(svg, {{0, 0}, {10, 10}}, false, "edge");
  svg_text(svg, {1, 2}, "label", "tick-label");
  svg_end(svg);
  EXPECT_EQ(svg.text.find("<style"), std::string::npos);
  EXPECT_EQ(svg.text.find("class=\"edge\" stroke-linejoin=\"round\" fill=\"none\" stroke=\"#c4570a\" d=\"M0 0 L10 10\""),
            svg.text.find("<path") + 6);
  EXPECT_NE(svg.text.find("<text class=\"tick-label\" font-family=\"sans-serif\""), std::string::npos);
  EXPECT_NE(svg.text.find("<desc>what &quot;it&quot; &lt;shows&gt;</desc>"), std::string::npos);
  EXPECT_EQ(svg_description(svg.text), "what \"it\" <shows>");
  EXPECT_EQ(svg_description("<svg><title>x</title><rect/><desc>late</desc></svg>"), "");
}

TEST(SvgParts, PiecesOfALineAndAHaloLabel) {
  Svg svg;
  svg_begin(svg, 100, 50, "t", {});
  svg_polylines(svg, {{{0, 0}, {1, 1}}, {{5, 5}}, {{2, 2}, {3, 3}, {4, 4}}}, "edge");
  svg_polylines(svg, {{{9, 9}}}, "none-drawn");
  svg_halo_text(svg, {5, 6}, "max", "max-label", "#000000", "#ffffff", 3);
  EXPECT_NE(svg.text.find("d=\"M0 0 L1 1 M2 2 L3 3 L4 4\""), std::string::npos);
  EXPECT_EQ(svg.text.find("none-drawn"), std::string::npos);
  const std::size_t halo = svg.text.find("<text class=\"max-label halo\"");
  const std::size_t ink = svg.text.find("<text class=\"max-label\"");
  ASSERT_NE(halo, std::string::npos);
  ASSERT_NE(ink, std::string::npos);
  EXPECT_LT(halo, ink);  // the halo is drawn first, under the ink
  EXPECT_NE(svg.text.find("stroke=\"#ffffff\" stroke-width=\"3\"", halo), std::string::npos);
}

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},   {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(base64_text(bytes), text) << bytes;
  EXPECT_EQ(base64_text(std::string("\xff\xfe\x00", 3)), "//4A");
}

// The PNG reads back, with libpng's own reader, as the same colours.
TEST(PngImage, ReadsBackAsTheSamePixels) {
  IndexedImage image;
  image.width = 7;
  image.height = 3;
  for (int n = 0; n < kColourLevels; ++n) image.palette.push_back(level_colour(n));
  for (int n = 0; n < image.width * image.height; ++n) image.pixels.push_back(static_cast<unsigned char>(n * 12));
  const Expected<std::string> png = png_bytes(image);
  ASSERT_TRUE(png) << png.error().message;
  EXPECT_EQ(png->substr(1, 3), "PNG");
  png_image read{};
  read.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&read, png->data(), png->size()));
  read.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(read));
  ASSERT_TRUE(png_image_finish_read(&read, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(read.width, 7u);
  ASSERT_EQ(read.height, 3u);
  for (std::size_t n = 0; n < image.pixels.size(); ++n) {
    const Rgb c = image.palette[image.pixels[n]];
    EXPECT_EQ(rgb[3 * n], c.r);
    EXPECT_EQ(rgb[3 * n + 1], c.g);
    EXPECT_EQ(rgb[3 * n + 2], c.b);
  }
  EXPECT_EQ(*png_bytes(image), *png);  // the same image, the same bytes
  image.pixels.pop_back();
  EXPECT_FALSE(png_bytes(image));
}

TEST(Contrast, Wcag2Values) {
  const Rgb black{0, 0, 0}, white{255, 255, 255}, grey{0x77, 0x77, 0x77};
  EXPECT_DOUBLE_EQ(contrast_ratio(black, white), 21);
  EXPECT_DOUBLE_EQ(contrast_ratio(white, black), 21);
  EXPECT_DOUBLE_EQ(contrast_ratio(grey, grey), 1);
  EXPECT_NEAR(relative_luminance(grey), 0.1845, 1e-4);
  EXPECT_NEAR(contrast_ratio(grey, white), 4.48, 0.01);  // the grey that just fails 4.5:1
}

// A label on the map reads on any cell: its ink against the cell under it,
// and against its halo, which separates it from every neighbouring cell.
TEST(Contrast, LabelsKeepFourAndAHalfToOneOnEveryColourOfTheScale) {
  double least = 21;
  for (int level = 0; level < kColourLevels; ++level) {
    const Rgb cell = level_colour(level);
    const LabelColours label = label_colours(cell);
    least = std::min(least, contrast_ratio(label.ink, cell));
    EXPECT_GE(contrast_ratio(label.ink, cell), 4.5) << colour_text(cell);
    EXPECT_GE(contrast_ratio(label.ink, label.halo), 4.5) << colour_text(cell);
  }
  EXPECT_LT(least, 6);  // the middle of the scale is where it is tight
  // Black on the dark end of viridis, the old "max" label, was 1.3:1.
  EXPECT_LT(contrast_ratio({0x11, 0x11, 0x11}, level_colour(0)), 1.5);
}

// Values on a 3 x 3 grid of nodes at x, y = 0, 1, 2.
std::vector<double> grid3(std::initializer_list<double> v) { return std::vector<double>(v); }
const std::vector<double> kNodes3 = {0, 1, 2};

TEST(Contour, NoLineWhereTheLevelDoesNotCrossTheGrid) {
  const std::vector<double> v = grid3({0, 1, 0, 1, 3, 1, 0, 1, 0});
  EXPECT_TRUE(contour_lines(kNodes3, kNodes3, v, 3.5).empty());   // above the largest value
  EXPECT_TRUE(contour_lines(kNodes3, kNodes3, v, -1).empty());    // below the smallest
  EXPECT_TRUE(contour_lines(kNodes3, kNodes3, v, 0).empty());     // every node at or above it
  EXPECT_FALSE(contour_lines(kNodes3, kNodes3, v, 2).empty());
}

TEST(Contour, APeakGivesOneClosedLoopThroughTheInterpolatedCrossings) {
  const std::vector<double> v = grid3({0, 1, 0, 1, 3, 1, 0, 1, 0});
  const auto pieces = contour_lines(kNodes3, kNodes3, v, 2);
  ASSERT_EQ(pieces.size(), 1u);
  const std::vector<Point>& loop = pieces[0];
  ASSERT_EQ(loop.size(), 5u);  // four crossings and the first again
  EXPECT_EQ(loop.front().x, loop.back().x);
  EXPECT_EQ(loop.front().y, loop.back().y);
  // Halfway from 3 at the centre to 1 at each edge's middle node.
  for (const Point& p : loop) EXPECT_NEAR(std::hypot(p.x - 1, p.y - 1), 0.5, 1e-12) << p.x << " " << p.y;
}

TEST(Contour, ARampGivesOneStraightLineAcrossEveryRow) {
  const std::vector<double> across = {0, 10, 20, 30}, up = {0, 5, 7, 20, 21};
  std::vector<double> v;
  for (std::size_t b = 0; b < up.size(); ++b)
    for (double x : across) v.push_back(x / 10);  // 0 to 3 along x
  const auto pieces = contour_lines(across, up, v, 1.25);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].size(), up.size());
  for (const Point& p : pieces[0]) EXPECT_NEAR(p.x, 12.5, 1e-12);
}

TEST(Contour, SaddlesAndEqualNodes) {
  // Corners 0 and 2 above, 1 and 3 below; the mean decides which pair the line rounds.
  const std::vector<double> two = {0, 1};
  // values[a + 2 * b]: nodes (0, 0) and (1, 1) above the level, (1, 0) and (0, 1) below.
  auto saddle = contour_lines(two, two, {3, 0, 0, 3}, 1);  // mean 1.5 >= 1: corners 1 and 3 cut off
  ASSERT_EQ(saddle.size(), 2u);
  for (const auto& piece : saddle) {
    ASSERT_EQ(piece.size(), 2u);
    const Point mid{(piece[0].x + piece[1].x) / 2, (piece[0].y + piece[1].y) / 2};
    EXPECT_TRUE((mid.x > 0.5 && mid.y < 0.5) || (mid.x < 0.5 && mid.y > 0.5)) << mid.x << " " << mid.y;
  }
  saddle = contour_lines(two, two, {1.2, 0, 0, 1.2}, 1);  // mean 0.6 < 1: corners 0 and 2 cut off
  ASSERT_EQ(saddle.size(), 2u);
  for (const auto& piece : saddle) {
    const Point mid{(piece[0].x + piece[1].x) / 2, (piece[0].y + piece[1].y) / 2};
    EXPECT_TRUE((mid.x < 0.5 && mid.y < 0.5) || (mid.x > 0.5 && mid.y > 0.5)) << mid.x << " " << mid.y;
  }
  // Equal neighbouring nodes make squares without area: no segment in them.
  const std::vector<double> equal = {0, 0, 1};
  const auto along_equal = contour_lines(equal, two, {0, 0, 2, 0, 0, 2}, 1);
  ASSERT_EQ(along_equal.size(), 1u);
  for (const Point& p : along_equal[0]) EXPECT_NEAR(p.x, 0.5, 1e-12);
}

// The pieces hold every segment of the plain rule (one per square whose
// corners the level separates on two edges, two for a saddle), each crossing
// on an edge whose ends straddle the level, over generated fields.
TEST(Contour, JoinedPiecesHoldEverySegmentOfEverySquare) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(0, 1);
  for (int trial = 0; trial < 20; ++trial) {
    const std::size_t na = 3 + trial % 9, nb = 2 + trial % 7;
    std::vector<double> across, up, v;
    for (std::size_t a = 0; a < na; ++a) across.push_back(static_cast<double>(a) * 2);
    for (std::size_t b = 0; b < nb; ++b) up.push_back(static_cast<double>(b) * 3);
    for (std::size_t n = 0; n < na * nb; ++n) v.push_back(value(random));
    const double level = 0.5;
    std::size_t expected = 0;
    for (std::size_t b = 0; b + 1 < nb; ++b)
      for (std::size_t a = 0; a + 1 < na; ++a) {
        const double c[4] = {v[a + na * b], v[a + 1 + na * b], v[a + 1 + na * (b + 1)], v[a + na * (b + 1)]};
        int crossed = 0;
        for (int e = 0; e < 4; ++e) crossed += (c[e] >= level) != (c[(e + 1) % 4] >= level);
        expected += static_cast<std::size_t>(crossed / 2);
      }
    const auto pieces = contour_lines(across, up, v, level);
    std::size_t segments = 0;
    for (const auto& p : pieces) segments += p.size() - 1;
    EXPECT_EQ(segments, expected) << trial;
    for (const auto& piece : pieces)
      for (const Point& p : piece) {
        // On a node row (y a node) or a node column (x a node).
        const bool on_row = std::fmod(p.y, 3) == 0, on_column = std::fmod(p.x, 2) == 0;
        EXPECT_TRUE(on_row || on_column) << p.x << " " << p.y;
      }
  }
}

// The raster's separable largest-value rule against the plain one: for
// each pixel, every node whose cell overlaps it, looked at one by one.
std::vector<double> plain_raster(const std::vector<double>& across, const std::vector<double>& up,
                                 const std::vector<double>& values, int width, int height) {
  auto edges = [](const std::vector<double>& nodes) {
    std::vector<double> e = {nodes.front()};
    for (std::size_t n = 1; n < nodes.size(); ++n) e.push_back(0.5 * (nodes[n - 1] + nodes[n]));
    e.push_back(nodes.back());
    return e;
  };
  const std::vector<double> ea = edges(across), eb = edges(up);
  const double x0 = across.front(), x1 = across.back(), y0 = up.front(), y1 = up.back();
  std::vector<double> out;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      const double p0 = x0 + (x1 - x0) * px / width, p1 = x0 + (x1 - x0) * (px + 1) / width;
      const double q0 = y1 - (y1 - y0) * (py + 1) / height, q1 = y1 - (y1 - y0) * py / height;
      double m = -HUGE_VAL;
      for (std::size_t b = 0; b < up.size(); ++b)
        for (std::size_t a = 0; a < across.size(); ++a) {
          const bool wide = ea[a + 1] > ea[a] && eb[b + 1] > eb[b];
          const bool overlaps = ea[a + 1] > p0 && ea[a] < p1 && eb[b + 1] > q0 && eb[b] < q1;
          if (wide && overlaps) m = std::max(m, values[a + across.size() * b]);
        }
      out.push_back(m);
    }
  return out;
}

TEST(Raster, LargestValueOfTheCellsUnderEachPixelAsThePlainRuleFindsIt) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(-1, 4), step(0.1, 3);
  for (int trial = 0; trial < 30; ++trial) {
    std::vector<double> across = {0}, up = {-5};
    const std::size_t na = 2 + static_cast<std::size_t>(trial * 7 % 40), nb = 2 + static_cast<std::size_t>(trial * 5 % 23);
    // Runs of three equal nodes (a cell without width in the middle) and,
    // in some trials, an equal pair at the start (the outer cell without width).
    auto equal_step = [&](std::size_t n, std::size_t period) {
      return n % period == 0 || n % period == 1 || (n == 1 && trial % 3 == 0);
    };
    for (std::size_t a = 1; a < na; ++a) across.push_back(across.back() + (equal_step(a, 5) ? 0 : step(random)));
    for (std::size_t b = 1; b < nb; ++b) up.push_back(up.back() + (equal_step(b, 4) ? 0 : step(random)));
    if (across.back() == across.front()) across.back() += 1;
    if (up.back() == up.front()) up.back() += 1;
    std::vector<double> v;
    for (std::size_t n = 0; n < na * nb; ++n) v.push_back(value(random));
    const int width = 3 + trial * 3, height = 2 + trial * 2;  // finer and coarser than the grid
    EXPECT_EQ(raster_values(across, up, v, width, height), plain_raster(across, up, v, width, height))
        << trial << ": " << na << " x " << nb << " nodes, " << width << " x " << height << " pixels";
  }
}

TEST(Raster, APeakBetweenPixelCentresIsKept) {
  std::vector<double> across, up, v(1000 * 3, 0.0);
  for (int a = 0; a < 1000; ++a) across.push_back(a);
  for (int b = 0; b < 3; ++b) up.push_back(b);
  v[1000 + 333] = 5;  // one node of a thousand, on a raster of 10 pixels
  const std::vector<double> pixels = raster_values(across, up, v, 10, 3);
  EXPECT_EQ(*std::max_element(pixels.begin(), pixels.end()), 5);
}

TEST(Geometry, PolygonCutAtTheBedAndTheSurface) {
  // A square from y = -1 to 3 cut to the water between 0 and 2.
  const std::vector<Point> square = {{0, -1}, {4, -1}, {4, 3}, {0, 3}};
  const std::vector<Point> water = polygon_between(square, 0, 2);
  ASSERT_FALSE(water.empty());
  double area = 0;
  for (std::size_t n = 0; n < water.size(); ++n) {
    const Point a = water[n], b = water[(n + 1) % water.size()];
    area += a.x * b.y - b.x * a.y;
    EXPECT_GE(a.y, 0);
    EXPECT_LE(a.y, 2);
  }
  EXPECT_DOUBLE_EQ(std::fabs(area) / 2, 8);
  EXPECT_TRUE(polygon_between({{0, 5}, {1, 5}, {1, 6}}, 0, 2).empty());  // all above the surface
  EXPECT_EQ(polygon_between({{0, 1}, {1, 1}, {1, 1.5}}, 0, 2).size(), 3u);  // all in the water
}

TEST(Geometry, LineCutIntoPiecesInAndBeyondTheBand) {
  // Up through the surface at 2 and back down, then below the bed at 0.
  const BandPieces pieces = line_by_band({{0, 1}, {2, 3}, {4, 1}, {5, -1}}, 0, 2);
  ASSERT_EQ(pieces.inside.size(), 2u);
  ASSERT_EQ(pieces.outside.size(), 2u);
  EXPECT_DOUBLE_EQ(pieces.inside[0].back().x, 1);
  EXPECT_DOUBLE_EQ(pieces.inside[0].back().y, 2);
  EXPECT_DOUBLE_EQ(pieces.outside[0].front().x, 1);
  EXPECT_DOUBLE_EQ(pieces.outside[0].back().x, 3);
  EXPECT_DOUBLE_EQ(pieces.inside[1].back().y, 0);
  EXPECT_DOUBLE_EQ(pieces.inside[1].back().x, 4.5);
  // A line on the surface itself stays in the water; one wholly inside is one piece.
  EXPECT_TRUE(line_by_band({{0, 2}, {1, 2}}, 0, 2).outside.empty());
  EXPECT_EQ(line_by_band({{0, 1}, {1, 1.5}, {2, 1}}, 0, 2).inside.size(), 1u);
  // A segment from below the bed to above the surface crosses both.
  const BandPieces through = line_by_band({{0, -1}, {0, 3}}, 0, 2);
  EXPECT_EQ(through.inside.size(), 1u);
  EXPECT_EQ(through.outside.size(), 2u);
}

TEST(Geometry, ThinningKeepsTheEndsAndTheBends) {
  std::vector<Point> line;
  for (int n = 0; n <= 100; ++n) line.push_back({static_cast<double>(n), n <= 50 ? 0.0 : n - 50.0});
  const std::vector<Point> thin = thinned_line(line, 0.1);
  ASSERT_EQ(thin.size(), 3u);
  EXPECT_EQ(thin[1].x, 50);
  EXPECT_EQ(thin.back().x, 100);
}

TEST(LogTicks, DecadesAndTheirSteps) {
  auto labels = [](const Ticks& t) { return t.labels; };
  EXPECT_EQ(labels(log_ticks(1, 9.8)), (std::vector<std::string>{"1", "2", "3", "5"}));
  EXPECT_EQ(labels(log_ticks(1, 250)), (std::vector<std::string>{"1", "2", "5", "10", "20", "50", "100", "200"}));
  EXPECT_EQ(labels(log_ticks(0.01, 1e4)), (std::vector<std::string>{"0.01", "0.1", "1", "10", "100", "1000", "10000"}));
  const Ticks t = log_ticks(1, 100);
  EXPECT_DOUBLE_EQ(t.values[3], 1);  // the log10 of 10
  EXPECT_EQ(tick_text(t, 3), "10");
  EXPECT_DOUBLE_EQ(round_below(6.05), 5);
  EXPECT_DOUBLE_EQ(round_below(0.27), 0.25);
}

TEST(GridAspect, LongReachesAreExaggeratedToARoundFactor) {
  GridViewOptions automatic;
  // 2 km by 200 m in ft, in a panel of 760 x 460: 76 pixels high at one scale.
  EXPECT_DOUBLE_EQ(panel_exaggeration(automatic, 760, 460, 6562, 656), 5);
  EXPECT_DOUBLE_EQ(panel_exaggeration(automatic, 760, 460, 1000, 800), 1);  // readable at one scale
  GridViewOptions equal, fill, factor;
  equal.aspect = Aspect::kEqual;
  fill.aspect = Aspect::kFill;
  factor.aspect = Aspect::kFactor;
  factor.factor = 3;
  EXPECT_DOUBLE_EQ(panel_exaggeration(equal, 760, 460, 6562, 656), 1);
  EXPECT_NEAR(panel_exaggeration(fill, 760, 460, 6562, 656), 460.0 / 656 / (760.0 / 6562), 1e-12);
  EXPECT_DOUBLE_EQ(panel_exaggeration(factor, 760, 460, 6562, 656), 3);
}

JetpathConsole console_of(int rows, long edge_surface, PlumeStop stop) {
  JetpathConsole console;
  for (int r = 0; r < rows; ++r) {
    PathRow row;
    row.value[kColumnX] = r * 2.0;
    row.value[kColumnDilution] = 1 + r;
    row.text[kColumnDilution] = std::to_string(1 + r) + ".000";
    console.rows.push_back(row);
  }
  console.edge_surface_row = edge_surface;
  console.stop = stop;
  return console;
}

TEST(PathEvents, TheEdgesAndTheEndInTheOrderOfThePath) {
  const std::vector<PathEvent> rise = path_events(console_of(9, 5, PlumeStop::kCentrelineSurface));
  ASSERT_EQ(rise.size(), 2u);
  EXPECT_EQ(rise[0].row, 5u);
  EXPECT_EQ(rise[0].what, "edge reaches the surface");
  EXPECT_EQ(rise[1].row, 8u);
  EXPECT_EQ(rise[1].what, "centre line reaches the surface");
  const std::vector<PathEvent> stall = path_events(console_of(3, -1, PlumeStop::kStalled));
  ASSERT_EQ(stall.size(), 1u);
  EXPECT_EQ(stall[0].what, "path ends: the plume stalled");
  EXPECT_EQ(path_outcome(console_of(9, 5, PlumeStop::kCentrelineBottom), UnitSystem::kUs),
            "the jet falls to the bed 16 ft downstream, dilution 9");
  EXPECT_EQ(path_outcome(console_of(3, -1, PlumeStop::kCentrelineSurface), UnitSystem::kSi),
            "the jet rises to the surface 1.2 m downstream, dilution 3");
}

}  // namespace
