// The pieces cut from the reader's blocks against the pieces fgets gives,
// over generated files of awkward bytes (NULs, carriage returns, lines of
// every length around one and two pieces, no line end at the end) and
// blocks of many sizes, so that many pieces lie across two blocks; and both
// passes of the reader through the blocks against the plain reading.
#include "scatgrd/sample_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scatgrd/sample_scan.h"
#include "scatgrd/samples.h"
#include "tests/scatgrd/test_samples.h"

namespace {

using namespace scatgrd;
using scatgrd_test::columns_of;
using scatgrd_test::file_of_bytes;
using scatgrd_test::tally_text;

// The pieces by their rule: a piece ends after a line end, after 127 bytes
// or at the end of the file.
std::vector<std::string> pieces_by_rule(const std::string& bytes) {
  std::vector<std::string> pieces;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t length = 0;
    while (at + length < bytes.size() && length < static_cast<size_t>(kLineBuffer - 1)) {
      if (bytes[at + length++] == '\n') break;
    }
    pieces.push_back(bytes.substr(at, length));
    at += length;
  }
  return pieces;
}

// The pieces as fgets gives them, up to their first NUL (all a C string
// shows of them).
std::vector<std::string> pieces_of_fgets(const std::string& bytes) {
  FILE* f = file_of_bytes(bytes);
  std::vector<std::string> pieces;
  char line[kLineBuffer];
  while (fgets(line, kLineBuffer, f) != nullptr) pieces.emplace_back(line);
  fclose(f);
  return pieces;
}

// The pieces of the block reader, each closed where the first pass's scan
// stops, or right at its first byte (so that end_piece finds its end
// itself), checking the room the scans rely on.
std::vector<std::string> pieces_of_blocks(const std::string& bytes, size_t block, bool scanned) {
  FILE* f = file_of_bytes(bytes);
  PieceReader r = piece_reader(f, block);
  EXPECT_NE(r.buffer, nullptr);
  std::vector<std::string> pieces;
  size_t at = 0;  // where the piece starts in the file
  while (char* piece = next_piece(r)) {
    const size_t rest = bytes.size() - at;
    // the piece's furthest end: 127 bytes on, or the end of the file with its NUL
    const char* limit = piece_limit(r);
    EXPECT_EQ(static_cast<size_t>(limit - piece), std::min<size_t>(kLineBuffer - 1, rest));
    if (rest < static_cast<size_t>(kLineBuffer)) {
      EXPECT_EQ(piece[rest], '\0');
    }
    EXPECT_EQ(memcmp(piece, bytes.data() + at, static_cast<size_t>(limit - piece)), 0);
    const size_t length = end_piece(r, scanned ? count_piece_values(piece, piece_limit(r)).stop : piece);
    pieces.emplace_back(piece, length);
    at += length;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(at, bytes.size());
  fclose(f);
  return pieces;
}

// Files of lines of every length around one and two pieces, of digits,
// separators, letters, carriage returns and NULs.
std::string awkward_file(std::mt19937_64& random, int lines) {
  const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char alphabet[] = "0123456789 ,.\t-xe\r";
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const int lengths[] = {0, 1, 24, 63, 125, 126, 127, 128, 129, 253, 254, 255, 256, 300};
    const int length = below(3) == 0 ? lengths[below(14)] : below(40);
    for (int k = 0; k < length; ++k) {
      text += below(60) == 0 ? '\0' : alphabet[below(static_cast<int>(sizeof alphabet - 1))];
    }
    text += '\n';
  }
  if (below(2) == 0) text += "1 2 3";  // no line end at the end
  return text;
}

TEST(SamplePieces, AreThePiecesFgetsGivesInBlocksOfEverySize) {
  std::mt19937_64 random(31);
  for (int file = 0; file < 12; ++file) {
    const std::string bytes = awkward_file(random, 400);
    const std::vector<std::string> expected = pieces_by_rule(bytes);
    // the rule is what fgets does: the same pieces, as far as a C string shows them
    const std::vector<std::string> of_fgets = pieces_of_fgets(bytes);
    ASSERT_EQ(of_fgets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(of_fgets[i], std::string(expected[i].c_str())) << "piece " << i;
    }
    for (const size_t block : {static_cast<size_t>(kLineBuffer), size_t{129}, size_t{130}, size_t{200},
                               size_t{1000}, size_t{4096}, kReadBlock}) {
      for (const bool scanned : {false, true}) {
        SCOPED_TRACE("block of " + std::to_string(block) + (scanned ? ", scanned" : ""));
        const std::vector<std::string> pieces = pieces_of_blocks(bytes, block, scanned);
        ASSERT_EQ(pieces.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
          ASSERT_TRUE(pieces[i] == expected[i]) << "piece " << i << " of " << expected[i].size() << " bytes";
        }
      }
    }
  }
}

TEST(SamplePieces, AnEmptyFileHasNone) {
  FILE* f = file_of_bytes("");
  PieceReader r = piece_reader(f);
  EXPECT_EQ(next_piece(r), nullptr);
  fclose(f);
}

