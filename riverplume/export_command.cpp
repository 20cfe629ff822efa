/*
 * Turns the words of the command line into options, and the options into files.
 * parse_export_options checks the words alone; run_export then sorts each PATH into a Job, refuses
 * clashing outputs, makes the output folder and runs the jobs in the order given. A failure
 * travels up as a returned value and stops the run, while the list of files already written is
 * kept beside it. The writer module is loaded before the first job runs, because the grid and seed
 * jobs dereference its pointer unchecked.
 */
#include "riverplume/export_command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

#include "riverplume/formats/csv_tables.h"
#include "riverplume/formats/format_writers.h"
#include "riverplume/formats/grid_export.h"
#include "riverplume/suite_files/grid_file.h"
#include "riverplume/suite_files/jetpath_console.h"
#include "riverplume/suite_files/line_file.h"
#include "riverplume/suite_files/path_files.h"
#include "riverplume/suite_files/seed_files.h"

namespace riverplume {

namespace fs = std::filesystem;

const char* const kExportUsage =
    "usage: riverplume export PATH... [-o DIR] [--units us|si]\n"
    "                         [--crs CRS --origin X0,Y0 [--rotation DEG]]\n"
    "\n"
    "Writes the results in the formats engineers open; by what each PATH is:\n"
    "  a jetpath run folder (jetpath.txt and jetpath.bou)\n"
    "          -> path.csv (the path table, with the path length s) and summary.csv\n"
    "  a .tb2 or .tb3 grid table NAME.tb3\n"
    "          -> NAME.nc (NetCDF-4, CF-1.8) and NAME.tif (GeoTIFF; for a TB3 table\n"
    "             one band per Z level and one of each column's largest value)\n"
    "  a sowgen prefix (PREFIX.sed and PREFIX.p2d, PREFIX in either case)\n"
    "          -> PREFIX-seeds.csv and PREFIX.geojson (outline and seeds)\n"
    "Each file goes beside its PATH, and \"wrote FILE\" is printed for it.\n"
    "  -o DIR           write the files into DIR instead (made when missing)\n"
    "  --units us|si    us (default): the files' own units, ft; si: m, m/s,\n"
    "                   kg/m3, degC (0.3048 m per ft and 0.45359237 kg per lb,\n"
    "                   exact); concentrations stay log10 of ug/l\n"
    "  --crs CRS        place grids and seeds on the map: an EPSG code\n"
    "                   (EPSG:32615) or WKT of a projected system\n"
    "  --origin X0,Y0   the map coordinates of the local X = 0, Y = 0, in the\n"
    "                   system's own unit (needed with --crs)\n"
    "  --rotation DEG   degrees counter-clockwise from map east to the local X\n"
    "                   axis (default 0)\n"
    "Without --crs the files hold local engineering coordinates and say so.\n";

namespace {

// The files a PATH gives, and where they go.
enum class Kind { kRun, kGrid, kSeeds };
// The order of outputs is a contract between plan and the export functions: index 0 is the file
// written first (path.csv, .nc or -seeds.csv), index 1 the second (summary.csv, .tif or .geojson).
struct Job {
  Kind kind = Kind::kRun;
  std::string input;  // the run folder, the grid table, or the resolved prefix
  std::vector<std::string> outputs;
};

// The message goes in as an argument of "%s", not as the format, since it can quote the user's own
// words and a % in them would otherwise be read as a conversion.
Failure usage(const std::string& message) {
  return failure(Status::kUsage, "%s\n%s", message.c_str(), kExportUsage);
}

// Only text is lower-cased, so tail must be given in lower case. For "PLUME.TB3" and ".tb3" the
// comparison starts at index 9 - 4 = 5 and matches.
bool ends_with_ci(const std::string& text, const std::string& tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t n = 0; n < tail.size(); ++n)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + n])) != tail[n])
      return false;
  return true;
}

