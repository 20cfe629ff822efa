// The sweep's comparison page, report.html: every case's path in one side
// view, every case's dilution against the distance along its path in one
// chart (the cases of the extreme final dilutions named), the table of
// results in the cases' order and links to each case's folder. Plain HTML
// and two SVG pictures beside it, no script.
#pragma once

#include <string>
#include <vector>

#include "riverplume/cases/sweep_results.h"
#include "riverplume/expected.h"

namespace riverplume {

constexpr const char* kSweepPageName = "report.html";
constexpr const char* kSweepPathsName = "sweep-paths.svg";
constexpr const char* kSweepDilutionName = "sweep-dilution.svg";

// One case as the page shows it: its row of results.csv, the link to its
// folder (relative to the page's folder) and its curves (empty when jetpath
// did not complete it).
struct PageCase {
  std::vector<std::string> fields;
  std::string link;
  CaseCurve curve;
  // The case's row of the page's table as page_table_row makes it, made
  // beside the case while the other cases run; empty: made with the page.
  std::string table_row;
};

// One case's row of the page's table (its cells, the case's id linking its
// folder, refused cases marked), with its line end.
std::string page_table_row(const std::vector<std::string>& header, const PageCase& c);

// The two pictures as SVG text. The cases' curves, each a piece of text of
// its own, are drawn on `threads` threads and joined in the cases' order:
// the text is the same for any number of threads.
std::string draw_sweep_paths(const std::vector<PageCase>& cases, const std::vector<std::string>& header,
                             int threads = 1);
std::string draw_sweep_dilution(const std::vector<PageCase>& cases, const std::vector<std::string>& header,
                                int threads = 1);

// The page's HTML, its table's rows made on `threads` threads; `alt_texts`
// are the two pictures' descriptions (paths, dilution), plain text, when
// known. On paper the table of results is printed in groups of columns.
std::string sweep_page_html(const std::vector<std::string>& header, const std::vector<PageCase>& cases,
                            int threads = 1, const std::vector<std::string>& alt_texts = {});

// Writes the page and its pictures into `folder`, drawn on `threads`
// threads; returns their paths.
Expected<std::vector<std::string>> write_sweep_page(const std::string& folder,
                                                    const std::vector<std::string>& header,
                                                    const std::vector<PageCase>& cases, int threads);

}  // namespace riverplume
