// Complete jetpath runs: the report, the path table, its contact and stop
// messages, the summary and the four plot files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/blackbox.h"

namespace {

using blackbox::RunResult;
using blackbox::TempDir;
using blackbox::split_lines;

constexpr const char* kRoundHeader =
    "   X     Y  ang  U    V   Uamb  diam  Tplm Tamb  Rplm  Ramb Splm Samb  dil";
constexpr const char* kSlotHeader =
    "   X     Y  ang  U    V   Uamb width  Tplm Tamb  Rplm  Ramb Splm Samb  dil";
constexpr const char* kUnits =
    "  ft    ft  deg  fps  fps  fps   ft   degF degF lb/cf lb/cf mass mass mass";

// A warm round jet rising through a stratified, flowing river.
const std::string kWarmRoundDeck =
    "warm round jet test\n"
    "20 2000 4000\n"
    "80 0 10 0 2 1 3 45 0\n"
    "3 3 3\n"
    "18 65 2.0 0.0002\n"
    "10 62 1.8 0.0002\n"
    "2 60 1.0 0.0003\n";

// A dense slot discharge, horizontal, sinking to the bottom.
const std::string kDenseSlotDeck =
    "dense slot test\n"
    "20 2000 3000\n"
    "60 0.035 20 100 2 0.05 3 0 0\n"
    "2 0 0\n"
    "18 62 2.0 0.0002\n"
    "2 60 1.0 0.0003\n";

// A jet as dense as still water, discharged horizontally: its path is a
// straight line and it reaches neither the surface nor the bottom.
const std::string kNeutralDeck =
    "neutral horizontal jet in still water\n"
    "20 2000 0\n"
    "60 0 5 0 1 0.5 10 0 0\n"
    "1 1 1\n"
    "10 60 0 0\n";

struct JetRun {
  RunResult result;
  std::vector<std::string> out;  // console lines
  std::string bou, vel, dif, grq;
};

JetRun run_deck(const std::string& deck) {
  TempDir dir;
  blackbox::write_file(dir.file("deck.dck"), deck);
  JetRun r;
  r.result = blackbox::run_program(JETPATH_EXE, {"deck.dck"}, dir.path);
  r.out = split_lines(r.result.out);
  r.bou = blackbox::read_file(dir.file("jetpath.bou"));
  r.vel = blackbox::read_file(dir.file("jetpath.vel"));
  r.dif = blackbox::read_file(dir.file("jetpath.dif"));
  r.grq = blackbox::read_file(dir.file("jetpath.grq"));
  return r;
}

// The rows of the path table: the lines after the units line that start with a number
// (a not-a-number prints as "nan" or "-nan", the sign depending on the compiler).
std::vector<std::string> table_rows(const JetRun& r) {
  std::vector<std::string> rows;
  auto it = std::find(r.out.begin(), r.out.end(), std::string(kUnits));
  if (it == r.out.end()) return rows;
  for (++it; it != r.out.end(); ++it) {
    if (it->find_first_not_of(' ') == std::string::npos) break;
    const char c = (*it)[it->find_first_not_of(' ')];
    const bool nan_row = it->compare(it->find_first_not_of(' '), 3, "nan") == 0;
    if (c == '-' || (c >= '0' && c <= '9') || nan_row) rows.push_back(*it);
    else if (!it->starts_with("nominal edge")) break;
  }
  return rows;
}

std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  return f;
}

