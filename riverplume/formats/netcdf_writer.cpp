/*
 * Writes a grid table as NetCDF in a fixed order: axis values are worked out, a temporary file is
 * begun, dimensions, variables and attributes are defined, definition mode is ended, and the data
 * follow. The file gets its real name through commit_file once netCDF has closed it without error.
 * NcFile carries the id and the first error through the whole sequence, so status is tested at a
 * few points and not after each call.
 */
#include "riverplume/formats/netcdf_writer.h"

#include <netcdf.h>

#include <filesystem>
#include <vector>

#include "riverplume/formats/grid_export.h"
#include "riverplume/formats/output_file.h"

namespace riverplume {

namespace {

constexpr const char* kValueName = "log10_concentration";
constexpr const char* kValueUnits = "lg(re 1 ug/l)";  // UDUNITS: base-10 logarithm of ug/l
constexpr const char* kMappingName = "crs";
constexpr int kDeflateLevel = 4;

// netCDF-C's calls return a status; the first that fails ends the write.
struct NcFile {
  int id = -1;
  std::string path;
  int status = NC_NOERR;
  ~NcFile() {
    if (id >= 0) nc_close(id);
  }
  // Keeps the first error and ignores later results. The argument is a finished call, so calls
  // after a failure still run; they can't replace the reason that failed() reports.
  bool ok(int result) {
    if (status == NC_NOERR) status = result;
    return status == NC_NOERR;
  }
  void text(int var, const char* name, const std::string& value) {
    ok(nc_put_att_text(id, var, name, value.size(), value.c_str()));
  }
  void numbers(int var, const char* name, const std::vector<double>& values) {
    ok(nc_put_att_double(id, var, name, NC_DOUBLE, values.size(), values.data()));
  }
  int variable(const char* name, const std::vector<int>& dims) {
    int var = -1;
    ok(nc_def_var(id, name, NC_DOUBLE, static_cast<int>(dims.size()), dims.data(), &var));
    return var;
  }
};

struct Axis {
  const char* name;
  const char* axis;
  std::vector<double> values;
  std::string units, standard_name, long_name;
};

}  // namespace

Outcome write_grid_netcdf(const std::string& path, const GridTable& grid, const std::string& source,
                          UnitSystem units, const std::optional<MapFrame>& map) {
  // Fetched before the output file is begun, so a system GDAL can't describe ends the export with
  // no temporary file made.
  std::optional<std::vector<CfAttribute>> mapping;
  if (map) {
    Expected<std::vector<CfAttribute>> attributes = cf_grid_mapping(*map);
    if (!attributes) return attributes.error();
    mapping = std::move(*attributes);
  }
  // Without rotation map x depends on X alone and map y on Y alone, so one-dimensional axes can
  // hold them. With rotation both depend on X and Y, and each node needs its own pair.
  const bool map_axes = map && map->rotation_degrees == 0;  // x and y are map coordinates
  const bool map_plane = map && !map_axes;                  // map coordinates of every node
  const std::string local_unit(udunits_unit(Quantity::kLength, units));
  const std::size_t nx = grid.X.size(), ny = grid.Y.size();

  Axis x{"x", "X", {}, local_unit, "", "X: distance downstream along the local X axis"};
  Axis y{"y", "Y", {}, local_unit, "", "Y: distance across along the local Y axis"};
  Axis z{"z", "Z", {}, local_unit, "", "Z: elevation above the river bed"};
  // The other coordinate is given as 0 because it has no effect at rotation 0. With origin_x
  // 500000 and units_per_foot 0.3048, X = 100 ft gives 500030.48.
  for (double v : grid.X) x.values.push_back(map_axes ? to_map(*map, v, 0).x : in_units(Quantity::kLength, units, v));
  for (double v : grid.Y) y.values.push_back(map_axes ? to_map(*map, 0, v).y : in_units(Quantity::kLength, units, v));
  for (double v : grid.Z) z.values.push_back(in_units(Quantity::kLength, units, v));
  if (map_axes) {
    // The new Axis is built with a copy of the values before it is assigned, so they survive the
    // replacement. Z keeps the export's unit even on a map.
    x = {"x", "X", x.values, map->unit_udunits, "projection_x_coordinate", "easting in " + map->crs_name};
    y = {"y", "Y", y.values, map->unit_udunits, "projection_y_coordinate", "northing in " + map->crs_name};
  }

  Expected<PendingFile> pending = begin_file(path, false);
  if (!pending) return pending.error();
  // Declared after `pending`, so on an early return the destructor closes the netCDF file before
  // PendingFile removes it.
  NcFile nc;
  nc.path = path;
  const auto failed = [&]() {
    return failure_at(Status::kFormatLibrary, path, 0, "netCDF: %s", nc_strerror(nc.status));
  };
  // begin_file has already created the file, so NC_CLOBBER is needed to write over it. After a
  // failed create there is nothing to close, hence the id of -1.
  if (!nc.ok(nc_create(pending->temporary.c_str(), NC_NETCDF4 | NC_CLOBBER, &nc.id))) {
    nc.id = -1;
    return failed();
  }
  std::vector<int> dims;  // z, y, x: x varies fastest, as in the table
  int dim = -1;
  std::vector<Axis*> axes = {&x, &y};
  if (grid.dimension == 3) axes.push_back(&z);
  std::vector<int> axis_vars;
  for (Axis* axis : axes) {
    nc.ok(nc_def_dim(nc.id, axis->name, axis->values.size(), &dim));
    // Inserting at the front reverses the order of definition: {x}, then {y, x}, then {z, y, x}.
    // netCDF varies the last dimension fastest.
    dims.insert(dims.begin(), dim);
    const int var = nc.variable(axis->name, {dim});
    axis_vars.push_back(var);
    nc.text(var, "units", axis->units);
    nc.text(var, "axis", axis->axis);
    nc.text(var, "long_name", axis->long_name);
    if (!axis->standard_name.empty()) nc.text(var, "standard_name", axis->standard_name);
    if (axis == &z) nc.text(var, "positive", "up");
  }
  // Counted from the end, so it holds for two and for three dimensions.
  const std::vector<int> plane = {dims[dims.size() - 2], dims[dims.size() - 1]};  // y, x
  int easting = -1, northing = -1;
  if (map_plane) {
    easting = nc.variable("easting", plane);
    northing = nc.variable("northing", plane);
    for (const auto& [var, standard, word] : {std::tuple{easting, "projection_x_coordinate", "easting"},
                                              std::tuple{northing, "projection_y_coordinate", "northing"}}) {
      nc.text(var, "units", map->unit_udunits);
      nc.text(var, "standard_name", standard);
      nc.text(var, "long_name", std::string(word) + " of each node in " + map->crs_name);
    }
  }
  const int value = nc.variable(kValueName, dims);
  const double fill = kFillValue;
  // The fill value and the compression must be set before any data is written to the variable. The
  // two 1s in the deflate call switch on byte shuffling and compression.
  nc.ok(nc_def_var_fill(nc.id, value, 0, &fill));
  nc.ok(nc_def_var_deflate(nc.id, value, 1, 1, kDeflateLevel));
  nc.text(value, "long_name", "log10 of the concentration in ug/l");
  nc.text(value, "units", kValueUnits);
  if (mapping) {
    int crs = -1;
    // A scalar that gets no data: its attributes alone describe the coordinate system.
    nc.ok(nc_def_var(nc.id, kMappingName, NC_INT, 0, nullptr, &crs));
    for (const CfAttribute& attribute : *mapping) {
      if (attribute.is_text)
        nc.text(crs, attribute.name.c_str(), attribute.text);
      else
        nc.numbers(crs, attribute.name.c_str(), attribute.numbers);
    }
    // With rotation the longer CF form, "crs: easting northing", ties the system to those two
    // variables, since x and y are then not map coordinates.
    nc.text(value, "grid_mapping", map_axes ? std::string(kMappingName)
                                            : std::string(kMappingName) + ": easting northing");
    if (map_plane) nc.text(value, "coordinates", "easting northing");
  }
  nc.text(NC_GLOBAL, "Conventions", "CF-1.8");
  nc.text(NC_GLOBAL, "title", "Gridded log10 concentration of " + std::filesystem::path(source).filename().string());
  nc.text(NC_GLOBAL, "source", "scatgrd grid table " + source + ", exported by riverplume");
  nc.text(NC_GLOBAL, "comment", coordinates_statement(units, map) + "; " + std::string(units_statement(units)));
  // One test covers all the definitions above, because ok() returns false if any earlier call
  // failed.
  if (!nc.ok(nc_enddef(nc.id))) return failed();

  for (std::size_t n = 0; n < axes.size(); ++n) nc.ok(nc_put_var_double(nc.id, axis_vars[n], axes[n]->values.data()));
  if (map_plane) {
    std::vector<double> east(nx * ny), north(nx * ny);
    for (std::size_t j = 0; j < ny; ++j)
      for (std::size_t i = 0; i < nx; ++i) {
        // Takes the table's own coordinates in ft, which to_map expects, not the axis values
        // already converted to the export's unit. The index matches the {y, x} dimensions: with nx
        // = 3, i = 1, j = 2 it is 7.
        const Point at = to_map(*map, grid.X[i], grid.Y[j]);
        east[i + nx * j] = at.x;
        north[i + nx * j] = at.y;
      }
    nc.ok(nc_put_var_double(nc.id, easting, east.data()));
    nc.ok(nc_put_var_double(nc.id, northing, north.data()));
  }
  std::vector<double> stored(grid.C.size());
  // The values go out in the table's order, so grid.C must hold one for each node, X fastest, then
  // Y, then Z.
  for (std::size_t n = 0; n < grid.C.size(); ++n) stored[n] = stored_value(grid.C[n]);
  nc.ok(nc_put_var_double(nc.id, value, stored.data()));
  // Closing flushes buffered data, so a write error may first show here. The id is cleared before
  // the test to keep the destructor from closing the file twice, and the rename comes after a
  // clean close.
  const int closed = nc_close(nc.id);
  nc.id = -1;
  if (!nc.ok(closed)) return failed();
  return commit_file(*pending);
}

}  // namespace riverplume
