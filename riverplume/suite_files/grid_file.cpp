#include "riverplume/suite_files/grid_file.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "riverplume/suite_files/text_input.h"

namespace riverplume {

namespace {

// Room reserved ahead of reading a section: the count line's word alone
// never takes more memory than this; a section that holds more grows as it
// is read.
constexpr long kMaxReserved = 1 << 20;

// Comment lines start with '*'; lines starting with a control character or
// a byte above 127 (blank lines among them) are skipped as well.
bool is_skipped(const std::string& text) {
  if (text.empty()) return true;
  const signed char first = static_cast<signed char>(text[0]);
  return first == '*' || first < 32;
}

// The next line that is not skipped; the end of the file is kTruncated.
Outcome next_data_line(TextFile& in, const char* sought) {
  for (;;) {
    const Expected<bool> line = next_line(in);
    if (!line) return line.error();
    if (!*line) break;
    if (!is_skipped(in.text)) return Done{};
  }
  return failure_at(Status::kTruncated, in.path, in.line, "file ends where %s should follow",
                    sought);
}

// The count line of `name` ("20 Nx"); its label is left in `label`.
Expected<long> read_count_line(TextFile& in, const char* name, std::string_view& label) {
  if (const Outcome line = next_data_line(in, name); !line) return line.error();
  long count = 0;
  if (!scan_count(in.text, count, label))
    return failure_at(Status::kBadLine, in.path, in.line, "expected the count %s: \"%s\"", name,
                      in.text.c_str());
  return count;
}

// A node count, of the line just read.
Outcome check_node_count(const TextFile& in, const char* name, long count) {
  if (count < 2 || count > kMaxGridValues)
    return failure_at(Status::kBadCount, in.path, in.line, "%s = %ld, should be 2 to %ld", name,
                      count, kMaxGridValues);
  return Done{};
}

Expected<long> read_count(TextFile& in, const char* name, std::string_view& label) {
  const Expected<long> count = read_count_line(in, name, label);
  if (!count) return count;
  if (const Outcome checked = check_node_count(in, name, *count); !checked) return checked.error();
  return count;
}

// The node coordinates of one axis. They never decrease; equal neighbours
// (scatgrd writes them when a range of the samples is zero or tiny) give
// cells without width. An axis whose nodes are all equal has no extent to
// draw and is refused.
Expected<std::vector<double>> read_nodes(TextFile& in, long count, const char* name) {
  std::vector<double> nodes;
  nodes.reserve(static_cast<std::size_t>(std::min(count, kMaxReserved)));
  for (long n = 0; n < count; ++n) {
    if (const Outcome line = next_data_line(in, name); !line) return line.error();
    double value = 0;
    if (const Outcome row = scan_row(in, &value, 1, name); !row) return row.error();
    if (!nodes.empty() && value < nodes.back())
      return failure_at(Status::kBadLine, in.path, in.line, "%s nodes must not decrease: %s", name,
                        in.text.c_str());
    nodes.push_back(value);
  }
  if (nodes.front() == nodes.back())
    return failure_at(Status::kBadLine, in.path, in.line,
                      "all %ld %s nodes are equal (%s): the grid has no extent along %s", count,
                      name, in.text.c_str(), name);
  return nodes;
}

bool ends_with_ci(const std::string& text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t n = 0; n < tail.size(); ++n)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + n])) != tail[n])
      return false;
  return true;
}

}  // namespace

Expected<GridTable> read_grid_table(const std::string& path) {
  Expected<TextFile> opened = open_text(path);
  if (!opened) return opened.error();
  TextFile& in = *opened;
  GridTable grid;
  std::string_view label;
  // An empty file gets its own message rather than "ends where Nx should follow".
  const Expected<bool> first = next_line(in);
  if (!first) return first.error();
  if (!*first) return failure_at(Status::kEmptyFile, path, 0, "empty file");
  rewind_text(in);
  const Expected<long> Nx = read_count(in, "Nx", label);
  if (!Nx) return Nx.error();
  Expected<std::vector<double>> X = read_nodes(in, *Nx, "X");
  if (!X) return X.error();
  grid.X = std::move(*X);
  const Expected<long> Ny = read_count(in, "Ny", label);
  if (!Ny) return Ny.error();
  Expected<std::vector<double>> Y = read_nodes(in, *Ny, "Y");
  if (!Y) return Y.error();
  grid.Y = std::move(*Y);

  // After the Y nodes a TB3 table counts its Z nodes, a TB2 table its values.
  if (const Outcome line = next_data_line(in, "Nz or Nx*Ny"); !line) return line.error();
  long count = 0;
  if (!scan_count(in.text, count, label))
    return failure_at(Status::kBadLine, path, in.line, "expected a count line: \"%s\"",
                      in.text.c_str());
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

  long values = count;
  if (grid.dimension == 3) {
    if (const Outcome checked = check_node_count(in, "Nz", count); !checked) return checked.error();
    Expected<std::vector<double>> Z = read_nodes(in, count, "Z");
    if (!Z) return Z.error();
    grid.Z = std::move(*Z);
    const Expected<long> counted = read_count_line(in, "Nx*Ny*Nz", label);
    if (!counted) return counted.error();
    values = *counted;
  }
  // Each count is at most kMaxGridValues, so no product of two overflows.
  long nodes = *Nx * *Ny;
  if (nodes <= kMaxGridValues && grid.dimension == 3) nodes *= static_cast<long>(grid.Z.size());
  if (nodes > kMaxGridValues)
    return failure_at(Status::kBadCount, path, in.line,
                      "more than the %ld nodes a picture can show", kMaxGridValues);
  if (values != nodes)
    return failure_at(Status::kBadCount, path, in.line,
                      "the value count %ld should be %ld, the product of the node counts", values,
                      nodes);
  grid.C.reserve(static_cast<std::size_t>(std::min(nodes, kMaxReserved)));
  for (long n = 0; n < nodes; ++n) {
    if (const Outcome line = next_data_line(in, "a node value"); !line) return line.error();
    double value = 0;
    if (const Outcome row = scan_row(in, &value, 1, "C"); !row) return row.error();
    grid.C.push_back(value);
  }
  return grid;
}

double value_at(const GridTable& grid, std::size_t i, std::size_t j, std::size_t k) {
  return grid.C[i + grid.X.size() * (j + grid.Y.size() * k)];
}

}  // namespace riverplume
