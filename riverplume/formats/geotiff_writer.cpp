/*
 * Writes a grid table as a GeoTIFF of log10 concentrations, one band per level, with an extra band
 * of column maxima for a three-dimensional grid. write_grid_geotiff creates the dataset under a
 * temporary name, places it with grid_geotransform, fills it row by row from the northernmost Y
 * node down, and closes it before commit_file. The row order and the sign of the row step in
 * grid_geotransform depend on each other: changing one alone would mirror the picture.
 */
#include "riverplume/formats/geotiff_writer.h"

#include <gdal_priv.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "riverplume/formats/csv_tables.h"
#include "riverplume/formats/gdal_setup.h"
#include "riverplume/formats/grid_export.h"
#include "riverplume/formats/output_file.h"

namespace riverplume {

namespace {

// The values are logarithms relative to 1 ug/l, so 2 stands for 100 ug/l and -1 for 0.1 ug/l.
constexpr const char* kValueUnits = "lg(re 1 ug/l)";

struct DatasetCloser {
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

// The largest value of column (i, j) over its levels; nan when every level is.
double column_maximum(const GridTable& grid, std::size_t i, std::size_t j) {
  // Starting from nan lets the first real value in, whatever its sign; starting from 0 would hide
  // columns whose logarithms are all negative. Levels of nan, -2 and -1 give -1.
  double largest = std::nan("");
  for (std::size_t k = 0; k < grid.Z.size(); ++k) {
    const double v = value_at(grid, i, j, k);
    if (!std::isnan(v) && (std::isnan(largest) || v > largest)) largest = v;
  }
  return largest;
}

}  // namespace

std::array<double, 6> grid_geotransform(const GridTable& grid, UnitSystem units,
                                        const std::optional<MapFrame>& map) {
  // For X nodes 0, 10, 20 and Y nodes 0, 10, 20, 30 in feet the corner is (-5, 35), and half a
  // cell in from it lies the node (0, 30), the centre of the first cell.
  const double dx = node_spacing(grid.X), dy = node_spacing(grid.Y);
  // The corner of the first row's first cell: half a spacing beyond the
  // first X node and the last Y node.
  const double corner_x = grid.X.front() - dx / 2, corner_y = grid.Y.back() + dy / 2;
  if (!map) {
    const double k = in_units(Quantity::kLength, units, 1);
    return {k * corner_x, k * dx, 0, k * corner_y, 0, -k * dy};
  }
  const Point corner = to_map(*map, corner_x, corner_y);
  // The rotation here must agree with the one to_map applies to the corner. At a quarter turn, c =
  // 0 and s = 1, a column step moves k * dx along the map's y and a row step k * dy along its x.
  const double k = map->units_per_foot, c = map->cos_rotation, s = map->sin_rotation;
  // A column step moves dx along the local X axis, a row step dy down the local Y axis.
  return {corner.x, k * dx * c, k * dy * s, corner.y, k * dx * s, -k * dy * c};
}

Outcome write_grid_geotiff(const std::string& path, const GridTable& grid, const std::string& source,
                           UnitSystem units, const std::optional<MapFrame>& map) {
  use_gdal();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
  if (driver == nullptr) return failure(Status::kFormatLibrary, "GDAL was built without its GTiff driver");
  Expected<PendingFile> pending = begin_file(path, false);
  if (!pending) return pending.error();
  const int nx = static_cast<int>(grid.X.size()), ny = static_cast<int>(grid.Y.size());
  const int levels = static_cast<int>(grid.Z.size());
  // Five levels in three dimensions give six bands, the last for the maxima; any other grid gives
  // one band, read from level 0.
  const int bands = grid.dimension == 3 ? levels + 1 : 1;
  CPLStringList options;
  options.SetNameValue("COMPRESS", "DEFLATE");
  options.SetNameValue("TILED", "YES");
  std::unique_ptr<GDALDataset, DatasetCloser> dataset(
      driver->Create(pending->temporary.c_str(), nx, ny, bands, GDT_Float64, options.List()));
  const auto failed = [&]() {
    return failure_at(Status::kFormatLibrary, path, 0, "GDAL GTiff: %s", gdal_message().c_str());
  };
  if (!dataset) return failed();
  std::array<double, 6> transform = grid_geotransform(grid, units, map);
  if (dataset->SetGeoTransform(transform.data()) != CE_None) return failed();
  if (map && dataset->SetProjection(map->wkt.c_str()) != CE_None) return failed();
  dataset->SetMetadataItem("COORDINATES", coordinates_statement(units, map).c_str());
  dataset->SetMetadataItem("SOURCE", ("scatgrd grid table " + source + ", exported by riverplume").c_str());
  dataset->SetMetadataItem("VALUES", "log10 of the concentration in ug/l; the nodes are the cells' centres");

  const std::string local_unit(udunits_unit(Quantity::kLength, units));
  std::vector<double> row(static_cast<std::size_t>(nx));
  for (int b = 0; b < bands; ++b) {
    GDALRasterBand* band = dataset->GetRasterBand(b + 1);
    const bool maximum = grid.dimension == 3 && b == levels;
    std::string description = "log10 concentration";
    if (maximum)
      description += ", largest of each column";
    else if (grid.dimension == 3)
      description += " at z = " + shortest_text(in_units(Quantity::kLength, units, grid.Z[static_cast<std::size_t>(b)])) +
                     " " + local_unit;
    band->SetDescription(description.c_str());
    band->SetNoDataValue(kFillValue);
    band->SetUnitType(kValueUnits);
    for (int r = 0; r < ny; ++r) {
      // With three Y nodes, row 0 takes j = 2 and row 2 takes j = 0.
      const std::size_t j = static_cast<std::size_t>(ny - 1 - r);  // north at the top
      for (std::size_t i = 0; i < row.size(); ++i) {
        const double v = maximum            ? column_maximum(grid, i, j)
                         : grid.dimension == 3 ? value_at(grid, i, j, static_cast<std::size_t>(b))
                                               : value_at(grid, i, j, 0);
        row[i] = stored_value(v);
      }
      if (band->RasterIO(GF_Write, 0, r, nx, 1, row.data(), nx, 1, GDT_Float64, 0, 0, nullptr) != CE_None)
        return failed();
    }
  }
  // Cleared so that the check after closing sees only errors raised by the close, which can still
  // fail while writing out data.
  CPLErrorReset();
  dataset.reset();  // GDAL writes the rest of the file as it closes it
  if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal) return failed();
  return commit_file(*pending);
}

}  // namespace riverplume
