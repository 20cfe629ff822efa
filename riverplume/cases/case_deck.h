// The deck of one case: the base deck with the fields a case sets written
// in, byte for byte what jetpath reads. Only the numbers a case sets are
// rewritten ("%.17g", which reads back to the same double); every other
// character of the base deck stays as it is. Without a base deck the case
// gives every field and the deck is written whole.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "riverplume/cases/case_table.h"
#include "riverplume/expected.h"

namespace riverplume {

// Where a number stands on a line: [begin, end) of the line's text.
struct NumberSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  double value = 0;
};

// A line of the deck as read, with its line end ("\n", "\r\n" or none).
struct DeckLine {
  std::string text;
  std::string end;
};

// The base deck, with the places of the numbers a case may set: lines 2
// and 3, the counts line and the ambient rows (yr, tr, ur, sr).
struct BaseDeck {
  std::string path;
  std::vector<DeckLine> lines;
  std::string rest;  // what follows the last ambient row, unread by jetpath
  std::array<NumberSpan, kLine2Fields> line2;
  std::array<NumberSpan, kLine3Fields> line3;
  std::array<NumberSpan, 3> counts;  // ntr, nur, nsr
  std::vector<std::array<NumberSpan, 4>> rows;
};

// Reads a base deck as jetpath does (numbers as scanf's %lf and %i take
// them, lines of at most 1023 characters); a deck jetpath could not read
// to its last ambient row is refused here, naming the line.
Expected<BaseDeck> parse_base_deck(std::string_view text, const std::string& path);

// Without a base deck every case must give every deck field and Tamb:
// the first column missing from the header, or the first empty cell of
// such a column, is an error naming its line.
Outcome check_without_base(const CaseTable& table);

// The deck text of `row`: the base deck with the row's values, or without
// a base a deck of the row's values whose river has two ambient rows, at
// the surface and at the bed, of Tamb (and Uamb and Samb when given).
// A uniform Tamb, Uamb or Samb is written into every ambient row; a Uamb
// (Samb) on a base deck without velocities (salinities), nur (nsr) = 0,
// sets that count to ntr so that jetpath uses the values.
std::string case_deck_text(const BaseDeck* base, const CaseRow& row);

}  // namespace riverplume
