/*
 * Turns the CSV text of a case table into typed columns and rows, with numbers converted to the
 * deck's units. The header is parsed first, because its columns decide how the cells of a row are
 * read: as a case id, a title or a number for one deck field. Parsing stops at the first error, so
 * a returned table has full-width rows, distinct columns and unique case ids. An empty number cell
 * stays unset rather than zero, which lets the deck writer keep the base deck's value.
 */
#include "riverplume/cases/case_table.h"

#include "riverplume/cases/case_files.h"
#include "riverplume/cases/csv_text.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

namespace riverplume {

namespace {

struct FieldInfo {
  std::string_view name;
  FieldKind kind;
};

constexpr std::array<FieldInfo, kCaseFields> kFields = {{
    {"depth", FieldKind::kLength},      {"area", FieldKind::kArea},
    {"flow", FieldKind::kFlow},         {"Tdis", FieldKind::kTemperature},
    {"Sdis", FieldKind::kSalinity},     {"Qdis", FieldKind::kFlow},
    {"Ldif", FieldKind::kLength},       {"Ddif", FieldKind::kLength},
    {"d0", FieldKind::kLength},         {"Ydif", FieldKind::kLength},
    {"angle", FieldKind::kAngle},       {"alpha_in", FieldKind::kPlain},
    {"Tamb", FieldKind::kTemperature},  {"Uamb", FieldKind::kVelocity},
    {"Samb", FieldKind::kSalinity},
}};

// Repeats the names in kFields for the error message; a new field has to be added in both places.
constexpr const char* kColumnChoices =
    "a deck field (depth, area, flow, Tdis, Sdis, Qdis, Ldif, Ddif, d0, Ydif, angle, alpha_in), "
    "an ambient value (Tamb, Uamb, Samb), title or case";

// The longest title jetpath reads as one line (its line buffer holds 1023
// characters and the line end).
constexpr std::size_t kLongestTitle = 1022;

// Splits a header such as Qdis[m3/s] into name and unit, then looks the name up. Names match
// exactly, so "qdis" is refused.
Expected<CaseColumn> parse_header(const std::string& header, const std::string& path) {
  CaseColumn column;
  column.header = header;
  std::string name = header;
  std::string unit;
  bool has_unit = false;
  const std::size_t open = header.find('[');
  if (open != std::string::npos) {
    // Requiring a final ']' also guarantees at least two characters from '[' on, so the unsigned
    // length computed below cannot wrap around.
    if (header.back() != ']' || header.find('[', open + 1) != std::string::npos)
      return failure_at(Status::kBadLine, path, 1,
                        "column \"%s\": a unit is written in brackets after the name, as Qdis[m3/s]",
                        header.c_str());
    name = trimmed_field(header.substr(0, open));
    // For Qdis[m3/s] the bracket is at 4 and the size is 10, so the unit is the 10 - 4 - 2 = 4
    // characters from position 5.
    unit = trimmed_field(header.substr(open + 1, header.size() - open - 2));
    has_unit = true;
  }
  if (name == "title" || name == "case") {
    column.role = name == "title" ? ColumnRole::kTitle : ColumnRole::kCaseId;
    if (has_unit)
      return failure_at(Status::kBadLine, path, 1, "column \"%s\": %s takes no unit",
                        header.c_str(), name.c_str());
    // The field member is not set for these two roles, so callers must test the role before using
    // it.
    return column;
  }
  for (int n = 0; n < kCaseFields; ++n) {
    if (kFields[n].name != name) continue;
    column.field = static_cast<CaseField>(n);
    // With no unit given, column.unit stays empty and cell_value takes the numbers as already in
    // the deck's unit.
    if (!has_unit) return column;
    const FieldKind kind = kFields[n].kind;
    column.unit = find_column_unit(kind, unit);
    if (!column.unit) {
      // A plain number has no units to offer, so it gets its own message instead of a list of
      // choices.
      if (kind == FieldKind::kPlain)
        return failure_at(Status::kBadLine, path, 1, "column \"%s\": %s takes no unit",
                          header.c_str(), name.c_str());
      return failure_at(Status::kBadLine, path, 1,
                        "column \"%s\": %s is not a unit of %s (%s)", header.c_str(),
                        unit.c_str(), std::string(kind_name(kind)).c_str(),
                        std::string(unit_choices(kind)).c_str());
    }
    return column;
  }
  return failure_at(Status::kBadLine, path, 1, "column \"%s\" is not %s", header.c_str(),
                    kColumnChoices);
}

// A case id names a folder: letters, digits, '-', '_' and '.', not first.
bool is_case_id(const std::string& id) {
  // Refusing a leading '.' rules out "." and "..", and keeps ids apart from dot-named folders such
  // as a sweep's .partial-CASE.
  if (id.empty() || id[0] == '.') return false;
  for (char c : id) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

// A cell as a number in the deck's unit; nothing for an empty cell.
Expected<std::optional<double>> cell_value(const std::string& cell, const CaseColumn& column,
                                           const std::string& where) {
  // Empty and "0" differ: an empty cell sets nothing, while "0" writes a zero into the deck.
  if (cell.empty()) return std::optional<double>();
  double value = 0;
  const char* end = cell.data() + cell.size();
  const auto parsed = std::from_chars(cell.data(), end, value);
  // The whole cell must be consumed: "1.5x" stops at the x and is refused. So are a leading '+' or
  // blank, which from_chars does not accept, and "1e999", which is out of range.
  if (parsed.ec != std::errc() || parsed.ptr != end)
    return failure(Status::kBadLine, "%s\"%s\" is not a number", where.c_str(), cell.c_str());
  // from_chars accepts "inf" and "nan" as numbers, so they have to be caught here.
  if (!std::isfinite(value))
    return failure(Status::kNotFinite, "%s\"%s\" is not a finite number", where.c_str(), cell.c_str());
  if (column.unit) value = to_deck_unit(*column.unit, value);
  return std::optional<double>(value);
}

Expected<CaseRow> parse_row(const CsvRecord& record, long position, const std::vector<CaseColumn>& columns,
                            const std::string& path) {
  CaseRow row;
  row.line = record.line;
  row.position = position;
  // The default id is the position counted from 1; a filled case cell replaces it further down.
  row.id = std::to_string(position + 1);
  // Built while the id is still the row's number, so messages name the case by number even when it
  // has an id of its own.
  const std::string at = path + ":" + std::to_string(record.line) + ": case " + row.id;
  // The loop below indexes the fields by column, so a short row must be turned away first.
  if (record.fields.size() != columns.size())
    return failure(Status::kBadLine, "%s: the row has %zu fields, the header %zu", at.c_str(),
                   record.fields.size(), columns.size());
  for (std::size_t n = 0; n < columns.size(); ++n) {
    const CaseColumn& column = columns[n];
    const std::string& cell = record.fields[n];
    const std::string where = at + ", column " + column.header + ": ";
    if (column.role == ColumnRole::kCaseId) {
      if (cell.empty()) continue;
      if (!is_case_id(cell))
        return failure(Status::kBadLine,
                       "%scase id \"%s\" names a folder: letters, digits, '-', '_' and '.', not "
                       "'.' first",
                       where.c_str(), cell.c_str());
      row.id = cell;
    } else if (column.role == ColumnRole::kTitle) {
      if (cell.empty()) continue;
      if (cell.find_first_of("\r\n") != std::string::npos)
        return failure(Status::kBadLine, "%sa title is one line", where.c_str());
      if (cell.size() > kLongestTitle)
        return failure(Status::kBadLine, "%sa title has at most %zu characters", where.c_str(),
                       kLongestTitle);
      row.title = cell;
    } else {
      Expected<std::optional<double>> value = cell_value(cell, column, where);
      if (!value) return value.error();
      row.values[column.field] = *value;
    }
  }
  return row;
}

}  // namespace

std::string_view field_name(CaseField field) { return kFields[field].name; }
FieldKind field_kind(CaseField field) { return kFields[field].kind; }

// Tells whether the table has a column for the field, not whether its cells are filled;
// check_without_base tests the cells separately.
bool CaseTable::sets(CaseField field) const {
  for (const CaseColumn& column : columns)
    if (column.role == ColumnRole::kField && column.field == field) return true;
  return false;
}

Expected<CaseTable> parse_case_table(std::string_view text, const std::string& path) {
  Expected<std::vector<CsvRecord>> records = split_csv(text, path);
  if (!records) return records.error();
  if (records->empty()) return failure_at(Status::kEmptyFile, path, 0, "no header and no cases");
  CaseTable table;
  table.path = path;
  const CsvRecord& header = records->front();
  for (const std::string& name : header.fields) {
    Expected<CaseColumn> column = parse_header(name, path);
    if (!column) return column.error();
    for (const CaseColumn& earlier : table.columns) {
      // Fields are compared by what they set, not by header text, so Qdis and Qdis[m3/s] clash.
      // For title and case the role alone decides.
      const bool same = earlier.role == column->role &&
                        (column->role != ColumnRole::kField || earlier.field == column->field);
      if (same)
        return failure_at(Status::kBadLine, path, header.line, "columns \"%s\" and \"%s\" set the same value",
                          earlier.header.c_str(), name.c_str());
    }
    table.columns.push_back(*column);
  }
  if (records->size() == 1) return failure_at(Status::kEmptyFile, path, 0, "no cases after the header");
  std::unordered_map<std::string, long> lines_of_ids;
  for (std::size_t n = 1; n < records->size(); ++n) {
    // Record 0 is the header, so record 1 becomes position 0 and is reported as case 1.
    Expected<CaseRow> row = parse_row((*records)[n], static_cast<long>(n - 1), table.columns, path);
    if (!row) return row.error();
    // Default ids share the map with given ones: if the first row is named "3" and the third has
    // no id, the third is refused. emplace keeps the existing entry, so the message can name the
    // earlier line.
    const auto [earlier, fresh] = lines_of_ids.emplace(row->id, row->line);
    if (!fresh)
      return failure_at(Status::kBadLine, path, row->line,
                        "case %ld: the id %s is already the case of line %ld", row->position + 1,
                        row->id.c_str(), earlier->second);
    table.rows.push_back(std::move(*row));
  }
  return table;
}

Expected<CaseTable> read_case_table(const std::string& path) {
  const Expected<std::string> text = read_whole_file(path, "the case table");
  if (!text) return text.error();
  return parse_case_table(*text, path);
}

}  // namespace riverplume
