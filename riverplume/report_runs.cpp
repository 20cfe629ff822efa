// The study page's section of one jetpath run: everything it shows comes
// from the front door's readers of the run's files (jetpath.txt through
// read_jetpath_console, the centre line of jetpath.bou for the path length).
#include <optional>
#include <string>
#include <vector>

#include "riverplume/draw/along_view.h"
#include "riverplume/export_command.h"
#include "riverplume/file_lookup.h"
#include "riverplume/html_parts.h"
#include "riverplume/report_parts.h"
#include "riverplume/text.h"

namespace riverplume {

namespace fs = std::filesystem;

namespace {

// Matches on how the label begins, so a label with more words after "Froude Number" still counts.
// jetpath_section splits the console's conditions with this test: a match goes to the table of the
// initial state, the rest to the river and discharge conditions. Case matters, so a label reworded
// in jetpath would move its row to the other table without an error.
bool is_start_number(const ConsoleNumber& number) {
  return number.label.starts_with("Froude Number") || number.label.starts_with("entrainment coefficient");
}

// A table of jetpath's "label..... value [unit]" lines.
void numbers_table(std::string& html, const std::string& caption, const std::vector<ConsoleNumber>& numbers,
                   UnitSystem units) {
  html += html_table_start(caption, {"quantity", "value", "unit"});
  for (const ConsoleNumber& n : numbers) {
    const ShownNumber shown = shown_number(n, units);
    // Bit n of the mask stands for column n counted from 0, so 1u << 1 marks the value column
    // alone. The 0xFE in places_table marks columns 1 to 7 of its eight; adding or moving a column
    // in either table means changing its mask.
    html += html_row({n.label, shown.text, shown.unit}, 1u << 1);
  }
  html += html_table_end();
}

// The places the along chart marks, with the numbers a permit report gives.
void places_table(std::string& html, const std::string& name, const RunFolder& run, UnitSystem units) {
  const std::string length = "(" + std::string(display_unit(Quantity::kLength, units)) + ")";
  // Two temperatures 9 degF apart are 5 degC apart, while a reading of 9 degF is about -12.8 degC.
  // The excess temperature is therefore labelled and converted as a difference, not as a
  // temperature.
  const std::string degrees = "(" + std::string(display_unit(Quantity::kTemperatureDifference, units)) + ")";
  html += html_table_start("Where the " + name + " plume reaches the surface or the bed, and where its path ends "
                           "(rows of jetpath's path table)",
                           {"place", "row", "s " + length, "X " + length, "Y " + length, "dilution",
                            "Tplm - Tamb " + degrees, "Splm - Samb (mass fraction)"});
  for (const PathEvent& e : path_events(run.console)) {
    // e.row counts from 0 and indexes the console's rows directly, while the table prints it from
    // 1. The path lengths in run.s are a separate vector, so the index is checked against its size
    // too, and an event past its end gets 0.
    const PathRow& row = run.console.rows[e.row];
    const double s = e.row < run.s.size() ? run.s[e.row] : 0;
    html += html_row({e.what, std::to_string(e.row + 1), shown_value(s, Quantity::kLength, units, 1),
                      shown_value(row.value[kColumnX], Quantity::kLength, units, 1),
                      shown_value(row.value[kColumnY], Quantity::kLength, units, 2), row.text[kColumnDilution],
                      shown_value(row.value[kColumnTplm] - row.value[kColumnTamb],
                                  Quantity::kTemperatureDifference, units, 1),
                      fixed_text(row.value[kColumnSplm] - row.value[kColumnSamb], 3)},
                     0xFEu);  // every column but the place
  }
  html += html_table_end();
}

// What the along chart shows, for its alt text.
std::string along_alt(const std::string& name, const RunFolder& run, UnitSystem units) {
  std::string alt = "Dilution and excess temperature and salinity along the path of the " + name + " plume";
  const std::string unit(display_unit(Quantity::kLength, units));
  // The first event follows a colon and later ones a semicolon, giving "... plume: A 12 ft along
  // the path at dilution 3.1; B 40 ft ...". With no events the text ends at "plume".
  const char* separator = ": ";
  for (const PathEvent& e : path_events(run.console)) {
    const double s = e.row < run.s.size() ? run.s[e.row] : 0;
    alt += separator + e.what + " " + shown_value(s, Quantity::kLength, units, 0) + " " + unit +
           " along the path at dilution " + run.console.rows[e.row].text[kColumnDilution];
    separator = "; ";
  }
  return alt;
}

// The console as it was, when it does not read as a complete run.
Outcome raw_console(std::string& html, const fs::path& console, const Failure& why) {
  html += "<p class=\"warning\">jetpath.txt does not read as a complete run: " + xml_escape(why.message) +
          "</p>\n<pre>";
  const Expected<std::vector<std::string>> lines = console_lines(console);
  if (!lines) return lines.error();
  // Escaped line by line, because a pre element keeps the spacing but still reads < and & as
  // markup.
  for (const std::string& line : *lines) html += xml_escape(line) + "\n";
  html += "</pre>\n";
  return Done{};
}

}  // namespace

// Appends to html as it goes, so after a failure the part already added stays in the caller's
// string. A run without a usable console still gets its heading, a warning and its pictures. The
// caller's picture count is raised, not reset, and only once a picture has been added.
Outcome jetpath_section(std::string& html, const fs::path& folder, const fs::path& page_dir, UnitSystem units,
                        int& pictures) {
  const std::string name = folder.filename().string();
  html += "<h3>jetpath: " + xml_escape(name) + "</h3>\n";
  const fs::path console = folder / "jetpath.txt";
  const Expected<bool> saved = path_exists(console);
  if (!saved) return saved.error();
  std::optional<RunFolder> run;
  if (*saved) {
    // A console that does not parse is not a failure of the section: raw_console shows its text
    // and run stays empty. Only if that text cannot be read either does the failure go to the
    // caller.
    Expected<RunFolder> read = read_run_folder(folder.string());
    if (read) run = std::move(*read);
    else if (const Outcome shown = raw_console(html, console, read.error()); !shown) return shown.error();
  } else {
    html += "<p class=\"warning\">The console of this run was not saved (jetpath.txt): its numbers are "
            "not shown.</p>\n";
  }
  if (run) {
    html += "<p>TITLE: " + xml_escape(run->console.title) + "<br>plume geometry: " +
            (run->console.round_jet ? "round jet" : "slot jet") + "</p>\n";
    for (const std::string& warning : run->console.warnings)
      html += "<p class=\"warning\">jetpath: " + xml_escape(warning) + "</p>\n";
  }

  // The alt texts quote numbers from the console, so they are built only when run holds a value;
  // the conditionals also keep *run from being read while it is empty. The captions need no
  // numbers and are the same either way.
  const struct {
    const char* file;
    std::string alt;
    std::string caption;
  } views[] = {
      {"jetpath.svg", run ? "Side view of the " + name + " plume: " + path_outcome(run->console, units) : "",
       "Side view of the " + name + " plume: centre line, edges, pipe and velocity arrows"},
      {"jetpath-along.svg", run ? along_alt(name, *run, units) : "",
       "Dilution and excess temperature and salinity along the path of the " + name + " plume"},
  };
  for (const auto& view : views) {
    const Expected<bool> drawn = path_exists(folder / view.file);
    if (!drawn) return drawn.error();
    if (!*drawn) {
      html += "<p>No picture " + std::string(view.file) + " of " + xml_escape(name) + ".</p>\n";
      continue;
    }
    if (const Outcome shown = add_picture(html, folder / view.file, page_dir, view.alt, view.caption); !shown)
      return shown.error();
    ++pictures;
  }
  if (!run) return Done{};

  places_table(html, name, *run, units);
  std::vector<ConsoleNumber> conditions, start;
  // Each condition goes to exactly one of the two lists, and both keep the console's order.
  for (const ConsoleNumber& n : run->console.conditions) (is_start_number(n) ? start : conditions).push_back(n);
  numbers_table(html, "River and discharge conditions of " + name + " (jetpath's report)", conditions, units);
  numbers_table(html, "Initial state of " + name, start, units);
  const std::string stop(stop_line(run->console.stop));
  html += stop.empty() ? "<p>The march ran to its step limit, with no stop message.</p>\n"
                       : "<p>jetpath: " + stop + "</p>\n";
  numbers_table(html, "Summary of " + name + " (jetpath)", run->console.summary, units);
  return Done{};
}

}  // namespace riverplume
