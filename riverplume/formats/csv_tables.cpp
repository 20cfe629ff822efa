#include "riverplume/formats/csv_tables.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "riverplume/formats/output_file.h"
#include "riverplume/suite_files/seed_files.h"
#include "riverplume/suite_files/text_encoding.h"

namespace riverplume {

namespace {

constexpr const char* kLineEnd = "\r\n";

// A column of the path table: its name in the CSV header and the kind of
// quantity it holds (none for the angle, salinities and the dilution).
struct TableColumn {
  const char* name;
  std::optional<Quantity> quantity;
  const char* fixed_unit;  // the unit of a column that no system converts, or ""
};

constexpr std::array<TableColumn, kPathColumns> kTableColumns = {{
    {"x", Quantity::kLength, ""},
    {"y", Quantity::kLength, ""},
    {"ang", std::nullopt, "deg"},
    {"u", Quantity::kVelocity, ""},
    {"v", Quantity::kVelocity, ""},
    {"uamb", Quantity::kVelocity, ""},
    {"diam", Quantity::kLength, ""},  // "width" for the slot jet
    {"tplm", Quantity::kTemperature, ""},
    {"tamb", Quantity::kTemperature, ""},
    {"rplm", Quantity::kDensity, ""},
    {"ramb", Quantity::kDensity, ""},
    {"splm", std::nullopt, "mass_fraction"},
    {"samb", std::nullopt, "mass_fraction"},
    {"dil", std::nullopt, ""},
}};

std::string column_name(const char* name, const std::optional<Quantity>& quantity,
                        const char* fixed_unit, UnitSystem units) {
  std::string text = name;
  const std::string_view unit = quantity ? column_unit(*quantity, units) : std::string_view(fixed_unit);
  if (!unit.empty()) text += "_" + std::string(unit);
  return text;
}

// A real number's text that reads as one: "30" (jetpath's angle, %3.0lf)
// becomes "30.0", so that a CSV reader gives the column a floating-point type.
std::string real_text(std::string text) {
  if (text.find_first_of(".eEnN") == std::string::npos) text += ".0";
  return text;
}

// A printed number in the export's units: its own text when nothing
// converts it, else the converted value.
std::string value_text(const std::string& text, double value, const std::optional<Quantity>& quantity,
                       UnitSystem units) {
  if (!quantity || units == UnitSystem::kUs) return real_text(text);
  return real_text(shortest_text(in_units(*quantity, units, value)));
}

std::string length_text(double feet, UnitSystem units) {
  return real_text(shortest_text(in_units(Quantity::kLength, units, feet)));
}

// The shortest digits of a double in fixed notation reach 309 before the
// point and 17 after it.
constexpr std::size_t kNumberBuffer = 400;

// The shortest text that reads back as `value`, into `buffer`.
std::string_view shortest_chars(double value, char (&buffer)[kNumberBuffer]) {
  // The shortest digits, in fixed notation unless the exponent form is
  // much shorter (500000 rather than 5e+05, but 1e-300 as it is).
  constexpr std::ptrdiff_t kExponentGain = 5;
  char plain[32];
  const auto shortest = std::to_chars(plain, plain + sizeof plain, value);
  const auto positional = std::to_chars(buffer, buffer + kNumberBuffer, value, std::chars_format::fixed);
  if (positional.ec == std::errc() && positional.ptr - buffer <= shortest.ptr - plain + kExponentGain)
    return {buffer, static_cast<std::size_t>(positional.ptr - buffer)};
  const std::size_t length = static_cast<std::size_t>(shortest.ptr - plain);
  std::copy(plain, shortest.ptr, buffer);
  return {buffer, length};
}

// What the fast writer appends: a number as value_text gives it (real_text,
// and csv_field for a text that needs quotes), without a string of its own.
// The characters are looked at one by one: find_first_of looks each one up
// in its set, a call per character.
void append_real(std::string& out, std::string_view text) {
  bool real = false, quoted = false;
  for (const char c : text) {
    real = real || c == '.' || c == 'e' || c == 'E' || c == 'n' || c == 'N';
    quoted = quoted || c == ',' || c == '"' || c == '\r' || c == '\n';
  }
  if (quoted) {
    out += csv_field(real_text(std::string(text)));
    return;
  }
  out += text;
  if (!real) out += ".0";
}

void append_value(std::string& out, std::string_view text, double value,
                  const std::optional<Quantity>& quantity, UnitSystem units) {
  if (!quantity || units == UnitSystem::kUs) return append_real(out, text);
  char buffer[kNumberBuffer];
  append_real(out, shortest_chars(in_units(*quantity, units, value), buffer));
}

void put_row(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t n = 0; n < fields.size(); ++n) {
    if (n > 0) out += ',';
    out += csv_field(fields[n]);
  }
  out += kLineEnd;
}

const char* stop_name(PlumeStop stop) {
  switch (stop) {
    case PlumeStop::kStalled: return "stalled";
    case PlumeStop::kCentrelineSurface: return "centreline_surface";
    case PlumeStop::kCentrelineBottom: return "centreline_bottom";
    case PlumeStop::kStepLimit: return "step_limit";
  }
  return "";
}

// The text of the report's number whose label starts with `label`, or "".
std::string condition_text(const JetpathConsole& console, std::string_view label) {
  for (const ConsoleNumber& number : console.conditions)
    if (number.label.starts_with(label)) return number.text;
  return "";
}

}  // namespace