// Sample files with every kind of line the reader meets: plain samples of
// both kinds, headers, blank lines, CRLF, fifth numbers, decimal commas,
// exponents, inf and nan, NULs, and long lines in pieces.
std::string sample_file(std::mt19937_64& random, int lines) {
  const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string text = "X Y Z C\n";
  char line[200];
  for (int i = 0; i < lines; ++i) {
    const double x = 1500.0 * below(100000) / 1e5, y = -300 + 600.0 * below(100000) / 1e5;
    switch (below(24)) {
      case 0: text += "\n"; break;
      case 1: text += "1165,29\t27,78\t1,89\t2,0662\n"; break;
      case 2: text += "651\t-70\t2,47\r\n"; break;
      case 3: text += "1 2 3 4 5\n"; break;
      case 4: text += std::string(130, ' ') + "7 8 9\n"; break;
      case 5: text += std::string("1 2\0 3 4\n", 9); break;
      case 6: text += "1e3 -2.5E-2 3 4\n"; break;
      case 7: text += "inf 2 3 nan\n"; break;
      case 8: text += "1 2 3" + std::string(121, ' ') + std::string(1, '\0') + "4 5 6 7\n"; break;
      case 9: text += "# comment\r\n"; break;
      default:
        snprintf(line, sizeof line, below(3) == 0 ? "%.3f, %.3f, %.4f\r\n" : "%.3f %.3f %.1f %.4f\n",
                 x, y, 20.0 * below(1000) / 1e3, 4.0 * below(10000) / 1e4);
        text += line;
    }
  }
  return text;
}

TEST(SamplePieces, BothPassesInBlocksGiveWhatThePlainReadingGives) {
  std::mt19937_64 random(41);
  for (int file = 0; file < 6; ++file) {
    const std::string bytes = sample_file(random, 3000);
    FILE* f = file_of_bytes(bytes);
    const LineCounts plain = count_sample_lines(f, {}, ScanPath::plain);
    ASSERT_GT(plain.four_value, 1000);
    ASSERT_GT(plain.three_value, 100);
    const int dimension = 3;
    const int capacity = static_cast<int>(plain.four_value);
    std::vector<double> plain_block(4 * static_cast<size_t>(capacity));
    SampleSet plain_set = columns_of(plain_block, dimension, capacity);
    rewind(f);
    const ReadingNotes plain_notes = store_samples(f, plain_set, capacity, ScanPath::plain);
    for (const size_t block : {static_cast<size_t>(kLineBuffer), size_t{131}, size_t{1000}, kReadBlock}) {
      SCOPED_TRACE("block of " + std::to_string(block));
      rewind(f);
      const LineCounts n = count_sample_lines(f, {}, ScanPath::fast, block);
      EXPECT_EQ(n.lines, plain.lines);
      EXPECT_EQ(n.three_value, plain.three_value);
      EXPECT_EQ(n.four_value, plain.four_value);
      EXPECT_EQ(n.first_text_line, plain.first_text_line);
      EXPECT_TRUE(n.first_text == plain.first_text);
      std::vector<double> fast_block(4 * static_cast<size_t>(capacity), -1.0);
      SampleSet s = columns_of(fast_block, dimension, capacity);
      rewind(f);
      const ReadingNotes notes = store_samples(f, s, capacity, ScanPath::fast, block);
      EXPECT_EQ(notes.lines, plain_notes.lines);
      EXPECT_EQ(notes.matching, plain_notes.matching);
      EXPECT_EQ(tally_text(notes.skipped), tally_text(plain_notes.skipped));
      EXPECT_EQ(tally_text(notes.more_values), tally_text(plain_notes.more_values));
      EXPECT_EQ(tally_text(notes.long_lines), tally_text(plain_notes.long_lines));
      EXPECT_EQ(tally_text(notes.mixed_commas), tally_text(plain_notes.mixed_commas));
      EXPECT_EQ(s.count, capacity);
      EXPECT_EQ(memcmp(fast_block.data(), plain_block.data(), fast_block.size() * sizeof(double)), 0);
      for (const auto& [fast_range, plain_range] :
           {std::pair{s.Xmin, plain_set.Xmin}, {s.Xmax, plain_set.Xmax}, {s.Ymin, plain_set.Ymin},
            {s.Ymax, plain_set.Ymax}, {s.Zmin, plain_set.Zmin}, {s.Zmax, plain_set.Zmax},
            {s.Cmin, plain_set.Cmin}, {s.Cmax, plain_set.Cmax}}) {
        EXPECT_EQ(fast_range, plain_range);
      }
    }
    // the notices this file gives are all among those compared
    EXPECT_GT(plain_notes.skipped.count, 0);
    EXPECT_GT(plain_notes.more_values.count, 0);
    EXPECT_GT(plain_notes.long_lines.count, 0);
    EXPECT_GT(plain_notes.mixed_commas.count, 0);
    fclose(f);
  }
}

}  // namespace
