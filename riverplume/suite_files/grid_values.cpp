/*
 * Parses a text grid table from front to back into a GridTable: X nodes, Y nodes, Z nodes when
 * there are three dimensions, then the node values. The helpers share one LineFile, whose current
 * line is replaced at every read, so they must be called in the order of the file, and a label cut
 * from a line has to be used before the next read. The value count is compared with the product of
 * the node counts before the first value is read. A failure is passed up at once, and a partly
 * filled table is never returned.
 */
#include "riverplume/suite_files/grid_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "riverplume/suite_files/line_file.h"

namespace riverplume {

namespace {

// Nodes are read as they come, so a count line that promises more than
// the file holds never reserves memory for them.
constexpr std::size_t kMostReserved = 1 << 20;

// Comment lines start with '*'; a line starting with a control character
// or a byte above 127 (a blank line among them) is passed over too, as
// sowgen does.
bool is_skipped(const std::string& text) {
  // The cast makes one comparison do for both ranges, whether plain char is signed or not: a tab
  // is 9 and the byte 0xE9 becomes -23, both below 32. A leading space is exactly 32, so an
  // indented line counts as data.
  return text.empty() || text[0] == '*' || static_cast<signed char>(text[0]) < 32;
}

Outcome next_data_line(LineFile& in, const char* sought) {
  for (;;) {
    const Expected<bool> more = read_line(in);
    if (!more) return more.error();
    if (!*more)
      return failure_at(Status::kTruncated, in.path, in.line, "file ends where %s should follow", sought);
    if (!is_skipped(in.text)) return Done{};
  }
}

// A count line ("20 Nx"): its number and its label.
Expected<long> read_count(LineFile& in, const char* name, std::string_view& label) {
  // The whole first word must be an integer that fits a long: "20.5" stops at the dot and fails
  // the end test, and too many digits give an error code. A minus sign does parse, so ranges are
  // left to the callers.
  const Outcome line = next_data_line(in, name);
  if (!line) return line.error();
  std::string_view words[2];
  const std::size_t count = split_words(in.text, words, 2);
  long value = 0;
  const char* first = count > 0 ? words[0].data() : nullptr;
  const auto [end, error] = count > 0 ? std::from_chars(first, first + words[0].size(), value)
                                      : std::from_chars_result{nullptr, std::errc::invalid_argument};
  if (count == 0 || error != std::errc() || end != first + words[0].size())
    return failure_at(Status::kBadLine, in.path, in.line, "expected the count %s: \"%s\"", name,
                      in.text.c_str());
  label = count > 1 ? words[1] : std::string_view();
  return value;
}

// Called straight after the count line is read, so that in.line in the message is still that line.
Outcome check_node_count(const LineFile& in, const char* name, long count) {
  if (count < 2 || count > kMaxExportValues)
    return failure_at(Status::kBadCount, in.path, in.line, "%s = %ld, should be 2 to %ld", name,
                      count, kMaxExportValues);
  return Done{};
}

// With `finite` false a nan or infinity that whole_number accepts is passed on; coordinates are
// read with true.
Expected<double> read_value(LineFile& in, const char* name, bool finite) {
  const Outcome line = next_data_line(in, name);
  if (!line) return line.error();
  std::string_view word;
  double value = 0;
  if (split_words(in.text, &word, 1) == 0 || !whole_number(word, value))
    return failure_at(Status::kBadLine, in.path, in.line, "expected a number (%s): \"%s\"", name,
                      in.text.c_str());
  if (finite && !std::isfinite(value))
    return failure_at(Status::kNotFinite, in.path, in.line, "%s node is not a finite number: %s",
                      name, in.text.c_str());
  return value;
}

Expected<std::vector<double>> read_nodes(LineFile& in, const char* count_name, const char* name) {
  std::string_view label;
  const Expected<long> count = read_count(in, count_name, label);
  if (!count) return count.error();
  const Outcome size = check_node_count(in, count_name, *count);
  if (!size) return size.error();
  std::vector<double> nodes;
  nodes.reserve(std::min(static_cast<std::size_t>(*count), kMostReserved));
  for (long n = 0; n < *count; ++n) {
    // Finiteness has to be settled before the order test: a nan compares false with everything and
    // would pass as not decreasing. Nodes 0, 5, 5, 9 are accepted; 0, 5, 4 fails at the 4.
    const Expected<double> value = read_value(in, name, true);
    if (!value) return value.error();
    if (!nodes.empty() && *value < nodes.back())
      return failure_at(Status::kBadLine, in.path, in.line, "%s nodes must not decrease: %s", name,
                        in.text.c_str());
    nodes.push_back(*value);
  }
  return nodes;
}

// `tail` must be given in lower case, since only the characters of `text` are lowered. The size
// test keeps the start iterator inside the string.
bool ends_with_ci(const std::string& text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

Expected<GridTable> read_grid_values(const std::string& path) {
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  LineFile& in = *opened;
  GridTable grid;
  Expected<std::vector<double>> x = read_nodes(in, "Nx", "X");
  if (!x) return in.line == 0 ? failure_at(Status::kEmptyFile, path, 0, "empty file") : x.error();
  grid.X = std::move(*x);
  Expected<std::vector<double>> y = read_nodes(in, "Ny", "Y");
  if (!y) return y.error();
  grid.Y = std::move(*y);

  // After the Y nodes a TB3 table counts its Z nodes, a TB2 table its values.
  std::string_view label;
  const Expected<long> count = read_count(in, "Nz or Nx*Ny", label);
  if (!count) return count.error();
  // The label outranks the name: a file called .tb2 whose count is labelled "Nz" is read with
  // three dimensions.
  if (label.starts_with("Nz"))
    grid.dimension = 3;
  else if (label.starts_with("Nx*Ny"))
    grid.dimension = 2;
  else if (ends_with_ci(path, ".tb3"))
    grid.dimension = 3;
  else if (ends_with_ci(path, ".tb2"))
    grid.dimension = 2;
  else
    return failure_at(Status::kBadLine, path, in.line,
                      "can't tell a TB2 from a TB3 table: no label Nz or Nx*Ny, and no .tb2 or .tb3 name");
  long values = *count;
  if (grid.dimension == 3) {
    const Outcome size = check_node_count(in, "Nz", *count);
    if (!size) return size.error();
    // read_nodes can't serve here, because it begins by reading a count line and the Z count has
    // already been consumed to tell the dimension.
    for (long n = 0; n < *count; ++n) {
      const Expected<double> z = read_value(in, "Z", true);
      if (!z) return z.error();
      if (!grid.Z.empty() && *z < grid.Z.back())
        return failure_at(Status::kBadLine, path, in.line, "Z nodes must not decrease: %s", in.text.c_str());
      grid.Z.push_back(*z);
    }
    const Expected<long> total = read_count(in, "Nx*Ny*Nz", label);
    if (!total) return total.error();
    values = *total;
  }
  // Each count is at most kMaxExportValues, so the products are formed in
  // steps that cannot overflow a 64-bit long.
  long nodes = static_cast<long>(grid.X.size()) * static_cast<long>(grid.Y.size());
  // Two counts multiply to less than 2^62. Nz is multiplied in only if that product is within the
  // limit: 100000 by 100000 is refused at 10^10 without it.
  if (nodes <= kMaxExportValues && grid.dimension == 3) nodes *= static_cast<long>(grid.Z.size());
  if (nodes > kMaxExportValues)
    return failure_at(Status::kBadCount, path, in.line, "more than the %ld nodes an export takes",
                      kMaxExportValues);
  if (values != nodes)
    return failure_at(Status::kBadCount, path, in.line,
                      "the value count %ld should be %ld, the product of the node counts", values, nodes);
  grid.C.reserve(std::min(static_cast<std::size_t>(nodes), kMostReserved));
  // Values are appended in file order, x fastest. With Nx = 20 and Ny = 10, node (3, 2, 1) is at 3
  // + 20 * (2 + 10 * 1) = 243.
  for (long n = 0; n < nodes; ++n) {
    const Expected<double> value = read_value(in, "a node value", false);
    if (!value) return value.error();
    grid.C.push_back(*value);
  }
  return grid;
}

}  // namespace riverplume
