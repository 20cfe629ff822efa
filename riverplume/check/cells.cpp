#include "riverplume/check/cells.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace riverplume {

namespace {

// Marks that spreadsheets and loggers write for a missing value.
constexpr std::array<std::string_view, 10> kMissingMarks = {"na", "n/a", "#n/a", "null", "none",
                                                            "-",  "--",  "?",    "nd",   "n.d."};

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool all_digits(std::string_view text) {
  for (char c : text)
    if (!is_digit(c)) return false;
  return true;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// [sign] digits ',' digits
// A number written with commas: [sign] digits ',' digits (a decimal comma),
// or digits in groups of three parted by commas, with a decimal point or
// not (thousands separators). The value reads the commas as meant.
bool is_comma_number(std::string_view text, double& value) {
  if (comma_meaning(text) == CommaMeaning::kNone) return false;
  std::string number(text);
  if (comma_meaning(text) == CommaMeaning::kThousands) {
    std::erase(number, ',');
  } else {
    number[number.find(',')] = '.';
  }
  return whole_number(number, value);
}

Cell classify(std::string_view field, bool quoted, bool decimal_commas) {
  Cell cell;
  cell.text = std::string(field);
  cell.quoted = quoted;
  if (field.empty()) {
    cell.kind = CellKind::kEmpty;
  } else if (whole_number(field, cell.value)) {
    cell.kind = std::isfinite(cell.value) ? CellKind::kNumber : CellKind::kNotFinite;
  } else if (decimal_commas && is_comma_number(field, cell.value)) {
    cell.kind = CellKind::kDecimalComma;
  } else {
    const std::string mark = lower(field);
    cell.kind = CellKind::kText;
    for (std::string_view missing : kMissingMarks)
      if (mark == missing) cell.kind = CellKind::kMissing;
    const std::size_t blank = field.find_first_of(" \t");
    if (cell.kind == CellKind::kText && blank != std::string_view::npos &&
        whole_number(field.substr(0, blank), cell.value) && std::isfinite(cell.value))
      cell.leading_number = true;
  }
  return cell;
}

// A field that starts with a double quote runs to the closing quote ("" is a
// quote inside it) and then on to the next separator.
struct Field {
  std::string text;
  bool quoted = false;
};

std::size_t read_field(std::string_view text, std::size_t at, std::string_view separators,
                       Field& field) {
  field = Field{};
  if (at < text.size() && text[at] == '"') {
    field.quoted = true;
    ++at;
    while (at < text.size()) {
      if (text[at] == '"') {
        if (at + 1 < text.size() && text[at + 1] == '"') {
          field.text += '"';
          at += 2;
          continue;
        }
        ++at;
        break;
      }
      field.text += text[at++];
    }
  }
  while (at < text.size() && separators.find(text[at]) == std::string_view::npos)
    field.text += text[at++];
  field.text = std::string(trimmed(field.text));
  return at;
}

// Fields parted by each `separator` (a semicolon, a comma): two in a row
// hold an empty field between them.
WrittenCells split_cells(std::string_view text, char separator, Separator kind,
                         bool decimal_commas) {
  WrittenCells line;
  line.separator = kind;
  const char separators[] = {separator, '\0'};
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && is_blank(text[at])) ++at;
    Field field;
    at = read_field(text, at, separators, field);
    line.cells.push_back(classify(field.text, field.quoted, decimal_commas));
    if (at >= text.size()) break;
    ++at;  // the separator
  }
  for (const Cell& cell : line.cells)
    if (cell.kind == CellKind::kDecimalComma) line.decimal_commas = true;
  return line;
}

// Fields parted by runs of blanks and tabs.
WrittenCells blank_cells(std::string_view text, bool decimal_commas) {
  WrittenCells line;
  line.decimal_commas = decimal_commas;
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && is_blank(text[at])) ++at;
    if (at >= text.size()) break;
    Field field;
    at = read_field(text, at, " \t", field);
    line.cells.push_back(classify(field.text, field.quoted, decimal_commas));
  }
  return line;
}

// Whether blanks or tabs alone part two numbers, and a lone comma stands
// between two digits: then the commas are decimal commas.
bool has_decimal_commas(std::string_view text) {
  bool blank_separator = false, comma_between_digits = false;
  std::size_t at = 0;
  while (at < text.size() && (is_blank(text[at]) || text[at] == ',')) ++at;
  while (at < text.size()) {
    if (!is_blank(text[at]) && text[at] != ',') {
      ++at;
      continue;
    }
    const std::size_t start = at;
    bool commas = false;
    while (at < text.size() && (is_blank(text[at]) || text[at] == ',')) commas |= text[at++] == ',';
    if (at >= text.size()) break;  // separators at the end part no fields
    const char before = text[start - 1], after = text[at];
    if (!commas && (is_digit(before) || before == '.') &&
        (is_digit(after) || after == '-' || after == '+' || after == '.'))
      blank_separator = true;
    if (at - start == 1 && text[start] == ',' && is_digit(before) && is_digit(after))
      comma_between_digits = true;
  }
  return blank_separator && comma_between_digits;
}

}  // namespace

CommaMeaning comma_meaning(std::string_view text) {
  std::string_view body = text;
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) body.remove_prefix(1);
  const std::size_t point = body.find('.');
  const std::string_view whole = body.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
  if (!all_digits(fraction)) return CommaMeaning::kNone;
  std::vector<std::string_view> groups;
  for (std::size_t at = 0;;) {
    const std::size_t comma = whole.find(',', at);
    groups.push_back(whole.substr(at, comma - at));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  if (groups.size() < 2) return CommaMeaning::kNone;
  bool thousands = groups[0].size() <= 3;
  for (std::size_t n = 0; n < groups.size(); ++n) {
    if (groups[n].empty() || !all_digits(groups[n])) return CommaMeaning::kNone;
    if (n > 0 && groups[n].size() != 3) thousands = false;
  }
  if (point != std::string_view::npos || groups.size() > 2)
    return thousands ? CommaMeaning::kThousands : CommaMeaning::kNone;
  // One comma: 1,5 and 0,035 are decimal; 6,000 may be either.
  if (thousands && groups[1].size() == 3 && groups[0][0] != '0') return CommaMeaning::kEither;
  return CommaMeaning::kDecimal;
}

const char* comma_words(CommaMeaning meaning) {
  switch (meaning) {
    case CommaMeaning::kThousands:
      return "a thousands separator";
    case CommaMeaning::kEither:
      return "a decimal comma or thousands separator";
    default:
      return "a decimal comma";
  }
}

bool holds_number(CellKind kind) {
  return kind == CellKind::kNumber || kind == CellKind::kDecimalComma ||
         kind == CellKind::kNotFinite;
}

std::size_t number_count(const WrittenCells& cells) {
  std::size_t count = 0;
  for (const Cell& cell : cells.cells) count += holds_number(cell.kind) ? 1 : 0;
  return count;
}

WrittenCells read_cells(std::string_view text) {
  if (text.find(';') != std::string_view::npos)
    return split_cells(text, ';', Separator::kSemicolons, true);
  if (has_decimal_commas(text)) return blank_cells(text, true);
  if (text.find(',') != std::string_view::npos)
    return split_cells(text, ',', Separator::kCommas, false);
  return blank_cells(text, false);
}

}  // namespace riverplume