// With the error_code overload a failed lookup doesn't throw; it counts as absent.
bool present(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// An empty dir means beside the input. For a bare "PLUME.tb3" the parent path is empty too, which
// leaves the plain name, relative to the current folder.
std::string output_in(const std::string& dir, const fs::path& beside, const std::string& name) {
  return ((dir.empty() ? beside : fs::path(dir)) / name).string();
}

// Decides what a PATH is without writing anything. The order of the tests matters: a folder is
// taken as a run folder even if its name ends in .tb3, and the seed prefix is tried last because
// it has no ending to know it by.
Expected<Job> plan(const std::string& path, const std::string& dir) {
  Job job;
  job.input = path;
  std::error_code error;
  // A lookup error gives false here, so the PATH goes on to the tests below instead of ending the
  // process.
  if (fs::is_directory(path, error)) {
    if (!present(fs::path(path) / "jetpath.txt") || !present(fs::path(path) / "jetpath.bou"))
      return failure_at(Status::kCannotOpen, path, 0,
                        "not a jetpath run folder: it needs jetpath.txt (the saved console) and jetpath.bou");
    job.kind = Kind::kRun;
    job.outputs = {output_in(dir, path, "path.csv"), output_in(dir, path, "summary.csv")};
    return job;
  }
  if (ends_with_ci(path, ".tb2") || ends_with_ci(path, ".tb3")) {
    job.kind = Kind::kGrid;
    const fs::path file(path);
    // stem drops only the last extension: "a.b.tb3" gives "a.b", and so a.b.nc and a.b.tif.
    const std::string stem = file.stem().string();
    job.outputs = {output_in(dir, file.parent_path(), stem + ".nc"),
                   output_in(dir, file.parent_path(), stem + ".tif")};
    return job;
  }
  // A sowgen prefix needs both of its files, as typed or upper-cased.
  const Expected<std::optional<std::string>> found = find_seed_prefix(path, true);
  // Two different outcomes: a lookup that failed passes its own failure on, while an empty
  // optional below means that no such pair of files was found.
  if (!found) return found.error();
  const std::optional<std::string>& prefix = *found;
  if (!prefix)
    return failure_at(Status::kCannotOpen, path, 0,
                      "not a jetpath run folder, a .tb2 or .tb3 grid table, or a sowgen prefix "
                      "(PREFIX.sed and PREFIX.p2d)");
  job.kind = Kind::kSeeds;
  job.input = *prefix;
  const fs::path file(*prefix);
  // The whole filename, not the stem, because a prefix may hold a dot: "site.1" has to give
  // site.1-seeds.csv, not site-seeds.csv.
  const std::string base = file.filename().string();
  job.outputs = {output_in(dir, file.parent_path(), base + "-seeds.csv"),
                 output_in(dir, file.parent_path(), base + ".geojson")};
  return job;
}

// jetpath's X and Y are a vertical section (downstream and up), not a plan:
// a map placement leaves them as they are.
Outcome export_run(const Job& job, const ExportOptions& options, std::vector<std::string>& written) {
  const Expected<RunFolder> run = read_run_folder(job.input);
  if (!run) return run.error();
  const Outcome path = write_path_csv(job.outputs[0], run->console, run->s, options.units);
  if (!path) return path;
  // A name is listed only once its writer has succeeded, so if the summary fails the caller still
  // learns that path.csv is there.
  written.push_back(job.outputs[0]);
  const Outcome summary = write_summary_csv(job.outputs[1], run->console, run->s, options.units);
  if (!summary) return summary;
  written.push_back(job.outputs[1]);
  return Done{};
}

Outcome export_grid(const Job& job, const ExportOptions& options, const std::optional<MapFrame>& map,
                    const FormatWriters& writers, std::vector<std::string>& written) {
  const Expected<GridTable> grid = read_grid_table(job.input, kGridForExport);
  if (!grid) return grid.error();
  // Checked before either writer runs, so a grid that is refused here leaves neither file behind.
  const Outcome fits = check_grid_for_export(*grid, job.input);
  if (!fits) return fits;
  const Outcome nc = writers.write_grid_netcdf(job.outputs[0], *grid, job.input, options.units, map);
  if (!nc) return nc;
  written.push_back(job.outputs[0]);
  const Outcome tif = writers.write_grid_geotiff(job.outputs[1], *grid, job.input, options.units, map);
  if (!tif) return tif;
  written.push_back(job.outputs[1]);
  return Done{};
}

Outcome export_seeds(const Job& job, const ExportOptions& options, const std::optional<MapFrame>& map,
                     const FormatWriters& writers, std::vector<std::string>& written) {
  const std::string outline_path = job.input + ".p2d", seed_path = job.input + ".sed";
  // Only the GeoJSON needs the outline, but it is read first so that an unreadable .p2d stops the
  // job before the CSV is written.
  const Expected<std::vector<Point>> outline = read_outline(outline_path);
  if (!outline) return outline.error();
  // The writers of seeds return a count on success; only success or failure is used here.
  const Expected<long> csv = write_seeds_csv(job.outputs[0], seed_path, options.units, map);
  if (!csv) return csv.error();
  written.push_back(job.outputs[0]);
  const Expected<long> geojson = writers.write_seeds_geojson(job.outputs[1], *outline, outline_path,
                                                             seed_path, options.units, map);
  if (!geojson) return geojson.error();
  written.push_back(job.outputs[1]);
  return Done{};
}

// The isfinite test is needed besides the parse, since a word such as "inf" or "nan" can be a
// number to a parser but can't place a map.
Expected<double> finite_number(const std::string& word, const char* option) {
  double value = 0;
  if (!whole_number(word, value) || !std::isfinite(value))
    return usage(std::string(option) + " needs a finite number, not " + word);
  return value;
}

}  // namespace

