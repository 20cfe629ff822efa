#include "riverplume/suite_files/grid_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "riverplume/suite_files/line_file.h"

namespace riverplume {

namespace {

// Room reserved ahead of reading a section: the count line's word alone
// never takes more memory than this; a section that holds more grows as it
// is read.
constexpr long kMaxReserved = 1 << 20;

// Comment lines start with '*'; lines starting with a control character or
// a byte above 127 (blank lines among them) are passed over too, as sowgen
// does.
bool is_skipped(const std::string& text) {
  return text.empty() || text[0] == '*' || static_cast<signed char>(text[0]) < 32;
}

// The next line that is not skipped; the end of the file is kTruncated.
Outcome next_data_line(LineFile& in, const char* sought) {
  for (;;) {
    const Expected<bool> line = read_line(in);
    if (!line) return line.error();
    if (!*line) break;
    if (!is_skipped(in.text)) return Done{};
  }
  return failure_at(Status::kTruncated, in.path, in.line, "file ends where %s should follow",
                    sought);
}

// A count line ("20 Nx"): its count, and its label in `label`.
Expected<long> read_count_line(LineFile& in, const char* name, std::string_view& label) {
  if (const Outcome line = next_data_line(in, name); !line) return line.error();
  std::string_view words[2];
  const std::size_t found = split_words(in.text, words, 2);
  long count = 0;
  if (found == 0 || !whole_count(words[0], count))
    return failure_at(Status::kBadLine, in.path, in.line, "expected the count %s: \"%s\"", name,
                      in.text.c_str());
  label = found > 1 ? words[1] : std::string_view();
  return count;
}

// A node count, of the line just read.
Outcome check_node_count(const LineFile& in, const char* name, long count, const GridRules& rules) {
  if (count < 2 || count > rules.max_values)
    return failure_at(Status::kBadCount, in.path, in.line, "%s = %ld, should be 2 to %ld", name,
                      count, rules.max_values);
  return Done{};
}

// The number that leads the next data line: a node of `axis`, or a node
// value when `axis` is null.
Expected<double> read_number(LineFile& in, const char* axis, bool finite) {
  const char* sought = axis != nullptr ? axis : "a node value";
  if (const Outcome line = next_data_line(in, sought); !line) return line.error();
  std::string_view word;
  double value = 0;
  if (split_words(in.text, &word, 1) == 0 || !whole_number(word, value))
    return failure_at(Status::kBadLine, in.path, in.line, "expected a number (%s): \"%s\"", sought,
                      in.text.c_str());
  if (finite && !std::isfinite(value))
    return failure_at(Status::kNotFinite, in.path, in.line, "%s %s is not a finite number: %s",
                      axis != nullptr ? axis : "a", axis != nullptr ? "node" : "node value",
                      in.text.c_str());
  return value;
}

// The node coordinates of one axis. They never decrease; equal neighbours
// (scatgrd writes them when a range of the samples is zero or tiny) give
// cells without width. An axis whose nodes are all equal has no extent to
// draw.
Expected<std::vector<double>> read_nodes(LineFile& in, long count, const char* name,
                                         const GridRules& rules) {
  std::vector<double> nodes;
  nodes.reserve(static_cast<std::size_t>(std::min(count, kMaxReserved)));
  for (long n = 0; n < count; ++n) {
    const Expected<double> value = read_number(in, name, true);
    if (!value) return value.error();
    if (!nodes.empty() && *value < nodes.back())
      return failure_at(Status::kBadLine, in.path, in.line, "%s nodes must not decrease: %s", name,
                        in.text.c_str());
    nodes.push_back(*value);
  }
  if (rules.axes_with_extent && nodes.front() == nodes.back())
    return failure_at(Status::kBadLine, in.path, in.line,
                      "all %ld %s nodes are equal (%s): the grid has no extent along %s", count,
                      name, in.text.c_str(), name);
  return nodes;
}

// A node count line and the nodes that follow it.
Expected<std::vector<double>> read_axis(LineFile& in, const char* count_name, const char* name,
                                        const GridRules& rules) {
  std::string_view label;
  const Expected<long> count = read_count_line(in, count_name, label);
  if (!count) return count.error();
  if (const Outcome checked = check_node_count(in, count_name, *count, rules); !checked)
    return checked.error();
  return read_nodes(in, *count, name, rules);
}

bool ends_with_ci(const std::string& text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t n = 0; n < tail.size(); ++n)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + n])) != tail[n])
      return false;
  return true;
}

}  // namespace

Expected<GridTable> read_grid_table(const std::string& path, const GridRules& rules) {
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  LineFile& in = *opened;
  GridTable grid;
  Expected<std::vector<double>> X = read_axis(in, "Nx", "X", rules);
  // An empty file gets its own message rather than "ends where Nx should follow".
  if (!X && X.error().status == Status::kTruncated && in.line == 0)
    return failure_at(Status::kEmptyFile, path, 0, "empty file");
  if (!X) return X.error();
  grid.X = std::move(*X);
  Expected<std::vector<double>> Y = read_axis(in, "Ny", "Y", rules);
  if (!Y) return Y.error();
  grid.Y = std::move(*Y);

  // After the Y nodes a TB3 table counts its Z nodes, a TB2 table its values.
  std::string_view label;
  const Expected<long> count = read_count_line(in, "Nz or Nx*Ny", label);
  if (!count) return count.error();
  if (label.starts_with("Nz"))
    grid.dimension = 3;
  else if (label.starts_with("Nx*Ny"))
    grid.dimension = 2;
  else if (ends_with_ci(path, ".tb3"))
    grid.dimension = 3;
  else if (ends_with_ci(path, ".tb2"))
    grid.dimension = 2;
  else
    return failure_at(
        Status::kBadLine, path, in.line,
        "can't tell a TB2 from a TB3 table: no label Nz or Nx*Ny, and no .tb2 or .tb3 name");

  long values = *count;
  if (grid.dimension == 3) {
    if (const Outcome checked = check_node_count(in, "Nz", *count, rules); !checked)
      return checked.error();
    Expected<std::vector<double>> Z = read_nodes(in, *count, "Z", rules);
    if (!Z) return Z.error();
    grid.Z = std::move(*Z);
    const Expected<long> counted = read_count_line(in, "Nx*Ny*Nz", label);
    if (!counted) return counted.error();
    values = *counted;
  }
  // Each count is at most rules.max_values (below 2^31), so no product of
  // two overflows a 64-bit long.
  long nodes = static_cast<long>(grid.X.size()) * static_cast<long>(grid.Y.size());
  if (nodes <= rules.max_values && grid.dimension == 3) nodes *= static_cast<long>(grid.Z.size());
  if (nodes > rules.max_values)
    return failure_at(Status::kBadCount, path, in.line, "more than the %ld nodes %s",
                      rules.max_values, rules.limit);
  if (values != nodes)
    return failure_at(Status::kBadCount, path, in.line,
                      "the value count %ld should be %ld, the product of the node counts", values,
                      nodes);
  grid.C.reserve(static_cast<std::size_t>(std::min(nodes, kMaxReserved)));
  for (long n = 0; n < nodes; ++n) {
    const Expected<double> value = read_number(in, nullptr, rules.finite_values);
    if (!value) return value.error();
    grid.C.push_back(*value);
  }
  return grid;
}

double value_at(const GridTable& grid, std::size_t i, std::size_t j, std::size_t k) {
  return grid.C[i + grid.X.size() * (j + grid.Y.size() * k)];
}

}  // namespace riverplume
