// check of input decks: what jetpath stops at, warns of, misreads or never
// reads, line by line, and the summary of its run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/riverplume/check_fixture.h"

namespace {

using riverplume::FileKind;
using riverplume_test::check_text;
using riverplume_test::CheckCase;

// A river 20 ft deep with two ambient rows, line by line.
const std::string kTitle = "river test\n";
// Depth, area and flow. The depth of 20 is also the upper limit for Ydif and the ambient rows, so
// the cases with 25 and 22 lie above the surface.
const std::string kRiver = "20 2000 4000\n";
// Tdis 80, Sdis 0, Qdis 10, Ldif 0, Ddif 2, d0 1, Ydif 3, angle 45, alpha_in 0. Ldif 0 makes a
// round jet; the slot cases change the fourth number.
const std::string kDischarge = "80 0 10 0 2 1 3 45 0\n";
// ntr, nur and nsr: two rows, no separate velocities, two salinities. The last two must be 0 or
// equal to ntr.
const std::string kCounts = "2 0 2\n";
// Each row is yr, tr, ur, sr, and the rows go from the highest down.
const std::string kRows = "15 62 2.0 0.0002\n5 60 1.0 0.0003\n";

std::string deck(const std::string& river, const std::string& discharge,
                 const std::string& counts = kCounts, const std::string& rows = kRows) {
  return kTitle + river + discharge + counts + rows;
}

// Fits a round jet in a deck of six lines. Cases with a slot, more lines or a problem write out
// their own summary.
const std::string kRuns =
    "f: 6 lines, 0 problems: jetpath reads a round jet and 2 ambient rows, and runs\n";

// The summary for a deck of six lines that jetpath stops at while reading. `problems` counts the
// findings, later stops included, while `line` and `status` are those of the first stop. Decks of
// another length cannot use it.
std::string stops(int problems, int line, int status) {
  return "f: 6 lines, " + std::to_string(problems) + (problems == 1 ? " problem" : " problems") +
         ": jetpath stops at line " + std::to_string(line) + " with status " +
         std::to_string(status) + "\n";
}

// Follows directly on a name and value such as "Tdis 20", so it starts with a blank. The discharge
// and the ambient rows share it, which keeps the two wordings the same.
const std::string kTemperatureTail =
    " is outside 25 to 212 degF, where jetpath's density law holds (temperatures are in degF: "
    "20 degC is 68 degF)";
const std::string kSalinityTail =
    " is outside 0 to 0.26, where jetpath's density law holds (salinity is a mass fraction: 35 "
    "ppt is 0.035)";

void expect_cases(const std::vector<CheckCase>& cases) {
  // The kind is given, so these cases test the reading of a deck and not how check tells one from
  // its name. The whole report is compared, which also catches a finding too many.
  for (const CheckCase& c : cases)
    EXPECT_EQ(check_text(FileKind::kDeck, c.text), c.report) << c.name;
}

TEST(CheckDeck, CleanDecksRun) {
  std::string crlf;
  for (char c : deck(kRiver, kDischarge))
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // None of these variations is a problem. Text after the last number that jetpath needs is a
  // comment, a carriage return does not disturb the scan, and the byte-order mark falls on the
  // title, which is not scanned for numbers. It earns a note, which leaves the count at 0.
  expect_cases({
      {"round jet", deck(kRiver, kDischarge), kRuns},
      {"slot jet", deck(kRiver, "80 0 10 50 2 0.1 3 45 0\n"),
       "f: 6 lines, 0 problems: jetpath reads a slot jet and 2 ambient rows, and runs\n"},
      {"comments after the numbers",
       deck("20 2000 4000   depth [ft], area [sq ft], flow [cfs]\n",
            "80 0 10 0 2 1 3 45 0  Tdis Sdis Qdis Ldif Ddif d0\n"),
       kRuns},
      {"CR LF line ends", crlf, kRuns},
      {"a byte-order mark on the title", "\xEF\xBB\xBF" + deck(kRiver, kDischarge),
       "f:1: note: a UTF-8 byte-order mark on the title line: jetpath echoes it with the title\n" +
           kRuns},
  });
}

TEST(CheckDeck, ValuesOutsideWhatJetpathAccepts) {
  expect_cases({
      {"negative depth", deck("-20 2000 4000\n", kDischarge),
       "f:2: depth -20 ft: the surface must lie above the bottom, at an elevation above 0: "
       "jetpath stops here with status 401\n" +
           stops(1, 2, 401)},
      {"depth that is not a number", deck("nan 2000 4000\n", kDischarge),
       "f:2: depth nan ft: the surface must lie above the bottom, at an elevation above 0: "
       "jetpath stops here with status 401\n" +
           stops(1, 2, 401)},
      {"discharge temperature in degC", deck(kRiver, "20 0 10 0 2 1 3 45 0\n"),
       "f:3: Tdis 20" + kTemperatureTail + ": jetpath stops here with status 414\n" +
           stops(1, 3, 414)},
      {"discharge salinity in ppt", deck(kRiver, "80 35 10 0 2 1 3 45 0\n"),
       "f:3: Sdis 35" + kSalinityTail + ": jetpath stops here with status 418\n" +
           stops(1, 3, 418)},
      {"port above the surface", deck(kRiver, "80 0 10 0 2 1 25 45 0\n"),
       "f:3: the diffuser Ydif 25 ft lies below the bed or above the surface (0 to 20 ft): "
       "jetpath stops here with status 422\n" +
           stops(1, 3, 422)},
      {"ambient row above the surface",
       deck(kRiver, kDischarge, kCounts, "22 62 2.0 0.0002\n5 60 1.0 0.0003\n"),
       "f:5: the ambient row yr 22 ft lies below the bed or above the surface (0 to 20 ft): "
       "jetpath stops here with status 493\n" +
           stops(1, 5, 493)},
      {"ambient temperature in degC",
       deck(kRiver, kDischarge, kCounts, "15 20 2.0 0.0002\n5 60 1.0 0.0003\n"),
       "f:5: tr 20" + kTemperatureTail + ": jetpath stops here with status 497\n" +
           stops(1, 5, 497)},
      {"ambient salinity in ppt",
       deck(kRiver, kDischarge, kCounts, "15 62 2.0 0.0002\n5 60 1.0 35\n"),
       "f:6: sr 35" + kSalinityTail + ": jetpath stops here with status 501\n" + stops(1, 6, 501)},
      // Without salinities the first row's holds everywhere; the others are never used.
      {"unused salinity column",
       deck(kRiver, kDischarge, "2 0 0\n", "15 62 2.0 0.0002\n5 60 1.0 35\n"), kRuns},
      {"first row's salinity used everywhere",
       deck(kRiver, kDischarge, "2 0 0\n", "15 62 2.0 35\n5 60 1.0 0\n"),
       "f:5: sr 35" + kSalinityTail + ": jetpath stops here with status 501\n" + stops(1, 5, 501)},
      // jetpath stops at the first; check names every value it would stop at after that.
      {"a metric deck",
       deck(kRiver, "20 35 10 0 2 1 3 45 0\n", kCounts, "15 20 2.0 0.0002\n5 18 1.0 0.0003\n"),
       "f:3: Tdis 20" + kTemperatureTail + ": jetpath stops here with status 414\n" +
           "f:3: Sdis 35" + kSalinityTail + ": jetpath would stop here with status 418\n" +
           "f:5: tr 20" + kTemperatureTail + ": jetpath would stop here with status 497\n" +
           "f:6: tr 18" + kTemperatureTail + ": jetpath would stop here with status 497\n" +
           stops(4, 3, 414)},
      {"a comment naming metric units",
       deck("20 2000 4000   depth [m], area [m2], flow [m3/s]\n", kDischarge),
       "f:2: the comment names 'm': jetpath reads lengths and elevations in ft, areas in sq ft, "
       "flows in cfs, velocities in fps, temperatures in degF and salinity as a mass fraction\n"
       "f: 6 lines, 1 problem: jetpath reads a round jet and 2 ambient rows, and runs\n"},
      {"a discharge that is not a number", deck(kRiver, "80 0 nan 0 2 1 3 45 0\n"),
       "f:3: Qdis nan is not a finite number: jetpath takes it, and its results will not be "
       "numbers\n"
       "f: 6 lines, 1 problem: jetpath reads a round jet and 2 ambient rows, and runs\n"},
  });
}

TEST(CheckDeck, WarningsAreProblemsAndTheRunGoesOn) {
  // All the warnings here come from the discharge line, so they share its number and prefix.
  const std::string warns = "f:3: jetpath warns: ";
  // Each warning counts as a problem, and the summary gives the number again after "runs with".
  // The first deck crosses three limits at once: d0 3 above Ddif 2, angle 95 above 90 and alpha_in
  // 0.6 above 0.5. The second leaves d0 at 1 and alpha_in at 0, so the angle of -100 is its one
  // warning, and the singular is tested too.
  expect_cases({
      {"every warning", deck(kRiver, "80 0 10 0 2 3 3 95 0.6\n"),
       warns + "d0 3 ft is larger than the pipe diameter Ddif 2 ft\n" + warns +
           "angle 95 deg is outside -90 to 90 deg: the jet points upstream\n" + warns +
           "alpha_in 0.6 is above 0.5: entrainment coefficients lie near 0.05 to 0.1, and 0 "
           "selects the Froude-number law\n"
           "f: 6 lines, 3 problems: jetpath reads a round jet and 2 ambient rows, and runs with 3 "
           "warnings\n"},
      {"pointing down and upstream", deck(kRiver, "80 0 10 0 2 1 3 -100 0\n"),
       warns + "angle -100 deg is outside -90 to 90 deg: the jet points upstream\n"
               "f: 6 lines, 1 problem: jetpath reads a round jet and 2 ambient rows, and runs "
               "with 1 warning\n"},
  });
}

TEST(CheckDeck, LinesTheScanCannotRead) {
  // What a stray character does depends on where it stands. In 80 0,035 the scan has two of nine
  // numbers when it meets the comma, so jetpath stops. In a last number such as 0,0003 the 0
  // already completes the row, so jetpath runs on with the wrong value. The comma in 6,000 may
  // part thousands, so that report names both readings. A blank line is not passed over: it takes
  // the place of the river line, and with seven lines that case cannot use stops().
  expect_cases({
      {"decimal comma", deck(kRiver, "80 0,035 10 0 2 1 3 45 0\n"),
       "f:3: a decimal comma in 0,035, where the scan stops after 0: jetpath stops here with "
       "status 411 (scan error at line 3 on Tdis, Sdis, Qdis,...)\n" +
           stops(1, 3, 411)},
      {"commas between the numbers", deck("20,2000,4000\n", kDischarge),
       "f:2: commas between the numbers, where the scan stops (blanks must part them): jetpath "
       "stops here with status 396 (scan error at line 2 on depth, area, flow)\n" +
           stops(1, 2, 396)},
      {"semicolons", deck(kRiver, kDischarge, kCounts, "15;62;2.0;0.0002\n5 60 1.0 0.0003\n"),
       "f:5: semicolons between the numbers, where the scan stops at the first: jetpath stops "
       "here with status 481 (scan error at line 5 on yr, tr, ur, sr)\n" +
           stops(1, 5, 481)},
      {"NA", deck(kRiver, kDischarge, kCounts, "15 62 NA 0.0002\n5 60 1.0 0.0003\n"),
       "f:5: field 3 is 'NA', where the scan stops: jetpath stops here with status 481 (scan "
       "error at line 5 on yr, tr, ur, sr)\n" +
           stops(1, 5, 481)},
      {"a unit among the numbers", deck("20 ft 2000 4000\n", kDischarge),
       "f:2: text 'ft' in field 2, where the scan stops: jetpath stops here with status 396 "
       "(scan error at line 2 on depth, area, flow)\n" +
           stops(1, 2, 396)},
      {"too few numbers", deck("20 2000\n", kDischarge),
       "f:2: 2 numbers where jetpath needs 3 (depth, area, flow): jetpath stops here with status "
       "396 (scan error at line 2 on depth, area, flow)\n" +
           stops(1, 2, 396)},
      {"a decimal comma in the last number",
       deck(kRiver, kDischarge, kCounts, "15 62 2.0 0.0002\n5 60 1.0 0,0003\n"),
       "f:6: a decimal comma in 0,0003: jetpath reads 0 and takes the rest of the line for a "
       "comment\n"
       "f: 6 lines, 1 problem: jetpath reads a round jet and 2 ambient rows, and runs\n"},
      {"a thousands separator in the last number", deck("20 2000 6,000\n", kDischarge),
       "f:2: a decimal comma or thousands separator in 6,000: jetpath reads 6 and takes the rest "
       "of the line for a comment\n"
       "f: 6 lines, 1 problem: jetpath reads a round jet and 2 ambient rows, and runs\n"},
      {"a blank line after the title", kTitle + "\n" + kRiver + kDischarge + kCounts + kRows,
       "f:2: a blank line, which jetpath reads as the line of depth, area, flow: jetpath stops "
       "here with status 396 (scan error at line 2 on depth, area, flow)\n"
       "f: 7 lines, 1 problem: jetpath stops at line 2 with status 396\n"},
      {"more numbers than read", deck("20 2000 4000 5\n", kDischarge),
       "f:2: 4 numbers, of which jetpath reads the first 3 (depth, area, flow) and ignores the "
       "rest\n"
       "f: 6 lines, 1 problem: jetpath reads a round jet and 2 ambient rows, and runs\n"},
  });
}

TEST(CheckDeck, TheCountLine) {
  std::string eight_rows;
  for (int n = 0; n < 10; ++n) eight_rows += std::to_string(19 - 2 * n) + " 62 1.0 0.0002\n";
  // Shared by the two rows left over. They count as problems because they hold numbers, which with
  // the octal count makes three.
  const std::string unread =
      " after the last of the 8 ambient rows that line 4 announces: jetpath never reads it\n";
  expect_cases({
      {"octal", deck(kRiver, kDischarge, "010 0 0\n", eight_rows),
       "f:4: ntr 010 is read as 8: a leading 0 makes the count octal: jetpath reads ntr 8, nur 0, "
       "nsr 0\n"
       "f:13: numbers" +
           unread + "f:14: numbers" + unread +
           "f: 14 lines, 3 problems: jetpath reads a round jet and 8 ambient rows, and runs; it "
           "never reads the last 2 lines\n"},
      {"hexadecimal", deck(kRiver, kDischarge, "0x2 0 0x2\n"),
       "f:4: ntr 0x2 is read as hexadecimal 2; nsr 0x2 is read as hexadecimal 2: jetpath reads "
       "ntr 2, nur 0, nsr 2\n"
       "f: 6 lines, 1 problem: jetpath reads a round jet and 2 ambient rows, and runs\n"},
      {"08: octal, cut in two", deck(kRiver, kDischarge, "08 0 0\n"),
       "f:4: ntr 08 is read as two counts: a leading 0 makes it octal, and 8 and 9 are no octal "
       "digits: jetpath reads ntr 0, nur 8, nsr 0\n"
       "f:4: ntr 0: no ambient rows: jetpath stops here with status 445 (<1 ambient conditions "
       "specifed)\n" +
           stops(2, 4, 445)},
      {"not a whole number", deck(kRiver, kDischarge, "2.0 0 2\n"),
       "f:4: 2.0 is not a whole number, where the scan stops: jetpath stops here with status 435 "
       "(scan error at line 4 on ntr, nur, nsr)\n" +
           stops(1, 4, 435)},
      {"no rows", deck(kRiver, kDischarge, "0 0 0\n"),
       "f:4: ntr 0: no ambient rows: jetpath stops here with status 445 (<1 ambient conditions "
       "specifed)\n" +
           stops(1, 4, 445)},
      {"51 rows", deck(kRiver, kDischarge, "51 0 0\n"),
       "f:4: ntr 51: more than 50 ambient rows: jetpath stops here with status 451 (more than 50 "
       "ambient conditions specified)\n" +
           stops(1, 4, 451)},
      {"velocities", deck(kRiver, kDischarge, "2 1 0\n"),
       "f:4: nur 1 is neither 0 nor ntr 2: jetpath stops here with status 457 (number of ambient "
       "velocities and temperatures don't match)\n" +
           stops(1, 4, 457)},
      {"salinities", deck(kRiver, kDischarge, "2 0 1\n"),
       "f:4: nsr 1 is neither 0 nor ntr 2: jetpath stops here with status 463 (inconsistent "
       "number of ambient salinities/temps)\n" +
           stops(1, 4, 463)},
  });
}

TEST(CheckDeck, TheAmbientRows) {
  expect_cases({
      {"rows from the bottom up",
       deck(kRiver, kDischarge, kCounts, "5 62 2.0 0.0002\n15 60 1.0 0.0003\n"),
       "f:6: yr 15 ft is not below the row before (5 ft): rows go from the highest down: jetpath "
       "stops here with status 489 (elevation out of order on line 6)\n" +
           stops(1, 6, 489)},
      {"a row after the last", deck(kRiver, kDischarge) + "1 59 0.5 0.0003\nend of deck\n\n",
       "f:7: numbers after the last of the 2 ambient rows that line 4 announces: jetpath never "
       "reads it\n"
       "f:8: note: text after the last of the 2 ambient rows that line 4 announces: jetpath never "
       "reads it\n"
       "f: 9 lines, 1 problem: jetpath reads a round jet and 2 ambient rows, and runs; it never "
       "reads the last 3 lines\n"},
      {"more numbers than read",
       deck(kRiver, kDischarge, kCounts, "15 62 2.0 0.0002 7\n5 60 1.0 0.0003\n"),
       "f:5: 5 numbers, of which jetpath reads the first 4 (yr, tr, ur, sr) and ignores the "
       "rest\n"
       "f: 6 lines, 1 problem: jetpath reads a round jet and 2 ambient rows, and runs\n"},
  });
}

TEST(CheckDeck, TheFileEndsEarly) {
  expect_cases({
      {"empty", "",
       "f: empty file: jetpath stops with status 380 (unexpected end of file at line 0)\n"
       "f: 0 lines, 1 problem: jetpath stops with status 380\n"},
      {"title only", kTitle,
       "f:1: the file ends here, where the river line (depth, area, flow) should follow: jetpath "
       "stops here with status 390 (unexpected end of file at line 1)\n"
       "f: 1 line, 1 problem: jetpath stops at line 1 with status 390\n"},
      {"before the discharge", kTitle + kRiver,
       "f:2: the file ends here, where the discharge line (Tdis ... alpha_in) should follow: "
       "jetpath stops here with status 405 (unexpected end of file at line 2)\n"
       "f: 2 lines, 1 problem: jetpath stops at line 2 with status 405\n"},
      {"before the counts", kTitle + kRiver + kDischarge,
       "f:3: the file ends here, where the counts (ntr, nur, nsr) should follow: jetpath stops "
       "here with status 428 (unexpected end of file at line 3)\n"
       "f: 3 lines, 1 problem: jetpath stops at line 3 with status 428\n"},
      {"a row short", deck(kRiver, kDischarge, "3 0 3\n"),
       "f:6: the file ends here, where ambient row 3 of 3 should follow: jetpath stops here with "
       "status 474 (unexpected end of file at line 6)\n" +
           stops(1, 6, 474)},
  });
}

// After the report jetpath checks the discharge in its own order: the
// first that fails stops the run.
TEST(CheckDeck, TheDischargeChecksAfterTheReport) {
  // The counterpart of stops() for checks made once the deck is read. The wording differs because
  // jetpath has by then printed the conditions, so its output is not empty when it ends.
  const auto after = [](int problems, int line, int status) {
    return "f: 6 lines, " + std::to_string(problems) + (problems == 1 ? " problem" : " problems") +
           ": jetpath prints the conditions, then stops at line " + std::to_string(line) +
           " with status " + std::to_string(status) + "\n";
  };
  expect_cases({
      {"round jet of diameter 0", deck(kRiver, "80 0 10 0 2 0 3 45 0\n"),
       "f:3: the port area is 0 sq ft (round jet: pi d0^2/4): jetpath stops here with status 581 "
       "(ERROR: port area<0)\n"
       "f:3: d0 0 ft is not above 0: jetpath would stop here with status 599 (ERROR: slot "
       "width/diameter<=0)\n" +
           after(2, 3, 581)},
      {"slot of negative length", deck(kRiver, "80 0 10 -5 2 1 3 45 0\n"),
       "f:3: the port area is -5 sq ft (slot: Ldif d0): jetpath stops here with status 581 "
       "(ERROR: port area<0)\n"
       "f:3: Ldif -5 ft is negative: jetpath would stop here with status 587 (ERROR: diffuser "
       "length<0)\n" +
           after(2, 3, 581)},
      {"negative length and width", deck(kRiver, "80 0 10 -5 2 -1 3 45 0\n"),
       "f:3: Ldif -5 ft is negative: jetpath stops here with status 587 (ERROR: diffuser "
       "length<0)\n"
       "f:3: d0 -1 ft is not above 0: jetpath would stop here with status 599 (ERROR: slot "
       "width/diameter<=0)\n" +
           after(2, 3, 587)},
      {"no discharge", deck(kRiver, "80 0 0 0 2 1 3 45 0\n"),
       "f:3: Qdis 0 cfs is not above 0: jetpath stops here with status 605 (ERROR: diffuser "
       "discharge<=0)\n" +
           after(1, 3, 605)},
      {"no river", deck("20 0 4000\n", kDischarge),
       "f:2: area 0 sq ft is not above 0: jetpath stops here with status 611 (ERROR: river "
       "cross-sectional area<=0)\n" +
           after(1, 2, 611)},
  });
}

TEST(CheckDeck, LinesLongerThanTheBuffer) {
  // A line is read in pieces of up to 1023 bytes, and each piece counts as a deck line. The river
  // line has 12 + 1100 + 1 = 1113 bytes; its last 90 are blanks and the line end, and are scanned
  // as the discharge. The long title leaves 13 bytes that are scanned as the river line. That
  // moves the rest down by one, so the discharge is read as counts and its 80 as ntr. stops()
  // takes the line of the file, 2 or 1, while the quoted messages keep jetpath's own count.
  expect_cases({
      {"a river line of 1113 bytes",
       deck("20 2000 4000" + std::string(1100, ' ') + "\n", kDischarge),
       "f:2: 1113 characters with its line end, more than the 1023 that jetpath reads at once: "
       "jetpath reads it as 2 deck lines (2 to 3 of its count), and every later line moves on by "
       "1\n"
       "f:2: piece 2 of 2 (deck line 3): only blanks, which jetpath reads as the line of Tdis, "
       "Sdis, Qdis, Ldif, Ddif, d0, Ydif, angle, alpha_in: jetpath stops here with status 411 "
       "(scan error at line 3 on Tdis, Sdis, Qdis,...)\n" +
           stops(2, 2, 411)},
      {"a long title: its rest is the river line",
       "river" + std::string(1030, '-') + "\n" + kRiver + kDischarge + kCounts + kRows,
       "f:1: 1036 characters with its line end, more than the 1023 that jetpath reads at once: "
       "jetpath reads it as 2 deck lines (1 to 2 of its count), and every later line moves on by "
       "1\n"
       "f:1: piece 2 of 2 (deck line 2): 0 numbers where jetpath needs 3 (depth, area, flow): "
       "jetpath stops here with status 396 (scan error at line 2 on depth, area, flow)\n"
       "f:2: 3 numbers where jetpath needs 9 (Tdis, Sdis, Qdis, Ldif, Ddif, d0, Ydif, angle, "
       "alpha_in): jetpath would stop here with status 411 (scan error at line 3 on Tdis, Sdis, "
       "Qdis,...)\n"
       "f:3: 9 numbers, of which jetpath reads the first 3 (ntr, nur, nsr) and ignores the rest\n"
       "f:3: ntr 80: more than 50 ambient rows: jetpath would stop here with status 451 (more "
       "than 50 ambient conditions specified)\n" +
           stops(5, 1, 396)},
      {"a river line of 1023 bytes",
       deck("20 2000 4000" + std::string(1010, ' ') + "\n", kDischarge), kRuns},
  });
}

TEST(CheckDeck, Utf16) {
  std::string text = "\xFF\xFE";
  // Each ASCII byte gets a NUL after it, added as a char because a "\0" literal would add nothing.
  // The NUL of the last line feed stands alone at the end and makes a seventh line.
  for (char c : deck(kRiver, kDischarge)) text += std::string(1, c) + '\0';
  expect_cases({
      {"little-endian", text,
       "f:1: UTF-16 text (little-endian): jetpath reads single bytes, and the NUL byte beside "
       "each character ends the scan of every line; save the deck as plain text (ASCII or "
       "UTF-8)\n"
       "f: 7 lines, 2 problems: jetpath stops at line 2 with status 396\n"},
  });
}

}  // namespace
