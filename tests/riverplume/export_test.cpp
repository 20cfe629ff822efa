// The export's pieces: the unit factors, the CSV text, the path length, the
// readers of jetpath's console and of code page 437, the geotransform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "riverplume/formats/csv_tables.h"
#include "riverplume/formats/geotiff_writer.h"
#include "riverplume/formats/units.h"
#include "riverplume/suite_files/jetpath_console.h"
#include "riverplume/suite_files/path_files.h"
#include "riverplume/suite_files/text_encoding.h"
#include "tests/support/blackbox.h"

namespace {

using namespace riverplume;

// Values in US units must come back bit for bit unchanged, so they are compared with EXPECT_EQ.
// Converted ones may differ by rounding, which EXPECT_DOUBLE_EQ allows up to 4 units in the last
// place.
TEST(ExportUnits, ExactFactorsAndLabels) {
  struct Case {
    // The us value is both the input and the expected US result; si is that same input converted.
    Quantity quantity;
    double us, si;
    const char* us_column;
    const char* si_column;
  };
  // The two temperature quantities differ in the offset: 212 degF becomes 100 degC after 32 is
  // taken off, while a difference of 9 degF becomes 5 degC by the factor 5/9 alone. At -40 both
  // scales meet, which catches a wrong sign on the offset. Seed mass changes by the cubic-foot
  // factor only, as its ug and litre stay the same.
  const Case cases[] = {
      {Quantity::kLength, 1000, 304.8, "ft", "m"},
      {Quantity::kArea, 1, 0.09290304, "ft2", "m2"},
      {Quantity::kVolume, 1, 0.028316846592, "ft3", "m3"},
      {Quantity::kVelocity, 2, 0.6096, "ft_per_s", "m_per_s"},
      {Quantity::kDensity, 62.4, 62.4 * 0.45359237 / 0.028316846592, "lb_per_ft3", "kg_per_m3"},
      {Quantity::kTemperature, 212, 100, "degF", "degC"},
      {Quantity::kTemperature, -40, -40, "degF", "degC"},
      {Quantity::kTemperatureDifference, 9, 5, "degF", "degC"},
      {Quantity::kSeedMass, 1, 0.028316846592, "ug_ft3_per_l", "ug_m3_per_l"},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(in_units(c.quantity, UnitSystem::kSi, c.us), c.si) << c.si_column;
    EXPECT_EQ(in_units(c.quantity, UnitSystem::kUs, c.us), c.us) << c.us_column;
    EXPECT_EQ(column_unit(c.quantity, UnitSystem::kUs), c.us_column);
    EXPECT_EQ(column_unit(c.quantity, UnitSystem::kSi), c.si_column);
  }
  // A ft is 0.3048 m by definition: 1000 ft is 304.8 m to the last bit.
  EXPECT_EQ(in_units(Quantity::kLength, UnitSystem::kSi, 1000), 304.8);
}

TEST(ExportCsv, FieldsAreQuotedAsRfc4180Says) {
  // A comma, a double quote, a line feed or a carriage return puts the field in quotes, and a
  // quote inside is doubled. Empty text stays an empty field with no quotes.
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"a, b", "\"a, b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"", ""},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(csv_field(text), field) << text;
}

// The shortest text reads back as the same double: held to strtod over many
// generated values, and to printf's %.17g, which always round-trips.
TEST(ExportCsv, ShortestTextReadsBackExactly) {
  // The fixed seed draws the same values in each run of a build, so a failure can be repeated.
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int n = 0; n < 200000; ++n) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const std::string text = shortest_text(value);
    // %.17g needs at most 24 characters and the terminator: sign, 17 digits, point, and an
    // exponent such as e-308.
    char reference[64];
    std::snprintf(reference, sizeof reference, "%.17g", value);
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(reference, nullptr)) << text;
    // This bounds the length loosely: the text may run up to six characters past the reference,
    // since the two may choose different notations.
    ASSERT_LE(text.size(), std::string(reference).size() + 6) << text;
  }
  // Plain decimals are expected for a number of this size, although 5e+05 would be one character
  // shorter.
  EXPECT_EQ(shortest_text(500000), "500000");
  EXPECT_EQ(shortest_text(0.1), "0.1");
  EXPECT_EQ(shortest_text(1.2 * 0.3048), "0.36576000000000003");  // the product is not 0.36576
  EXPECT_EQ(shortest_text(1e-300), "1e-300");
  EXPECT_EQ(shortest_text(std::nan("")), "nan");
}

