#include "riverplume/report.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "riverplume/file_lookup.h"
#include "riverplume/suite_files/text_input.h"
#include "riverplume/text.h"

namespace riverplume {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCss =
    "body { font-family: sans-serif; margin: 24px; color: #222; max-width: 1240px; }\n"
    "h1 { font-size: 24px; } h2 { font-size: 19px; margin-top: 34px; }\n"
    "h3 { font-size: 16px; margin-bottom: 6px; }\n"
    "figure.picture { margin: 14px 0 4px 0; padding: 0; border: 4px solid #30475e;"
    " display: inline-block; max-width: 100%; line-height: 0; }\n"
    "figure.picture img { display: block; max-width: 100%; height: auto; }\n"
    "p.caption { margin: 4px 0 20px 0; font-size: 14px; }\n"
    "table { border-collapse: collapse; margin: 6px 0 14px 0; }\n"
    "td, th { border: 1px solid #bbb; padding: 3px 9px; text-align: left; font-size: 14px; }\n"
    "td.number { text-align: right; font-family: monospace; }\n"
    "pre { background: #f4f4f4; padding: 8px; font-size: 13px; }\n"
    ".warning { color: #a50f15; font-weight: bold; }\n";

// The lines of a console or log file as the console showed them: of a line
// overwritten with carriage returns only the last version; code page 437's
// ≤, µ and ² (bytes 0xF3, 0xE6, 0xFD), as sowgen writes them, in UTF-8.
Expected<std::vector<std::string>> console_lines(const fs::path& path) {
  Expected<TextFile> opened = open_text(path.string());
  if (!opened) return opened.error();
  TextFile& in = *opened;
  std::vector<std::string> lines;
  for (;;) {
    const Expected<bool> read = next_console_line(in);
    if (!read) return read.error();
    if (!*read) break;
    std::string line = std::move(in.text);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t cut = line.find_last_of('\r');
    if (cut != std::string::npos) line = line.substr(cut + 1);
    std::string text;
    for (char c : line) {
      switch (static_cast<unsigned char>(c)) {
        case 0xF3: text += "\u2264"; break;
        case 0xE6: text += "\u00b5"; break;
        case 0xFD: text += "\u00b2"; break;
        default: text += c;
      }
    }
    lines.push_back(text);
  }
  return lines;
}

// The link to `file` from the page's folder, and the text that shows it.
struct Link {
  std::string href;  // escaped for a URL and for an attribute
  std::string text;  // escaped for XML
};

Expected<Link> link_to(const fs::path& file, const fs::path& page_dir) {
  const Expected<fs::path> relative = relative_path(file, page_dir);
  if (!relative) return relative.error();
  return Link{link_text(relative->generic_string()), xml_escape(relative->generic_string())};
}

std::string file_size_text(std::uintmax_t bytes) {
  const double size = static_cast<double>(bytes);
  if (bytes < 10'000) return std::to_string(bytes) + " bytes";
  if (bytes < 10'000'000) return number_text(size / 1e3, 0) + " kB";
  return number_text(size / 1e6, 1) + " MB";
}

Outcome picture(std::string& html, const fs::path& svg, const fs::path& page_dir,
                const std::string& alt, const std::string& caption) {
  const Expected<Link> link = link_to(svg, page_dir);
  if (!link) return link.error();
  html += "<figure class=\"picture\"><a href=\"" + link->href + "\"><img src=\"" + link->href +
          "\" alt=\"" + xml_escape(alt) + "\"></a></figure>\n";
  html += "<p class=\"caption\">" + xml_escape(caption) + " (<a href=\"" + link->href + "\">" +
          link->text + "</a>)</p>\n";
  return Done{};
}

// A table of "label....... value [unit]" lines, as jetpath prints them.
void dotted_table(std::string& html, const std::vector<std::string>& lines) {
  html += "<table>\n";
  for (const std::string& line : lines) {
    const std::size_t dots = line.find("..");
    const std::size_t value = line.find_first_not_of(". ", dots);
    if (dots == std::string::npos || value == std::string::npos) continue;
    html += "<tr><td>" + xml_escape(line.substr(0, dots)) + "</td><td class=\"number\">" +
            xml_escape(line.substr(value)) + "</td></tr>\n";
  }
  html += "</table>\n";
}

bool is_dotted(const std::string& line) {
  const std::size_t dots = line.find("..");
  return dots != std::string::npos && dots > 0 && line.find_first_not_of(". ", dots) != std::string::npos;
}

Outcome jetpath_numbers(std::string& html, const fs::path& folder, const std::string& name) {
  const fs::path console = folder / "jetpath.txt";
  html += "<h3>jetpath: " + xml_escape(name) + "</h3>\n";
  const Expected<bool> saved = path_exists(console);
  if (!saved) return saved.error();
  if (!*saved) {
    html += "<p>The console of this run was not saved (jetpath.txt).</p>\n";
    return Done{};
  }
  const Expected<std::vector<std::string>> lines = console_lines(console);
  if (!lines) return lines.error();
  std::vector<std::string> conditions, start, summary, messages;
  bool after_start = false;
  for (const std::string& line : *lines) {
    if (line.starts_with("TITLE:") || line.starts_with("plume geometry:"))
      html += "<p>" + xml_escape(line) + "</p>\n";
    if (line.starts_with("Froude Number") || line.starts_with("entrainment coefficient")) {
      start.push_back(line);
      after_start = true;
      continue;
    }
    if (!after_start) {
      if (is_dotted(line)) conditions.push_back(line);
      continue;
    }
    if (is_dotted(line))
      summary.push_back(line);
    else if (line.find("reached") != std::string::npos || line.find("unstable") != std::string::npos)
      messages.push_back(line);
  }
  if (start.empty() && summary.empty()) {
    html += "<p class=\"warning\">No summary in jetpath.txt: the run stopped early.</p>\n<pre>";
    for (const std::string& line : *lines) html += xml_escape(line) + "\n";
    html += "</pre>\n";
    return Done{};
  }
  if (!conditions.empty()) {
    html += "<details><summary>river and discharge conditions</summary>\n";
    dotted_table(html, conditions);
    html += "</details>\n";
  }
  dotted_table(html, start);
  for (const std::string& m : messages) html += "<p>" + xml_escape(m) + "</p>\n";
  if (messages.empty()) html += "<p>The march ran to its step limit.</p>\n";
  dotted_table(html, summary);
  return Done{};
}

Outcome sowgen_numbers(std::string& html, const fs::path& folder) {
  const Expected<std::vector<std::string>> lines = console_lines(folder / "SOWGEN.LOG");
  if (!lines) return lines.error();
  html += "<h3>sowgen: " + xml_escape(folder.filename().string()) + "</h3>\n<table>\n";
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
  bool warned = false;
  for (const std::string& line : *lines) {
    for (const auto& label : labels)
      if (line.starts_with(label[0]))
        html += std::string("<tr><td>") + label[1] + "</td><td class=\"number\">" +
                xml_escape(line.substr(std::string(label[0]).size())) + "</td></tr>\n";
    if (line.find(" actual seeds") != std::string::npos)
      html += "<tr><td>actual seeds</td><td class=\"number\">" +
              xml_escape(line.substr(0, line.find(' '))) + "</td></tr>\n";
  }
  html += "<tr><td>seed-mass rating</td><td>";
  for (const std::string& line : *lines)
    if (line.find("threshold or number of seeds is too small") != std::string::npos) {
      html += "<span class=\"warning\">" + xml_escape(line) + "</span>";
      warned = true;
    }
  if (!warned) html += "even: the lightest seed is at least 3/4 of the heaviest (no warning)";
  html += "</td></tr>\n</table>\n";
  return Done{};
}

Outcome scatgrd_numbers(std::string& html, const fs::path& folder) {
  const Expected<std::vector<std::string>> lines = console_lines(folder / "scatgrd.txt");
  if (!lines) return lines.error();
  html += "<h3>scatgrd: " + xml_escape(folder.filename().string()) + "</h3>\n<pre>";
  for (const std::string& line : *lines)
    if (line.find('<') != std::string::npos || line.starts_with("Nx=") ||
        line.find("points found") != std::string::npos || line.starts_with("data is"))
      html += xml_escape(line) + "\n";
  html += "</pre>\n";
  return Done{};
}

// A sub-folder of the study and the regular files in it.
struct StudyFolder {
  fs::path path;
  std::vector<fs::path> files;  // sorted
};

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
    if (file.extension() != ".sed") continue;
    fs::path svg = file;
    svg.replace_extension(".svg");
    const Expected<bool> drawn = path_exists(svg);
    if (!drawn) return drawn.error();
    if (*drawn) pictures.push_back(svg);
  }
  return pictures;
}

