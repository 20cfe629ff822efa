// Placing the suite's local coordinates on a map: X and Y in ft from the
// local origin become coordinates of a projected coordinate reference
// system (an EPSG code or WKT, through GDAL's OGRSpatialReference), in that
// system's own unit of length, turned by a rotation and moved to the map
// coordinates of the origin.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/point.h"

class OGRCoordinateTransformation;  // GDAL's, made and used in map.cpp only

namespace riverplume {

// What the command line says: --crs, --origin X0,Y0 and --rotation DEG.
struct MapOptions {
  std::string crs;  // "EPSG:32615", a bare EPSG number, or WKT
  double origin_x = 0;
  double origin_y = 0;
  double rotation_degrees = 0;  // counter-clockwise, from map east to the local X axis
};

struct MapFrame {
  std::string crs_name;     // "WGS 84 / UTM zone 15N"
  std::string wkt;          // the system as WKT, for the files that carry it
  std::string unit_name;    // GDAL's name of its unit of length: "metre", "US survey foot"
  std::string unit_column;  // the unit in column names: "m", "ft", "ftUS"
  std::string unit_udunits; // the unit in CF attributes: "m", "ft", "US_survey_foot"
  double metres_per_unit = 1;
  double origin_x = 0, origin_y = 0;
  double rotation_degrees = 0;
  double units_per_foot = 1;  // map units per ft of local coordinates
  double cos_rotation = 1, sin_rotation = 0;
};

// The frame of `options`; kUnknownCrs when GDAL does not know the system or
// it is not projected (a system in degrees cannot take lengths in ft).
Expected<MapFrame> make_map_frame(const MapOptions& options);

// Map coordinates of the local point (x, y), both in ft:
//   map = origin + units_per_foot * R(rotation) * (x, y).
// Plain arithmetic on the frame, so that the CSV writers use it without
// the format libraries.
inline Point to_map(const MapFrame& frame, double x_ft, double y_ft) {
  const double u = frame.units_per_foot * x_ft, v = frame.units_per_foot * y_ft;
  return {frame.origin_x + (frame.cos_rotation * u - frame.sin_rotation * v),
          frame.origin_y + (frame.sin_rotation * u + frame.cos_rotation * v)};
}

// GDAL's transformation from the frame's system to longitude and latitude
// of WGS 84, made once for all the points of a file.
struct LonLatTransform {
  std::shared_ptr<OGRCoordinateTransformation> transform;
  std::string crs_name;
};
Expected<LonLatTransform> lon_lat_transform(const MapFrame& frame);

// Map coordinates turned into longitude and latitude in degrees, in place
// (x becomes the longitude).
Outcome to_lon_lat(const LonLatTransform& lon_lat, std::vector<double>& x, std::vector<double>& y);

// An attribute of a CF grid-mapping variable: text or numbers.
struct CfAttribute {
  std::string name;
  bool is_text = true;
  std::string text;
  std::vector<double> numbers;
};

// The attributes of the CF grid-mapping variable of the frame's system
// (grid_mapping_name, its parameters, crs_wkt), as GDAL's netCDF driver
// writes them for any system it knows.
Expected<std::vector<CfAttribute>> cf_grid_mapping(const MapFrame& frame);

}  // namespace riverplume
