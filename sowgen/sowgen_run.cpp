#include "sowgen/sowgen_run.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "sowgen/expected.h"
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
// What --help prints on standard output.
constexpr const char* kHelp =
    "usage:\n"
    "\n"
    "  SOWGEN prefix seeds threshold\n"
    "  SOWGEN --help | --version\n"
    "\n"
    "reads prefix.p2d (the plume outline) and prefix.tb3 (the grid, log10 of ug/l),\n"
    "reports the plume at or above the threshold (log10 of ug/l) and writes\n"
    "prefix.sed, about `seeds` seeds that carry its mass, and prefix.grq, which\n"
    "plots them; the prefix is upper-cased. Messages go to standard error and to\n"
    "SOWGEN.LOG; sowgen(1) lists the fatal error codes.\n"
    "\n"
    "for example:\n"
    "\n"
    "  SOWGEN MMR 50000 1\n";
constexpr const char* kVersionLine = "sowgen (riverplume) " RIVERPLUME_VERSION "\n";
constexpr int kArguments = 3;
constexpr size_t kMinPrefixLength = 3;
// The prefix and a four-character extension must fit the name buffer.
constexpr size_t kMaxPrefixLength = kTextBufferSize - 5;
constexpr const char* kPrefixCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789";
constexpr long kMinSeeds = 10;
constexpr long kMaxSeeds = 10000000;

// Everything a run holds: it ends with the run, after any fatal report, so
// that the report comes before the files are closed and nothing is left
// behind however the run ends.
struct Run {
  RunSettings settings;
  File log;
  File outline_file;
  File grid_file;
  File seeds;
  File grq;
  Polygon outline;
  ConcentrationGrid grid;
};

// a to z become A to Z; every other byte stays.
void upper_case(char* text) {
  for (char* c = text; *c != '\0'; ++c) {
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  }
}

Outcome check_prefix(const char* prefix) {
  if (strchr(prefix, '.') != nullptr) {
    return failure(kPrefixExtension, "prefix must not contain an extension");
  }
  if (strchr(prefix, ':') != nullptr) return failure(kPrefixDrive, "prefix must not contain a drive");
  if (strchr(prefix, '\\') != nullptr) return failure(kPrefixPath, "prefix must not contain a path");
  const size_t length = strlen(prefix);
  if (length < kMinPrefixLength) {
    return failure(kPrefixTooShort, "prefix must contain at least 3 characters");
  }
  if (strspn(prefix, kPrefixCharacters) != length) {
    return failure(kPrefixBadCharacter, "prefix must consist of characrers 'A-Z', '0-9', or '-'");
  }
  if (length > kMaxPrefixLength) {
    return failure(kPrefixTooLong, "prefix must not be longer than 251 characters");
  }
  return Done{};
}

// "%li": optional sign, then decimal, 0x hexadecimal or 0 octal; trailing
// characters ignored.
Expected<int> scan_seed_count(const char* text) {
  long seeds = 0;
  if (sscanf(text, "%li", &seeds) != 1) return failure(kScanSeeds, "scan error on number of seeds");
  if (seeds < kMinSeeds) return failure(kTooFewSeeds, "less than 10 seeds");
  if (seeds > kMaxSeeds) return failure(kTooManySeeds, "more than 10 million seeds");
  return static_cast<int>(seeds);
}

Expected<double> scan_threshold(const char* text) {
  double threshold = 0.0;
  if (sscanf(text, "%lf", &threshold) != 1) {
    return failure(kScanThreshold, "scan error on threshold");
  }
  return threshold;
}

// Forms prefix + extension in the name buffer, reports it and opens it into
// `file`.
Outcome open_named(File& file, const char* prefix, const char* extension,
                   const char* report_format, const char* mode, FatalError code,
                   const char* message, const Output& out) {
  char name[kTextBufferSize];
  snprintf(name, kTextBufferSize, "%s%s", prefix, extension);
  report(out, report_format, name);
  file = open_file(name, mode);
  if (file == nullptr) return failure(code, "%s", message);
  return Done{};
}