Expected<RunFolder> read_run_folder(const std::string& folder) {
  const std::string console_path = (fs::path(folder) / "jetpath.txt").string();
  const std::string centre_path = (fs::path(folder) / "jetpath.bou").string();
  // Not const, unlike its neighbours, so that the console can be moved into the result at the end.
  Expected<JetpathConsole> console = read_jetpath_console(console_path);
  if (!console) return console.error();
  // Rows of a march that failed print nan or inf, which the export keeps.
  const Expected<std::vector<BoundaryRow>> boundary = read_boundary(centre_path, false);
  if (!boundary) return boundary.error();
  const std::vector<Point> centre = centre_line(*boundary);
  // The console and the boundary file are separate files, so they are compared before the lengths
  // of one are paired with the rows of the other.
  const Outcome same = check_same_run(*console, console_path, centre, centre_path);
  if (!same) return same.error();
  // The boundary file's centre line has two decimals of X where the table has one.
  return RunFolder{std::move(*console), path_lengths(centre)};
}

// Options and PATHs may come in any order. A repeated option replaces its earlier value, while
// PATHs add up.
Expected<ExportOptions> parse_export_options(int argc, char** argv, int first) {
  ExportOptions options;
  // Kept as text until the loop ends, because --origin and --rotation may stand before the --crs
  // they depend on.
  std::optional<std::string> crs, origin, rotation;
  for (int n = first; n < argc; ++n) {
    const std::string word = argv[n];
    const bool takes_value = word == "-o" || word == "--units" || word == "--crs" ||
                             word == "--origin" || word == "--rotation";
    // This guards each argv[++n] below. The next word is taken as the value whatever it starts
    // with, so "--rotation -30" works.
    if (takes_value && n + 1 >= argc) return usage(word + " needs a value");
    if (word == "-o") {
      options.output_dir = argv[++n];
    } else if (word == "--units") {
      const std::string system = argv[++n];
      const std::optional<UnitSystem> named = unit_system_named(system);
      if (!named) return usage("--units is us or si, not " + system);
      options.units = *named;
    } else if (word == "--crs") {
      crs = argv[++n];
    } else if (word == "--origin") {
      origin = argv[++n];
    } else if (word == "--rotation") {
      rotation = argv[++n];
    } else if (word.size() > 1 && word[0] == '-') {
      return usage("unknown option " + word);
    } else {
      // A lone "-" also lands here as a PATH, since the option test asks for more than one
      // character.
      options.paths.push_back(word);
    }
  }
  if (options.paths.empty()) return usage("export needs a PATH");
  if (!crs && (origin || rotation)) return usage("--origin and --rotation place results with --crs");
  if (crs) {
    if (!origin) return usage("--crs needs --origin X0,Y0: the map coordinates of the local origin");
    MapOptions map;
    map.crs = *crs;
    // Splits at the first comma: in "500000,3300000" it is at index 6, so X0 is the first six
    // characters and Y0 starts at index 7.
    const std::size_t comma = origin->find(',');
    if (comma == std::string::npos) return usage("--origin is X0,Y0, not " + *origin);
    const Expected<double> x0 = finite_number(origin->substr(0, comma), "--origin");
    if (!x0) return x0.error();
    const Expected<double> y0 = finite_number(origin->substr(comma + 1), "--origin");
    if (!y0) return y0.error();
    map.origin_x = *x0;
    map.origin_y = *y0;
    // Without --rotation the field keeps the default that MapOptions gives it.
    if (rotation) {
      const Expected<double> degrees = finite_number(*rotation, "--rotation");
      if (!degrees) return degrees.error();
      map.rotation_degrees = *degrees;
    }
    options.map = map;
  }
  return options;
}

