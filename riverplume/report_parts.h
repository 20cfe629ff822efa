// What the study's page takes from its folders: consoles and logs as the
// console showed them, links relative to the page, pictures with their own
// descriptions, and numbers in the units asked for.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/formats/units.h"
#include "riverplume/suite_files/jetpath_console.h"

namespace riverplume {

// The lines of a console or log file as the console showed them: of a line
// overwritten with carriage returns only the last version; code page 437's
// ≤, µ and ² (bytes 0xF3, 0xE6, 0xFD), as sowgen writes them, in UTF-8.
Expected<std::vector<std::string>> console_lines(const std::filesystem::path& path);

// The link to `file` from the page's folder, and the text that shows it.
struct Link {
  std::string href;  // escaped for a URL and for an attribute
  std::string text;  // escaped for XML
};
Expected<Link> link_to(const std::filesystem::path& file, const std::filesystem::path& page_dir);

// The picture at `svg`, with `alt` as its alt text, or the picture's own
// description (its <desc>) when `alt` is empty, and `caption` below it.
Outcome add_picture(std::string& html, const std::filesystem::path& svg, const std::filesystem::path& page_dir,
                    const std::string& alt, const std::string& caption);

// A number jetpath printed with its unit ("20.0", "ft"), as the page shows
// it: as printed in US units; in SI converted by the units module, to one
// significant digit more than printed. The unit is the page's.
struct ShownNumber {
  std::string text;
  std::string unit;
};
ShownNumber shown_number(const ConsoleNumber& number, UnitSystem units);

// A length or a temperature difference of the path table in the page's
// units, with `decimals` decimals in US units and one more in SI.
std::string shown_value(double us_value, Quantity quantity, UnitSystem units, int decimals);

// The section of a jetpath run folder: its pictures, the places where the
// plume reaches the surface or the bed, the conditions, the warnings, the
// stop and the summary; counts the pictures shown.
Outcome jetpath_section(std::string& html, const std::filesystem::path& folder,
                        const std::filesystem::path& page_dir, UnitSystem units, int& pictures);

}  // namespace riverplume