// The run after the argument count: every step in the order of the run,
// the first failure ending it. `out` takes the log once it is created.
Outcome run_steps(char** argv, Run& run, Output& out) {
  run.log = open_file("SOWGEN.LOG", "w");
  if (run.log == nullptr) return failure(kCannotCreateLog, "can't create log file");
  out.log = run.log.get();
  fprintf(run.log.get(), kBanner, kVersion);
  upper_case(argv[1]);
  run.settings.prefix = argv[1];
  const char* const prefix = run.settings.prefix;
  report(out, "prefix: %s\n", prefix);
  const Outcome prefix_ok = check_prefix(prefix);
  if (!prefix_ok) return prefix_ok;
  report(out, "seeds = %s\n", argv[2]);  // as typed
  const Expected<int> seeds = scan_seed_count(argv[2]);
  if (!seeds) return seeds.error();
  run.settings.seeds = *seeds;

  Outcome step = open_named(run.outline_file, prefix, ".p2d", "extent of plume: %s\n", "r",
                            kCannotOpenOutline, "can't open extent of plume file", out);
  if (!step) return step;
  Expected<Polygon> outline = read_polygon(run.outline_file, out);
  if (!outline) return outline.error();
  run.outline = std::move(*outline);
  step = open_named(run.grid_file, prefix, ".tb3", "concentration file: %s\n", "r",
                    kCannotOpenGrid, "can't open concentration file", out);
  if (!step) return step;
  // Created before the grid is read: a bad grid leaves an empty seed file.
  step = open_named(run.seeds, prefix, ".sed", "seed file: %s\n", "w", kCannotCreateSeeds,
                    "can't create seed file", out);
  if (!step) return step;
  Expected<ConcentrationGrid> grid = read_grid(run.grid_file, out);
  if (!grid) return grid.error();
  run.grid = std::move(*grid);
  const Expected<double> threshold = scan_threshold(argv[3]);  // only now, after the grid
  if (!threshold) return threshold.error();
  run.settings.threshold = *threshold;

  step = check_threshold(run.grid, run.settings.threshold, out);
  if (!step) return step;
  const PlumeTotals plume = mass_pass(run.grid, run.outline, run.settings.threshold, out);
  report_statistics(fabs(polygon_area(run.outline)), plume, out);
  write_seed_header(run.seeds.get());
  const Expected<SeedTotals> seeds_written =
      seed_pass(run.grid, run.outline, run.settings.seeds, run.settings.threshold, plume.M,
                run.seeds.get(), out);
  if (!seeds_written) return seeds_written.error();
  step = close_output_file(run.seeds, kCannotWriteSeeds, "can't write seed file");
  if (!step) return step;
  report_seed_totals(*seeds_written, out);

  step = open_named(run.grq, prefix, ".grq", "GRQ command file: %s\n", "w", kCannotCreateGrq,
                    "can't create GRQ command file", out);
  if (!step) return step;
  write_grq_file(run.grq.get(), prefix, run.grid, seeds_written->actual);
  step = close_output_file(run.grq, kCannotWriteGrq, "can't write GRQ command file");
  if (!step) return step;
  report_seed_mass(*seeds_written, out);
  out.log = nullptr;  // closed next: later lines, a fatal report, go to the console only
  return close_output_file(run.log, kCannotWriteLog, "can't write log file");
}

// The text of --help or --version on standard output, and its status: a
// text that could not be written (a full disk) is a failure, not an answer.
int print_answer(const char* text) {
  const bool written = fputs(text, stdout) >= 0 && fflush(stdout) == 0;
  return written ? 0 : kFailureStatus;
}

}  // namespace

int run_sowgen(int argc, char** argv) {
  // The only two single arguments with a meaning of their own; they answer
  // on standard output alone, without the banner.
  if (argc == 2 && strcmp(argv[1], "--help") == 0) return print_answer(kHelp);
  if (argc == 2 && strcmp(argv[1], "--version") == 0) return print_answer(kVersionLine);
  Output out;  // the console; the log joins it once created
  to_console(out, kBanner, kVersion);
  if (argc != kArguments + 1) {
    to_console(out, "%s", kUsage);
    return kFailureStatus;
  }
  Run run;
  const Outcome outcome = run_steps(argv, run, out);
  if (!outcome) {
    // The fatal report goes to the console only; the run's files close after it.
    const Failure& stop = outcome.error();
    to_console(out, "\nFatal Error Code %li\n", static_cast<long>(stop.code));
    to_console(out, "%s", stop.message.c_str());
    to_console(out, "\n");
    return kFailureStatus;
  }
  return 0;
}

}  // namespace sowgen