std::string shortest_text(double value) {
  char buffer[kNumberBuffer];
  return std::string(shortest_chars(value, buffer));
}

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::vector<double> path_lengths(const std::vector<Point>& centre) {
  std::vector<double> s(centre.size(), 0.0);
  for (std::size_t n = 1; n < centre.size(); ++n)
    s[n] = s[n - 1] + std::hypot(centre[n].x - centre[n - 1].x, centre[n].y - centre[n - 1].y);
  return s;
}

std::string path_csv_text_plain(const JetpathConsole& console, const std::vector<double>& s,
                                UnitSystem units) {
  std::vector<std::string> fields;
  fields.push_back(column_name("s", Quantity::kLength, "", units));
  for (int n = 0; n < kPathColumns; ++n) {
    const TableColumn& column = kTableColumns[n];
    const char* name = n == kColumnSize && !console.round_jet ? "width" : column.name;
    fields.push_back(column_name(name, column.quantity, column.fixed_unit, units));
  }
  std::string text;
  put_row(text, fields);
  for (std::size_t r = 0; r < console.rows.size(); ++r) {
    const PathRow& row = console.rows[r];
    fields.assign(1, length_text(s[r], units));
    for (int n = 0; n < kPathColumns; ++n)
      fields.push_back(value_text(row.text[n], row.value[n], kTableColumns[n].quantity, units));
    put_row(text, fields);
  }
  return text;
}

std::string path_csv_text(const JetpathConsole& console, const std::vector<double>& s,
                          UnitSystem units) {
  // The header as the plain writer gives it: a header and a console of no rows.
  JetpathConsole heading;
  heading.round_jet = console.round_jet;
  std::string text = path_csv_text_plain(heading, s, units);
  constexpr std::size_t kRowBytes = 120;  // about a row of the table with s in front
  text.reserve(text.size() + kRowBytes * console.rows.size());
  for (std::size_t r = 0; r < console.rows.size(); ++r) {
    const PathRow& row = console.rows[r];
    char buffer[kNumberBuffer];
    append_real(text, shortest_chars(in_units(Quantity::kLength, units, s[r]), buffer));
    for (int n = 0; n < kPathColumns; ++n) {
      text += ',';
      append_value(text, row.text[n], row.value[n], kTableColumns[n].quantity, units);
    }
    text += kLineEnd;
  }
  return text;
}

Outcome write_path_csv(const std::string& path, const JetpathConsole& console,
                       const std::vector<double>& s, UnitSystem units) {
  return write_file_atomically(path, path_csv_text(console, s, units));
}

