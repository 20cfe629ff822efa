/*
 * Turns files and printed numbers into what a report page shows: cleaned console lines, relative
 * links, pictures with alt text, and numbers in the chosen units. A failed read of a console file
 * or a failed link is returned as an error, while a picture file that cannot be opened only costs
 * its description. shown_number works out quantity and decimals from the printed text; shown_value
 * is told both.
 */
#include "riverplume/report_parts.h"

#include <cmath>
#include <cstdio>

#include "riverplume/draw/along_view.h"
#include "riverplume/draw/svg.h"
#include "riverplume/export_command.h"
#include "riverplume/file_lookup.h"
#include "riverplume/html_parts.h"
#include "riverplume/suite_files/line_file.h"
#include "riverplume/text.h"

namespace riverplume {

namespace fs = std::filesystem;

namespace {

// A picture's description lies in the head of its file, before any shape.
constexpr std::size_t kPictureHead = 64 * 1024;

// The significant digits of a printed number ("20.0": 3, "0.054": 2).
int significant_digits(const std::string& text) {
  // Signs and the decimal point are skipped and an exponent ends the count, so "1.50e-3" has 3
  // digits. "0.0" counts none and is raised to 1.
  int digits = 0;
  bool leading = true;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++digits;
  }
  return std::max(digits, 1);
}

// The quantity of a number jetpath prints with `unit`, or false for one
// that has no unit to convert (salinity, angle, Froude number).
bool console_quantity(const ConsoleNumber& number, Quantity& quantity) {
  // `quantity` is left unchanged when the result is false. "F" is the one unit that needs the
  // label, since a temperature takes the 32 degree offset and a difference does not.
  if (number.unit == "ft") quantity = Quantity::kLength;
  else if (number.unit == "sq.ft") quantity = Quantity::kArea;
  else if (number.unit == "cfs") quantity = Quantity::kFlow;
  else if (number.unit == "fps") quantity = Quantity::kVelocity;
  else if (number.unit == "F")
    quantity = number.label.starts_with("delta-T") ? Quantity::kTemperatureDifference : Quantity::kTemperature;
  else return false;
  return true;
}

// The text of the file's head, for its <desc>.
std::string picture_description(const fs::path& svg) {
  std::FILE* file = std::fopen(svg.c_str(), "rb");
  if (file == nullptr) return "";
  std::string head(kPictureHead, '\0');
  // Cutting the buffer to the bytes read keeps the zero padding of a short file out of the search.
  head.resize(std::fread(head.data(), 1, head.size(), file));
  std::fclose(file);
  return svg_description(head);
}

}  // namespace

Expected<std::vector<std::string>> console_lines(const fs::path& path) {
  Expected<LineFile> opened = open_line_file(path.string());
  if (!opened) return opened.error();
  LineFile& in = *opened;
  std::vector<std::string> lines;
  for (;;) {
    const Expected<bool> read = read_console_line(in);
    if (!read) return read.error();
    if (!*read) break;
    std::string line = std::move(in.text);
    // A closing carriage return has to go first, or the cut below would leave an empty line:
    // "10%\r50%\rdone\r" becomes "done".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t cut = line.find_last_of('\r');
    if (cut != std::string::npos) line = line.substr(cut + 1);
    std::string text;
    for (char c : line) {
      // Where char is signed, byte 0xF3 is negative and would not match its case without the cast.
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

Expected<Link> link_to(const fs::path& file, const fs::path& page_dir) {
  const Expected<fs::path> relative = relative_path(file, page_dir);
  if (!relative) return relative.error();
  return Link{link_text(relative->generic_string()), xml_escape(relative->generic_string())};
}

Outcome add_picture(std::string& html, const fs::path& svg, const fs::path& page_dir, const std::string& alt,
                    const std::string& caption) {
  const Expected<Link> link = link_to(svg, page_dir);
  if (!link) return link.error();
  std::string text = alt;
  if (text.empty()) {
    const std::string described = picture_description(svg);
    text = described.empty() ? caption : described;
  }
  html += html_picture(link->href, link->text, text, caption);
  return Done{};
}

ShownNumber shown_number(const ConsoleNumber& number, UnitSystem units) {
  Quantity quantity = Quantity::kLength;
  if (units == UnitSystem::kUs || !console_quantity(number, quantity) || !std::isfinite(number.value))
    return {number.text, number.unit};
  const double value = in_units(quantity, units, number.value);
  // "20.0" ft is 6.096 m: 3 digits and one more make 4, the magnitude is 0, so 4 - 1 - 0 = 3
  // decimals give "6.096".
  const int digits = significant_digits(number.text) + 1;
  // Zero has no logarithm, so it takes magnitude 0: "32" F becomes 0 degC and is shown as "0.00".
  const int magnitude = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
  // The lower limit of 0 matters for large values with few digits: "1e6" ft is 304800 m, where 2 -
  // 1 - 5 would be negative.
  return {fixed_text(value, std::max(0, digits - 1 - magnitude)), std::string(display_unit(quantity, units))};
}

std::string shown_value(double us_value, Quantity quantity, UnitSystem units, int decimals) {
  if (!std::isfinite(us_value)) return number_text(us_value);
  // A metre is longer than a foot, so SI needs the extra decimal: 12.3 ft at one decimal is shown
  // as 3.75 m.
  return fixed_text(in_units(quantity, units, us_value), units == UnitSystem::kSi ? decimals + 1 : decimals);
}

}  // namespace riverplume
