// check of sample files: each reason a line is skipped, cut or misread by
// scatgrd, and the summary of what scatgrd does with the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/riverplume/check_fixture.h"

namespace {

using riverplume::FileKind;
using riverplume_test::check_text;
using riverplume_test::CheckCase;

// Nine clean 3D samples: enough for 3D data.
std::string nine_samples() {
  // Each line takes 13 bytes with its line feed, 117 for the nine, because n stays a single digit.
  // The test of old Mac line ends needs that total to stay within the 127 bytes scatgrd reads at
  // once, or its one long line would be read in pieces.
  std::string text;
  for (int n = 1; n <= 9; ++n) text += std::to_string(n) + ", 2, 1, 0.5\n";
  return text;
}

// Six clean 2D samples.
std::string six_samples() {
  // Six samples pass without error 82 in the 2D cases below, so the nine-point minimum reported
  // there belongs to 3D data.
  std::string text;
  for (int n = 1; n <= 6; ++n) text += std::to_string(n) + " 2 0.5\n";
  return text;
}

// Fits only a case of one tested line plus the nine clean samples, with exactly one finding. The
// sample and skip counts are left for the case to append.
const std::string kTail10 = "f: 10 lines, 1 problem: scatgrd reads 3D data (X,Y,Z,C): ";

// The whole report is compared, so an extra, missing or reordered finding fails the case. EXPECT
// rather than ASSERT lets the remaining cases run, and the name tells which one failed.
void expect_cases(const std::vector<CheckCase>& cases) {
  for (const CheckCase& c : cases)
    EXPECT_EQ(check_text(FileKind::kSamples, c.text), c.report) << c.name;
}

// A line before nine clean samples, and what check says of it.
TEST(CheckSamples, EachReasonALineIsSkippedOrMisread) {
  // Nine good lines against one settle the data as 3D whatever the tested line holds, and still
  // meet the minimum when that line is skipped. The summary therefore never ends in an error stop
  // here.
  const std::string clean = nine_samples();
  // The tested line is dropped and counted as a problem: 9 samples.
  const std::string skipped = kTail10 + "9 samples, 1 line skipped\n";
  // The tested line passes as a sample, so the count is 10, yet it is still a problem because its
  // values are not the ones meant.
  const std::string kept = kTail10 + "10 samples, 0 lines skipped\n";
  // A comma separates numbers for the scan, so "1,5\t2,5\t3,5\t4,5" yields 1, 5, 2, 5 and passes
  // as a sample, while "1,5;2,5" yields 1 and 5 and ends at the semicolon. Two literals need care:
  // the byte-order mark is split from "1,2,3,4" because "\xBF1" would be read as one longer hex
  // escape, and the NUL case passes its length of 9, since a string built from the bare literal
  // would end at the NUL.
  expect_cases({
      {"quoted numbers", "\"1\",\"2\",\"3\",\"4\"\n" + clean,
       "f:1: quoted fields, where the scan stops at the quote: scatgrd skips it (0 values)\n" +
           skipped},
      {"semicolons", "1;2;3;4\n" + clean,
       "f:1: semicolons between the numbers, where the scan stops at the first: scatgrd skips "
       "it (1 value)\n" +
           skipped},
      {"semicolons and decimal commas", "1,5;2,5;3,5;4,5\n" + clean,
       "f:1: semicolons between the numbers, where the scan stops at the first; a decimal comma in "
       "1,5, read as 1 and 5: scatgrd skips it (2 values)\n" +
           skipped},
      {"tab-separated decimal commas", "1,5\t2,5\t3,5\t4,5\n" + clean,
       "f:1: a decimal comma in 1,5, read as 1 and 5: scatgrd keeps it as X, Y, Z, C = 1, 5, 2, "
       "5\n" +
           kept},
      {"blank-separated decimal comma", "1 2,5 3 4\n" + clean,
       "f:1: a decimal comma in 2,5, read as 2 and 5: scatgrd keeps it as X, Y, Z, C = 1, 2, 5, "
       "3\n" +
           kept},
      {"a thousands separator", "1,650.5 -75.2 1.0 0.5\n" + clean,
       "f:1: a thousands separator in 1,650.5, read as 1 and 650.5: scatgrd keeps it as X, Y, Z, "
       "C = 1, 650.5, -75.2, 1\n" +
           kept},
      {"empty field inside", "1,2,,4\n" + clean,
       "f:1: empty field 3: the commas run together, so the numbers after it move one place "
       "left: scatgrd skips it (3 values)\n" +
           skipped},
      {"empty first field", ",2,3,4\n" + clean,
       "f:1: empty field 1, where the scan fails at once: scatgrd skips it (0 values)\n" + skipped},
      {"empty last field", "1,2,3,\n" + clean,
       "f:1: empty field 4 at the end of the line: scatgrd skips it (3 values)\n" + skipped},
      {"NA as the last field", "1,2,3,NA\n" + clean,
       "f:1: field 4 is 'NA', where the scan stops: scatgrd skips it (3 values)\n" + skipped},
      {"N/A inside", "1,2,N/A,4\n" + clean,
       "f:1: field 3 is 'N/A', where the scan stops: scatgrd skips it (2 values)\n" + skipped},
      {"nan, which the scan reads", "1,2,3,nan\n" + clean,
       "f:1: field 4 is 'nan', a number that is not finite: scatgrd keeps it as X, Y, Z, C = 1, "
       "2, 3, nan\n" +
           kept},
      {"-inf", "1,2,3,-inf\n" + clean,
       "f:1: field 4 is '-inf', a number that is not finite: scatgrd keeps it as X, Y, Z, C = 1, "
       "2, 3, -inf\n" +
           kept},
      {"five numbers", "1,2,3,4,5\n" + clean,
       "f:1: 5 numbers, of which the scan reads the first 4: scatgrd keeps it as X, Y, Z, C = 1, "
       "2, 3, 4\n" +
           kept},
      {"a 2D line in 3D data", "1,2,3\n" + clean,
       "f:1: 3 values (X, Y, C) in 3D data: scatgrd skips it\n" + skipped},
      {"two numbers", "1,2\n" + clean,
       "f:1: only 2 numbers, fewer than a sample's 4: scatgrd skips it\n" + skipped},
      {"text among the numbers", "1,abc,3,4\n" + clean,
       "f:1: text 'abc' in field 2, where the scan stops: scatgrd skips it (1 value)\n" + skipped},
      {"an identifier column", "ID7,1,2,3,4\n" + clean,
       "f:1: text 'ID7' in field 1, where the scan stops: scatgrd skips it (0 values)\n" + skipped},
      {"a byte-order mark before data",
       "\xEF\xBB\xBF"
       "1,2,3,4\n" +
           clean,
       "f:1: a UTF-8 byte-order mark before the first number, where the scan fails: scatgrd "
       "skips it (0 values)\n" +
           skipped},
      {"a NUL byte", std::string("1,2\0,3,4\n", 9) + clean,
       "f:1: a NUL byte at column 4, where the scan ends: scatgrd skips it (2 values)\n" + skipped},
  });
}

// A note is listed with its line number but leaves the problem count at 0, while the line still
// counts as skipped. Quoted fields are a note when they hold header text and a problem when they
// hold numbers, as in the test above.
TEST(CheckSamples, LinesThatAreSkippedAsMeantAreNotes) {
  const std::string clean = nine_samples();
  expect_cases({
      {"a header", "X, Y, Z, log10(C) [ft, ft, ft above bed, ug/l]  15 transects\n" + clean,
       "f:1: note: header line: scatgrd skips it\n"
       "f: 10 lines, 0 problems: scatgrd reads 3D data (X,Y,Z,C): 9 samples, 1 line skipped\n"},
      {"a quoted header", "\"X\",\"Y\",\"Z\",\"C\"\n" + clean,
       "f:1: note: quoted header line: scatgrd skips it\n"
       "f: 10 lines, 0 problems: scatgrd reads 3D data (X,Y,Z,C): 9 samples, 1 line skipped\n"},
      {"a header after a byte-order mark", "\xEF\xBB\xBFX,Y,Z,C\n" + clean,
       "f:1: note: header line after a UTF-8 byte-order mark: scatgrd skips it\n"
       "f: 10 lines, 0 problems: scatgrd reads 3D data (X,Y,Z,C): 9 samples, 1 line skipped\n"},
      {"a blank line and a comment among the data", clean + "\n" + "end of transect 1\n" + clean,
       "f:10: note: blank line: scatgrd skips it\n"
       "f:11: note: text line: scatgrd skips it\n"
       "f: 20 lines, 0 problems: scatgrd reads 3D data (X,Y,Z,C): 18 samples, 2 lines skipped\n"},
      {"a comment after the numbers", "1,2,3,4 ft, from the boat\n" + clean,
       "f: 10 lines, 0 problems: scatgrd reads 3D data (X,Y,Z,C): 10 samples, 0 lines skipped\n"},
  });
}

TEST(CheckSamples, LineEnds) {
  std::string crlf;
  // Both branches build a std::string, since the conditional operator needs one common type for
  // the two-character and the one-character result.
  for (char c : nine_samples()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string mac = nine_samples();
  // No line feed remains, so the whole text is a single line. Its fourth field runs to the next
  // comma and takes in the first number of the second sample: "0.5", the carriage return, "2".
  for (char& c : mac) c = c == '\n' ? '\r' : c;
  // Several reasons on one line are joined into one finding. The Mac case has 2 problems: that
  // finding, and the stop with error 82.
  expect_cases({
      {"CR LF: the scan stops at the carriage return", crlf,
       "f: 9 lines, 0 problems: scatgrd reads 3D data (X,Y,Z,C): 9 samples, 0 lines skipped\n"},
      // Nine samples of 12 bytes on one line of 108: one sample, the rest cut off.
      {"old Mac line ends: one line", mac,
       "f:1: a carriage return inside the line (old Mac line ends), where the scan stops; text "
       "'0.5\\x0D2' in field 4, where the scan stops; 20 numbers, of which the scan reads the "
       "first 4: scatgrd keeps it as X, Y, Z, C = 1, 2, 1, 0.5\n"
       "f: 1 line, 2 problems: scatgrd reads 3D data (X,Y,Z,C) but stops with error 82: less "
       "than 9 points (1 found)\n"},
  });
}

// scatgrd's buffer takes 127 bytes, the line feed counted.
TEST(CheckSamples, LinesLongerThanTheBufferAreReadInPieces) {
  // The padding puts the cut exactly after byte 127, between numbers and never inside one: 7 bytes
  // of sample and 120 blanks fill the first piece. What follows is the second piece, either a lone
  // line feed with 0 values or the complete sample "5,6,7,8".
  const std::string clean = nine_samples();
  const std::string fits = "1,2,3,4" + std::string(119, ' ') + "\n";        // 127 bytes
  const std::string over = "1,2,3,4" + std::string(120, ' ') + "\n";        // 128 bytes
  const std::string two = "1,2,3,4" + std::string(120, ' ') + "5,6,7,8\n";  // 135 bytes
  // The summary gives both counts when a line is cut: 10 lines in the file, 11 as scatgrd counts
  // them. Samples and skipped lines add up to the second figure, 10 + 1 or 11 + 0.
  expect_cases({
      {"127 bytes with the line feed", fits + clean,
       "f: 10 lines, 0 problems: scatgrd reads 3D data (X,Y,Z,C): 10 samples, 0 lines skipped\n"},
      {"128 bytes: the line feed alone is a second line", over + clean,
       "f:1: 128 characters with its line end, more than the 127 that scatgrd reads at once: "
       "scatgrd reads it as 2 lines, of 4 values (kept as a sample) and 0 values (skipped)\n"
       "f: 10 lines, 1 problem: scatgrd counts 11 lines (long lines in pieces) and reads 3D data "
       "(X,Y,Z,C): 10 samples, 1 line skipped\n"},
      {"two samples on one line", two + clean,
       "f:1: 135 characters with its line end, more than the 127 that scatgrd reads at once: "
       "scatgrd reads it as 2 lines, of 4 values (kept as a sample) and 4 values (kept as a "
       "sample)\n"
       "f: 10 lines, 1 problem: scatgrd counts 11 lines (long lines in pieces) and reads 3D data "
       "(X,Y,Z,C): 11 samples, 0 lines skipped\n"},
  });
}

TEST(CheckSamples, TheDimensionRuleAndTheSampleCount) {
  // The mixed text alternates five lines of 3 values with five of 4, a tie that settles no
  // dimension. The other has only 4-value lines, so its dimension is settled and the stop comes
  // from the sample count instead.
  std::string mixed, four;
  for (int n = 1; n <= 5; ++n)
    mixed += std::to_string(n) + " 2 0.5\n" + std::to_string(n) + " 2 1 0.5\n";
  for (int n = 1; n <= 4; ++n) four += std::to_string(n) + " 2 1 0.5\n";
  // An empty file is also a tie, 0 against 0, so it gives error 79 and not error 82. A stop counts
  // as a problem even when no single line has a finding.
  expect_cases({
      {"as many 2D as 3D lines", mixed,
       "f: 10 lines, 1 problem: scatgrd stops with error 79: data is not consistently 2D (X,Y,C) "
       "or 3D (X,Y,Z,C) (5 lines of 3 values, 5 of 4)\n"},
      {"four 3D samples", four,
       "f: 4 lines, 1 problem: scatgrd reads 3D data (X,Y,Z,C) but stops with error 82: less "
       "than 9 points (4 found)\n"},
      {"empty file", "",
       "f: 0 lines, 1 problem: scatgrd stops with error 79: data is not consistently 2D (X,Y,C) "
       "or 3D (X,Y,Z,C) (0 lines of 3 values, 0 of 4)\n"},
      {"a 3D line in 2D data", six_samples() + "1 2 3 4\n",
       "f:7: 4 values (X, Y, Z, C) in 2D data: scatgrd skips it\n"
       "f: 7 lines, 1 problem: scatgrd reads 2D data (X,Y,C): 6 samples, 1 line skipped\n"},
      // In 2D data a 3D line cut short by NA passes for a sample: Z is taken for C.
      {"NA turns a 3D line into a 2D sample", six_samples() + "1 2 3 NA\n",
       "f:7: field 4 is 'NA', where the scan stops: scatgrd keeps it as X, Y, C = 1, 2, 3\n"
       "f: 7 lines, 1 problem: scatgrd reads 2D data (X,Y,C): 7 samples, 0 lines skipped\n"},
  });
}

// Right for ASCII text only: each character becomes its own byte and a zero byte, with no handling
// of wider characters.
std::string utf16(const std::string& text, bool little_endian) {
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : text) {
    if (little_endian) out += c;
    // Appended as a char, the NUL adds one byte; appended as the literal "\0" it would add
    // nothing.
    out += '\0';
    if (!little_endian) out += c;
  }
  return out;
}

TEST(CheckSamples, Utf16InEitherByteOrder) {
  const std::string text = "X,Y,Z,C\n" + nine_samples();
  // Starts in the middle of a word so that each case can put "little" or "big" before it.
  const std::string tail =
      "-endian): the scan of each line ends at the NUL byte beside a character, so no line "
      "gives a sample; save the file as plain text (ASCII or UTF-8)\n";
  // The 2 problems are the single UTF-16 finding and the error stop; the ten unreadable lines are
  // not reported one by one.
  const std::string stop =
      "2 problems: scatgrd stops with error 79: data is not consistently 2D (X,Y,C) or 3D "
      "(X,Y,Z,C) (0 lines of 3 values, 0 of 4)\n";
  // Big-endian text ends with the line feed byte itself, so it keeps its 10 lines. The last case
  // drops the two bytes of the mark with substr(2).
  expect_cases({
      // The line feed's NUL byte starts an eleventh line.
      {"little-endian", utf16(text, true),
       "f:1: UTF-16 text (little" + tail + "f: 11 lines, " + stop},
      {"big-endian", utf16(text, false), "f:1: UTF-16 text (big" + tail + "f: 10 lines, " + stop},
      // Without a mark the NUL bytes tell.
      {"little-endian without a mark", utf16(text, true).substr(2),
       "f:1: UTF-16 text (little" + tail + "f: 11 lines, " + stop},
  });
}

// So many findings are listed, the rest counted; the summary counts them all.
TEST(CheckSamples, FindingsBeyondTheListAreCounted) {
  std::string text = nine_samples();
  // Each of these lines gives one value, neither 3 nor 4, so even 1005 of them do not upset the 3D
  // reading of the nine samples.
  for (int n = 0; n < 1005; ++n) text += "1;2;3;4\n";
  const std::string report = check_text(FileKind::kSamples, text);
  const std::vector<std::string> lines = blackbox::split_lines(report);
  // 1000 findings, the line that counts the rest, and the summary. ASSERT, because the indexing
  // below needs all of them.
  ASSERT_EQ(lines.size(), 1002u);
  EXPECT_EQ(lines[0].substr(0, 6), "f:10: ");
  EXPECT_EQ(lines[999].substr(0, 8), "f:1009: ");
  EXPECT_EQ(lines[1000], "f: 5 more findings not listed");
  EXPECT_EQ(lines[1001],
            "f: 1014 lines, 1005 problems: scatgrd reads 3D data (X,Y,Z,C): 9 samples, 1005 lines "
            "skipped");
}

}  // namespace