TEST(ExportPath, LengthIsTheSumOfTheSegments) {
  // The first segment is a 3-4-5 triangle and adds 5, the repeated point adds 0, and the last
  // segment adds 5 again, giving 0, 5, 5, 10. There is one length for each point, so a duplicate
  // still keeps its own entry. These sums are exact in doubles, hence EXPECT_EQ.
  const std::vector<double> s = path_lengths({{0, 0}, {3, 4}, {3, 4}, {6, 8}});
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[1], 5);
  EXPECT_EQ(s[2], 5);
  EXPECT_EQ(s[3], 10);
}

TEST(ExportText, Cp437BytesBecomeUtf8) {
  // Byte E6 must become the micro sign U+00B5, not the Greek letter mu U+03BC that looks the same.
  EXPECT_EQ(cp437_to_utf8("\xE6g/l \xF3 10\xFD"), "\u00b5g/l \u2264 10\u00b2");
  EXPECT_EQ(as_utf8("\xEF\xBB\xBFTitle \u00b0F"), "Title \u00b0F");  // UTF-8 stays, its mark goes
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // F would become part of the escape.
  EXPECT_EQ(as_utf8("95\xF8" "F"), "95\u00b0F");                    // not UTF-8: code page 437
  EXPECT_FALSE(is_utf8("\xC0\x80"));                                 // an overlong NUL
  EXPECT_TRUE(is_utf8("plain ASCII"));
}

// path.csv as the sweep writes it, number by number, is byte for byte the
// plain writer's, field by field: for every golden run's console, and for
// consoles of generated rows with texts in every form a number may have.
TEST(ExportPath, FastTextIsThePlainText) {
  for (const char* run : {"brine_slot", "round_current", "slot_current", "stalled", "step_limit", "warm_round"}) {
    const std::string golden = std::string(PROJECT_SOURCE_DIR) + "/tests/golden/" + run;
    const Expected<JetpathConsole> console = read_jetpath_console(golden + "/stdout");
    ASSERT_TRUE(console.has_value()) << console.error().message;
    const Expected<std::vector<BoundaryRow>> boundary = read_boundary(golden + "/jetpath.bou", false);
    ASSERT_TRUE(boundary.has_value()) << boundary.error().message;
    // The lengths come from the boundary file's centre line and the other columns from the
    // console, so both files of a run are needed for one path.csv.
    const std::vector<double> s = path_lengths(centre_line(*boundary));
    for (UnitSystem units : {UnitSystem::kUs, UnitSystem::kSi})
      EXPECT_EQ(path_csv_text(*console, s, units), path_csv_text_plain(*console, s, units)) << run;
  }
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-320, 308);
  std::uniform_int_distribution<int> form(0, 9);
  const auto number = [&](double& value) {
    // Seven times in ten the exponent is divided by 40 in integers, so -320..308 shrinks to -8..7
    // and the values look like ordinary table entries. The other draws keep the full range and
    // reach subnormal numbers and infinity.
    double v = mantissa(random) * std::pow(10.0, exponent(random) / (form(random) < 7 ? 40 : 1));
    // A value near 1.8e308 printed with %.2f takes 309 digits, a sign, a point, two decimals and
    // the terminator, 314 characters in all.
    char text[512];
    switch (form(random)) {
      case 0: std::snprintf(text, sizeof text, "%.1f", v); break;
      case 1: std::snprintf(text, sizeof text, "%.0f", v); break;
      case 2: std::snprintf(text, sizeof text, "%G", v); break;
      case 3: std::snprintf(text, sizeof text, "%.17g", v); break;
      case 4: std::snprintf(text, sizeof text, "%s", form(random) < 5 ? "nan" : "-nan"); break;
      case 5: std::snprintf(text, sizeof text, "%s", form(random) < 5 ? "inf" : "-inf"); break;
      // "-0.00" has a sign that a comparison with zero does not see. "1,5" reads as 1 because
      // strtod stops at the comma, so here the text says more than the value.
      case 6: std::snprintf(text, sizeof text, "%s", form(random) < 5 ? "-0.00" : "1,5"); break;
      // Forms 7, 8 and 9 land here, making two decimals the commonest form at three in ten.
      default: std::snprintf(text, sizeof text, "%.2f", v); break;
    }
    // The value is read back from the rounded text, not taken from v, so that the pair agrees as
    // in a console that was read: 2.345 printed with %.1f gives "2.3" and the value 2.3.
    value = std::strtod(text, nullptr);
    return std::string(text);
  };
  for (int n = 0; n < 300; ++n) {
    JetpathConsole console;
    console.round_jet = n % 2 == 0;
    std::vector<double> s;
    for (int r = 0; r < 40; ++r) {
      PathRow& row = console.rows.emplace_back();
      for (int c = 0; c < kPathColumns; ++c) row.text[c] = number(row.value[c]);
      double length = 0;
      // Only the value is kept. The lengths can therefore be nan, infinite, negative or out of
      // order, and the two writers must still agree on them.
      number(length);
      s.push_back(length);
    }
    for (UnitSystem units : {UnitSystem::kUs, UnitSystem::kSi})
      ASSERT_EQ(path_csv_text(console, s, units), path_csv_text_plain(console, s, units)) << n;
  }
}

