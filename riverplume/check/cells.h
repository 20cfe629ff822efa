// A line read the way its author meant it, as a spreadsheet or a person
// would: fields parted by semicolons, commas, tabs or blanks, with quoted
// fields, empty cells, decimal commas and missing-value marks recognised.
// check sets this reading beside the programs' own scan to say why a line
// gives fewer, more or other numbers than it shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "riverplume/suite_files/line_file.h"  // whole_number

namespace riverplume {

enum class CellKind {
  kEmpty,         // nothing between two separators
  kNumber,        // a decimal number, as printf writes them
  kDecimalComma,  // 1,5 for 1.5, or 1,650.5 for 1650.5 (comma_meaning tells)
  kMissing,       // NA, N/A, #N/A, NULL, -, ?: a mark for a missing value
  kNotFinite,     // nan, inf: numbers to the C library, no measurement
  kText,          // anything else
};

struct Cell {
  CellKind kind = CellKind::kText;
  std::string text;     // the field as written, quotes and blanks around it removed
  bool quoted = false;  // written in double quotes
  // kText that starts with a number and a blank ("3 ft"): the number, then a comment.
  bool leading_number = false;
  double value = 0;  // kNumber, kDecimalComma, kNotFinite, and a leading number
};

enum class Separator { kBlanks, kCommas, kSemicolons };

struct WrittenCells {
  Separator separator = Separator::kBlanks;
  // Commas inside numbers, between digits, in a line whose fields are
  // parted by blanks, tabs or semicolons.
  bool decimal_commas = false;
  std::vector<Cell> cells;
};

// The fields of `text` (a line without its line end). Semicolons part the
// fields when the line has any, and a comma between digits is then a
// decimal comma. Otherwise a lone comma between two digits on a line whose
// fields blanks or tabs alone also part is a decimal comma, and runs of
// blanks and tabs part the fields; on other lines with commas, each comma
// parts two fields (two in a row hold an empty one) and blanks belong to
// the fields; on lines without, runs of blanks and tabs part them.
WrittenCells read_cells(std::string_view text);

// What the commas of a number mean: 1,5 and 0,035 a decimal comma; 1,650.5
// and 12,345,678 thousands separators; 6,000 either.
enum class CommaMeaning { kNone, kDecimal, kThousands, kEither };
CommaMeaning comma_meaning(std::string_view text);

// "a decimal comma", "a thousands separator", "a decimal comma or thousands separator".
const char* comma_words(CommaMeaning meaning);

// Whether `kind` stands for a number, decimal commas and nan included.
bool holds_number(CellKind kind);

// The number of fields that hold a number.
std::size_t number_count(const WrittenCells& cells);

}  // namespace riverplume
