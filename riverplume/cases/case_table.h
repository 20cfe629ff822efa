// The sweep's table of cases (CASES.csv): a header naming deck fields,
// uniform ambient values, a title and a case id, each with an optional unit
// in brackets, then one row per case. Read whole and checked before any
// case runs.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "riverplume/cases/case_units.h"
#include "riverplume/expected.h"

namespace riverplume {

// The numbers a table can set: the deck's lines 2 and 3 in their order,
// then the uniform ambient temperature, velocity and salinity.
enum CaseField {
  kDepth, kArea, kFlow, kTdis, kSdis, kQdis, kLdif, kDdif, kD0, kYdif, kAngle, kAlphaIn,
  kTamb, kUamb, kSamb, kCaseFields
};
constexpr int kLine2Fields = 3;  // depth, area, flow
constexpr int kLine3Fields = 9;  // Tdis to alpha_in

// The name of a field as a column names it ("Tdis") and its kind.
std::string_view field_name(CaseField field);
FieldKind field_kind(CaseField field);

// What a column of the table is.
enum class ColumnRole { kField, kTitle, kCaseId };

struct CaseColumn {
  std::string header;  // as written, unit included: "Qdis[m3/s]"
  ColumnRole role = ColumnRole::kField;
  CaseField field = kDepth;
  std::optional<ColumnUnit> unit;  // the bracketed unit, if one was given
};

// One case: where it stands, its id, and what it sets, in the deck's units.
struct CaseRow {
  long line = 0;      // line of the table where the row starts
  long position = 0;  // 0 for the first case
  std::string id;     // the case column, else the row number ("1", "2", ...)
  std::optional<std::string> title;
  std::array<std::optional<double>, kCaseFields> values;
};

struct CaseTable {
  std::string path;
  std::vector<CaseColumn> columns;
  std::vector<CaseRow> rows;
  // Whether some column sets the field (an empty cell leaves it to the base deck).
  bool sets(CaseField field) const;
};

// Reads the table from `text`, the contents of the file `path` (named in
// the messages "PATH:LINE: case N, column NAME: ...").
Expected<CaseTable> parse_case_table(std::string_view text, const std::string& path);

// Reads the file and parses it.
Expected<CaseTable> read_case_table(const std::string& path);

}  // namespace riverplume
