// What the black-box tests look for in a picture: XML that a real parser
// accepts, and counts of the elements a view draws.
#pragma once

#include <string>
#include <vector>

namespace riverplume_test {

// Runs xmllint --noout on the file; "" when it parses, else xmllint's output.
std::string xml_errors(const std::string& path);

// How often `needle` occurs in `text`.
int count_of(const std::string& text, const std::string& needle);

// The number of points of the first <path> whose class is exactly `cls`
// (one "M" and one " L" per further point); -1 when there is none.
int path_points(const std::string& svg, const std::string& cls);

// The texts of the <text> elements whose class is exactly `cls`, in order.
std::vector<std::string> texts_of(const std::string& svg, const std::string& cls);

// Names of the files in a folder, sorted, joined by blanks.
std::string folder_listing(const std::string& dir);

}  // namespace riverplume_test
