/*
 * Turns the command line's coordinate system, origin and rotation into a MapFrame, and derives
 * from a frame the transformation to WGS 84 and the CF grid-mapping attributes. All three start in
 * spatial_reference, which parses the system through GDAL. The frame keeps the system as WKT text,
 * so lon_lat_transform and cf_grid_mapping parse that text again and share no GDAL object with
 * make_map_frame. Failures come back as values carrying GDAL's message where there is one.
 */
#include "riverplume/formats/map.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>

#include "riverplume/formats/gdal_setup.h"
#include "riverplume/formats/units.h"

namespace riverplume {

namespace {

// Map rotations are geometry, not the plume model: the exact pi.
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// Names of units of length as GDAL gives them, and how columns and CF
// attributes name them.
struct UnitName {
  const char* gdal;
  const char* column;
  const char* udunits;
};
// GDAL's name is matched exactly, so both spellings of the metre need a row.
constexpr UnitName kUnitNames[] = {
    {"metre", "m", "m"},
    {"meter", "m", "m"},
    {"foot", "ft", "ft"},
    {"US survey foot", "ftUS", "US_survey_foot"},
    {"kilometre", "km", "km"},
};

// Empty text counts as no number, so that it is not given the "EPSG:" prefix.
bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The system of `crs`: an EPSG code with or without "EPSG:", or WKT; no
// file or network look-up.
Expected<OGRSpatialReference> spatial_reference(const std::string& crs) {
  use_gdal();
  OGRSpatialReference srs;
  const std::string input = all_digits(crs) ? "EPSG:" + crs : crs;
  if (srs.SetFromUserInput(input.c_str(), OGRSpatialReference::SET_FROM_USER_INPUT_LIMITATIONS) !=
      OGRERR_NONE)
    return failure(Status::kUnknownCrs, "--crs %s: not a coordinate reference system GDAL knows (%s)",
                   crs.c_str(), gdal_message().c_str());
  // Fixes the order as easting, northing (or longitude, latitude). Without it GDAL 3 follows the
  // order the authority defines, which for some systems is northing or latitude first, and x and y
  // would be swapped in transformations.
  srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

}  // namespace

Expected<MapFrame> make_map_frame(const MapOptions& options) {
  Expected<OGRSpatialReference> srs = spatial_reference(options.crs);
  if (!srs) return srs.error();
  if (!srs->IsProjected())
    return failure(Status::kUnknownCrs,
                   "--crs %s: not a projected system; the map coordinates must be lengths, "
                   "not degrees", options.crs.c_str());
  MapFrame frame;
  const char* name = srs->GetName();
  frame.crs_name = name != nullptr ? name : "";
  // exportToWkt allocates the text and the caller frees it, on failure too; the frame takes its
  // own copy before the release.
  char* wkt = nullptr;
  if (srs->exportToWkt(&wkt) != OGRERR_NONE) {
    CPLFree(wkt);
    return failure(Status::kUnknownCrs, "--crs %s: GDAL can't write it as WKT (%s)",
                   options.crs.c_str(), gdal_message().c_str());
  }
  frame.wkt = wkt;
  CPLFree(wkt);
  const char* unit = nullptr;
  // The name returned through `unit` belongs to the reference system, so it is copied into the
  // frame while `srs` is alive.
  frame.metres_per_unit = srs->GetLinearUnits(&unit);
  frame.unit_name = unit != nullptr ? unit : "";
  // Written as a negation so that nan is refused along with zero and negative sizes;
  // units_per_foot divides by this number below.
  if (!(frame.metres_per_unit > 0))
    return failure(Status::kUnknownCrs, "--crs %s: its unit of length is not known", options.crs.c_str());
  // Fallback for a unit outside kUnitNames: characters other than letters and digits become
  // underscores, so "Clarke's foot" gives "Clarke_s_foot". A match in the table then replaces both
  // names.
  frame.unit_column = frame.unit_name;
  for (char& c : frame.unit_column)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  frame.unit_udunits = frame.unit_column;
  for (const UnitName& known : kUnitNames)
    if (frame.unit_name == known.gdal) {
      frame.unit_column = known.column;
      frame.unit_udunits = known.udunits;
    }
  frame.origin_x = options.origin_x;
  frame.origin_y = options.origin_y;
  frame.rotation_degrees = options.rotation_degrees;
  // Metres per foot over metres per map unit gives map units per foot: in a metre system this is
  // kMetresPerFoot itself, in a foot system close to 1.
  frame.units_per_foot = kMetresPerFoot / frame.metres_per_unit;
  // Kept in the frame so that to_map needs no trigonometry per point. At 90 degrees the cosine is
  // about 0 and the sine 1, so a point on the local X axis lands due map north of the origin.
  frame.cos_rotation = std::cos(options.rotation_degrees * kRadiansPerDegree);
  frame.sin_rotation = std::sin(options.rotation_degrees * kRadiansPerDegree);
  return frame;
}

Expected<LonLatTransform> lon_lat_transform(const MapFrame& frame) {
  Expected<OGRSpatialReference> from = spatial_reference(frame.wkt);
  if (!from) return from.error();
  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  // Both ends need the same axis order; with it the first output is the longitude, as to_lon_lat
  // promises.
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  LonLatTransform lon_lat;
  lon_lat.crs_name = frame.crs_name;
  // The shared_ptr takes its deleter here, where GDAL's class is complete; map.h has just a
  // forward declaration.
  lon_lat.transform.reset(OGRCreateCoordinateTransformation(&*from, &wgs84));
  if (!lon_lat.transform)
    return failure(Status::kUnknownCrs, "no transformation from %s to WGS 84 (%s)",
                   frame.crs_name.c_str(), gdal_message().c_str());
  return lon_lat;
}

// Both vectors must have the same length, since the count is taken from x alone. One point that
// can't be turned fails the whole call, and as GDAL works in place the vectors then no longer hold
// dependable map coordinates.
Outcome to_lon_lat(const LonLatTransform& lon_lat, std::vector<double>& x, std::vector<double>& y) {
  if (x.empty()) return Done{};
  if (!lon_lat.transform->Transform(static_cast<int>(x.size()), x.data(), y.data()))
    return failure(Status::kUnknownCrs, "a point cannot be turned from %s into WGS 84 (%s)",
                   lon_lat.crs_name.c_str(), gdal_message().c_str());
  return Done{};
}

Expected<std::vector<CfAttribute>> cf_grid_mapping(const MapFrame& frame) {
  Expected<OGRSpatialReference> srs = spatial_reference(frame.wkt);
  if (!srs) return srs.error();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("netCDF");
  if (driver == nullptr)
    return failure(Status::kFormatLibrary, "GDAL was built without its netCDF driver");
  // GDAL's netCDF driver knows how CF names each projection's parameters:
  // it writes them for a scalar variable of a scratch file, which is read
  // back and removed.
  std::error_code error;
  // If the system names no temporary folder, the path comes back empty and the scratch file is
  // made in the current directory.
  std::string scratch = (std::filesystem::temp_directory_path(error) / "riverplume-crs-XXXXXX").string();
  // mkstemp replaces the X's in `scratch` itself and creates the file, which reserves the name;
  // the descriptor is closed because GDAL opens the file by name.
  const int descriptor = mkstemp(scratch.data());
  if (descriptor < 0)
    return failure(Status::kCannotWrite, "%s: can't create a scratch file", scratch.c_str());
  close(descriptor);
  // Declared before the dataset and the objects taken from it, so it is destroyed after them: the
  // file is removed once GDAL has let go of it, on the early returns as well.
  struct Remove {
    std::string path;
    ~Remove() { std::remove(path.c_str()); }
  } remove_scratch{scratch};

  CPLStringList options;
  options.SetNameValue("FORMAT", "NC4");
  std::unique_ptr<GDALDataset> dataset(
      driver->CreateMultiDimensional(scratch.c_str(), nullptr, options.List()));
  if (!dataset) return failure(Status::kFormatLibrary, "GDAL netCDF: %s", gdal_message().c_str());
  const std::shared_ptr<GDALGroup> root = dataset->GetRootGroup();
  const std::shared_ptr<GDALMDArray> probe =
      root ? root->CreateMDArray("probe", {}, GDALExtendedDataType::Create(GDT_Float64), nullptr)
           : nullptr;
  // Setting the reference system makes the driver write the mapping variable and name it in the
  // probe's "grid_mapping" attribute, which the next lines follow to reach it.
  if (!probe || !probe->SetSpatialRef(&*srs))
    return failure(Status::kFormatLibrary, "GDAL netCDF: %s", gdal_message().c_str());
  const std::shared_ptr<GDALAttribute> link = probe->GetAttribute("grid_mapping");
  const char* mapping_name = link ? link->ReadAsString() : nullptr;
  const std::shared_ptr<GDALMDArray> mapping =
      mapping_name != nullptr ? root->OpenMDArray(mapping_name, nullptr) : nullptr;
  if (!mapping)
    return failure(Status::kFormatLibrary, "GDAL netCDF wrote no grid mapping for %s",
                   frame.crs_name.c_str());
  std::vector<CfAttribute> attributes;
  for (const std::shared_ptr<GDALAttribute>& attribute : mapping->GetAttributes(nullptr)) {
    CfAttribute a;
    a.name = attribute->GetName();
    // Attributes that are not strings are read as arrays of doubles, so a single number becomes a
    // vector of one.
    if (attribute->GetDataType().GetClass() == GEDTC_STRING) {
      const char* text = attribute->ReadAsString();
      a.text = text != nullptr ? text : "";
    } else {
      a.is_text = false;
      a.numbers = attribute->ReadAsDoubleArray();
    }
    attributes.push_back(std::move(a));
  }
  return attributes;
}

}  // namespace riverplume