// The golden runs' consoles: each of jetpath's ways to end a march.
TEST(ExportConsole, ReadsEveryGoldenRun) {
  // An edge row of -1 means that the edge did not reach that boundary. A null final_dilution skips
  // that check.
  struct Case {
    const char* run;
    PlumeStop stop;
    bool round;
    long rows;
    long edge_surface, edge_bottom;
    const char* final_dilution;
  };
  const Case cases[] = {
      {"brine_slot", PlumeStop::kCentrelineBottom, false, 137, -1, 134, "9.293"},
      {"stalled", PlumeStop::kStalled, true, 1, -1, -1, "1.000"},  // no step accepted
      {"step_limit", PlumeStop::kStepLimit, true, 1001, 483, 483, nullptr},  // both edges after one row
  };
  for (const Case& c : cases) {
    const std::string path = std::string(PROJECT_SOURCE_DIR) + "/tests/golden/" + c.run + "/stdout";
    const Expected<JetpathConsole> console = read_jetpath_console(path);
    ASSERT_TRUE(console.has_value()) << console.error().message;
    EXPECT_EQ(console->stop, c.stop) << c.run;
    EXPECT_EQ(console->round_jet, c.round) << c.run;
    EXPECT_EQ(static_cast<long>(console->rows.size()), c.rows) << c.run;
    EXPECT_EQ(console->edge_surface_row, c.edge_surface) << c.run;
    EXPECT_EQ(console->edge_bottom_row, c.edge_bottom) << c.run;
    // This must stop the test on a wrong count, because the summary is indexed by kFinalDilution
    // below.
    ASSERT_EQ(console->summary.size(), static_cast<std::size_t>(kSummaryLines));
    if (c.final_dilution != nullptr) {
      // The dilution is compared as text, so trailing zeros such as those of "1.000" must survive
      // the reading.
      EXPECT_EQ(console->summary[kFinalDilution].text, c.final_dilution);
    }
    const Expected<std::vector<BoundaryRow>> boundary = read_boundary(
        std::string(PROJECT_SOURCE_DIR) + "/tests/golden/" + c.run + "/jetpath.bou", false);
    ASSERT_TRUE(boundary.has_value()) << boundary.error().message;
    // A console and a boundary file of the same run must be accepted as a pair.
    EXPECT_TRUE(check_same_run(*console, path, centre_line(*boundary), "jetpath.bou").has_value())
        << c.run;
  }
}

