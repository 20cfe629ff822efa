/*
 * Builds the study report as one HTML string from what the programs left in the study's
 * sub-folders. study_report_html lists the sub-folders once, then goes through that list again for
 * each section: plume paths, gridded survey, seeds and sweeps. The helpers append to the one
 * string, and the first error ends the build, so a caller gets a whole page or none. Two results
 * are carried between sections: the picture count, which decides whether there is a report at all,
 * and the sweep folders, which later filter the file list.
 */
#include "riverplume/report.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "riverplume/file_lookup.h"
#include "riverplume/html_parts.h"
#include "riverplume/report_parts.h"
#include "riverplume/text.h"

namespace riverplume {

namespace fs = std::filesystem;

namespace {

// Sizes are divided by powers of 1000, not 1024, and the limits are tested on the exact byte
// count: 9,999 is still shown in bytes, 10,000 is the first size in kB and 10,000,000 the first in
// MB.
std::string file_size_text(std::uintmax_t bytes) {
  const double size = static_cast<double>(bytes);
  if (bytes < 10'000) return std::to_string(bytes) + " bytes";
  if (bytes < 10'000'000) return number_text(size / 1e3, 0) + " kB";
  return number_text(size / 1e6, 1) + " MB";
}

// The log is read in full before `html` is touched, so a read error leaves the string as it was.
// Rows come out in the order of the log's lines, not in that of the label table, and a label the
// log lacks simply has no row.
Outcome sowgen_numbers(std::string& html, const fs::path& folder) {
  const Expected<std::vector<std::string>> lines = console_lines(folder / "SOWGEN.LOG");
  if (!lines) return lines.error();
  const std::string name = folder.filename().string();
  html += "<h3>sowgen: " + xml_escape(name) + "</h3>\n";
  html += html_table_start("What sowgen reported for " + name + " (SOWGEN.LOG, in the units it prints)",
                           {"quantity", "value"});
  // What sowgen's lines start with, and the name the report gives each.
  const char* const labels[][2] = {
      {"prefix: ", "prefix"},
      {"seeds = ", "seeds requested"},
      {"field: ", "grid read (Nx x Ny x Nz = values)"},
      {"concentration: ", "grid values"},
      {"threshold = ", "threshold"},
      {"plan view area = ", "plan view area"},
      {"plume volume = ", "plume volume"},
      {"average thickness = ", "average thickness"},
      {"total plume mass = ", "total plume mass"},
      {"average concentration = ", "average concentration"},
      {"total seed mass = ", "total seed mass"},
      {"seed mass: ", "seed mass range (\u00b5g\u00b7ft\u00b3/l)"},
  };
  // The rating row waits until after the loop, because only the whole log can show that no warning
  // was printed. `rating` holds markup and is inserted as it is, so each warning line is escaped
  // when it is added.
  bool warned = false;
  std::string rating;
  for (const std::string& line : *lines) {
    // A label has to open the line, and the rest of the line becomes the value: "plume volume =
    // 120" gives the cell "120". The loop does not stop at a match, so a new label that begins
    // with an existing one would give two rows for one line.
    for (const auto& label : labels)
      if (line.starts_with(label[0]))
        html += std::string("<tr><td>") + label[1] + "</td><td class=\"number\">" +
                xml_escape(line.substr(std::string(label[0]).size())) + "</td></tr>\n";
    // Here the number comes before the words, so the value is what precedes the first blank: "950
    // actual seeds" gives "950".
    if (line.find(" actual seeds") != std::string::npos)
      html += "<tr><td>actual seeds</td><td class=\"number\">" +
              xml_escape(line.substr(0, line.find(' '))) + "</td></tr>\n";
    if (line.find("threshold or number of seeds is too small") != std::string::npos) {
      rating += "<span class=\"warning\">" + xml_escape(line) + "</span>";
      warned = true;
    }
  }
  if (!warned) rating = "even: the lightest seed is at least 3/4 of the heaviest (no warning)";
  html += "<tr><td>seed-mass rating</td><td>" + rating + "</td></tr>\n";
  html += html_table_end();
  return Done{};
}

// What scatgrd says of its reading that a report must never hide: skipped,
// cut and misread lines, and an error.
bool is_scatgrd_notice(const std::string& line) {
  // "skipped " and "error " must open the line, while the other phrases may stand anywhere in it.
  // scatgrd_numbers uses this test both for the warnings above the table and for the "notice"
  // rows, so a phrase added here changes both.
  return line.starts_with("skipped ") || line.find(" hold more than ") != std::string::npos ||
         line.find(" were longer than ") != std::string::npos ||
         line.find(" mix tabs or blanks ") != std::string::npos || line.starts_with("error ");
}

Outcome scatgrd_numbers(std::string& html, const fs::path& folder) {
  const Expected<std::vector<std::string>> lines = console_lines(folder / "scatgrd.txt");
  if (!lines) return lines.error();
  const std::string name = folder.filename().string();
  html += "<h3>scatgrd: " + xml_escape(name) + "</h3>\n";
  // Notices are written above the table in a pass of their own, so that they are seen before the
  // numbers.
  for (const std::string& line : *lines)
    if (is_scatgrd_notice(line)) html += "<p class=\"warning\">scatgrd: " + xml_escape(line) + "</p>\n";
  html += html_table_start("What scatgrd read and gridded for " + name + " (scatgrd.txt)", {"item", "scatgrd's line"});
  // The first ranges are the samples'; after "expanding domain" the grid's.
  bool grid = false;
  // The first test that fits names the row, so the order matters: a line with '<' counts as a
  // range only if no earlier test took it, and the notice test comes last. Lines that fit none get
  // no row. The "expanding domain" line sets `grid` for the lines after it.
  for (const std::string& line : *lines) {
    std::string item;
    if (line.ends_with(" lines read")) item = "lines read";
    else if (line.starts_with("data is")) item = "dimension";
    else if (line.find("points found") != std::string::npos) item = "samples";
    else if (line.starts_with("Nx=")) item = "grid nodes";
    else if (line.starts_with("expanding domain")) { item = "domain"; grid = true; }
    else if (line.find('<') != std::string::npos) item = grid ? "range of the grid" : "range of the samples";
    else if (is_scatgrd_notice(line)) item = "notice";
    if (!item.empty()) html += html_row({item, line});
  }
  html += html_table_end();
  return Done{};
}

// A sub-folder of the study and the regular files in it.
struct StudyFolder {
  fs::path path;
  std::vector<fs::path> files;  // sorted
};

// A single folder that cannot be listed fails the whole listing, so the report never passes over a
// folder silently.
Expected<std::vector<StudyFolder>> study_folders(const fs::path& study) {
  const Expected<std::vector<fs::path>> folders = folder_entries(study, EntryKind::kFolder);
  if (!folders) return folders.error();
  std::vector<StudyFolder> listed;
  for (const fs::path& folder : *folders) {
    Expected<std::vector<fs::path>> files = folder_entries(folder, EntryKind::kFile);
    if (!files) return files.error();
    listed.push_back({folder, std::move(*files)});
  }
  return listed;
}

// The seed pictures of a sowgen folder: PREFIX.svg beside PREFIX.sed.
Expected<std::vector<fs::path>> seed_pictures(const StudyFolder& folder) {
  std::vector<fs::path> pictures;
  for (const fs::path& file : folder.files) {
    // Starting from the .sed files keeps other pictures in the folder out of the seeds section.
    // The comparison is exact, so ".SED" does not match.
    if (file.extension() != ".sed") continue;
    fs::path svg = file;
    svg.replace_extension(".svg");
    const Expected<bool> drawn = path_exists(svg);
    if (!drawn) return drawn.error();
    // A seed file that has not been drawn yet is passed over without an error.
    if (*drawn) pictures.push_back(svg);
  }
  return pictures;
}

// How the page names the study: its folder's name, and its path from the
// page when the page lies elsewhere.
std::string folder_name(const fs::path& study) {
  std::string name = study.filename().string();
  if (name.empty()) name = study.parent_path().filename().string();  // "study/" ends in ""
  if (name.empty()) name = study.generic_string();                   // the root folder
  return name;
}

std::string study_name(const fs::path& study, const fs::path& from_page) {
  std::string text = "<code>" + xml_escape(folder_name(study)) + "</code>";
  // "." means that the page lies in the study folder itself, where a path would tell the reader
  // nothing. For a page in a folder beside the study "run", the text adds "../run".
  if (from_page != ".")
    text += " (<code>" + xml_escape(from_page.generic_string()) + "</code> from this page)";
  return text;
}

}  // namespace

Expected<std::string> study_report_html(const std::string& study_dir, const std::string& output,
                                        const ReportOptions& options) {
  const fs::path study(study_dir);
  // The lookup itself can fail, which is passed on as it is; a lookup that succeeds but finds no
  // folder gets an error of its own.
  const Expected<bool> folder = is_folder(study);
  if (!folder) return folder.error();
  if (!*folder) return failure_at(Status::kCannotOpen, study_dir, 0, "not a folder");
  // A bare "report.html" has an empty parent path, so the output is made absolute first to give
  // the links a real folder to start from.
  const Expected<fs::path> page = absolute_path(output);
  if (!page) return page.error();
  const fs::path page_dir = page->parent_path();
  const Expected<fs::path> study_absolute = absolute_path(study);
  if (!study_absolute) return study_absolute.error();
  const Expected<fs::path> from_page = relative_path(study, page_dir);
  if (!from_page) return from_page.error();
  const Expected<std::vector<StudyFolder>> folders = study_folders(study);
  if (!folders) return folders.error();

  // Normalising lets a study given as "." keep its name: "/data/run/." becomes "/data/run/", and
  // folder_name then takes "run" from the parent path.
  const fs::path study_path = study_absolute->lexically_normal();
  std::string html =
      html_page_start(xml_escape(options.title) + ": " + xml_escape(folder_name(study_path)));
  html += "<h1>" + xml_escape(options.title) + "</h1>\n";
  html += "<p>Study folder: " + study_name(study_path, *from_page) +
          ". Each picture is followed by the numbers its program printed and links to "
          "its SVG file; every file the study wrote is listed at the end.</p>\n";
  html += std::string("<p>Units: ") +
          (options.units == UnitSystem::kSi
               ? "SI (m, m\u00b2, m\u00b3/s, m/s, degC), converted from the US customary units the programs "
                 "print by exact factors (0.3048 m per ft); sowgen's lines as it prints them, in both systems; "
                 "the pictures in the units they were drawn in."
               : "US customary (ft, sq.ft, cfs, fps, degF), as the programs print them; salinities are mass "
                 "fractions, concentrations log10 of \u00b5g/l.") +
          "</p>\n";

  // jetpath_section adds to this count through its reference parameter; the other sections add one
  // for each picture they append.
  int pictures = 0;
  html += "<h2>Plume paths</h2>\n";
  for (const StudyFolder& sub : *folders) {
    // jetpath.bou alone marks a folder as a plume run; folders without it are left out of this
    // section.
    const Expected<bool> plume_run = path_exists(sub.path / "jetpath.bou");
    if (!plume_run) return plume_run.error();
    if (!*plume_run) continue;
    if (const Outcome run = jetpath_section(html, sub.path, page_dir, options.units, pictures); !run)
      return run.error();
  }
  html += "<h2>Gridded survey</h2>\n";
  for (const StudyFolder& sub : *folders) {
    for (const fs::path& file : sub.files) {
      const std::string name = file.filename().string();
      // The double ending tells grid pictures from the others in the folder, such as jetpath.svg.
      if (!name.ends_with(".tb3.svg") && !name.ends_with(".tb2.svg")) continue;
      // Dropping the four characters of ".svg" leaves the table's name: "north.tb3.svg" gives
      // "north.tb3".
      const std::string table = name.substr(0, name.size() - 4);
      // The empty alt text makes add_picture use the description inside the SVG file, or the
      // caption if there is none.
      const Outcome shown = add_picture(html, file, page_dir, "",
                                        "Colour map of the gridded log10 concentration " + table);
      if (!shown) return shown.error();
      ++pictures;
    }
    // The numbers depend on scatgrd.txt alone, so a gridding run without a picture still shows
    // them.
    const Expected<bool> gridded = path_exists(sub.path / "scatgrd.txt");
    if (!gridded) return gridded.error();
    if (*gridded)
      if (const Outcome numbers = scatgrd_numbers(html, sub.path); !numbers) return numbers.error();
  }
  html += "<h2>Seeds</h2>\n";
  for (const StudyFolder& sub : *folders) {
    const Expected<std::vector<fs::path>> seeds = seed_pictures(sub);
    if (!seeds) return seeds.error();
    for (const fs::path& svg : *seeds) {
      const Outcome shown =
          add_picture(html, svg, page_dir, "", "Seeds in plan view inside the plume outline, coloured by elevation");
      if (!shown) return shown.error();
      ++pictures;
    }
    const Expected<bool> seeded = path_exists(sub.path / "SOWGEN.LOG");
    if (!seeded) return seeded.error();
    if (*seeded)
      if (const Outcome numbers = sowgen_numbers(html, sub.path); !numbers) return numbers.error();
  }
  // A sweep's folder holds its page, its results and a folder per case,
  // which its page links; the study's page links the sweep's.
  std::vector<fs::path> sweeps;
  for (const StudyFolder& sub : *folders) {
    const Expected<bool> results = path_exists(sub.path / "results.csv");
    if (!results) return results.error();
    const Expected<bool> sweep_page = path_exists(sub.path / "report.html");
    if (!sweep_page) return sweep_page.error();
    // Both files are needed: the section below reads results.csv and links report.html.
    if (*results && *sweep_page) sweeps.push_back(sub.path);
  }
  // Unlike the sections above, this heading appears only when there is something to put under it.
  if (!sweeps.empty()) html += "<h2>Sweeps</h2>\n";
  for (const fs::path& sweep : sweeps) {
    const Expected<Link> sweep_page = link_to(sweep / "report.html", page_dir);
    if (!sweep_page) return sweep_page.error();
    const Expected<std::vector<std::string>> results = console_lines(sweep / "results.csv");
    if (!results) return results.error();
    html += "<p>" + xml_escape(sweep.filename().string()) + ": " +
            std::to_string(results->size() - 1) +
            " cases, each in a folder of its own; <a href=\"" + sweep_page->href +
            "\">the sweep's page</a> compares them and links each case's folder.</p>\n";
    const Expected<bool> drawn = path_exists(sweep / "sweep-dilution.svg");
    if (!drawn) return drawn.error();
    if (*drawn) {
      const Outcome shown = add_picture(html, sweep / "sweep-dilution.svg", page_dir, "",
                                        "Dilution along the path of every case of the sweep " +
                                            sweep.filename().string());
      if (!shown) return shown.error();
      ++pictures;
    }
  }
  // The test has to wait until the sections have run, since any of them may add a picture. Numbers
  // alone do not make a report: a study without pictures fails here, and the text built so far is
  // dropped.
  if (pictures == 0)
    return failure_at(Status::kEmptyFile, study_dir, 0,
                      "no pictures found: run riverplume plot path, grid and seeds in the study's "
                      "folders first");

  html += "<h2>Files the study wrote</h2>\n";
  html += html_table_start("Every file in the study's folders (a sweep's cases are listed on its page)",
                           {"file", "size"});
  const Expected<std::vector<fs::path>> files = files_below(study);
  if (!files) return files.error();
  // The comparison below needs absolute, normalised paths on both sides, because
  // "study/report.html" and "study/../study/report.html" name one file but differ as text.
  const fs::path page_name = page->lexically_normal();
  for (const fs::path& file : *files) {
    // A sweep's cases are listed on the sweep's page, not here.
    const bool in_case = std::any_of(sweeps.begin(), sweeps.end(), [&](const fs::path& sweep) {
      // For the sweep "study/s1", the file "study/s1/cases/03/a.txt" gives "cases/03/a.txt" and is
      // left out, while "study/plume/a.txt" gives "../plume/a.txt" and stays. The result is empty
      // when no relative path can be formed, and an empty path has no first part to look at.
      const fs::path relative = file.lexically_relative(sweep);
      return !relative.empty() && *relative.begin() == "cases";
    });
    if (in_case) continue;
    const Expected<fs::path> absolute = absolute_path(file);
    if (!absolute) return absolute.error();
    if (absolute->lexically_normal() == page_name) continue;  // the page, from an earlier run
    const Expected<Link> link = link_to(file, page_dir);
    if (!link) return link.error();
    // The reader sees the path within the study, while the link needs the path from the page; the
    // two differ when the page lies elsewhere.
    const Expected<fs::path> in_study = relative_path(file, study);
    if (!in_study) return in_study.error();
    const Expected<std::uintmax_t> bytes = file_bytes(file);
    if (!bytes) return bytes.error();
    html += "<tr><td><a href=\"" + link->href + "\">" + xml_escape(in_study->generic_string()) +
            "</a></td><td class=\"number\">" + file_size_text(*bytes) + "</td></tr>\n";
  }
  // The body and html tags closed here were opened by html_page_start.
  html += html_table_end() + "</body>\n</html>\n";
  return html;
}

}  // namespace riverplume
