/*
 * Explains, as finished sentences, why scanning a written line yields other numbers than its
 * fields show. field_reasons runs a fixed series of tests over the cells, and each test adds at
 * most one message, so the result is in test order, not in field order. The helpers above it find
 * the field to name, counting from 1 as the messages do. Nothing is kept between calls, and an
 * empty result means that no test applied.
 */
#include "riverplume/check/line_reasons.h"

#include "riverplume/check/findings.h"
#include "riverplume/text.h"

namespace riverplume {

namespace {

// The 1-based field of the first cell of `kind` at or after `from`, or 0.
std::size_t first_of(const WrittenCells& line, CellKind kind, std::size_t from = 0) {
  // `from` is an index counted from 0 but the result counts from 1, which leaves 0 free to mean
  // "none".
  for (std::size_t n = from; n < line.cells.size(); ++n)
    if (line.cells[n].kind == kind) return n + 1;
  return 0;
}

// `field` counts from 1, so used as an index it is already the cell after that field: for field 2
// of 4 the loop looks at indexes 2 and 3.
bool number_after(const WrittenCells& line, std::size_t field) {
  for (std::size_t n = field; n < line.cells.size(); ++n)
    if (holds_number(line.cells[n].kind)) return true;
  return false;
}

// With cells 1, empty, 3 the answer names field 2 and the shift to the left; with 1, 2, empty no
// number follows, so only the line's end is mentioned.
std::string empty_field_reason(const WrittenCells& line, std::size_t field) {
  if (field == 1) return "empty field 1, where the scan fails at once";
  if (!number_after(line, field))
    return text_printf("empty field %zu at the end of the line", field);
  return text_printf(
      "empty field %zu: the commas run together, so the numbers after it move "
      "one place left",
      field);
}

}  // namespace

std::vector<std::string> field_reasons(const WrittenCells& line, const ScanRules& rules) {
  std::vector<std::string> reasons;
  for (const Cell& cell : line.cells)
    if (cell.quoted && holds_number(cell.kind)) {
      reasons.push_back("quoted fields, where the scan stops at the quote");
      break;
    }
  if (line.separator == Separator::kSemicolons && line.cells.size() > 1 && number_count(line) > 0)
    reasons.push_back("semicolons between the numbers, where the scan stops at the first");
  if (const std::size_t field = first_of(line, CellKind::kDecimalComma); field > 0) {
    // The field number goes back to an index here. For "3,5" the message says "read as 3 and 5"
    // where commas separate, or that the scan stops after 3 where they don't.
    const Cell& cell = line.cells[field - 1];
    const std::size_t comma = cell.text.find(',');
    const char* words = comma_words(comma_meaning(cell.text));
    if (rules.commas_separate)
      reasons.push_back(text_printf("%s in %s, read as %s and %s", words, cell.text.c_str(),
                                    cell.text.substr(0, comma).c_str(),
                                    cell.text.substr(comma + 1).c_str()));
    else
      reasons.push_back(text_printf("%s in %s, where the scan stops after %s", words,
                                    cell.text.c_str(), cell.text.substr(0, comma).c_str()));
  }
  if (!rules.commas_separate && line.separator == Separator::kCommas && line.cells.size() > 1)
    reasons.push_back("commas between the numbers, where the scan stops (blanks must part them)");
  if (rules.commas_separate)
    if (const std::size_t field = first_of(line, CellKind::kEmpty); field > 0)
      reasons.push_back(empty_field_reason(line, field));
  if (const std::size_t field = first_of(line, CellKind::kMissing); field > 0)
    reasons.push_back(text_printf("field %zu is %s, where the scan stops", field,
                                  quoted(line.cells[field - 1].text).c_str()));
  if (const std::size_t field = first_of(line, CellKind::kNotFinite); field > 0)
    reasons.push_back(text_printf("field %zu is %s, a number that is not finite", field,
                                  quoted(line.cells[field - 1].text).c_str()));
  // Text with no number after it gives no reason: "1 2 ft" passes, while "1 ft 2" reports ft in
  // field 2.
  for (std::size_t n = 0; n < line.cells.size(); ++n)
    if (line.cells[n].kind == CellKind::kText && number_after(line, n + 1)) {
      reasons.push_back(text_printf("text %s in field %zu, where the scan stops",
                                    quoted(line.cells[n].text).c_str(), n + 1));
      break;
    }
  if (const std::size_t numbers = number_count(line); numbers > rules.numbers_read)
    reasons.push_back(text_printf("%zu numbers, of which the scan reads the first %zu", numbers,
                                  rules.numbers_read));
  return reasons;
}

}  // namespace riverplume