// Consoles cut or changed by hand, with the message and status each gets.
TEST(ExportConsole, RefusesWhatJetpathDoesNotPrint) {
  const std::string head =
      "TITLE: t\nplume geometry: round jet\n"
      "   X     Y  ang  U    V   Uamb  diam  Tplm Tamb  Rplm  Ramb Splm Samb  dil\n"
      "  ft    ft  deg  fps  fps  fps   ft   degF degF lb/cf lb/cf mass mass mass\n"
      "  0.5 10.00   0 25.46 0.00 0.00  0.50 640.0 650.0  0.89 -3.26 0.000 0.000  1.000\n";
  const std::string summary =
      "minimum elevation reached by plume..    10.0 [ft]\n"
      "delta-T at point of min elevation...  -651.3 [F]\n"
      "salinity at point of min elevation..  0.0000 [by mass]\n"
      "maximum elevation reached by plume..    10.0 [ft]\n"
      "delta-T at point of max elevation...   -10.0 [F]\n"
      "salinity at point of max elevation..  0.0000 [by mass]\n"
      "final plume elevation...............    10.0 [ft]\n"
      "final mean plume temperature........    -1.3 [F]\n"
      "final mean plume salinity...........  0.0000 [by mass]\n"
      "final dilution......................   0.015 [by mass]\n";
  struct Case {
    std::string text;
    Status status;
    const char* message;
  };
  // The cases follow the reading order: nothing at all, no table, a table with nothing after it, a
  // summary with no stop message, a row of 12 numbers instead of 14, and a summary cut short. The
  // last cut, at 200 characters, falls inside the fourth of the ten summary lines; its message is
  // null, so only the status is checked.
  const Case cases[] = {
      {"", Status::kEmptyFile, "c.txt: empty file"},
      {"JETPATH\nERROR: port area<0\n", Status::kEmptyFile,
       "c.txt: no path table: the run stopped before its march (its last line: \"ERROR: port area<0\")"},
      {head, Status::kTruncated, "c.txt:5: file ends before the summary: the run did not finish"},
      {head + summary, Status::kBadCount,
       "c.txt:6: 1 rows and no stop message: a march without one prints 1001 rows"},
      {head + "  0.5 10.00   0 25.46 0.00 0.00  0.50 640.0 650.0  0.89 -3.26 0.000\n", Status::kBadLine,
       "c.txt:6: expected a row of the path table (14 numbers) or a message of the march: "
       "\"  0.5 10.00   0 25.46 0.00 0.00  0.50 640.0 650.0  0.89 -3.26 0.000\""},
      {head + "plume is unstable or stalled\n" + summary.substr(0, 200), Status::kTruncated, nullptr},
  };
  blackbox::TempDir dir;
  for (const Case& c : cases) {
    blackbox::write_file(dir.file("c.txt"), c.text);
    const Expected<JetpathConsole> console = read_jetpath_console(dir.file("c.txt"));
    ASSERT_FALSE(console.has_value()) << c.text;
    EXPECT_EQ(console.error().status, c.status) << c.text;
    if (c.message != nullptr) {
      // Each expected message starts with the file's name, so passing the whole message through
      // dir.file() puts the directory in front of it and gives the path the reader was called
      // with.
      EXPECT_EQ(console.error().message, dir.file(c.message)) << c.text;
    }
  }
  // With its stop message the same console reads, nan rows and all.
  blackbox::write_file(dir.file("c.txt"), head +
                                              "  nan   nan  -nan  inf -inf nan  nan  nan  nan nan nan nan nan  nan\n"
                                              "plume is unstable or stalled\n" + summary);
  const Expected<JetpathConsole> console = read_jetpath_console(dir.file("c.txt"));
  ASSERT_TRUE(console.has_value()) << console.error().message;
  EXPECT_EQ(console->rows.size(), 2u);
  EXPECT_TRUE(std::isnan(console->rows[1].value[kColumnX]));
  // The value can only be tested for being nan; the sign that was printed survives in the text.
  EXPECT_EQ(console->rows[1].text[kColumnAngle], "-nan");
}

