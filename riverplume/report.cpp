#include "riverplume/report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "riverplume/errors.h"
#include "riverplume/draw/svg.h"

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
std::vector<std::string> console_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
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

std::string relative_link(const fs::path& file, const fs::path& page_dir) {
  std::string link = fs::relative(file, page_dir).generic_string();
  std::string out;
  for (char c : link) {
    // Names of the suite's files need no escaping beyond the few characters URLs reserve.
    if (c == ' ') out += "%20";
    else if (c == '#') out += "%23";
    else if (c == '?') out += "%3F";
    else if (c == '%') out += "%25";
    else out += c;
  }
  return xml_escape(out);
}

std::string file_size_text(std::uintmax_t bytes) {
  const double size = static_cast<double>(bytes);
  if (bytes < 10'000) return std::to_string(bytes) + " bytes";
  if (bytes < 10'000'000) return number_text(size / 1e3, 0) + " kB";
  return number_text(size / 1e6, 1) + " MB";
}

void picture(std::string& html, const fs::path& svg, const fs::path& page_dir,
             const std::string& alt, const std::string& caption) {
  const std::string link = relative_link(svg, page_dir);
  html += "<figure class=\"picture\"><a href=\"" + link + "\"><img src=\"" + link +
          "\" alt=\"" + xml_escape(alt) + "\"></a></figure>\n";
  html += "<p class=\"caption\">" + xml_escape(caption) + " (<a href=\"" + link + "\">" +
          xml_escape(fs::relative(svg, page_dir).generic_string()) + "</a>)</p>\n";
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

void jetpath_numbers(std::string& html, const fs::path& folder, const std::string& name) {
  const fs::path console = folder / "jetpath.txt";
  html += "<h3>jetpath: " + xml_escape(name) + "</h3>\n";
  if (!fs::exists(console)) {
    html += "<p>The console of this run was not saved (jetpath.txt).</p>\n";
    return;
  }
  const std::vector<std::string> lines = console_lines(console.string());
  std::vector<std::string> conditions, start, summary, messages;
  bool after_start = false;
  for (const std::string& line : lines) {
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
    for (const std::string& line : lines) html += xml_escape(line) + "\n";
    html += "</pre>\n";
    return;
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
}

void sowgen_numbers(std::string& html, const fs::path& folder) {
  const std::vector<std::string> lines = console_lines((folder / "SOWGEN.LOG").string());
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
  for (const std::string& line : lines) {
    for (const auto& label : labels)
      if (line.starts_with(label[0]))
        html += std::string("<tr><td>") + label[1] + "</td><td class=\"number\">" +
                xml_escape(line.substr(std::string(label[0]).size())) + "</td></tr>\n";
    if (line.find(" actual seeds") != std::string::npos)
      html += "<tr><td>actual seeds</td><td class=\"number\">" +
              xml_escape(line.substr(0, line.find(' '))) + "</td></tr>\n";
  }
  html += "<tr><td>seed-mass rating</td><td>";
  for (const std::string& line : lines)
    if (line.find("threshold or number of seeds is too small") != std::string::npos) {
      html += "<span class=\"warning\">" + xml_escape(line) + "</span>";
      warned = true;
    }
  if (!warned) html += "even: the lightest seed is at least 3/4 of the heaviest (no warning)";
  html += "</td></tr>\n</table>\n";
}

void scatgrd_numbers(std::string& html, const fs::path& folder) {
  const std::vector<std::string> lines = console_lines((folder / "scatgrd.txt").string());
  html += "<h3>scatgrd: " + xml_escape(folder.filename().string()) + "</h3>\n<pre>";
  for (const std::string& line : lines)
    if (line.find('<') != std::string::npos || line.starts_with("Nx=") ||
        line.find("points found") != std::string::npos || line.starts_with("data is"))
      html += xml_escape(line) + "\n";
  html += "</pre>\n";
}

std::vector<fs::path> sorted_entries(const fs::path& dir, bool folders) {
  std::vector<fs::path> entries;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (folders ? e.is_directory() : e.is_regular_file()) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The seed picture of a sowgen folder: PREFIX.svg beside PREFIX.sed.
std::vector<fs::path> seed_pictures(const fs::path& folder) {
  std::vector<fs::path> pictures;
  for (const fs::path& file : sorted_entries(folder, false)) {
    if (file.extension() != ".sed") continue;
    fs::path svg = file;
    svg.replace_extension(".svg");
    if (fs::exists(svg)) pictures.push_back(svg);
  }
  return pictures;
}

}  // namespace

std::string study_report_html(const std::string& study_dir, const std::string& output) {
  const fs::path study(study_dir);
  if (!fs::is_directory(study)) fail_at(Status::kCannotOpen, study_dir, 0, "not a folder");
  const fs::path page_dir = fs::absolute(fs::path(output)).parent_path();
  const std::vector<fs::path> folders = sorted_entries(study, true);

  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Example study report</title>\n<style>\n";
  html += kCss;
  html += "</style>\n</head>\n<body>\n<h1>Example study report</h1>\n";
  html += "<p>Study folder: <code>" + xml_escape(fs::absolute(study).lexically_normal().string()) +
          "</code>. Each picture is followed by the numbers its program printed and links to "
          "its SVG file; every file the study wrote is listed at the end.</p>\n";

  int pictures = 0;
  html += "<h2>Plume paths</h2>\n";
  for (const fs::path& folder : folders) {
    if (!fs::exists(folder / "jetpath.bou")) continue;
    const std::string name = folder.filename().string();
    if (fs::exists(folder / "jetpath.svg")) {
      picture(html, folder / "jetpath.svg", page_dir, "plume path " + name,
              "Side view of the plume of " + name +
                  ": centre line, edges, pipe and velocity arrows");
      ++pictures;
    } else {
      html += "<p>No picture of " + xml_escape(name) + " (jetpath.svg).</p>\n";
    }
    jetpath_numbers(html, folder, name);
  }
  html += "<h2>Gridded survey</h2>\n";
  for (const fs::path& folder : folders) {
    for (const fs::path& file : sorted_entries(folder, false)) {
      const std::string name = file.filename().string();
      if (!name.ends_with(".tb3.svg") && !name.ends_with(".tb2.svg")) continue;
      picture(html, file, page_dir, "grid " + name,
              "Colour map of the gridded log10 concentration " + name.substr(0, name.size() - 4));
      ++pictures;
    }
    if (fs::exists(folder / "scatgrd.txt")) scatgrd_numbers(html, folder);
  }
  html += "<h2>Seeds</h2>\n";
  for (const fs::path& folder : folders) {
    for (const fs::path& svg : seed_pictures(folder)) {
      picture(html, svg, page_dir, "seeds " + svg.filename().string(),
              "Seeds in plan view inside the plume outline, coloured by elevation");
      ++pictures;
    }
    if (fs::exists(folder / "SOWGEN.LOG")) sowgen_numbers(html, folder);
  }
  // A sweep's folder holds its page, its results and a folder per case,
  // which its page links; the study's page links the sweep's.
  std::vector<fs::path> sweeps;
  for (const fs::path& folder : folders)
    if (fs::exists(folder / "results.csv") && fs::exists(folder / "report.html")) sweeps.push_back(folder);
  if (!sweeps.empty()) html += "<h2>Sweeps</h2>\n";
  for (const fs::path& folder : sweeps) {
    const std::string page = relative_link(folder / "report.html", page_dir);
    html += "<p>" + xml_escape(folder.filename().string()) + ": " +
            std::to_string(console_lines((folder / "results.csv").string()).size() - 1) +
            " cases, each in a folder of its own; <a href=\"" + page +
            "\">the sweep's page</a> compares them and links each case's folder.</p>\n";
    if (fs::exists(folder / "sweep-dilution.svg")) {
      picture(html, folder / "sweep-dilution.svg", page_dir, "dilutions of " + folder.filename().string(),
              "Dilution along the path of every case of the sweep");
      ++pictures;
    }
  }
  if (pictures == 0)
    fail_at(Status::kEmptyFile, study_dir, 0,
            "no pictures found: run riverplume plot path, grid and seeds in the study's folders first");

  html += "<h2>Files the study wrote</h2>\n<table>\n<tr><th>file</th><th>size</th></tr>\n";
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(study)) {
    const bool in_case = std::any_of(sweeps.begin(), sweeps.end(), [&](const fs::path& sweep) {
      const fs::path relative = e.path().lexically_relative(sweep);
      return !relative.empty() && *relative.begin() == "cases";
    });
    if (e.is_regular_file() && !in_case) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  const fs::path page = fs::absolute(fs::path(output)).lexically_normal();
  for (const fs::path& file : files) {
    if (fs::absolute(file).lexically_normal() == page) continue;
    const std::string link = relative_link(file, page_dir);
    html += "<tr><td><a href=\"" + link + "\">" +
            xml_escape(fs::relative(file, study).generic_string()) + "</a></td><td class=\"number\">" +
            file_size_text(fs::file_size(file)) + "</td></tr>\n";
  }
  html += "</table>\n</body>\n</html>\n";
  return html;
}

}  // namespace riverplume
