// The parts of check: the author's fields of a line, the pieces a line
// buffer cuts, the encoding of a file and the kind of a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "riverplume/check/cells.h"
#include "riverplume/check/check.h"
#include "riverplume/check/check_input.h"
#include "tests/support/blackbox.h"

namespace {

using riverplume::CellKind;
using riverplume::FileKind;
using riverplume::read_cells;
using riverplume::Separator;

// The cells of a line as "kind:text" words: N number, D decimal comma, E
// empty, M missing, F not finite, T text, with a q for a quoted field.
std::string cells_of(const std::string& text) {
  // Puts a whole line of cells into one string, so that a case can be written as a pair of texts
  // and a mismatch shows every cell at once.
  std::string out;
  for (const riverplume::Cell& cell : read_cells(text).cells) {
    // T also stands for a kind that the switch does not name.
    char kind = 'T';
    switch (cell.kind) {
      case CellKind::kEmpty:
        kind = 'E';
        break;
      case CellKind::kNumber:
        kind = 'N';
        break;
      case CellKind::kDecimalComma:
        kind = 'D';
        break;
      case CellKind::kMissing:
        kind = 'M';
        break;
      case CellKind::kNotFinite:
        kind = 'F';
        break;
      case CellKind::kText:
        kind = 'T';
        break;
    }
    // The blank goes between cells only, so a line without cells gives an empty string.
    if (!out.empty()) out += " ";
    // The letter is made a string first: a char plus a string literal would be pointer arithmetic,
    // not joined text.
    out += std::string(1, kind) + (cell.quoted ? "q" : "") + ":" + cell.text;
  }
  return out;
}

TEST(CheckCells, FieldsAsTheirAuthorMeantThem) {
  struct Case {
    std::string line;
    std::string cells;
  };
  // What a comma means depends on the rest of the line. Where semicolons, tabs or blanks part the
  // fields, 1,5 is one number; where only commas do, each comma ends a field, and two in a row
  // leave an empty one. Runs of blanks leave none. A line of blanks has no cells, while a lone
  // comma has two empty ones.
  const std::vector<Case> cases = {
      {"1, 2, 3, 4", "N:1 N:2 N:3 N:4"},
      {"1 2\t3  4", "N:1 N:2 N:3 N:4"},
      {"1,,3,4", "N:1 E: N:3 N:4"},
      {",2,3", "E: N:2 N:3"},
      {"1,2,3,", "N:1 N:2 N:3 E:"},
      {"1;2;3", "N:1 N:2 N:3"},
      {"1,5;2,5;-3,25", "D:1,5 D:2,5 D:-3,25"},
      {"1,5\t2,5\t3,5", "D:1,5 D:2,5 D:3,5"},
      {"1 2,5 3", "N:1 D:2,5 N:3"},
      {"1,650.5 2", "D:1,650.5 N:2"},
      // A comma and a blank part fields: no decimal comma.
      {"1, 5 2", "N:1 T:5 2"},
      {"\"1\",\"2\",\"x, y\"", "Nq:1 Nq:2 Tq:x, y"},
      {"\"say \"\"hi\"\"\",1", "Tq:say \"hi\" N:1"},
      {"NA,n/a,#N/A,NULL,-", "M:NA M:n/a M:#N/A M:NULL M:-"},
      {"nan,inf,-Infinity", "F:nan F:inf F:-Infinity"},
      {"+1,.5,1e3,-2E-2", "N:+1 N:.5 N:1e3 N:-2E-2"},
      {"X, Y, Z, log10(C) [ft]", "T:X T:Y T:Z T:log10(C) [ft]"},
      {"", ""},
      {"   ", ""},
      {",", "E: E:"},
  };
  // The line itself is printed on a mismatch, since the cases have no names.
  for (const Case& c : cases) EXPECT_EQ(cells_of(c.line), c.cells) << c.line;
  EXPECT_EQ(read_cells("1;2").separator, Separator::kSemicolons);
  EXPECT_EQ(read_cells("1,2").separator, Separator::kCommas);
  EXPECT_EQ(read_cells("1 2").separator, Separator::kBlanks);
  // The tab parts the fields here, so the comma is left to be a decimal one; in 1,5,2 nothing else
  // could part them.
  EXPECT_TRUE(read_cells("1,5\t2").decimal_commas);
  EXPECT_FALSE(read_cells("1,5,2").decimal_commas);
  // "3 ft": a number, then a comment.
  const riverplume::Cell unit = read_cells("1,3 ft").cells[1];
  // Index 1 is the second field, "3 ft": its number is kept although text follows it.
  EXPECT_TRUE(unit.leading_number);
  EXPECT_EQ(unit.value, 3);
}

TEST(CheckCells, WhatTheCommasOfANumberMean) {
  using riverplume::comma_meaning;
  using riverplume::CommaMeaning;
  // A comma can mark thousands only with one to three digits before it and groups of exactly three
  // after it. One digit after it, or four before it as in 1234,5, leaves the decimal reading.
  EXPECT_EQ(comma_meaning("1,5"), CommaMeaning::kDecimal);
  EXPECT_EQ(comma_meaning("-0,035"), CommaMeaning::kDecimal);
  EXPECT_EQ(comma_meaning("1234,5"), CommaMeaning::kDecimal);
  // Three digits follow, but no thousands group starts with a lone 0, so this is a decimal comma.
  EXPECT_EQ(comma_meaning("0,125"), CommaMeaning::kDecimal);
  // Six thousand or six: the text alone cannot tell, so the answer leaves it open.
  EXPECT_EQ(comma_meaning("6,000"), CommaMeaning::kEither);
  // The point already marks the decimals, so the comma can only part thousands.
  EXPECT_EQ(comma_meaning("1,650.5"), CommaMeaning::kThousands);
  EXPECT_EQ(comma_meaning("12,345,678"), CommaMeaning::kThousands);
  // Two commas rule out a decimal one, and the middle group of two digits rules out thousands.
  EXPECT_EQ(comma_meaning("12,34,567"), CommaMeaning::kNone);
  EXPECT_EQ(comma_meaning("1,5.5"), CommaMeaning::kNone);
  // No meaning is given where there is no comma, or where digits are lacking on one side of it.
  EXPECT_EQ(comma_meaning("1.5"), CommaMeaning::kNone);
  EXPECT_EQ(comma_meaning("1,"), CommaMeaning::kNone);
  EXPECT_EQ(comma_meaning(",5"), CommaMeaning::kNone);
  EXPECT_EQ(comma_meaning("a,5"), CommaMeaning::kNone);
}

// fgets with a buffer of N bytes reads at most N - 1, the line feed counted.
TEST(CheckInput, PiecesOfALine) {
  using riverplume::buffer_pieces;
  // Four bytes with the line feed just fill the buffer, so the line stays whole.
  EXPECT_EQ(buffer_pieces("abc\n", 5), (std::vector<std::string_view>{"abc\n"}));
  // One character more, and the line feed is a piece of its own.
  EXPECT_EQ(buffer_pieces("abcd\n", 5), (std::vector<std::string_view>{"abcd", "\n"}));
  EXPECT_EQ(buffer_pieces("abcdefghi\n", 5),
            (std::vector<std::string_view>{"abcd", "efgh", "i\n"}));
  EXPECT_EQ(buffer_pieces("abcd", 5), (std::vector<std::string_view>{"abcd"}));
  // The length 7 is given because the text holds a NUL; the scan sees only what stands before it.
  EXPECT_EQ(riverplume::scanned_text(std::string_view("1 2\0 3\n", 7)), "1 2");
  // The flag decides whether a leading byte-order mark is dropped; the line end goes either way,
  // CR LF or a bare line feed.
  EXPECT_EQ(riverplume::written_text("\xEF\xBB\xBF"
                                     "1,2\r\n",
                                     true),
            "1,2");
  EXPECT_EQ(riverplume::written_text("\xEF\xBB\xBF"
                                     "1,2\n",
                                     false),
            "\xEF\xBB\xBF"
            "1,2");
  // A carriage return just before the line feed belongs to the line end; one further in does not.
  EXPECT_TRUE(riverplume::has_inner_carriage_return("1\r2\r\n"));
  EXPECT_FALSE(riverplume::has_inner_carriage_return("1 2\r\n"));
  // Columns count from 1, which leaves 0 free to mean that there is no NUL.
  EXPECT_EQ(riverplume::nul_column(std::string_view("12\0", 3)), 3u);
  EXPECT_EQ(riverplume::nul_column("12"), 0u);
}

TEST(CheckInput, Encodings) {
  using riverplume::encoding_of;
  using riverplume::TextEncoding;
  EXPECT_EQ(encoding_of("1,2,3\n"), TextEncoding::kPlain);
  EXPECT_EQ(encoding_of("\xEF\xBB\xBF"
                        "1,2\n"),
            TextEncoding::kUtf8Bom);
  EXPECT_EQ(encoding_of("\xFF\xFE"
                        "1\0"),
            TextEncoding::kUtf16Le);
  EXPECT_EQ(encoding_of("\xFE\xFF\0"
                        "1"),
            TextEncoding::kUtf16Be);
  // Without a mark the places of the NULs tell the byte order: after each character for
  // little-endian, before it for big-endian. The literal is split so that the 2 does not join the
  // \0 as an octal escape, and the length 8 carries the NULs along.
  EXPECT_EQ(encoding_of(std::string("1\0,\0"
                                    "2\0\n\0",
                                    8)),
            TextEncoding::kUtf16Le);
  EXPECT_EQ(encoding_of(std::string("\0"
                                    "1\0,\0"
                                    "2\0\n",
                                    8)),
            TextEncoding::kUtf16Be);
  // One stray NUL in a plain line is no UTF-16.
  EXPECT_EQ(encoding_of(std::string("1,2,3,4,5,6\0\n", 13)), TextEncoding::kPlain);
}

TEST(CheckKind, ByNameThenByText) {
  using riverplume::file_kind_of_name;
  using riverplume::file_kind_of_text;
  EXPECT_EQ(file_kind_of_name("warm_round.dck"), FileKind::kDeck);
  // Neither the folders before the name nor the case of the extension matter.
  EXPECT_EQ(file_kind_of_name("a/b/RIVER.DCK"), FileKind::kDeck);
  EXPECT_EQ(file_kind_of_name("survey.xyzc"), FileKind::kSamples);
  EXPECT_EQ(file_kind_of_name("survey.xyc"), FileKind::kSamples);
  EXPECT_EQ(file_kind_of_name("survey.csv"), FileKind::kSamples);
  EXPECT_EQ(file_kind_of_name("survey.txt"), FileKind::kSamples);
  EXPECT_EQ(file_kind_of_name("scatgrd.tb3"), FileKind::kGrid);
  EXPECT_EQ(file_kind_of_name("PLUME.TB2"), FileKind::kGrid);
  // A bare word is no extension, even when it is the name of a kind.
  EXPECT_EQ(file_kind_of_name("deck"), std::nullopt);
  EXPECT_EQ(file_kind_of_name("jetpath.bou"), std::nullopt);

  EXPECT_EQ(file_kind_of_text("*this file can be read by GRQ\n2 Nx\n"), FileKind::kGrid);
  // The empty first line is passed over, and the label after the count tells the grid.
  EXPECT_EQ(file_kind_of_text("\n20 Nx\n0\n"), FileKind::kGrid);
  EXPECT_EQ(file_kind_of_text("river\n20 2000 4000\n80 0 10 0 2 1 3 45 0\n2 0 2\n"),
            FileKind::kDeck);
  // A header of names does not hide the numbers on the line below it.
  EXPECT_EQ(file_kind_of_text("X,Y,Z,C\n1,2,3,4\n"), FileKind::kSamples);
  EXPECT_EQ(file_kind_of_text("1 2 3\n"), FileKind::kSamples);
  EXPECT_EQ(file_kind_of_text("hello\nworld\n"), std::nullopt);
  EXPECT_EQ(file_kind_of_text(""), std::nullopt);

  // The kinds go by their own names here; an extension such as tb3 is not one of them.
  EXPECT_EQ(riverplume::file_kind_named("deck"), FileKind::kDeck);
  EXPECT_EQ(riverplume::file_kind_named("samples"), FileKind::kSamples);
  EXPECT_EQ(riverplume::file_kind_named("grid"), FileKind::kGrid);
  EXPECT_EQ(riverplume::file_kind_named("tb3"), std::nullopt);
}

// A file without a telling name is read as its first lines say; a UTF-16
// one as well.
TEST(CheckKind, CheckFileTellsTheKind) {
  blackbox::TempDir dir;
  blackbox::write_file(dir.file("survey"), "X Y C\n1 2 3\n");
  // These names have no extension, so the kind must come from the text. For the deck that works
  // only if the UTF-16 is turned into plain characters before its lines are looked at.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("river\n20 2000 4000\n80 0 10 0 2 1 3 45 0\n1 0 0\n10 60 1 0\n"))
    utf16 += std::string(1, c) + '\0';
  blackbox::write_file(dir.file("deck"), utf16);
  blackbox::write_file(dir.file("notes"), "hello\n");
  // Gives the outcome or the error message as one string, so that a file that fails where a report
  // was expected shows why.
  const auto outcome = [&](const char* name) {
    const auto report = riverplume::check_file(dir.file(name), std::nullopt);
    return report ? report->outcome : report.error().message;
  };
  // Only the first word is compared, the program that reads this kind of file; the rest of the
  // outcome may change without touching this test.
  EXPECT_TRUE(outcome("survey").starts_with("scatgrd ")) << outcome("survey");
  EXPECT_TRUE(outcome("deck").starts_with("jetpath ")) << outcome("deck");
  EXPECT_EQ(outcome("notes"), dir.file("notes") +
                                  ": cannot tell a deck, a sample file or a grid from its name or "
                                  "its first lines; name the kind with --as deck, --as samples or "
                                  "--as grid");
  const auto missing = riverplume::check_file(dir.file("none.dck"), std::nullopt);
  // ASSERT ends the test here if a report came back, since the lines below read an error that
  // would not be there.
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().status, riverplume::Status::kCannotOpen);
  EXPECT_EQ(missing.error().message,
            dir.file("none.dck") + ": can't open file: No such file or directory");
  // A folder opens and cannot be read.
  const auto folder = riverplume::check_file(dir.path, FileKind::kDeck);
  // The kind was given, so the failure comes from reading the folder and not from guessing its
  // kind. It has the same status as a file that is missing.
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().status, riverplume::Status::kCannotOpen);
}

}  // namespace
