#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <vector>

#include "scatgrd/samples.h"
#include "scatgrd/scatgrd_run.h"

namespace {

using namespace scatgrd;

FILE* file_with(const char* text) {
  FILE* f = tmpfile();
  fputs(text, f);
  rewind(f);
  return f;
}

TEST(StoreSamples, AFileThatGrewIsCountedButNeverStoredPastTheBlock) {
  FILE* f = file_with("x y c\n1 2 3\n4 5 6\n1 2 3 4\n7 8 9\n-10 11 12\n13 -14 15\n");
  const int capacity = 3;
  std::vector<double> block(3 * capacity, -1.0);  // exact size: a store past it trips ASan
  SampleSet s;
  s.dimension = 2;
  s.C = block.data();
  s.X = s.C + capacity;
  s.Y = s.X + capacity;
  EXPECT_EQ(store_samples(f, s, capacity), 5);
  fclose(f);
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
  SampleSet s;
  s.dimension = 3;
  s.C = block.data();
  s.X = s.C + 2;
  s.Y = s.X + 2;
  s.Z = s.Y + 2;
  EXPECT_EQ(store_samples(f, s, 2), 2);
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