// How the page names the study: its folder's name, and its path from the
// page when the page lies elsewhere.
std::string study_name(const fs::path& study, const fs::path& from_page) {
  std::string name = study.filename().string();
  if (name.empty()) name = study.parent_path().filename().string();  // "study/" ends in ""
  if (name.empty()) name = study.generic_string();                   // the root folder
  std::string text = "<code>" + xml_escape(name) + "</code>";
  if (from_page != ".")
    text += " (<code>" + xml_escape(from_page.generic_string()) + "</code> from this page)";
  return text;
}

}  // namespace

Expected<std::string> study_report_html(const std::string& study_dir, const std::string& output) {
  const fs::path study(study_dir);
  const Expected<bool> folder = is_folder(study);
  if (!folder) return folder.error();
  if (!*folder) return failure_at(Status::kCannotOpen, study_dir, 0, "not a folder");
  const Expected<fs::path> page = absolute_path(output);
  if (!page) return page.error();
  const fs::path page_dir = page->parent_path();
  const Expected<fs::path> study_absolute = absolute_path(study);
  if (!study_absolute) return study_absolute.error();
  const Expected<fs::path> from_page = relative_path(study, page_dir);
  if (!from_page) return from_page.error();
  const Expected<std::vector<StudyFolder>> folders = study_folders(study);
  if (!folders) return folders.error();

  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Example study report</title>\n<style>\n";
  html += kCss;
  html += "</style>\n</head>\n<body>\n<h1>Example study report</h1>\n";
  html += "<p>Study folder: " + study_name(study_absolute->lexically_normal(), *from_page) +
          ". Each picture is followed by the numbers its program printed and links to "
          "its SVG file; every file the study wrote is listed at the end.</p>\n";

  int pictures = 0;
  html += "<h2>Plume paths</h2>\n";
  for (const StudyFolder& sub : *folders) {
    const Expected<bool> plume_run = path_exists(sub.path / "jetpath.bou");
    if (!plume_run) return plume_run.error();
    if (!*plume_run) continue;
    const std::string name = sub.path.filename().string();
    const Expected<bool> drawn = path_exists(sub.path / "jetpath.svg");
    if (!drawn) return drawn.error();
    if (*drawn) {
      const Outcome shown = picture(html, sub.path / "jetpath.svg", page_dir, "plume path " + name,
                                    "Side view of the plume of " + name +
                                        ": centre line, edges, pipe and velocity arrows");
      if (!shown) return shown.error();
      ++pictures;
    } else {
      html += "<p>No picture of " + xml_escape(name) + " (jetpath.svg).</p>\n";
    }
    if (const Outcome numbers = jetpath_numbers(html, sub.path, name); !numbers)
      return numbers.error();
  }
  html += "<h2>Gridded survey</h2>\n";
  for (const StudyFolder& sub : *folders) {
    for (const fs::path& file : sub.files) {
      const std::string name = file.filename().string();
      if (!name.ends_with(".tb3.svg") && !name.ends_with(".tb2.svg")) continue;
      const std::string table = name.substr(0, name.size() - 4);
      const Outcome shown = picture(html, file, page_dir, "grid " + name,
                                    "Colour map of the gridded log10 concentration " + table);
      if (!shown) return shown.error();
      ++pictures;
    }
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
          picture(html, svg, page_dir, "seeds " + svg.filename().string(),
                  "Seeds in plan view inside the plume outline, coloured by elevation");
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
    if (*results && *sweep_page) sweeps.push_back(sub.path);
  }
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
      const Outcome shown = picture(html, sweep / "sweep-dilution.svg", page_dir,
                                    "dilutions of " + sweep.filename().string(),
                                    "Dilution along the path of every case of the sweep");
      if (!shown) return shown.error();
      ++pictures;
    }
  }
  if (pictures == 0)
    return failure_at(Status::kEmptyFile, study_dir, 0,
                      "no pictures found: run riverplume plot path, grid and seeds in the study's "
                      "folders first");

  html += "<h2>Files the study wrote</h2>\n<table>\n<tr><th>file</th><th>size</th></tr>\n";
  const Expected<std::vector<fs::path>> files = files_below(study);
  if (!files) return files.error();
  const fs::path page_name = page->lexically_normal();
  for (const fs::path& file : *files) {
    // A sweep's cases are listed on the sweep's page, not here.
    const bool in_case = std::any_of(sweeps.begin(), sweeps.end(), [&](const fs::path& sweep) {
      const fs::path relative = file.lexically_relative(sweep);
      return !relative.empty() && *relative.begin() == "cases";
    });
    if (in_case) continue;
    const Expected<fs::path> absolute = absolute_path(file);
    if (!absolute) return absolute.error();
    if (absolute->lexically_normal() == page_name) continue;  // the page, from an earlier run
    const Expected<Link> link = link_to(file, page_dir);
    if (!link) return link.error();
    const Expected<fs::path> in_study = relative_path(file, study);
    if (!in_study) return in_study.error();
    const Expected<std::uintmax_t> bytes = file_bytes(file);
    if (!bytes) return bytes.error();
    html += "<tr><td><a href=\"" + link->href + "\">" + xml_escape(in_study->generic_string()) +
            "</a></td><td class=\"number\">" + file_size_text(*bytes) + "</td></tr>\n";
  }
  html += "</table>\n</body>\n</html>\n";
  return html;
}

}  // namespace riverplume
