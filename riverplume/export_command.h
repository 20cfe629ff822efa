// riverplume export: the suite's results in the formats engineers open.
// A jetpath run folder gives path.csv and summary.csv, a TB2 or TB3 grid
// NAME.nc and NAME.tif, a sowgen prefix PREFIX-seeds.csv and PREFIX.geojson.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/formats/map.h"
#include "riverplume/formats/units.h"
#include "riverplume/suite_files/jetpath_console.h"

namespace riverplume {

extern const char* const kExportUsage;

// The command line of export, filled in one place.
struct ExportOptions {
  std::vector<std::string> paths;
  std::string output_dir;  // "": beside each PATH
  UnitSystem units = UnitSystem::kUs;
  std::optional<MapOptions> map;
};

// Reads argv[first] on (the words after "export").
Expected<ExportOptions> parse_export_options(int argc, char** argv, int first);

// What an export did: the files it wrote, in order, and the failure that
// stopped it, if one did (the files written before it stay).
struct ExportRun {
  std::vector<std::string> written;
  std::optional<Failure> failure;
};

ExportRun run_export(const ExportOptions& options);

// A jetpath run folder as export reads it: the console jetpath.txt and the
// path length s at each of its rows, from the centre line of jetpath.bou
// (checked to be the same run).
struct RunFolder {
  JetpathConsole console;
  std::vector<double> s;
};
Expected<RunFolder> read_run_folder(const std::string& folder);

}  // namespace riverplume
