// riverplume export run on small folders, grids and seed files: what it
// prints, its status and the files it leaves, for each way it can fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/blackbox.h"

namespace {

namespace fs = std::filesystem;
using blackbox::read_file;
using blackbox::RunResult;
using blackbox::TempDir;
using blackbox::write_file;

// The program runs in the given folder, so the tests pass relative paths and the messages can be
// compared without the name of the scratch folder.
RunResult riverplume(const std::vector<std::string>& args, const std::string& dir) {
  return blackbox::run_program(RIVERPLUME_EXE, args, dir);
}

// The files of a folder, temporary ones included, sorted.
std::vector<std::string> listing(const std::string& dir) {
  // Folders are listed as well as files, so an output folder left behind after a failure shows up
  // too. Sorting is needed because directory iteration has no fixed order, and the lists are
  // compared as a whole.
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
    names.push_back(fs::relative(e.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string tb2(const std::string& x_nodes, const std::string& values) {
  return "*this file can be read by GRQ\n3 Nx\n" + x_nodes + "2 Ny\n0.000000000\n250.000000000\n6 Nx*Ny\n" +
         values;
}
// Evenly spaced by 500, as the GeoTIFF writer requires.
const std::string kEvenX = "0.000000000\n500.000000000\n1000.000000000\n";
const std::string kValues = "1.5\n2.0\n2.5\n-0.5\n3.0\n1.0\n";

// A jetpath run from the golden cases, in `folder`.
void golden_run(const std::string& run, const std::string& folder) {
  // The golden run's standard output becomes jetpath.txt, the saved console that export looks for
  // in a run folder. copy_file throws when the target exists, so the folder must not already hold
  // these files.
  fs::create_directories(folder);
  const std::string golden = std::string(PROJECT_SOURCE_DIR) + "/tests/golden/" + run;
  fs::copy_file(golden + "/stdout", folder + "/jetpath.txt");
  fs::copy_file(golden + "/jetpath.bou", folder + "/jetpath.bou");
}

// The prefix is passed as "p" while the files are P.sed and P.p2d: the match ignores case, and the
// outputs take the spelling found on disk.
TEST(RiverplumeExport, WritesEachFileAndNamesIt) {
  TempDir dir;
  golden_run("brine_slot", dir.file("run"));
  write_file(dir.file("g.tb2"), tb2(kEvenX, kValues));
  write_file(dir.file("P.p2d"), "outline\n0 0\n10 0\n10 10\n0 10\n");
  // The byte \xE6 followed by "g" is not valid UTF-8, so the note line must be passed over without
  // being decoded as such. The fifth number of each seed does not appear in the CSV.
  write_file(dir.file("P.sed"), "* Note: mass is in \xE6g-ft^3/liter\n1 2 3 4 0\n5 6 7 8 0\n");
  const RunResult r = riverplume({"export", "run", "g.tb2", "p"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "wrote run/path.csv\nwrote run/summary.csv\nwrote g.nc\nwrote g.tif\n"
            "wrote P-seeds.csv\nwrote P.geojson\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(dir.file("P-seeds.csv")),
            "x_ft,y_ft,z_ft,mass_ug_ft3_per_l\r\n1.0,2.0,3.0,4.0\r\n5.0,6.0,7.0,8.0\r\n");
  // The output folder does not exist beforehand, so export has to create it. Lengths are
  // multiplied by 0.3048 and masses, which carry a cubic foot, by 0.3048 cubed: 4 becomes about
  // 0.113267. The digits are compared exactly, so a different order of multiplication may change
  // the last ones.
  const RunResult si = riverplume({"export", "p", "-o", "si", "--units", "si"}, dir.path);
  ASSERT_EQ(si.status, 0) << si.err;
  EXPECT_EQ(read_file(dir.file("si/P-seeds.csv")),
            "x_m,y_m,z_m,mass_ug_m3_per_l\r\n0.3048,0.6096,0.9144000000000001,0.11326738636800002\r\n"
            "1.524,1.8288000000000002,2.1336,0.22653477273600003\r\n");
  const std::string summary = read_file(dir.file("run/summary.csv"));
  // The commas on both sides pin the whole field, so 1136 or 136.5 would not match.
  EXPECT_NE(summary.find(",centreline_bottom,136,"), std::string::npos) << summary;
}

// One run of export and its expected result. Files named in the expected output may be new
// afterwards; any other change to the folder fails the case.
struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string err;  // the whole of standard error, or its start for a usage message
  std::string out;
};

TEST(RiverplumeExport, EachFailureHasItsMessageAndStatus) {
  // Follows the message in the status 1 cases, which are errors in the command line. The other
  // statuses print their message alone.
  const std::string usage = "\nusage: riverplume export PATH... [-o DIR] [--units us|si]\n";
  const FailureCase cases[] = {
      {"no path", {"export"}, 1, "riverplume: export needs a PATH" + usage, ""},
      {"units", {"export", "g.tb2", "--units", "cgs"}, 1, "riverplume: --units is us or si, not cgs" + usage, ""},
      {"no origin", {"export", "g.tb2", "--crs", "EPSG:32615"}, 1,
       "riverplume: --crs needs --origin X0,Y0: the map coordinates of the local origin" + usage, ""},
      {"origin alone", {"export", "g.tb2", "--origin", "1,2"}, 1,
       "riverplume: --origin and --rotation place results with --crs" + usage, ""},
      {"bad origin", {"export", "g.tb2", "--crs", "EPSG:32615", "--origin", "1;2"}, 1,
       "riverplume: --origin is X0,Y0, not 1;2" + usage, ""},
      {"rotation", {"export", "g.tb2", "--crs", "EPSG:32615", "--origin", "1,2", "--rotation", "nan"}, 1,
       "riverplume: --rotation needs a finite number, not nan" + usage, ""},
      {"option", {"export", "g.tb2", "--scale", "2"}, 1, "riverplume: unknown option --scale" + usage, ""},
      {"same file twice", {"export", "a", "b", "-o", "out"}, 1,
       "riverplume: two PATHs would both write out/path.csv" + usage, ""},
      {"degrees", {"export", "g.tb2", "--crs", "EPSG:4326", "--origin", "0,0"}, 10,
       "riverplume: --crs EPSG:4326: not a projected system; the map coordinates must be lengths, not "
       "degrees\n", ""},
      {"nothing", {"export", "nothing"}, 2,
       "riverplume: nothing: not a jetpath run folder, a .tb2 or .tb3 grid table, or a sowgen prefix "
       "(PREFIX.sed and PREFIX.p2d)\n", ""},
      {"no boundary", {"export", "console_only"}, 2,
       "riverplume: console_only: not a jetpath run folder: it needs jetpath.txt (the saved console) and "
       "jetpath.bou\n", ""},
      {"other run", {"export", "mixed"}, 7,
       "riverplume: mixed/jetpath.bou: 137 rows, but the path table of mixed/jetpath.txt has 1: not the "
       "same run\n", ""},
      {"uneven", {"export", "uneven.tb2"}, 11,
       "riverplume: uneven.tb2: X nodes are not evenly spaced (node 2 at 400.000000000, 500.000000000 at a "
       "spacing of 500.000000000): a GeoTIFF's cells are\n", ""},
      {"equal nodes", {"export", "equal.tb2"}, 11,
       "riverplume: equal.tb2: X nodes 1 and 2 are equal (0.000000000): a grid's coordinates must ascend "
       "strictly in NetCDF and GeoTIFF\n", ""},
      {"fill value", {"export", "fill.tb2"}, 11,
       "riverplume: fill.tb2: node value 4 equals the fill value -9999, which marks nodes without a "
       "value\n", ""},
      {"second path", {"export", "g.tb2", "short.tb2"}, 6,
       "riverplume: short.tb2:11: file ends where a node value should follow\n", "wrote g.nc\nwrote g.tif\n"},
  };
  // Each case gets a fresh folder holding all the inputs, so cases differ only in their arguments
  // and none sees another's output.
  for (const FailureCase& c : cases) {
    TempDir dir;
    golden_run("brine_slot", dir.file("a"));
    golden_run("stalled", dir.file("b"));
    golden_run("stalled", dir.file("mixed"));
    // Pairs the console of one run with the boundary file of another: 137 rows against a path
    // table of 1. The overwrite option is needed because golden_run has already put a jetpath.bou
    // there.
    fs::copy_file(std::string(PROJECT_SOURCE_DIR) + "/tests/golden/brine_slot/jetpath.bou",
                  dir.file("mixed/jetpath.bou"), fs::copy_options::overwrite_existing);
    fs::create_directories(dir.file("console_only"));
    write_file(dir.file("console_only/jetpath.txt"), read_file(dir.file("a/jetpath.txt")));
    write_file(dir.file("g.tb2"), tb2(kEvenX, kValues));
    write_file(dir.file("uneven.tb2"), tb2("0.000000000\n400.000000000\n1000.000000000\n", kValues));
    write_file(dir.file("equal.tb2"), tb2("0.000000000\n0.000000000\n1000.000000000\n", kValues));
    write_file(dir.file("fill.tb2"), tb2(kEvenX, "1.5\n2.0\n2.5\n-9999\n3.0\n1.0\n"));
    write_file(dir.file("short.tb2"), tb2(kEvenX, "1.5\n2.0\n"));
    // Exporting uneven.tb2 fails on the needs of the GeoTIFF, and uneven.nc is the name its NetCDF
    // output would take. The earlier content must survive that failure.
    write_file(dir.file("uneven.nc"), "an earlier file");
    // Must come after the last input is written, or that input would look like something export
    // left behind.
    const std::vector<std::string> before = listing(dir.path);
    const RunResult r = riverplume(c.args, dir.path);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    // Usage text may go on after its first line, so only the start is compared for status 1.
    if (c.status == 1) {
      EXPECT_TRUE(r.err.starts_with(c.err)) << c.name << ": " << r.err;
    } else {
      EXPECT_EQ(r.err, c.err) << c.name;
    }
    EXPECT_EQ(r.out, c.out) << c.name;
    // Nothing is left behind but the files announced; an earlier file stays as it was.
    std::vector<std::string> after = listing(dir.path);
    // Removes the announced files before comparing. The search includes "wrote " and the line end,
    // so a name that is only part of an announced one is not excused.
    std::erase_if(after, [&](const std::string& name) { return r.out.find("wrote " + name + "\n") != std::string::npos; });
    EXPECT_EQ(after, before) << c.name;
    EXPECT_EQ(read_file(dir.file("uneven.nc")), "an earlier file") << c.name;
  }
}

// The program copied into bin/ of a scratch prefix, with or without a
// module where it looks for one (lib/riverplume/ beside bin/).
std::string lone_riverplume(const TempDir& dir, const char* module) {
  // bin must exist before the module's folder is created, because the module's path is given
  // relative to bin and may climb out of it again.
  fs::create_directories(dir.file("prefix/bin"));
  fs::copy_file(RIVERPLUME_EXE, dir.file("prefix/bin/riverplume"));
  if (module != nullptr) {
    // The same relative path is used by the test that expects the module to be missing, so both
    // look in one place.
    const fs::path place = fs::path(dir.file("prefix/bin")) / RIVERPLUME_FORMAT_MODULE;
    fs::create_directories(place.parent_path());
    fs::copy_file(module, place);
  }
  return dir.file("prefix/bin/riverplume");
}

TEST(RiverplumeExport, LinksNoFormatLibrary) {
  // The format libraries come with the module alone: every other command
  // starts without them.
  const RunResult r = blackbox::run_program(READELF_EXE, {"-d", RIVERPLUME_EXE}, ".");
  ASSERT_EQ(r.status, 0) << r.err;
  // Shows that readelf did list the dynamic entries. Without this check, empty or unexpected
  // output would pass the search below for the wrong reason.
  EXPECT_NE(r.out.find("(NEEDED)"), std::string::npos) << r.out;
  // The names carry no version, so any version of a library is caught. Only the program's direct
  // dependencies are listed by readelf -d, not those its libraries bring in.
  for (const char* library : {"libgdal", "libnetcdf", "libproj", "libhdf5"})
    EXPECT_EQ(r.out.find(library), std::string::npos) << library << " in\n" << r.out;
}

TEST(RiverplumeExport, WithoutItsModuleWritesOnlyTheRunFolders) {
  struct Case {
    const char* name;
    const char* module;  // the file put where the module belongs, or none
    std::string why;     // the loader's message after the path
  };
  const Case cases[] = {
      {"missing", nullptr, ": cannot open shared object file: No such file or directory"},
      {"another build", OTHER_BUILD_MODULE, " is of another build than riverplume " RIVERPLUME_VERSION},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string exe = lone_riverplume(dir, c.module);
    // Only bin is made canonical, since canonical throws for a path that does not exist and the
    // module is absent in the first case. lexically_normal then folds any ".." steps so that the
    // text equals the path in the message.
    const std::string module =
        (fs::canonical(dir.file("prefix/bin")) / RIVERPLUME_FORMAT_MODULE).lexically_normal().string();
    const std::string message = "riverplume: can't load the module of the NetCDF, GeoTIFF and GeoJSON "
                                "writers, installed with riverplume: " + module + c.why + "\n";
    golden_run("brine_slot", dir.file("run"));
    write_file(dir.file("g.tb2"), tb2(kEvenX, kValues));
    write_file(dir.file("P.p2d"), "outline\n0 0\n10 0\n10 10\n0 10\n");
    write_file(dir.file("P.sed"), "1 2 3 4 0\n");
    const std::vector<std::string> before = listing(dir.path);
    // The second command includes a run folder whose CSV files could be written without the
    // module, yet nothing may appear: the module is loaded before the first output. The third
    // needs it because of --crs. Only the first list is spelled out as a vector, which gives the
    // loop its element type.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", "g.tb2"}, {"export", "run", "p"},
          {"export", "run", "--crs", "EPSG:32615", "--origin", "1,2"}}) {
      const RunResult r = blackbox::run_program(exe, args, dir.path);
      EXPECT_EQ(r.status, 13) << c.name << " " << args[1];
      EXPECT_EQ(r.err, message) << c.name << " " << args[1];
      EXPECT_EQ(r.out, "") << c.name << " " << args[1];
      EXPECT_EQ(listing(dir.path), before) << c.name << ": nothing written";
    }
    // A run folder's CSV files need no format library.
    const RunResult run = blackbox::run_program(exe, {"export", "run"}, dir.path);
    // Runs last because it writes files, which would upset the comparison with the earlier
    // listing.
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "wrote run/path.csv\nwrote run/summary.csv\n") << c.name;
  }
}

TEST(RiverplumeExport, FindsItsModuleBesideTheProgram) {
  TempDir dir;
  // The counterpart of the test above: the same layout with the matching module in place, so a
  // failure there cannot come from the copied program itself.
  const std::string exe = lone_riverplume(dir, FORMAT_MODULE);
  write_file(dir.file("g.tb2"), tb2(kEvenX, kValues));
  const RunResult r = blackbox::run_program(exe, {"export", "g.tb2"}, dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "wrote g.nc\nwrote g.tif\n");
  // "II" marks little-endian byte order and "*" is the byte 42, the low byte of the TIFF version
  // number.
  EXPECT_TRUE(read_file(dir.file("g.tif")).starts_with("II*")) << "a little-endian TIFF";
}

}  // namespace
