/*
 * Tests a grid's axes and node values before export, and words the statement of where its
 * coordinates lie. check_grid_for_export runs check_axis on X, Y and Z, then scans the values; the
 * even-spacing test measures against the mean from node_spacing. The first failure found, in that
 * order, is returned.
 */
#include "riverplume/formats/grid_export.h"

#include <cmath>

#include "riverplume/formats/csv_tables.h"

namespace riverplume {

namespace {

Outcome check_axis(const std::vector<double>& nodes, const char* name, bool even,
                   const std::string& path) {
  // The negated comparison also rejects a pair with a nan in it. An empty axis has no pairs, so an
  // empty Z passes.
  for (std::size_t n = 1; n < nodes.size(); ++n)
    if (!(nodes[n] > nodes[n - 1]))
      return failure_at(Status::kNotRepresentable, path, 0,
                        "%s nodes %zu and %zu are equal (%.9f): a grid's coordinates must ascend "
                        "strictly in NetCDF and GeoTIFF", name, n, n + 1, nodes[n]);
  if (!even) return Done{};
  const double spacing = node_spacing(nodes);
  // Nodes are held against their place counted from the first node, not against their neighbour,
  // so small errors that add up are caught: with 0, 10, 20, 30 the spacing is 10 and the third
  // node must lie within 0.00001 of 20.
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const double expected = nodes.front() + spacing * static_cast<double>(n);
    if (std::fabs(nodes[n] - expected) > kSpacingTolerance * spacing)
      return failure_at(Status::kNotRepresentable, path, 0,
                        "%s nodes are not evenly spaced (node %zu at %.9f, %.9f at a spacing of "
                        "%.9f): a GeoTIFF's cells are", name, n + 1, nodes[n], expected, spacing);
  }
  return Done{};
}

}  // namespace

// Needs at least two nodes: the divisor is the number of gaps.
double node_spacing(const std::vector<double>& nodes) {
  return (nodes.back() - nodes.front()) / static_cast<double>(nodes.size() - 1);
}

Outcome check_grid_for_export(const GridTable& grid, const std::string& path) {
  for (const Outcome& axis : {check_axis(grid.X, "X", true, path), check_axis(grid.Y, "Y", true, path),
                              check_axis(grid.Z, "Z", false, path)})
    if (!axis) return axis;
  // nan compares unequal to kFillValue, so nodes without a value pass here; stored_value maps them
  // to it.
  for (std::size_t n = 0; n < grid.C.size(); ++n)
    if (grid.C[n] == kFillValue)
      return failure_at(Status::kNotRepresentable, path, 0,
                        "node value %zu equals the fill value %g, which marks nodes without a value",
                        n + 1, kFillValue);
  return Done{};
}

std::string coordinates_statement(UnitSystem units, const std::optional<MapFrame>& map) {
  const std::string local_unit(udunits_unit(Quantity::kLength, units));
  if (!map)
    return "local engineering coordinates, not placed on a map: X (downstream) and Y in " +
           local_unit + " from the study's local origin, Z in " + local_unit +
           " above the river bed";
  return "placed on the map in " + map->crs_name + ": the local X axis turned " +
         shortest_text(map->rotation_degrees) +
         " degrees counter-clockwise from map east, the local origin at (" +
         shortest_text(map->origin_x) + ", " + shortest_text(map->origin_y) + ") " +
         map->unit_name + ", local ft at " + shortest_text(kMetresPerFoot) + " m each; Z in " +
         local_unit + " above the river bed";
}

}  // namespace riverplume
