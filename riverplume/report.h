// The study report: one HTML page with the study's pictures, the key numbers
// its programs printed and links to every file it wrote.
#pragma once

#include <string>

#include "riverplume/expected.h"

namespace riverplume {

// The page for the study in `study_dir`, to be written at `output`: links
// are relative to the folder of `output`, and the page names the study by
// its folder's name (and its path from the page, when the page lies
// elsewhere), never by a path of the machine, so that the same study gives
// the same page wherever it was run. Each sub-folder is looked at for what
// the suite leaves there: jetpath.txt and jetpath.svg (a plume run),
// *.tb2.svg and *.tb3.svg (grid pictures), SOWGEN.LOG with PREFIX.svg (a
// seed run) and scatgrd.txt (a gridding run). The page at `output` itself is
// not listed among the study's files.
Expected<std::string> study_report_html(const std::string& study_dir, const std::string& output);

}  // namespace riverplume
