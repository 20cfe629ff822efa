// check of grid tables: what sowgen skips, misreads or stops at, line by
// line, and the summary of its reading.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/riverplume/check_fixture.h"

namespace {

using riverplume::FileKind;
using riverplume_test::check_text;
using riverplume_test::CheckCase;

// The lines of a TB3 table as scatgrd writes it: nodes 0, 1, ... on each
// axis and values 0, 0.5, 1, ...
std::vector<std::string> tb3_lines(int nx = 2, int ny = 2, int nz = 2) {
  // For the default 2x2x2 table this gives 19 lines, and the tests address them by number: 1 the
  // comment, 2 the Nx count, 3-4 the X nodes, 5 and 6-7 the same for Y, 8 and 9-10 for Z, 11 the
  // value count, 12-19 the values. A line added or moved here shifts the numbers in nearly every
  // expected report.
  std::vector<std::string> lines = {"*this file can be read by GRQ"};
  const auto axis = [&](int count, const char* label) {
    lines.push_back(std::to_string(count) + " " + label);
    for (int n = 0; n < count; ++n) {
      // Nine decimals, so node 1 is written as 1.000000000. snprintf never writes past the 32
      // bytes and ends the text with a NUL.
      char node[32];
      std::snprintf(node, sizeof node, "%.9f", 1.0 * n);
      lines.push_back(node);
    }
  };
  // The order X, Y, Z is part of the format: sowgen takes each count by its place, and a label
  // that differs from the place is reported.
  axis(nx, "Nx");
  axis(ny, "Ny");
  axis(nz, "Nz");
  // The product must agree with the three counts above, or sowgen stops at this line with code
  // 319; 2x2x2 gives 8.
  lines.push_back(std::to_string(nx * ny * nz) + " Nx*Ny*Nz");
  for (int n = 0; n < nx * ny * nz; ++n) {
    char value[32];
    std::snprintf(value, sizeof value, "%.9f", 0.5 * n);
    lines.push_back(value);
  }
  return lines;
}

// The line end follows the last line too, so a table never ends in the middle of a line. Pass
// "\r\n" for a CR LF file.
std::string text_of(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The 2x2x2 table with line `number` (1-based) replaced, or with a line
// put before it.
std::string with_line(int number, const std::string& line) {
  // The number must lie in 1 to 19, since the index is not checked. The table keeps its 19 lines,
  // so a summary after a replacement still counts 19.
  std::vector<std::string> lines = tb3_lines();
  lines[static_cast<std::size_t>(number - 1)] = line;
  return text_of(lines);
}
// The new line takes the given number and the old one moves down: 13 puts it between the first and
// the second value. The table then has 20 lines, which is the count the summaries of these cases
// expect.
std::string with_line_before(int number, const std::string& line) {
  std::vector<std::string> lines = tb3_lines();
  lines.insert(lines.begin() + number - 1, line);
  return text_of(lines);
}

// The one skipped line is the comment at the top of the table. The text brings its own line feed
// because summary() adds none.
const std::string kReads = "sowgen reads the grid field: 2x2x2=8; 1 line skipped\n";

// The last line of a report, which follows the lines on single findings. Only problems are
// counted: a finding marked "note:" leaves the number at 0, as the blank line cases show.
std::string summary(int lines, int problems, const std::string& outcome) {
  return "f: " + std::to_string(lines) + " lines, " + std::to_string(problems) +
         (problems == 1 ? " problem: " : " problems: ") + outcome;
}

// EXPECT_EQ lets the loop go on after a mismatch, so one run shows all the cases that differ, each
// with its name. The kind is given as a grid, so nothing here depends on how check guesses it from
// a name or text.
void expect_cases(const std::vector<CheckCase>& cases) {
  for (const CheckCase& c : cases)
    EXPECT_EQ(check_text(FileKind::kGrid, c.text), c.report) << c.name;
}

// Nothing here counts as a problem, although some cases earn a note. A skipped line is harmless as
// long as it holds no number that the table needs.
TEST(CheckGrid, TablesThatReadCleanly) {
  std::vector<std::string> crlf = tb3_lines();
  crlf.insert(crlf.begin() + 12, "");
  // The byte-order mark sits on the comment, a line that is skipped anyway, so it is only a note.
  // The count 02 is octal by its leading 0 but is 2 either way, so it passes without a word. The
  // TB2 table has 12 lines: the comment, two axes of three lines, the value count and four values.
  expect_cases({
      {"a TB3 table", text_of(tb3_lines()), summary(19, 0, kReads)},
      {"a TB2 table, told by its label", "*comment\n2 Nx\n0\n1\n2 Ny\n0\n1\n4 Nx*Ny\n0\n1\n2\n3\n",
       summary(12, 0,
               "a TB2 table of 2x2=4 values, read by sowgen's rules (sowgen itself reads "
               "TB3 tables only); 1 line skipped\n")},
      {"a blank line among the values", with_line_before(13, ""),
       "f:13: note: blank line: sowgen skips it\n" +
           summary(20, 0, "sowgen reads the grid field: 2x2x2=8; 2 lines skipped\n")},
      {"a CR LF table with a blank line", text_of(crlf, "\r\n"),
       "f:13: note: blank line (CR LF): sowgen skips it\n" +
           summary(20, 0, "sowgen reads the grid field: 2x2x2=8; 2 lines skipped\n")},
      {"comments anywhere", with_line_before(15, "* transect 2"),
       summary(20, 0, "sowgen reads the grid field: 2x2x2=8; 2 lines skipped\n")},
      {"a byte-order mark on the comment", "\xEF\xBB\xBF" + text_of(tb3_lines()),
       "f:1: note: starts with a UTF-8 byte-order mark: sowgen skips it\n" +
           summary(19, 0, kReads)},
      {"a count 02, octal and decimal alike", with_line(2, "02 Nx"), summary(19, 0, kReads)},
  });
}

// A skipped line with a number on it costs that number, and each later line is then read in the
// place of the one before it. The loss therefore shows a second time further down, which is why
// these cases count 2 problems.
TEST(CheckGrid, SkippedLinesThatHoldANumber) {
  const std::string short_by_one =
      "f:19: the file ends here, where 1 more of the 8 values should follow: sowgen stops here "
      "with Fatal Error Code 334 (unexpected EOF at line 19)\n" +
      summary(19, 2,
              "sowgen stops at line 19 with Fatal Error Code 334 (unexpected EOF at line 19)\n");
  std::vector<std::string> no_comment = tb3_lines();
  no_comment.erase(no_comment.begin());
  // The literal for byte 0xB5 is closed before the digits: a hex escape takes in all hex digits
  // that follow, so a 1 straight after it would become part of the escape.
  expect_cases({
      {"a value after a tab", with_line(14, "\t1.000000000"),
       "f:14: starts with a tab: sowgen skips the line, so the value on it is not read and the "
       "lines after it move one place on\n" +
           short_by_one},
      {"a value after a byte above 127",
       with_line(14,
                 "\xB5"
                 "1.000000000"),
       "f:14: starts with byte 0xB5, above 127: sowgen skips the line, so the value on it is not "
       "read and the lines after it move one place on\n" +
           short_by_one},
      {"a byte-order mark on the count line", "\xEF\xBB\xBF" + text_of(no_comment),
       "f:1: starts with a UTF-8 byte-order mark: sowgen skips the line, so the Nx count on it is "
       "not read and the lines after it move one place on\n"
       "f:2: Nx 0: fewer than 2 nodes: sowgen stops here with Fatal Error Code 226 (Nx<2)\n" +
           summary(18, 2, "sowgen stops at line 2 with Fatal Error Code 226 (Nx<2)\n")},
  });
}

// An empty line is skipped, but one of blanks reaches the scan and fails there. The code tells the
// place: 222 for the Nx count, 241 for an X node, 341 for a value.
TEST(CheckGrid, LinesTheScanCannotRead) {
  // The last three cases do not stop sowgen: a number is still scanned from the line, so the
  // outcome is kReads with one problem for the doubtful value.
  expect_cases({
      {"blanks among the values", with_line_before(15, "   "),
       "f:15: a line of blanks, which sowgen does not skip: sowgen stops here with Fatal Error "
       "Code 341 (scan error on C at line 15)\n" +
           summary(20, 1,
                   "sowgen stops at line 15 with Fatal Error Code 341 (scan error on C at "
                   "line 15)\n")},
      {"blanks among the X nodes", with_line_before(3, " "),
       "f:3: a line of blanks, which sowgen does not skip: sowgen stops here with Fatal Error "
       "Code 241 (scan error on X at line 3)\n" +
           summary(20, 1,
                   "sowgen stops at line 3 with Fatal Error Code 241 (scan error on X at "
                   "line 3)\n")},
      {"NA", with_line(13, "NA"),
       "f:13: field 1 is 'NA', where the scan stops: sowgen stops here with Fatal Error Code 341 "
       "(scan error on C at line 13)\n" +
           summary(19, 1,
                   "sowgen stops at line 13 with Fatal Error Code 341 (scan error on C at "
                   "line 13)\n")},
      {"the label before the count", with_line(2, "Nx 2"),
       "f:2: text 'Nx' in field 1, where the scan stops: sowgen stops here with Fatal Error Code "
       "222 (scan error on Nx at line 2)\n" +
           summary(19, 1,
                   "sowgen stops at line 2 with Fatal Error Code 222 (scan error on Nx at "
                   "line 2)\n")},
      {"a decimal comma", with_line(13, "0,5"),
       "f:13: a decimal comma in '0,5': sowgen reads 0\n" + summary(19, 1, kReads)},
      {"two numbers on a line", with_line(13, "0.5 1.5"),
       "f:13: 2 numbers on the line of C: sowgen reads only the first, one number a line\n" +
           summary(19, 1, kReads)},
      {"nan", with_line(13, "nan"),
       "f:13: C nan is not a finite number\n" + summary(19, 1, kReads)},
  });
}

TEST(CheckGrid, CountLines) {
  // Eight X nodes, so that the table fits the count 010 as sowgen reads it, octal 8. The table has
  // 1 + 9 + 3 + 3 + 1 + 32 = 49 lines.
  std::vector<std::string> eight = tb3_lines(8, 2, 2);
  eight[1] = "010 Nx";
  // 0x2 is 2, so the default table fits as it stands and the spelling of the count is the only
  // finding.
  std::vector<std::string> hex = tb3_lines();
  hex[1] = "0x2 Nx";
  // A count that can still be read as the right number is one problem and the reading goes on,
  // even under the label of another axis. A count below 2 or a value count other than the product
  // stops it.
  expect_cases({
      {"octal", text_of(eight),
       "f:2: 010 is read as 8: a leading 0 makes the count octal\n" +
           summary(49, 1,
                   "sowgen reads the grid field: 8x2x2=32; 1 line "
                   "skipped\n")},
      {"hexadecimal", text_of(hex), "f:2: 0x2 is read as hexadecimal 2\n" + summary(19, 1, kReads)},
      {"not a whole number", with_line(2, "2.5 Nx"),
       "f:2: the count 2.5 is not a whole number: sowgen reads 2\n" + summary(19, 1, kReads)},
      {"another label", with_line(5, "2 Nz"),
       "f:5: the count line says Nz where sowgen reads Ny\n" + summary(19, 1, kReads)},
      {"one node", with_line(2, "1 Nx"),
       "f:2: Nx 1: fewer than 2 nodes: sowgen stops here with Fatal Error Code 226 (Nx<2)\n" +
           summary(19, 1, "sowgen stops at line 2 with Fatal Error Code 226 (Nx<2)\n")},
      {"a value count other than the product", with_line(11, "9 Nx*Ny*Nz"),
       "f:11: the count line says 9 values, where Nx*Ny*Nz is 8: sowgen stops here with Fatal "
       "Error Code 319 (Nn must equal Nx*Ny*Nz)\n" +
           summary(19, 1,
                   "sowgen stops at line 11 with Fatal Error Code 319 (Nn must equal "
                   "Nx*Ny*Nz)\n")},
  });
}

TEST(CheckGrid, NodesAndTheValueCount) {
  std::vector<std::string> two_short = tb3_lines();
  two_short.resize(17);
  std::vector<std::string> two_more = tb3_lines();
  two_more.push_back("4.000000000");
  two_more.push_back("4.500000000");
  expect_cases({
      {"X nodes that decrease", with_line(4, "-1.000000000"),
       "f:4: X node -1 is below the one before it (0): sowgen stops here with Fatal Error Code "
       "243 (X not ascending at line 4)\n" +
           summary(19, 1,
                   "sowgen stops at line 4 with Fatal Error Code 243 (X not ascending at "
                   "line 4)\n")},
      {"Z nodes that decrease", with_line(10, "-1.000000000"),
       "f:10: Z node -1 is below the one before it (0): sowgen stops here with Fatal Error Code "
       "305 (Z not ascending at line 10)\n" +
           summary(19, 1,
                   "sowgen stops at line 10 with Fatal Error Code 305 (Z not ascending at "
                   "line 10)\n")},
      {"Y nodes all equal", with_line(7, "0.000000000"),
       "f:7: all 2 Y nodes are 0: the cells along Y have no width, so the plume has no volume: "
       "sowgen stops here with Fatal Error Code 275 (Y nodes are all equal: the grid has no "
       "extent in Y)\n" +
           summary(19, 1,
                   "sowgen stops at line 7 with Fatal Error Code 275 (Y nodes are all "
                   "equal: the grid has no extent in Y)\n")},
      // Equal neighbours are allowed: the cells between them are empty.
      {"two equal X nodes of three", text_of([] {
         // The X nodes become 0, 0, 2: two are equal but the axis still has an extent. The table
         // has 1 + 4 + 3 + 3 + 1 + 12 = 24 lines.
         std::vector<std::string> lines = tb3_lines(3, 2, 2);
         lines[3] = "0.000000000";
         return lines;
       }()),
       summary(24, 0, "sowgen reads the grid field: 3x2x2=12; 1 line skipped\n")},
      {"two values short", text_of(two_short),
       "f:17: the file ends here, where 2 more of the 8 values should follow: sowgen stops here "
       "with Fatal Error Code 334 (unexpected EOF at line 17)\n" +
           summary(17, 1,
                   "sowgen stops at line 17 with Fatal Error Code 334 (unexpected EOF at "
                   "line 17)\n")},
      {"two values more", text_of(two_more),
       "f:11: the count line says 8 values, and 2 lines of numbers after them are never read\n"
       "f:20: a number after the last of the 8 values: sowgen never reads it\n"
       "f:21: a number after the last of the 8 values: sowgen never reads it\n" +
           summary(21, 3,
                   "sowgen reads the grid field: 2x2x2=8; 1 line skipped, and the last 2 "
                   "lines never read\n")},
      {"empty", "",
       "f: empty file: sowgen stops with Fatal Error Code 215 (unexpected EOF at line 0)\n" +
           summary(0, 1, "sowgen stops with Fatal Error Code 215 (unexpected EOF at line 0)\n")},
  });
}

TEST(CheckGrid, LongLinesAndUtf16) {
  // The mark FF FE, then each character as its byte and a NUL, which is UTF-16 little-endian for
  // ASCII text.
  std::string utf16 = "\xFF\xFE";
  for (char c : text_of(tb3_lines())) utf16 += std::string(1, c) + '\0';
  expect_cases({
      // The rest of the line, blanks and its line feed, is sowgen's line 13.
      {"a value line of 304 bytes", with_line(12, "0.000000000" + std::string(292, ' ')),
       "f:12: 304 characters with its line end, more than the 255 that sowgen reads at once: "
       "sowgen reads it as 2 lines\n"
       "f:12: a line of blanks, which sowgen does not skip: sowgen stops here with Fatal Error "
       "Code 341 (scan error on C at line 13)\n" +
           summary(19, 2,
                   "sowgen stops at line 12 with Fatal Error Code 341 (scan error on C at "
                   "line 13)\n")},
      {"UTF-16", utf16,
       "f:1: UTF-16 text (little-endian): sowgen reads single bytes and skips every line that "
       "starts with a NUL byte, which all but the first do here; save the table as plain text "
       "(ASCII or UTF-8)\n" +
           summary(20, 2,
                   "sowgen stops at line 20 with Fatal Error Code 215 (unexpected EOF at "
                   "line 20)\n")},
  });
}

}  // namespace