// Nodes are the cells' centres; rows run from the last Y down; a rotation
// turns both steps.
TEST(ExportGeoTiff, GeotransformPutsNodesAtCellCentres) {
  GridTable grid;
  grid.X = {0, 500, 1000};
  grid.Y = {0, 250};
  // One value for each of the 3 x 2 nodes.
  grid.C.assign(6, 0);
  const std::array<double, 6> local = grid_geotransform(grid, UnitSystem::kUs, std::nullopt);
  // The order is x origin, x per column, x per row, y origin, y per column, y per row. The origin
  // is the outer corner of the first cell, half a step beyond its node: 0 - 500/2 = -250 and 250 +
  // 250/2 = 375. The last step is negative because rows run down from the largest Y.
  const std::array<double, 6> expected_local = {-250, 500, 0, 375, 0, -250};
  EXPECT_EQ(local, expected_local);
  const std::array<double, 6> metres = grid_geotransform(grid, UnitSystem::kSi, std::nullopt);
  EXPECT_DOUBLE_EQ(metres[0], -250 * 0.3048);
  EXPECT_DOUBLE_EQ(metres[5], -250 * 0.3048);

  MapOptions options;
  options.crs = "EPSG:32615";
  options.origin_x = 500000;
  options.origin_y = 4649776;
  options.rotation_degrees = 30;
  const Expected<MapFrame> frame = make_map_frame(options);
  ASSERT_TRUE(frame.has_value()) << frame.error().message;
  // With a frame the result is in the units of the map's system, metres here, even though US units
  // are passed: 1000 ft appears below as 304.8.
  const std::array<double, 6> t = grid_geotransform(grid, UnitSystem::kUs, *frame);
  // The centre of the cell of node (1000 ft, 0): column 2.5, row 1.5.
  const double x = t[0] + 2.5 * t[1] + 1.5 * t[2], y = t[3] + 2.5 * t[4] + 1.5 * t[5];
  // A positive rotation turns the X axis counterclockwise, so the node moves by cos 30 in x and
  // sin 30 = 0.5 in y. Doubles near 4.6 million are about 1e-9 apart, which leaves the tolerance
  // of 1e-7 well above rounding.
  EXPECT_NEAR(x, 500000 + 304.8 * std::cos(M_PI / 6), 1e-7);
  EXPECT_NEAR(y, 4649776 + 304.8 * 0.5, 1e-7);
}

TEST(ExportMap, RefusesSystemsThatCannotTakeLengths) {
  MapOptions options;
  // The first is a known system but measures in degrees, so a length in feet has no fixed size in
  // it; the last is no system's name. All three get the same status.
  for (const char* crs : {"EPSG:4326", "EPSG:999999", "not a system"}) {
    options.crs = crs;
    const Expected<MapFrame> frame = make_map_frame(options);
    ASSERT_FALSE(frame.has_value()) << crs;
    EXPECT_EQ(frame.error().status, Status::kUnknownCrs) << crs;
  }
  options.crs = "2277";  // NAD83 / Texas Central (ftUS): a bare EPSG number
  const Expected<MapFrame> feet = make_map_frame(options);
  ASSERT_TRUE(feet.has_value()) << feet.error().message;
  EXPECT_EQ(feet->unit_column, "ftUS");
  // A US survey foot is 1200/3937 m, so one foot of 0.3048 m is about 0.999998 of it. The
  // tolerance is tight enough to tell this factor from 1.
  EXPECT_NEAR(feet->units_per_foot, 0.3048 / (1200.0 / 3937.0), 1e-12);
}

}  // namespace
