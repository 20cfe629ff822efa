// The export's CSV files (RFC 4180: comma-separated, fields with a comma, a
// quote or a line end quoted, CR LF line ends; UTF-8; '.' as the decimal
// point in every locale): jetpath's path table and summary, sowgen's seeds.
// Numbers taken as printed keep their printed text; converted and computed
// numbers are written in the shortest form that reads back to the same
// double.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/formats/map.h"
#include "riverplume/formats/units.h"
#include "riverplume/suite_files/jetpath_console.h"

namespace riverplume {

// The shortest text that reads back as `value` ("0.36576", "1e-05", "nan").
std::string shortest_text(double value);

// `text` as one CSV field: quoted, with its quotes doubled, when it holds a
// comma, a quote, a carriage return or a line feed.
std::string csv_field(std::string_view text);

// The path length from the source at each row: s = 0 at the discharge, then
// the sum of the lengths of the straight segments between consecutive
// centre-line points.
std::vector<double> path_lengths(const std::vector<Point>& centre);

// path.csv: one row per row of the path table, with s first.
Outcome write_path_csv(const std::string& path, const JetpathConsole& console,
                       const std::vector<double>& s, UnitSystem units);

// The text of path.csv, as the sweep writes it for every case: appended
// number by number. The plain text, field by field as each CSV row is
// made, stays beside it as the reference the tests hold it to.
std::string path_csv_text(const JetpathConsole& console, const std::vector<double>& s,
                          UnitSystem units);
std::string path_csv_text_plain(const JetpathConsole& console, const std::vector<double>& s,
                                UnitSystem units);

// The column names of summary.csv and the values of its one row.
struct SummaryFields {
  std::vector<std::string> names;
  std::vector<std::string> values;
};
SummaryFields summary_fields(const JetpathConsole& console, const std::vector<double>& s,
                             UnitSystem units);

// summary.csv: one row of the run's summary.
Outcome write_summary_csv(const std::string& path, const JetpathConsole& console,
                          const std::vector<double>& s, UnitSystem units);
std::string summary_csv_text(const JetpathConsole& console, const std::vector<double>& s,
                             UnitSystem units);

// PREFIX-seeds.csv: x, y, z and mass of every seed of `seed_path`, and with
// a map their map coordinates; returns the number of seeds.
Expected<long> write_seeds_csv(const std::string& path, const std::string& seed_path,
                               UnitSystem units, const std::optional<MapFrame>& map);

}  // namespace riverplume