// Works in stages: map frame, plan of every PATH, writers, output folder, then the jobs. A return
// before the last stage leaves written empty.
ExportRun run_export(const ExportOptions& options) {
  ExportRun run;
  // The writers that use GDAL and netCDF-C are loaded only for a map, a
  // grid or seeds; a run folder's CSV files need neither library.
  const FormatWriters* writers = nullptr;
  // Sets either writers or run.failure, both captured by reference, so a caller that gets false
  // can return run as it stands.
  const auto load_writers = [&]() {
    const Expected<const FormatWriters*> loaded = format_writers();
    if (!loaded) run.failure = loaded.error();
    writers = loaded ? *loaded : nullptr;
    return writers != nullptr;
  };
  std::optional<MapFrame> map;
  // The frame is made even if every PATH turns out to be a run folder, so a CRS that is refused
  // stops those exports too.
  if (options.map) {
    if (!load_writers()) return run;
    Expected<MapFrame> frame = writers->make_map_frame(*options.map);
    if (!frame) {
      run.failure = frame.error();
      return run;
    }
    map = *frame;
  }
  // Every PATH is looked at before anything is written: two that would
  // write the same file are refused.
  std::vector<Job> jobs;
  std::set<std::string> outputs;
  for (const std::string& path : options.paths) {
    Expected<Job> job = plan(path, options.output_dir);
    if (!job) {
      run.failure = job.error();
      return run;
    }
    // Paths are compared in absolute, normalized form: "out/../a.nc" and "a.nc" count as one file.
    // The same PATH given twice is refused as well. Symbolic links are not resolved, so two names
    // that meet through a link pass as different.
    for (const std::string& output : job->outputs)
      if (!outputs.insert(fs::absolute(output).lexically_normal().string()).second) {
        run.failure = usage("two PATHs would both write " + output);
        return run;
      }
    jobs.push_back(std::move(*job));
  }
  // Loaded before anything is written: a missing module writes nothing.
  const bool formats =
      std::any_of(jobs.begin(), jobs.end(), [](const Job& job) { return job.kind != Kind::kRun; });
  // A map has already loaded the writers, and then they are not loaded again. Past this line
  // writers is non-null whenever a grid or seed job exists.
  if (formats && writers == nullptr && !load_writers()) return run;
  if (!options.output_dir.empty()) {
    std::error_code error;
    fs::create_directories(options.output_dir, error);
    // An existing folder is no error to create_directories; the second test makes sure that what
    // now stands at the path is a folder.
    if (error || !fs::is_directory(options.output_dir, error)) {
      run.failure = failure_at(Status::kCannotWrite, options.output_dir, 0, "can't make the folder");
      return run;
    }
  }
  for (const Job& job : jobs) {
    Outcome done = Done{};
    switch (job.kind) {
      case Kind::kRun:
        // run.written is passed by reference, so a job that fails on its second file still leaves
        // its first one in the list.
        done = export_run(job, options, run.written);
        break;
      case Kind::kGrid:
        done = export_grid(job, options, map, *writers, run.written);
        break;
      case Kind::kSeeds:
        done = export_seeds(job, options, map, *writers, run.written);
        break;
    }
    // The first failure ends the run, and the jobs after it are not tried.
    if (!done) {
      run.failure = done.error();
      return run;
    }
  }
  return run;
}

}  // namespace riverplume
