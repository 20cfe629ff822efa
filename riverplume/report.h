// The study report: one HTML page with the study's pictures, the key numbers
// its programs printed and links to every file it wrote.
#pragma once

#include <string>

#include "riverplume/expected.h"
#include "riverplume/formats/units.h"

namespace riverplume {

// What the page says besides the study: its title, and the units of its
// numbers (the programs print US customary units; SI numbers are converted
// by the units module's exact factors).
struct ReportOptions {
  std::string title = "Study report";
  UnitSystem units = UnitSystem::kUs;
};

// The page for the study in `study_dir`, to be written at `output`: links
// are relative to the folder of `output`, and the page names the study by
// its folder's name (and its path from the page, when the page lies
// elsewhere), never by a path of the machine, so that the same study gives
// the same page wherever it was run. Each sub-folder is looked at for what
// the suite leaves there: jetpath.txt, jetpath.svg and jetpath-along.svg (a
// plume run), *.tb2.svg and *.tb3.svg (grid pictures), SOWGEN.LOG with
// PREFIX.svg (a seed run), scatgrd.txt (a gridding run) and results.csv with
// report.html (a sweep). The page at `output` itself is not listed among the
// study's files.
Expected<std::string> study_report_html(const std::string& study_dir, const std::string& output,
                                        const ReportOptions& options = {});

}  // namespace riverplume
