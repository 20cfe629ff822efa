// The sweep's results: one row per case of the case's inputs, how jetpath
// ended and the summary of its run as summary.csv has it, in the units
// asked for; and what the comparison page draws of each case.
#pragma once

#include <string>
#include <vector>

#include "riverplume/cases/case_deck.h"
#include "riverplume/cases/case_run.h"
#include "riverplume/cases/case_table.h"
#include "riverplume/draw/svg.h"
#include "riverplume/formats/units.h"

namespace riverplume {

// The results file's first columns: the case's place in the table (1 for
// the first case), its id, and how jetpath ended.
constexpr const char* kRowColumn = "row";
constexpr const char* kCaseColumn = "case";
constexpr const char* kStatusColumn = "jetpath_status";
constexpr const char* kMessageColumn = "jetpath_message";
constexpr const char* kFinalDilutionColumn = "final_dilution";

// The header of results.csv.
std::vector<std::string> results_header(const CaseTable& table, UnitSystem units);

// The row of one case: its inputs (the table's value, else the base deck's
// for lines 2 and 3; empty for an ambient column's empty cell), how jetpath
// ended, and the summary's values (empty when jetpath did not complete).
std::vector<std::string> results_row(const CaseTable& table, const BaseDeck* base,
                                     const CaseRow& row, const CaseResult& result,
                                     UnitSystem units);

// One CSV line of the fields, with the CR LF line end of the export's files.
std::string csv_line(const std::vector<std::string>& fields);

// What the page draws of a case: its centre line (X, Y) and its dilution
// against the path length s, one point per table row, and the river's
// depth; lengths in the units of the results.
struct CaseCurve {
  std::vector<Point> path;
  std::vector<Point> dilution;
  double depth = 0;
};
CaseCurve case_curve(const RunFolder& run, UnitSystem units);

// The units of a results file, from its header's names ("final_x_m").
UnitSystem results_units(const std::vector<std::string>& header);

}  // namespace riverplume
