/*
 * Feeds small temporary files to the sample reader and checks its two passes: a counting pass that
 * reports the kinds of lines and the first non-blank text, and a storing pass that fills columns,
 * tracks ranges and tallies odd lines. Both read pieces of at most 127 characters, so a longer
 * line counts as several, and many cases sit on that edge. The two tables of file contents go
 * through the fast and the plain scan, which must agree. Further tests cover the wording of the
 * notices, the parsing of grid sizes and the allocation of the sample block, none of which needs a
 * file.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "scatgrd/samples.h"
#include "scatgrd/scatgrd_run.h"
#include "tests/scatgrd/test_samples.h"

namespace {

using namespace scatgrd;
using scatgrd_test::columns_of;
using scatgrd_test::file_of_bytes;
using scatgrd_test::tally_text;

// Writes the text up to its NUL, so contents with embedded NULs have to go through file_of_bytes
// instead. The rewind is needed because writing leaves the position at the end. The caller closes
// the file, which also deletes it.
FILE* file_with(const char* text) {
  FILE* f = tmpfile();
  fputs(text, f);
  rewind(f);
  return f;
}

struct FirstTextCase {
  const char* what;
  std::string bytes;
  long long lines;
  // Counted from 1 in pieces as the reader sees them; 0 means that no piece holds anything but
  // blanks.
  long long first_text_line;
  std::string first_text;
};

TEST(CountSampleLines, TheFirstNonBlankLineAsReadNulsIncluded) {
  // Exactly one full piece: with "tail\n" behind it the reader sees two lines, and the first text
  // is these 127 characters without a line end.
  const std::string full(127, 'y');
  const FirstTextCase cases[] = {
      {"header", "X Y C\n1 2 3\n", 2, 1, "X Y C\n"},
      {"after blank lines", "\n  \t\n\r\n;;;\n", 4, 4, ";;;\n"},
      {"NULs in it", std::string("\n\0ab\0\n1 2 3\n", 10), 3, 2, std::string("\0ab\0\n", 5)},
      {"a NUL ends the file", std::string("ab\0", 3), 1, 1, std::string("ab\0", 3)},
      {"NULs at the end of a piece", std::string("xy\0\0\n", 5), 1, 1, std::string("xy\0\0\n", 5)},
      {"a piece that fills the buffer", full + "tail\n", 2, 1, full},
      {"one short of that, at the end", std::string(126, 'z'), 1, 1, std::string(126, 'z')},
      {"a NUL alone", std::string("\0", 1), 1, 1, std::string("\0", 1)},
      {"blank lines only", " \n\t\n", 2, 0, ""},
      {"empty", "", 0, 0, ""},
  };
  for (const FirstTextCase& c : cases) {
    for (const ScanPath scan : {ScanPath::fast, ScanPath::plain}) {
      // Reading uses the file up, so both scans get a fresh one.
      FILE* f = file_of_bytes(c.bytes);
      const LineCounts n = count_sample_lines(f, {}, scan);
      fclose(f);
      EXPECT_EQ(n.lines, c.lines) << c.what;
      EXPECT_EQ(n.first_text_line, c.first_text_line) << c.what;
      // Compares whole strings, bytes after a NUL included, and reports a length because the text
      // itself may not be printable.
      EXPECT_TRUE(n.first_text == c.first_text) << c.what << ": " << n.first_text.size() << " bytes";
    }
  }
}

struct NotesCase {
  const char* what;
  int dimension;
  std::string text;
  long long lines, matching;
  // Each tally is a count followed by the number of the first such line; {} stands for no such
  // line.
  LineTally skipped, more_values, long_lines, mixed_commas;
};

// In the decimal comma case, "1,5\t2,5\t3,5\t4,5" splits into eight numbers, so it counts under
// more_values, while "651\t-70\t2,47" splits into exactly four and passes as a sample. Both mix
// tabs with commas between digits, hence the tally {2, 1}.
TEST(StoreSamples, NotesOfWhatWasSkippedAndMayBeMisread) {
  const std::string l127 = "1 2 3" + std::string(122, ' ');  // a line of 127 characters
  const std::string l126 = l127.substr(0, 126);
  const NotesCase cases[] = {
      {"clean", 2, "1 2 3\n4,5,6\n", 2, 2, {}, {}, {}, {}},
      {"header and blank lines", 2, "X Y C\n1 2 3\n\n4 5 6\n\n", 5, 2, {3, 1}, {}, {}, {}},
      {"the other kind is skipped", 3, "1 2 3\n1 2 3 4\n1 2 3 4 5\n", 3, 2, {1, 1}, {1, 3}, {}, {}},
      {"2D lines never hold more values", 2, "1 2 3 x\n1 2 3 4 5\n", 2, 1, {1, 2}, {}, {}, {}},
      {"decimal commas", 3, "1,5\t2,5\t3,5\t4,5\n7 8 9 1\n651\t-70\t2,47\n", 3, 3, {},
       {1, 1}, {}, {2, 1}},
      {"commas alone are a CSV file", 3, "1,2,3,4\n5,6,7,8\n", 2, 2, {}, {}, {}, {}},
      // a line of 127 characters and its line end make 128: the line end is a piece of its own
      {"127 characters", 2, l127 + "\n4 5 6\n", 3, 2, {1, 2}, {}, {1, 1}, {}},
      {"126 characters", 2, l126 + "\n4 5 6\n", 2, 2, {}, {}, {}, {}},
      {"125 characters", 2, l126.substr(0, 125) + "\n4 5 6\n", 2, 2, {}, {}, {}, {}},
      {"126 characters and CRLF", 2, l126 + "\r\n4 5 6\r\n", 3, 2, {1, 2}, {}, {1, 1}, {}},
      {"127 characters at the end of the file", 2, "4 5 6\n" + l127, 2, 2, {}, {}, {}, {}},
      {"one line in three pieces", 2, "4 5 6\n" + l127 + l127 + "7 8 9\n1 1 1\n", 5, 5, {},
       {}, {1, 2}, {}},
      {"two long lines", 2, l127 + "7 8 9\n" + l127 + "ppm\n", 4, 3, {1, 4}, {}, {2, 1}, {}},
      // a NUL is a byte of the piece like any other: one that fills the buffer goes on
      {"a NUL as the last byte of a full piece", 2, l127.substr(0, 126) + '\0' + "4 5 6\n", 2,
       2, {}, {}, {1, 1}, {}},
      {"a NUL before the line end of a short piece", 2, l126.substr(0, 125) + '\0' + "\n4 5 6\n",
       2, 2, {}, {}, {}, {}},
  };
  for (const NotesCase& c : cases) {
    for (const ScanPath scan : {ScanPath::fast, ScanPath::plain}) {
      FILE* f = file_of_bytes(c.text);
      // Above the largest matching count in the table, 5, so these cases never reach the limit of
      // the block.
      const int capacity = 8;
      std::vector<double> block(4 * capacity, 0.0);
      SampleSet s = columns_of(block, c.dimension, capacity);
      const ReadingNotes n = store_samples(f, s, capacity, scan);
      fclose(f);
      SCOPED_TRACE(c.what);
      EXPECT_EQ(n.lines, c.lines);
      EXPECT_EQ(n.matching, c.matching);
      EXPECT_EQ(tally_text(n.skipped), tally_text(c.skipped));
      EXPECT_EQ(tally_text(n.more_values), tally_text(c.more_values));
      EXPECT_EQ(tally_text(n.long_lines), tally_text(c.long_lines));
      EXPECT_EQ(tally_text(n.mixed_commas), tally_text(c.mixed_commas));
    }
  }
}

// The notices come in a fixed order whatever order the fields are set in, and the dimension
// changes both the named columns and the count of numbers that are read.
TEST(ReadingNotices, OneLineEachOnlyWhenItOccurs) {
  ReadingNotes n;
  n.lines = 200001;
  EXPECT_EQ(reading_notices(n, 3), "");
  n.skipped = {100001, 1};
  EXPECT_EQ(reading_notices(n, 3), "skipped 100001 of 200001 lines (not X,Y,Z,C); the first is line 1\n");
  EXPECT_EQ(reading_notices(n, 2), "skipped 100001 of 200001 lines (not X,Y,C); the first is line 1\n");
  n.skipped = {};
  n.long_lines = {3, 17};
  EXPECT_EQ(reading_notices(n, 2),
            "3 lines were longer than 127 characters and were read in pieces; the first is line 17\n");
  n.skipped = {2, 5};
  n.more_values = {50000, 4};
  n.mixed_commas = {49999, 6};
  EXPECT_EQ(reading_notices(n, 3),
            "skipped 2 of 200001 lines (not X,Y,Z,C); the first is line 5\n"
            "50000 lines hold more than 4 numbers and only the first 4 were read (decimal commas?); "
            "the first is line 4\n"
            "3 lines were longer than 127 characters and were read in pieces; the first is line 17\n"
            "49999 lines mix tabs or blanks with commas between digits (decimal commas?); the first "
            "is line 6\n");
}

// Five lines hold three values but the block has room for three samples. The return value still
// counts all five, which is how a caller can tell that the file no longer fits the count it
// allocated for.
TEST(StoreSamples, AFileThatGrewIsCountedButNeverStoredPastTheBlock) {
  FILE* f = file_with("x y c\n1 2 3\n4 5 6\n1 2 3 4\n7 8 9\n-10 11 12\n13 -14 15\n");
  const int capacity = 3;
  std::vector<double> block(3 * capacity, -1.0);  // exact size: a store past it trips ASan
  SampleSet s = columns_of(block, 2, capacity);
  EXPECT_EQ(store_samples(f, s, capacity).matching, 5);
  fclose(f);
  // The four-value line is passed over, so 7 8 9 becomes the third sample. The lines with -10 and
  // 13 come too late to be stored and must not widen the ranges.
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(block, (std::vector<double>{3, 6, 9, 1, 4, 7, 2, 5, 8}));  // C, X, Y columns
  // ranges of the stored samples only
  EXPECT_EQ(s.Xmin, 1);
  EXPECT_EQ(s.Xmax, 7);
  EXPECT_EQ(s.Ymin, 2);
  EXPECT_EQ(s.Ymax, 8);
  EXPECT_EQ(s.Cmin, 3);
  EXPECT_EQ(s.Cmax, 9);
}

TEST(StoreSamples, ThreeDimensionalLinesKeepTheirOrderXYZC) {
  FILE* f = file_with("1 2 3\n1,2,3,4\n5 6 7 8 9\n");
  std::vector<double> block(4 * 2, 0.0);
  SampleSet s = columns_of(block, 3, 2);
  EXPECT_EQ(store_samples(f, s, 2).matching, 2);
  fclose(f);
  EXPECT_EQ(block, (std::vector<double>{4, 8, 1, 5, 2, 6, 3, 7}));
  EXPECT_EQ(s.Zmin, 3);
  EXPECT_EQ(s.Zmax, 7);
}

TEST(CountSampleLines, LongLinesAreReadInPiecesOf127) {
  // 127 characters, a blank-padded three-value piece, then a second piece with
  // three more values: one line of the file, two lines for the reader.
  std::string text = "5 5 5";
  text.resize(127, ' ');
  text += "7 8 9";
  text.resize(200, ' ');
  text += "\n1 2 3 4\nheader words here\n";
  FILE* f = file_with(text.c_str());
  const LineCounts n = count_sample_lines(f);
  fclose(f);
  EXPECT_EQ(n.lines, 4);
  EXPECT_EQ(n.three_value, 2);
  EXPECT_EQ(n.four_value, 1);
}

struct SizeTextCase {
  const char* text;
  int expected;
};

// Parsing stops at the first character that is no digit, so "0x10" gives 0 and "3.9" gives 3. Text
// without leading digits also gives 0, and values beyond int are held at its limits instead of
// wrapping.
TEST(ReadSize, DecimalIntegerFromTheStartHeldWithinInt) {
  const SizeTextCase cases[] = {
      {"12", 12},   {"  +7", 7},     {"-3", -3},     {"abc", 0},
      {"12abc", 12}, {"", 0},        {"3.9", 3},     {"0x10", 0},
      {"0", 0},      {"99999999999", INT_MAX},       {"-99999999999", INT_MIN},
      {"2147483647", INT_MAX},       {"99999999999999999999999", INT_MAX},
  };
  for (const SizeTextCase& c : cases) EXPECT_EQ(read_size(c.text), c.expected) << c.text;
}

}  // namespace

namespace {

using namespace scatgrd;

TEST(SampleBlock, LargeAndSmallBlocksComeZeroFilledAndHoldWhatIsStored) {
  const size_t large = kMappedBlockBytes / sizeof(double) + 12345;  // fresh pages
  // The third size is one cell below the threshold for mapped memory and the last one lies above
  // it, so both ways of allocating are exercised.
  for (const size_t cells : {size_t{1}, size_t{3000}, kMappedBlockBytes / sizeof(double) - 1, large}) {
    SCOPED_TRACE(cells);
    SampleBlock block = allocate_sample_block(cells);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block.get_deleter().mapped_bytes != 0, cells * sizeof(double) >= kMappedBlockBytes);
    size_t nonzero = 0;
    // Counting first gives one failure for a bad block rather than one for each cell.
    for (size_t i = 0; i < cells; ++i) nonzero += block[i] != 0.0;
    EXPECT_EQ(nonzero, 0u);
    for (size_t i = 0; i < cells; ++i) block[i] = static_cast<double>(i);
    EXPECT_EQ(block[cells - 1], static_cast<double>(cells - 1));
  }
}

TEST(SampleBlock, IsNullWhenTheMemoryIsNotThere) {
  // With a 64-bit size_t this is 2^61 cells, and 2^61 * 8 wraps to 0 bytes: an unchecked product
  // would ask for nothing and appear to succeed.
  EXPECT_EQ(allocate_sample_block(SIZE_MAX / sizeof(double) + 1), nullptr);  // bytes beyond size_t
  EXPECT_EQ(allocate_sample_block(size_t{1} << 60), nullptr);               // 8 EiB of pages
}

}  // namespace