int count_of(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The console line that starts with `prefix`, or "".
std::string line_starting(const JetRun& r, const std::string& prefix) {
  for (const std::string& l : r.out)
    if (l.starts_with(prefix)) return l;
  return "";
}

TEST(JetpathRun, WarmRoundJetReachesTheSurface) {
  const JetRun r = run_deck(kWarmRoundDeck);
  ASSERT_EQ(r.result.status, 0) << r.result.out;
  EXPECT_EQ(r.result.err, "");
  // Banner, echo and report up to the ambient table.
  const std::vector<std::string> head = {
      "JETPATH: two-dimensional plume model",
      "by plume-suite@example.org",
      "input file: deck.dck",
      "TITLE: warm round jet test",
      "plume geometry: round jet",
      "3 ambient temperatures",
      "3 ambient velocities",
      "3 ambient salinities",
      "surface elevation...................    20.0 [ft]",
      "river cross-sectional area..........    2000 [sq.ft]",
      // U: (2 x 2 + 1/2 x 2 x 1 + 1/2 x 8 x 2.8 + 1/2 x 8 x 3.8) / 20 = 1.57
      "river flow..........................    3140 [cfs]",
      "average river velocity..............    1.57 [fps]",
      // T: (65 x 2 + 60 + 4 x 127 + 4 x 122) / 20 = 59.3
      "average river temperature...........    59.3 [F]",
      "average river salinity..............  0.0002 [by mass]",
      "discharge temperature...............    80.0 [F]",
      "discharge salinity..................  0.0000 [by mass]",
      "discharge flow......................      10 [cfs]",
      "diffuser diameter...................    2.00 [ft]",
      "initial jet diameter................    1.00 [ft]",
      "diffuser elevation (from bottom)....   3.000 [ft]",
      "initial angle of inclination........      45 [deg]",
      "  ambient conditions",
      "  Y     T     U     S",
      " ft   degF   fps  mass",
      "18.0  65.0  2.00 0.0002",
      "10.0  62.0  1.80 0.0002",
      " 2.0  60.0  1.00 0.0003",
  };
  ASSERT_GT(r.out.size(), head.size() + 4);
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(r.out[i], head[i]) << "line " << i + 1;
  EXPECT_EQ(r.out[head.size()].rfind("Froude Number (initial)............. ", 0), 0u);
  EXPECT_EQ(r.out[head.size() + 1], "entrainment coefficient (initial)...   0.054");
  EXPECT_EQ(r.out[head.size() + 2], kRoundHeader);
  EXPECT_EQ(r.out[head.size() + 3], kUnits);
  // The first row is the discharge: X0 = cos 45, Y0 = 3 + sin 45, W0 = 10 / (pi / 4).
  const std::vector<std::string> first = fields(r.out[head.size() + 4]);
  ASSERT_EQ(first.size(), 14u);
  const std::vector<std::string> expected_first = {"0.7", "3.71", "45", "9.00", "9.00", "1.17",
                                                   "1.00", "80.0", "60.4"};
  for (std::size_t i = 0; i < expected_first.size(); ++i) EXPECT_EQ(first[i], expected_first[i]);
  EXPECT_EQ(first[11], "0.000");
  EXPECT_EQ(first[13], "1.000");

  // The edge reaches the surface first, once; then the centre line ends the march on it.
  const std::vector<std::string> rows = table_rows(r);
  EXPECT_EQ(count_of(r.out, "nominal edge of plume has reached the surface"), 1);
  EXPECT_EQ(count_of(r.out, "centerline of plume has reached the surface"), 1);
  EXPECT_EQ(count_of(r.out, "nominal edge of plume has reached the bottom"), 0);
  const auto stop = std::find(r.out.begin(), r.out.end(),
                              std::string("centerline of plume has reached the surface"));
  ASSERT_NE(stop, r.out.end());
  EXPECT_EQ(fields(*(stop - 1))[1], "20.00");  // the shortened step ends on the surface
  EXPECT_EQ(*(stop + 1), "minimum elevation reached by plume..     3.7 [ft]");
  // At the discharge: 80 - (60 + 1.707 x 2 / 8).
  EXPECT_EQ(*(stop + 2), "delta-T at point of min elevation...    19.6 [F]");
  EXPECT_EQ(*(stop + 3), "salinity at point of min elevation..  0.0000 [by mass]");
  EXPECT_EQ(*(stop + 4), "maximum elevation reached by plume..    20.0 [ft]");
  EXPECT_EQ(*(stop + 7), "final plume elevation...............    20.0 [ft]");
  EXPECT_EQ(stop + 11, r.out.end());
  // The summary's final values are those of the last row.
  const std::vector<std::string> last = fields(rows.back());
  char line[80];
  std::snprintf(line, sizeof line, "final mean plume temperature........ %7s [F]", last[7].c_str());
  EXPECT_EQ(*(stop + 8), line);
  std::snprintf(line, sizeof line, "final dilution...................... %7s [by mass]",
                last[13].c_str());
  EXPECT_EQ(*(stop + 10), line);

  // One boundary row per table row, on the same centre line.
  const std::vector<std::string> bou = split_lines(r.bou);
  ASSERT_EQ(bou.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(bou[i].size(), 41u) << bou[i];
    EXPECT_EQ(fields(bou[i])[3], fields(rows[i])[1]) << "row " << i;
  }
  EXPECT_EQ(bou[0], "  0.35   4.06   0.71   3.71   1.06   3.35");  // diameter 1 across 45 degrees

  // Ten ambient rows, then nine rows per cross-section.
  const std::vector<std::string> vel = split_lines(r.vel);
  ASSERT_GT(vel.size(), 10u);
  EXPECT_EQ((vel.size() - 10) % 9, 0u);
  const char* ambient_u[] = {"1.00", "1.20", "1.40", "1.60", "1.80",
                             "1.85", "1.90", "1.95", "2.00", "2.00"};
  for (int k = 0; k < 10; ++k) {
    std::snprintf(line, sizeof line, "%6.2f %6.2f %6s %6.2f", 0.5, 2.0 * (k + 1), ambient_u[k], 0.0);
    EXPECT_EQ(vel[k], line);
  }
}

TEST(JetpathRun, DenseSlotSinksToTheBottom) {
  const JetRun r = run_deck(kDenseSlotDeck);
  ASSERT_EQ(r.result.status, 0) << r.result.out;
  EXPECT_EQ(line_starting(r, "plume geometry"), "plume geometry: slot jet");
  EXPECT_EQ(line_starting(r, "diffuser length"), "diffuser length.....................     100 [ft]");
  EXPECT_EQ(line_starting(r, "diffuser diameter"), "diffuser diameter...................     2.0 [ft]");
  EXPECT_EQ(line_starting(r, "effective initial slot width"),
            "effective initial slot width........   0.050 [ft]");
  EXPECT_EQ(line_starting(r, "initial jet diameter"), "");
  // Counts 2 0 0: flow as given, U = flow / area and S = row 0's salinity in every row.
  EXPECT_EQ(line_starting(r, "river flow"), "river flow..........................    3000 [cfs]");
  EXPECT_EQ(line_starting(r, "average river velocity"),
            "average river velocity..............    1.50 [fps]");
  EXPECT_EQ(count_of(r.out, "18.0  62.0  1.50 0.0002"), 1);
  EXPECT_EQ(count_of(r.out, " 2.0  60.0  1.50 0.0002"), 1);
  EXPECT_EQ(count_of(r.out, kSlotHeader), 1);

  EXPECT_EQ(count_of(r.out, "nominal edge of plume has reached the bottom"), 1);
  EXPECT_EQ(count_of(r.out, "centerline of plume has reached the bottom"), 1);
  EXPECT_EQ(count_of(r.out, "nominal edge of plume has reached the surface"), 0);
  const std::vector<std::string> rows = table_rows(r);
  const std::string final_Y = fields(rows.back())[1];
  EXPECT_TRUE(final_Y == "0.00" || final_Y == "-0.00") << final_Y;
  EXPECT_EQ(line_starting(r, "maximum elevation reached by plume.."),
            "maximum elevation reached by plume..     3.0 [ft]");
  EXPECT_EQ(line_starting(r, "salinity at point of max elevation.."),
            "salinity at point of max elevation..  0.0350 [by mass]");
  const std::string min_Y = line_starting(r, "minimum elevation reached by plume..");
  EXPECT_TRUE(min_Y == "minimum elevation reached by plume..     0.0 [ft]" ||
              min_Y == "minimum elevation reached by plume..    -0.0 [ft]")
      << min_Y;
  EXPECT_EQ(split_lines(r.bou).size(), rows.size());
  // Slot arrows: the centre one is 1.88 times the plume velocity.
  const std::vector<std::string> vel = split_lines(r.vel);
  ASSERT_GE(vel.size(), 19u);
  EXPECT_EQ((vel.size() - 10) % 9, 0u);
}

TEST(JetpathRun, StepLimitEndsAMarchThatReachesNeitherBoundary) {
  const JetRun r = run_deck(kNeutralDeck);
  ASSERT_EQ(r.result.status, 0) << r.result.out;
  const std::vector<std::string> rows = table_rows(r);
  EXPECT_EQ(rows.size(), 1001u);
  const std::vector<std::string> bou = split_lines(r.bou);
  ASSERT_EQ(bou.size(), 1001u);
  // The jet widens past both boundaries; each edge message comes once and the march goes on.
  EXPECT_EQ(count_of(r.out, "nominal edge of plume has reached the surface"), 1);
  EXPECT_EQ(count_of(r.out, "nominal edge of plume has reached the bottom"), 1);
  for (const std::string& l : r.out) {
    EXPECT_EQ(l.find("centerline"), std::string::npos) << l;
    EXPECT_EQ(l.find("stalled"), std::string::npos) << l;
  }
  EXPECT_EQ(line_starting(r, "final plume elevation"),
            "final plume elevation...............    10.0 [ft]");
  EXPECT_EQ(line_starting(r, "delta-T at point of max elevation"),
            "delta-T at point of max elevation...     0.0 [F]");

  // A straight horizontal path: X advances by the step, which starts at
  // min(d0 / 100, depth / 1000) and grows by sqrt(1.2) up to depth / 100.
  double h = 0.005, X = 0.5;
  std::vector<double> steps;
  for (int n = 0; n < 1000; ++n) {
    h = std::min(std::sqrt(1.2) * h, 0.2);
    X += h;
    steps.push_back(X);
  }
  char expected[16];
  std::snprintf(expected, sizeof expected, "%.2f", X);
  EXPECT_EQ(fields(bou.back())[2], expected);
  // Cross-sections every depth / 5 = 4 ft of path, at the first step at or beyond each mark.
  const std::vector<std::string> vel = split_lines(r.vel);
  std::vector<std::string> centres;
  double mark = 0.5 + 4;
  for (double x : steps) {
    if (x - 1e-9 >= mark) {
      mark += 4;
      std::snprintf(expected, sizeof expected, "%.2f", x);
      centres.push_back(expected);
    }
  }
  ASSERT_EQ(vel.size(), 10 + 9 * centres.size());
  for (std::size_t c = 0; c < centres.size(); ++c)
    EXPECT_EQ(fields(vel[10 + 9 * c + 4])[0], centres[c]) << "cross-section " << c;
}

TEST(JetpathRun, StalledPlumeBeforeAnyStepShowsTheDischargeInItsSummary) {
  // The pipe lies in the river but the jet leaves its wall above the surface
  // (Y0 = 2 sin 45 deg + 19.9 = 21.31): the first step, shortened to end on
  // the surface, runs backwards along the path and leaves no mass flux.
  // (A stall after accepted steps needs a river outside the density law's
  // range, which the deck reader refuses; the march test covers it.)
  const JetRun r =
      run_deck("jet leaving above the surface\n20 2000 4000\n80 0 1 0 4 0.1 19.9 45 0\n1 1 1\n"
               "10 60 2 0\n");
  ASSERT_EQ(r.result.status, 0) << r.result.out;
  const std::vector<std::string> rows = table_rows(r);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(fields(rows[0])[1], "21.31");
  const auto stop = std::find(r.out.begin(), r.out.end(), std::string("plume is unstable or stalled"));
  ASSERT_NE(stop, r.out.end());
  EXPECT_EQ(*(stop - 1), rows.back());  // no row for the step that stalled
  ASSERT_EQ(r.out.end() - stop, 11);    // the message, then the ten summary lines
  // With no step accepted, the final values are Y0, Tdis, Sdis and 1.
  EXPECT_EQ(*(stop + 7), "final plume elevation...............    21.3 [ft]");
  EXPECT_EQ(*(stop + 8), "final mean plume temperature........    80.0 [F]");
  EXPECT_EQ(*(stop + 9), "final mean plume salinity...........  0.0000 [by mass]");
  EXPECT_EQ(*(stop + 10), "final dilution......................   1.000 [by mass]");
  EXPECT_EQ(split_lines(r.bou).size(), 1u);
}

TEST(JetpathRun, NotANumberRunsOnToTheStepLimit) {
  // A discharge too fast for a double: the jet's speed is infinite, the plume
  // quantities turn into not-a-number, which never counts as a contact.
  const JetRun r = run_deck(
      "impossible discharge\n20 2000 2000\n60 0 1e308 0 1 0.5 10 0 0\n1 1 1\n10 60 1 0\n");
  ASSERT_EQ(r.result.status, 0);
  EXPECT_EQ(table_rows(r).size(), 1001u);
  EXPECT_EQ(split_lines(r.bou).size(), 1001u);
  EXPECT_EQ(line_starting(r, "minimum elevation reached by plume.."),
            "minimum elevation reached by plume..    10.0 [ft]");
  EXPECT_EQ(line_starting(r, "final plume elevation").find("nan"), 41u);
}

TEST(JetpathRun, PlotCommandAndDiffuserFiles) {
  const JetRun round = run_deck(kWarmRoundDeck);
  const JetRun slot = run_deck(kDenseSlotDeck);
  const std::string grq =
      "GRQ\n!PLOT\nTICKS\nEQUAL\nARROW\n0 0\nABOVE\n2D PLUME MODEL\nX\n0 20 100 3 -1\nY\n"
      "0 10 40 2 -1\nJETPATH.VEL\nNOARROW\nNEWFILE\nJETPATH.DIF\n2 1 1\n1 2 1 1 2\n\nNEWFILE\n"
      "JETPATH.BOU\n6 3 3\n1 2 1 1 2\n\n3 4 1 1 9\n\n5 6 1 1 2\n\n!DRAW\n!RELATIVE\n2 4 1\n"
      "  0 33.68\n100 33.68\n!END\n";
  EXPECT_EQ(round.grq, grq);
  EXPECT_EQ(slot.grq, grq);

  // Ddif = 2, Ydif = 3: the pipe's downstream half from (0, 2) through (1, 3) to (0, 4).
  for (const JetRun* r : {&round, &slot}) {
    const std::vector<std::string> dif = split_lines(r->dif);
    ASSERT_EQ(dif.size(), 37u);
    EXPECT_EQ(dif[0], "  0.000  2.000");
    EXPECT_EQ(dif[18], "  1.000  3.000");
    EXPECT_EQ(dif[36], "  0.000  4.000");
    EXPECT_EQ(dif[24], "  0.866  3.500");  // 30 degrees
  }
}

TEST(JetpathRun, DeckReadingDetails) {
  // One row: U = (2 x 10 + 1/2 x 10 x 2) / 20, T the row's own; octal and hex counts;
  // trailing text ignored; nothing read after the last row.
  struct Case {
    const char* name;
    std::string deck;
    std::vector<std::string> expected_lines;
  };
  const std::vector<Case> cases = {
      {"single row averages",
       "t\n20 2000 4000\n80 0 10 0 2 1 3 45 0\n1 1 1\n10 60 2 0.001\n",
       {"average river velocity..............    1.50 [fps]",
        "average river temperature...........    60.0 [F]", "10.0  60.0  2.00 0.0010"}},
      {"octal count",
       "t\n20 2000 4000\n80 0 10 0 2 1 3 45 0\n010 0 0\n19 60 1 0\n17 60 1 0\n15 60 1 0\n"
       "13 60 1 0\n11 60 1 0\n9 60 1 0\n7 60 1 0\n5 60 1 0\nthis line is never read\n",
       {"8 ambient temperatures", " 5.0  60.0  2.00 0.0000"}},
      {"hex count and comments",
       "t\n20 2000 4000  river data\n80 0 10 0 2 1 3 45 0 ! port\n0x2 0x2 0\n15 62 2 0 top\n"
       "5 60 1 0 bottom\n???\n",
       {"2 ambient temperatures", "2 ambient velocities", "15.0  62.0  2.00 0.0000",
        " 5.0  60.0  1.00 0.0000"}},
      {"positive entrainment coefficient",
       "t\n20 2000 4000\n80 0 10 0 2 1 3 45 0.1\n1 0 0\n10 60 2 0\n",
       {"entrainment coefficient (initial)...   0.100"}},
  };
  for (const Case& c : cases) {
    const JetRun r = run_deck(c.deck);
    EXPECT_EQ(r.result.status, 0) << c.name << "\n" << r.result.out;
    for (const std::string& l : c.expected_lines) EXPECT_EQ(count_of(r.out, l), 1) << c.name << ": " << l;
  }
}

TEST(JetpathRun, NegativeEntrainmentCoefficientMeansTheLaw) {
  const std::string deck = "t\n20 2000 4000\n80 0 10 0 2 1 3 45 %s\n1 0 0\n10 60 2 0\n";
  char with_zero[200], with_negative[200];
  std::snprintf(with_zero, sizeof with_zero, deck.c_str(), "0");
  std::snprintf(with_negative, sizeof with_negative, deck.c_str(), "-0.2");
  const JetRun a = run_deck(with_zero);
  const JetRun b = run_deck(with_negative);
  EXPECT_EQ(a.result.out, b.result.out);
  EXPECT_EQ(a.bou, b.bou);
  EXPECT_EQ(line_starting(b, "entrainment coefficient").find("0.200"), std::string::npos);
}

TEST(JetpathRun, LongLineIsReadInPieces) {
  // A title of 1500 characters: the first 1023 are line 1, the rest is line 2.
  const std::string title(1500, 'x');
  TempDir dir;
  blackbox::write_file(dir.file("deck.dck"), title + "\n20 2000 4000\n");
  const RunResult r = blackbox::run_program(JETPATH_EXE, {"deck.dck"}, dir.path);
  EXPECT_EQ(r.out, "JETPATH: two-dimensional plume model\nby plume-suite@example.org\n"
                   "input file: deck.dck\nTITLE: " + title.substr(0, 1023) +
                   "scan error at line 2 on depth, area, flow\n");
  EXPECT_EQ(r.status, 396 & 0xFF);
}

}  // namespace
