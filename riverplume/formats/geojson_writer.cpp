/*
 * Writes a plume outline and a stream of seeds into one GeoJSON layer through GDAL.
 * write_seeds_geojson sets up the driver, the transformation and the seed stream before it begins
 * the output file, then adds the outline and passes the seeds in batches to add_seeds, which calls
 * positions to convert their coordinates. The layer can be created only after the first seed has
 * been read, because its description quotes the seed file's notes. The dataset is written under a
 * temporary name and has to be closed before commit_file is called.
 */
#include "riverplume/formats/geojson_writer.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <memory>

#include "riverplume/formats/gdal_setup.h"
#include "riverplume/formats/grid_export.h"
#include "riverplume/formats/output_file.h"
#include "riverplume/suite_files/seed_files.h"
#include "riverplume/suite_files/text_encoding.h"

namespace riverplume {

namespace {

// Seeds go through the map's transformation this many at a time.
constexpr std::size_t kSeedBatch = 65536;

struct DatasetCloser {
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

// The positions the file holds for local points (x, y) in ft.
Outcome positions(const std::optional<MapFrame>& map, const std::optional<LonLatTransform>& lon_lat,
                  UnitSystem units, std::vector<double>& x, std::vector<double>& y) {
  // Both vectors are converted in place and must be equally long. lon_lat must hold a
  // transformation whenever map holds a frame, since it is dereferenced unchecked below.
  if (!map) {
    for (std::size_t n = 0; n < x.size(); ++n) {
      x[n] = in_units(Quantity::kLength, units, x[n]);
      y[n] = in_units(Quantity::kLength, units, y[n]);
    }
    return Done{};
  }
  // With a map there are two steps: local feet to map coordinates here, point by point, then the
  // whole batch to longitude and latitude in one call.
  for (std::size_t n = 0; n < x.size(); ++n) {
    const Point at = to_map(*map, x[n], y[n]);
    x[n] = at.x;
    y[n] = at.y;
  }
  return to_lon_lat(*lon_lat, x, y);
}

// The layer belongs to the dataset, so the pointer is good only while that is open. The field
// indexes stay -1 until the fields have been created.
struct SeedLayer {
  OGRLayer* layer = nullptr;
  int kind = -1, z = -1, mass = -1;
};

// Adds one batch; the four vectors run in parallel, entry n of each describing the same seed. x
// and y are overwritten by the conversion and emptied on success, while z and mass are const here
// and must be emptied by the caller before the next batch.
Outcome add_seeds(SeedLayer& out, std::vector<double>& x, std::vector<double>& y,
                  const std::vector<double>& z, const std::vector<double>& mass,
                  const std::optional<MapFrame>& map, const std::optional<LonLatTransform>& lon_lat,
                  UnitSystem units, const std::string& path) {
  const Outcome placed = positions(map, lon_lat, units, x, y);
  if (!placed) return placed;
  OGRFeature feature(out.layer->GetLayerDefn());
  for (std::size_t n = 0; n < x.size(); ++n) {
    // One feature object serves the whole batch. CreateFeature stores the id it assigned in the
    // feature, so it is reset to let the next seed get its own.
    feature.SetFID(OGRNullFID);
    feature.SetField(out.kind, "seed");
    feature.SetField(out.z, in_units(Quantity::kLength, units, z[n]));
    feature.SetField(out.mass, in_units(Quantity::kSeedMass, units, mass[n]));
    // The feature takes ownership of the new point and frees the one from the seed before.
    feature.SetGeometryDirectly(new OGRPoint(x[n], y[n]));
    if (out.layer->CreateFeature(&feature) != OGRERR_NONE)
      return failure_at(Status::kFormatLibrary, path, 0, "GDAL GeoJSON: %s", gdal_message().c_str());
  }
  x.clear();
  y.clear();
  return Done{};
}

}  // namespace

Expected<long> write_seeds_geojson(const std::string& path, const std::vector<Point>& outline,
                                   const std::string& outline_path, const std::string& seed_path,
                                   UnitSystem units, const std::optional<MapFrame>& map) {
  use_gdal();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GeoJSON");
  if (driver == nullptr) return failure(Status::kFormatLibrary, "GDAL was built without its GeoJSON driver");
  std::optional<LonLatTransform> lon_lat;
  if (map) {
    Expected<LonLatTransform> transform = lon_lat_transform(*map);
    if (!transform) return transform.error();
    lon_lat = std::move(*transform);
  }
  Expected<SeedStream> stream = open_seed_stream(seed_path);
  if (!stream) return stream.error();
  Expected<PendingFile> pending = begin_file(path, false);
  if (!pending) return pending.error();
  const auto failed = [&]() {
    return failure_at(Status::kFormatLibrary, path, 0, "GDAL GeoJSON: %s", gdal_message().c_str());
  };
  // The driver refuses to replace a file, even the empty one that holds the name.
  std::remove(pending->temporary.c_str());
  // Declared after pending, so on an early return the dataset is closed before pending is
  // destroyed.
  std::unique_ptr<GDALDataset, DatasetCloser> dataset(
      driver->Create(pending->temporary.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset) return failed();

  const std::string z_name = "z_" + std::string(column_unit(Quantity::kLength, units));
  const std::string mass_name = "mass_" + std::string(column_unit(Quantity::kSeedMass, units));
  std::string description =
      "Plume outline " + std::filesystem::path(outline_path).filename().string() + " and the seeds of " +
      std::filesystem::path(seed_path).filename().string() + " (sowgen). Coordinates: " +
      (map ? "longitude and latitude of WGS 84, from " + coordinates_statement(units, map)
           : coordinates_statement(units, map) + "; not WGS 84 longitude and latitude") +
      ". " + z_name + ": elevation above the river bed; " + mass_name + ": the seed's mass (" +
      (units == UnitSystem::kSi ? "ug m3/l" : "ug ft3/l") +
      "), a concentration times a volume. " + std::string(units_statement(units)) + ".";
  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  // The standard definition of WGS 84 puts latitude first; this makes x the longitude and y the
  // latitude, the order in which the points are added.
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  CPLStringList options;
  options.SetNameValue("RFC7946", map ? "YES" : "NO");
  // 17 significant digits are enough for a double to read back unchanged.
  options.SetNameValue("SIGNIFICANT_FIGURES", "17");
  // The notes of the seed file come with its first seed, so the
  // description is set once that has been read.
  SeedRow seed;
  // This first read also starts the loop below, which begins with a seed already in hand. With no
  // seeds at all the file still gets its outline and the function returns 0.
  Expected<bool> more = next_seed(*stream, seed);
  if (!more) return more.error();
  std::string header;
  // Leading spaces are dropped, blank notes skipped and the rest joined by single spaces: "  run
  // 4", "   " and " dry" give "run 4 dry".
  for (const std::string& note : stream->notes) {
    const std::size_t first = note.find_first_not_of(' ');
    if (first != std::string::npos) header += (header.empty() ? "" : " ") + as_utf8(note.substr(first));
  }
  if (!header.empty()) description += " The seed file's header: \"" + header + "\"";
  options.SetNameValue("DESCRIPTION", description.c_str());
  const std::string layer_name = std::filesystem::path(seed_path).stem().string();
  SeedLayer out;
  // The geometry type is left open because the layer mixes a polygon with points. Without a map no
  // coordinate system is attached to it.
  out.layer = dataset->CreateLayer(layer_name.c_str(), map ? &wgs84 : nullptr, wkbUnknown, options.List());
  if (out.layer == nullptr) return failed();
  OGRFieldDefn kind("kind", OFTString), z_field(z_name.c_str(), OFTReal), mass_field(mass_name.c_str(), OFTReal);
  if (out.layer->CreateField(&kind) != OGRERR_NONE || out.layer->CreateField(&z_field) != OGRERR_NONE ||
      out.layer->CreateField(&mass_field) != OGRERR_NONE)
    return failed();
  OGRFeatureDefn* definition = out.layer->GetLayerDefn();
  out.kind = definition->GetFieldIndex("kind");
  out.z = definition->GetFieldIndex(z_name.c_str());
  out.mass = definition->GetFieldIndex(mass_name.c_str());

  std::vector<double> x, y, z, mass;
  for (const Point& vertex : outline) {
    x.push_back(vertex.x);
    y.push_back(vertex.y);
  }
  const Outcome placed = positions(map, lon_lat, units, x, y);
  if (!placed) return placed.error();
  {
    auto ring = std::make_unique<OGRLinearRing>();
    for (std::size_t n = 0; n < x.size(); ++n) ring->addPoint(x[n], y[n]);
    // Repeats the first vertex at the end if the outline doesn't already do so: four distinct
    // corners become five points.
    ring->closeRings();
    OGRPolygon polygon;
    // The polygon takes over the ring, hence the release. The polygon itself is local, so
    // SetGeometry below copies it.
    polygon.addRingDirectly(ring.release());
    OGRFeature feature(definition);
    feature.SetField(out.kind, "outline");
    feature.SetGeometry(&polygon);
    if (out.layer->CreateFeature(&feature) != OGRERR_NONE) return failed();
  }
  // The outline's points must go before seeds are collected: z and mass got no entries for them,
  // and the four vectors would no longer line up.
  x.clear();
  y.clear();

  long seeds = 0;
  while (*more) {
    ++seeds;
    x.push_back(seed.x);
    y.push_back(seed.y);
    z.push_back(seed.z);
    mass.push_back(seed.mass);
    // Batches keep memory bounded however many seeds there are. With 70000 seeds, 65536 are
    // written here and the remaining 4464 after the loop.
    if (x.size() == kSeedBatch) {
      const Outcome added = add_seeds(out, x, y, z, mass, map, lon_lat, units, path);
      if (!added) return added.error();
      z.clear();
      mass.clear();
    }
    more = next_seed(*stream, seed);
    if (!more) return more.error();
  }
  const Outcome added = add_seeds(out, x, y, z, mass, map, lon_lat, units, path);
  if (!added) return added.error();
  // Errors while closing are noticed only through GDAL's last error, so an older one is cleared
  // first or it would be taken for a failed close.
  CPLErrorReset();
  dataset.reset();  // the collection's closing bracket is written as it closes
  if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal) return failed();
  const Outcome committed = commit_file(*pending);
  if (!committed) return committed.error();
  return seeds;
}

}  // namespace riverplume