SummaryFields summary_fields(const JetpathConsole& console, const std::vector<double>& s,
                             UnitSystem units) {
  // The summary's lines: their column names and quantities.
  struct SummaryColumn {
    const char* name;
    std::optional<Quantity> quantity;
    const char* fixed_unit;
  };
  constexpr std::array<SummaryColumn, kSummaryLines> kSummaryColumns = {{
      {"min_elevation", Quantity::kLength, ""},
      {"min_elevation_dt", Quantity::kTemperatureDifference, ""},
      {"min_elevation_salinity", std::nullopt, "mass_fraction"},
      {"max_elevation", Quantity::kLength, ""},
      {"max_elevation_dt", Quantity::kTemperatureDifference, ""},
      {"max_elevation_salinity", std::nullopt, "mass_fraction"},
      {"final_elevation", Quantity::kLength, ""},
      {"final_temperature", Quantity::kTemperature, ""},
      {"final_salinity", std::nullopt, "mass_fraction"},
      {"final_dilution", std::nullopt, ""},
  }};
  std::vector<std::string> names = {"title", "geometry", "stop_reason", "steps", "froude_initial",
                                    "entrainment_initial"};
  std::vector<std::string> values = {as_utf8(console.title), console.round_jet ? "round" : "slot",
                                     stop_name(console.stop), std::to_string(console.rows.size() - 1),
                                     condition_text(console, "Froude Number (initial)"),
                                     condition_text(console, "entrainment coefficient (initial)")};
  for (int n = 0; n < kSummaryLines; ++n) {
    const SummaryColumn& column = kSummaryColumns[n];
    const ConsoleNumber& number = console.summary[n];
    names.push_back(column_name(column.name, column.quantity, column.fixed_unit, units));
    values.push_back(value_text(number.text, number.value, column.quantity, units));
  }

  // Where the march met the surface or the bed: the row after which the
  // nominal edge's message was printed, and the last row when the centre
  // line's message ended the march; empty where it did not happen.
  const long last = static_cast<long>(console.rows.size()) - 1;
  // The final row's dilution is the summary's own.
  const auto place = [&](const char* event, long row, bool with_dilution) {
    names.push_back(column_name((std::string(event) + "_s").c_str(), Quantity::kLength, "", units));
    names.push_back(column_name((std::string(event) + "_x").c_str(), Quantity::kLength, "", units));
    if (with_dilution) names.push_back(std::string(event) + "_dilution");
    if (row < 0) {
      values.insert(values.end(), with_dilution ? 3 : 2, "");
      return;
    }
    const PathRow& at = console.rows[static_cast<std::size_t>(row)];
    values.push_back(length_text(s[static_cast<std::size_t>(row)], units));
    values.push_back(value_text(at.text[kColumnX], at.value[kColumnX], Quantity::kLength, units));
    if (with_dilution) values.push_back(real_text(at.text[kColumnDilution]));
  };
  place("final", last, false);
  place("edge_surface", console.edge_surface_row, true);
  place("centreline_surface", console.stop == PlumeStop::kCentrelineSurface ? last : -1, true);
  place("edge_bottom", console.edge_bottom_row, true);
  place("centreline_bottom", console.stop == PlumeStop::kCentrelineBottom ? last : -1, true);
  return {names, values};
}

std::string summary_csv_text(const JetpathConsole& console, const std::vector<double>& s,
                             UnitSystem units) {
  const SummaryFields fields = summary_fields(console, s, units);
  std::string text;
  put_row(text, fields.names);
  put_row(text, fields.values);
  return text;
}

Outcome write_summary_csv(const std::string& path, const JetpathConsole& console,
                          const std::vector<double>& s, UnitSystem units) {
  return write_file_atomically(path, summary_csv_text(console, s, units));
}

Expected<long> write_seeds_csv(const std::string& path, const std::string& seed_path,
                               UnitSystem units, const std::optional<MapFrame>& map) {
  Expected<SeedStream> stream = open_seed_stream(seed_path);
  if (!stream) return stream.error();
  Expected<PendingFile> file = begin_file(path, true);
  if (!file) return file.error();
  std::vector<std::string> names = {column_name("x", Quantity::kLength, "", units),
                                    column_name("y", Quantity::kLength, "", units),
                                    column_name("z", Quantity::kLength, "", units),
                                    column_name("mass", Quantity::kSeedMass, "", units)};
  if (map) {
    names.push_back("easting_" + map->unit_column);
    names.push_back("northing_" + map->unit_column);
  }
  std::string line;
  put_row(line, names);
  long seeds = 0;
  SeedRow seed;
  for (;;) {
    std::fwrite(line.data(), 1, line.size(), file->stream);
    line.clear();
    const Expected<bool> more = next_seed(*stream, seed);
    if (!more) return more.error();
    if (!*more) break;
    ++seeds;
    line += value_text(seed.x_text, seed.x, Quantity::kLength, units) + ',';
    line += value_text(seed.y_text, seed.y, Quantity::kLength, units) + ',';
    line += value_text(seed.z_text, seed.z, Quantity::kLength, units) + ',';
    line += value_text(seed.mass_text, seed.mass, Quantity::kSeedMass, units);
    if (map) {
      const Point at = to_map(*map, seed.x, seed.y);
      line += ',' + real_text(shortest_text(at.x)) + ',' + real_text(shortest_text(at.y));
    }
    line += kLineEnd;
  }
  const Outcome committed = commit_file(*file);
  if (!committed) return committed.error();
  return seeds;
}

}  // namespace riverplume
