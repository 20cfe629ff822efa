// What the black-box tests look for in a picture: XML that a real parser
// accepts, and counts of the elements a view draws; and whether a missing
// tool fails a test.
#pragma once

#include <string>
#include <vector>

namespace riverplume_test {

// Runs xmllint --noout on the file; "" when it parses, else xmllint's output.
std::string xml_errors(const std::string& path);

// How often `needle` occurs in `text`.
int count_of(const std::string& text, const std::string& needle);

// The value of attribute `name` of the element that starts at `element`
// ("" when it has none).
std::string attribute_of(const std::string& svg, std::size_t element, const std::string& name);

// The number of points of the first <path> whose class is exactly `cls`
// (one "M" or " L" per point, of all its pieces); -1 when there is none.
int path_points(const std::string& svg, const std::string& cls);

// The number of pieces ("M") of the first <path> whose class is exactly
// `cls`; 0 when there is none.
int path_pieces(const std::string& svg, const std::string& cls);

// The elements inside the first group whose class is exactly `group` (the
// shapes of a bulk group carry no class of their own: the cells of a map,
// the seeds, the arrows): where each starts, in order; nested groups' own
// tags are not counted, their shapes are.
std::vector<std::size_t> members_of(const std::string& svg, const std::string& group);

// The number `attribute` of each member of `group` that has it.
std::vector<double> member_numbers(const std::string& svg, const std::string& group, const std::string& attribute);

// The texts of the <text> elements whose class is exactly `cls`, in order.
std::vector<std::string> texts_of(const std::string& svg, const std::string& cls);

// Names of the files in a folder, sorted, joined by blanks.
std::string folder_listing(const std::string& dir);

}  // namespace riverplume_test
