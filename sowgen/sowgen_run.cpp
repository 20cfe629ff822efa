#include "sowgen/sowgen_run.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "sowgen/grid.h"
#include "sowgen/polygon.h"
#include "sowgen/report.h"
#include "sowgen/seed_writer.h"
#include "sowgen/seeding.h"

namespace sowgen {

namespace {

constexpr const char* kVersion = "1.13";
constexpr const char* kBanner = "SOWGEN/V%s: create seed file from a .TB3 file\n";
constexpr const char* kUsage =
    "\nwrong number of parameters... try\n\n  SOWGEN prefix seeds threshold\n\n"
    "for example:\n\n  SOWGEN MMR 50000 1\n";
constexpr int kArguments = 3;
constexpr size_t kMinPrefixLength = 3;
// The prefix and a four-character extension must fit the name buffer.
constexpr size_t kMaxPrefixLength = kTextBufferSize - 5;
constexpr const char* kPrefixCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789";
constexpr long kMinSeeds = 10;
constexpr long kMaxSeeds = 10000000;

RunSettings settings;
Polygon outline;
ConcentrationGrid grid;

void create_log() {
  files.log = fopen("SOWGEN.LOG", "w");
  if (files.log == nullptr) fatal_error(kCannotCreateLog, "can't create log file");
  fprintf(files.log, kBanner, kVersion);
}

// a to z become A to Z; every other byte stays.
void upper_case(char* text) {
  for (char* c = text; *c != '\0'; ++c) {
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  }
}

void check_prefix(const char* prefix) {
  if (strchr(prefix, '.') != nullptr) {
    fatal_error(kPrefixExtension, "prefix must not contain an extension");
  }
  if (strchr(prefix, ':') != nullptr) fatal_error(kPrefixDrive, "prefix must not contain a drive");
  if (strchr(prefix, '\\') != nullptr) fatal_error(kPrefixPath, "prefix must not contain a path");
  const size_t length = strlen(prefix);
  if (length < kMinPrefixLength) {
    fatal_error(kPrefixTooShort, "prefix must contain at least 3 characters");
  }
  if (strspn(prefix, kPrefixCharacters) != length) {
    fatal_error(kPrefixBadCharacter, "prefix must consist of characrers 'A-Z', '0-9', or '-'");
  }
  if (length > kMaxPrefixLength) {
    fatal_error(kPrefixTooLong, "prefix must not be longer than 251 characters");
  }
}

// "%li": optional sign, then decimal, 0x hexadecimal or 0 octal; trailing
// characters ignored.
int scan_seed_count(const char* text) {
  report("seeds = %s\n", text);
  long seeds = 0;
  if (sscanf(text, "%li", &seeds) != 1) fatal_error(kScanSeeds, "scan error on number of seeds");
  if (seeds < kMinSeeds) fatal_error(kTooFewSeeds, "less than 10 seeds");
  if (seeds > kMaxSeeds) fatal_error(kTooManySeeds, "more than 10 million seeds");
  return static_cast<int>(seeds);
}

double scan_threshold(const char* text) {
  double threshold = 0.0;
  if (sscanf(text, "%lf", &threshold) != 1) fatal_error(kScanThreshold, "scan error on threshold");
  return threshold;
}

// Forms prefix + extension in the name buffer, reports it and opens it.
FILE* open_named(const char* extension, const char* report_format, const char* mode,
                 FatalError code, const char* message) {
  snprintf(text_buffer, kTextBufferSize, "%s%s", settings.prefix, extension);
  report(report_format, text_buffer);
  FILE* file = fopen(text_buffer, mode);
  if (file == nullptr) fatal_error(code, "%s", message);
  return file;
}

}  // namespace

int run_sowgen(int argc, char** argv) {
  console(kBanner, kVersion);
  if (argc != kArguments + 1) {
    console("%s", kUsage);
    return kFailureStatus;
  }
  create_log();
  upper_case(argv[1]);
  settings.prefix = argv[1];
  report("prefix: %s\n", settings.prefix);
  check_prefix(settings.prefix);
  settings.seeds = scan_seed_count(argv[2]);

  files.outline = open_named(".p2d", "extent of plume: %s\n", "r", kCannotOpenOutline,
                             "can't open extent of plume file");
  outline = read_polygon(files.outline);
  files.grid = open_named(".tb3", "concentration file: %s\n", "r", kCannotOpenGrid,
                          "can't open concentration file");
  // Created before the grid is read: a bad grid leaves an empty seed file.
  files.seeds =
      open_named(".sed", "seed file: %s\n", "w", kCannotCreateSeeds, "can't create seed file");
  grid = read_grid(files.grid);
  settings.threshold = scan_threshold(argv[3]);

  check_threshold(grid, settings.threshold);
  const PlumeTotals plume = mass_pass(grid, outline, settings.threshold);
  report_statistics(fabs(polygon_area(outline)), plume);
  write_seed_header(files.seeds);
  const SeedTotals seeds =
      seed_pass(grid, outline, settings.seeds, settings.threshold, plume.M, files.seeds);
  close_output_file(files.seeds, kCannotWriteSeeds, "can't write seed file");
  report_seed_totals(seeds);

  files.grq = open_named(".grq", "GRQ command file: %s\n", "w", kCannotCreateGrq,
                         "can't create GRQ command file");
  write_grq_file(files.grq, settings.prefix, grid, seeds.actual);
  close_output_file(files.grq, kCannotWriteGrq, "can't write GRQ command file");
  report_seed_mass(seeds);
  close_output_file(files.log, kCannotWriteLog, "can't write log file");
  return 0;
}

}  // namespace sowgen
