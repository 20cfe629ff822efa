/*
 * Turns one case of the sweep into a row of text fields and a pair of curves, in the units asked
 * for. results_header and results_row walk the table's columns in the same order, so field n of a
 * row belongs under name n of the header, and a change to one must be made in the other. csv_line
 * joins such fields into a line, and results_units tells the units from the header's names.
 */
#include "riverplume/cases/sweep_results.h"

#include <algorithm>
#include <optional>

#include "riverplume/formats/csv_tables.h"

namespace riverplume {

namespace {

constexpr const char* kDepthLabel = "surface elevation";

// The export's quantity of a field's kind; none for those no system converts.
std::optional<Quantity> quantity_of(FieldKind kind) {
  switch (kind) {
    case FieldKind::kLength: return Quantity::kLength;
    case FieldKind::kArea: return Quantity::kArea;
    case FieldKind::kFlow: return Quantity::kFlow;
    case FieldKind::kTemperature: return Quantity::kTemperature;
    case FieldKind::kVelocity: return Quantity::kVelocity;
    default: return std::nullopt;
  }
}

// The suffix comes from the same quantity_of that results_row converts by, so name and value
// agree. Salinity and angles have no quantity there: their suffix is fixed and their values are
// written unconverted.
std::string input_name(CaseField field, UnitSystem units) {
  const FieldKind kind = field_kind(field);
  std::string name(field_name(field));
  const std::optional<Quantity> quantity = quantity_of(kind);
  if (quantity) return name + "_" + std::string(column_unit(*quantity, units));
  if (kind == FieldKind::kSalinity) return name + "_mass_fraction";
  if (kind == FieldKind::kAngle) return name + "_deg";
  return name;
}

// The summary's column names, which depend on the units alone: those of a
// console that holds nothing but one row and the summary's lines.
std::vector<std::string> summary_names(UnitSystem units) {
  JetpathConsole console;
  console.rows.resize(1);
  console.summary.resize(kSummaryLines);
  return summary_fields(console, {0.0}, units).names;
}

// The value of a line 2 or 3 field that the row leaves to the base deck.
std::optional<double> base_value(const BaseDeck* base, CaseField field) {
  if (base == nullptr) return std::nullopt;
  if (field < kLine2Fields) return base->line2[field].value;
  if (field <= kAlphaIn) return base->line3[field - kTdis].value;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> results_header(const CaseTable& table, UnitSystem units) {
  std::vector<std::string> names = {kRowColumn, kCaseColumn};
  for (const CaseColumn& column : table.columns)
    if (column.role == ColumnRole::kField) names.push_back(input_name(column.field, units));
  names.push_back(kStatusColumn);
  names.push_back(kMessageColumn);
  for (std::string& name : summary_names(units)) names.push_back(std::move(name));
  return names;
}

std::vector<std::string> results_row(const CaseTable& table, const BaseDeck* base,
                                     const CaseRow& row, const CaseResult& result,
                                     UnitSystem units) {
  // position counts from 0, so the first case is written as row 1.
  std::vector<std::string> fields = {std::to_string(row.position + 1), row.id};
  for (const CaseColumn& column : table.columns) {
    if (column.role != ColumnRole::kField) continue;
    const std::optional<double> value =
        row.values[column.field] ? row.values[column.field] : base_value(base, column.field);
    const std::optional<Quantity> quantity = quantity_of(field_kind(column.field));
    if (!value)
      fields.emplace_back();
    else
      fields.push_back(shortest_text(quantity ? in_units(*quantity, units, *value) : *value));
  }
  // A negative status leaves the cell empty; 0 is written.
  fields.push_back(result.stop.status >= 0 ? std::to_string(result.stop.status) : "");
  fields.push_back(result.stop.message);
  if (result.run) {
    for (std::string& value : summary_fields(result.run->console, result.run->s, units).values)
      fields.push_back(std::move(value));
  } else {
    // Pads with one empty cell per summary column, so the row of a case without a run is as long
    // as the header.
    fields.resize(fields.size() + summary_names(units).size());
  }
  return fields;
}

std::string csv_line(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t n = 0; n < fields.size(); ++n) {
    if (n > 0) line += ',';
    line += csv_field(fields[n]);
  }
  return line + "\r\n";
}

// run.s is indexed by the console's row number, so it must hold a path length for each row.
// Dilution is a ratio and is not converted.
CaseCurve case_curve(const RunFolder& run, UnitSystem units) {
  const auto length = [units](double feet) { return in_units(Quantity::kLength, units, feet); };
  CaseCurve curve;
  const JetpathConsole& console = run.console;
  for (std::size_t n = 0; n < console.rows.size(); ++n) {
    const PathRow& row = console.rows[n];
    curve.path.push_back({length(row.value[kColumnX]), length(row.value[kColumnY])});
    curve.dilution.push_back({length(run.s[n]), row.value[kColumnDilution]});
  }
  // If several conditions carry the label, the last one counts; with none the depth stays 0.
  for (const ConsoleNumber& number : console.conditions)
    if (number.label == kDepthLabel) curve.depth = length(number.value);
  return curve;
}

UnitSystem results_units(const std::vector<std::string>& header) {
  const std::string metric = "final_x_" + std::string(column_unit(Quantity::kLength, UnitSystem::kSi));
  // A header without the metric name, an empty one included, counts as US units.
  return std::find(header.begin(), header.end(), metric) != header.end() ? UnitSystem::kSi : UnitSystem::kUs;
}

}  // namespace riverplume
