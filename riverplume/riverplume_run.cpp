#include "riverplume/riverplume_run.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "riverplume/atomic_file.h"
#include "riverplume/cases/run_command.h"
#include "riverplume/cases/sweep.h"
#include "riverplume/check/check.h"
#include "riverplume/draw/grid_view.h"
#include "riverplume/draw/path_view.h"
#include "riverplume/draw/seeds_view.h"
#include "riverplume/expected.h"
#include "riverplume/export_command.h"
#include "riverplume/file_lookup.h"
#include "riverplume/report.h"
#include "riverplume/suite_files/grid_file.h"
#include "riverplume/suite_files/path_files.h"
#include "riverplume/suite_files/seed_files.h"

namespace riverplume {

namespace {

constexpr const char* kUsage =
    "usage: riverplume COMMAND [ARGUMENTS]\n"
    "\n"
    "The front door of the river plume suite: it reads the files that jetpath,\n"
    "scatgrd and sowgen write, draws and exports them, and runs jetpath on a deck\n"
    "or on a table of cases.\n"
    "\n"
    "commands:\n"
    "  plot path [DIR] [-o SVG]     side view of a jetpath run: jetpath.bou, .vel and\n"
    "                               .dif in DIR (default .) -> DIR/jetpath.svg\n"
    "  plot grid FILE [-o SVG]      colour map of a .tb2 or .tb3 grid table -> FILE.svg\n"
    "  plot seeds PREFIX [-o SVG]   outline and seeds of a sowgen run: PREFIX.p2d and\n"
    "                               PREFIX.sed (PREFIX as given to sowgen, either case)\n"
    "                               -> PREFIX.svg\n"
    "  report STUDY_DIR [-o HTML]   the study's pictures, numbers and files\n"
    "                               -> STUDY_DIR/report.html\n"
    "  export PATH... [OPTIONS]     the results as CSV, NetCDF, GeoTIFF and GeoJSON\n"
    "                               (riverplume help export)\n"
    "  check FILE [--as KIND]       every line of a deck, sample file or grid that\n"
    "                               jetpath, scatgrd or sowgen would skip, cut or\n"
    "                               misread, and what the program will do\n"
    "  run DECK [-o DIR]            jetpath on DECK in DIR, its console kept and its\n"
    "                               results exported (riverplume help run)\n"
    "  sweep CASES.csv [OPTIONS]    jetpath on every case of a table, results.csv\n"
    "                               and a comparison page (riverplume help sweep)\n"
    "  help [COMMAND]               this text, or one command's\n"
    "\n"
    "options:\n"
    "  -h, --help                   this text\n"
    "  --version                    the suite's version\n"
    "\n"
    "Results go to standard output, messages to standard error; the exit statuses\n"
    "are listed in riverplume(1).\n";

constexpr const char* kPlotUsage =
    "usage: riverplume plot path [DIR] [-o SVG]\n"
    "       riverplume plot grid FILE [-o SVG]\n"
    "       riverplume plot seeds PREFIX [-o SVG]\n"
    "\n"
    "Draws one picture as a standalone SVG file and prints \"wrote FILE\".\n"
    "  path    the side view of a jetpath run: jetpath.bou, jetpath.vel and\n"
    "          jetpath.dif in DIR (default .) -> DIR/jetpath.svg\n"
    "  grid    the colour map of a .tb2 or .tb3 grid table -> FILE.svg\n"
    "  seeds   the outline PREFIX.p2d and the seeds PREFIX.sed of a sowgen run, in\n"
    "          plan view; PREFIX as given to sowgen, in either case -> PREFIX.svg\n"
    "  -o SVG  write the picture to SVG instead\n";

constexpr const char* kReportUsage =
    "usage: riverplume report STUDY_DIR [-o HTML]\n"
    "\n"
    "Writes the page of a study folder: each run's picture and numbers, the grid\n"
    "and seed pictures, and links to every file -> STUDY_DIR/report.html.\n"
    "  -o HTML  write the page to HTML instead\n";

constexpr const char* kCheckUsage =
    "usage: riverplume check FILE [--as deck|samples|grid]\n"
    "\n"
    "Reads FILE as the program that reads it will (jetpath a deck, scatgrd a\n"
    "sample file, sowgen a TB3 grid) and prints, on standard output, one line\n"
    "for each line it would skip, cut or misread, as FILE:LINE: reason, then a\n"
    "summary of what the program will do. Exit status 0 when the file reads\n"
    "cleanly, 12 when problems were found. The file is never changed.\n"
    "  --as KIND  read FILE as a deck, a sample file or a grid; without it the\n"
    "             name tells (.dck; .xyz*, .csv, .txt; .tb3, .tb2), else the\n"
    "             first lines do\n";

constexpr const char* kHelpUsage =
    "usage: riverplume help [COMMAND]\n"
    "\n"
    "Prints the usage of riverplume, or of one of its commands.\n";

// The command line after the subcommand: at most one operand and -o OUTPUT.
struct Arguments {
  std::vector<std::string> operands;
  std::string output;
};

// What a command of one result gives: the text for standard output, or its
// failure.
using Printout = Expected<std::string>;

// What the run order prints and returns: the text for standard output, then
// the failure, if one stopped the command. A command that writes several
// files (export) names those it finished before its failure. Without a
// failure the status is `status`: 0, or check's kProblemsFound, whose
// findings are the printed text.
struct CommandResult {
  std::string printed;
  std::optional<Failure> failure;
  Status status = Status::kOk;
};

CommandResult result_of(const Printout& printout) {
  if (!printout) return {"", printout.error(), Status::kOk};
  return {*printout, std::nullopt, Status::kOk};
}

// Reads argv[first] on; `name` and `usage` serve the messages.
Expected<Arguments> parse_arguments(int argc, char** argv, int first, const char* name,
                                    const char* usage) {
  Arguments arguments;
  for (int n = first; n < argc; ++n) {
    const std::string word = argv[n];
    if (word == "-o") {
      if (n + 1 >= argc) return failure(Status::kUsage, "-o needs a file name\n%s", usage);
      arguments.output = argv[++n];
    } else if (word.size() > 1 && word[0] == '-') {
      return failure(Status::kUsage, "unknown option %s\n%s", word.c_str(), usage);
    } else {
      arguments.operands.push_back(word);
    }
  }
  if (arguments.operands.size() > 1)
    return failure(Status::kUsage, "too many arguments for %s\n%s", name, usage);
  return arguments;
}

std::string join(const std::string& dir, const std::string& name) {
  return (std::filesystem::path(dir) / name).string();
}

// Every subcommand ends by writing its one file and naming it.
Printout write_output(const std::string& path, const std::string& bytes) {
  if (const Outcome written = write_file_atomically(path, bytes); !written) return written.error();
  return "wrote " + path + "\n";
}

Printout run_path(const Arguments& arguments) {
  const std::string dir = arguments.operands.empty() ? "." : arguments.operands[0];
  const Expected<PathFiles> files =
      read_path_files(join(dir, "jetpath.bou"), join(dir, "jetpath.vel"), join(dir, "jetpath.dif"));
  if (!files) return files.error();
  const std::string output = arguments.output.empty() ? join(dir, "jetpath.svg") : arguments.output;
  const Expected<std::filesystem::path> absolute = absolute_path(dir);
  if (!absolute) return absolute.error();
  const std::filesystem::path folder = absolute->lexically_normal();
  // "run1/" normalises to a path ending in an empty file name.
  std::string name = folder.filename().string();
  if (name.empty()) name = folder.parent_path().filename().string();
  const Svg svg = draw_path_view(*files, "Plume path: " + name + " (jetpath)");
  return write_output(output, svg.text);
}

Printout run_grid(const Arguments& arguments) {
  if (arguments.operands.empty())
    return failure(Status::kUsage, "plot grid needs a file\n%s", kPlotUsage);
  const std::string& file = arguments.operands[0];
  const Expected<GridTable> grid = read_grid_table(file);
  if (!grid) return grid.error();
  const std::string output = arguments.output.empty() ? file + ".svg" : arguments.output;
  const std::string name = std::filesystem::path(file).filename().string();
  const Svg svg = draw_grid_view(*grid, "Gridded log10 concentration: " + name);
  return write_output(output, svg.text);
}

// Whether the seed file or the outline of `prefix` is there.
Expected<bool> has_seed_files(const std::string& prefix) {
  const Expected<bool> seeds = path_exists(prefix + ".sed");
  if (!seeds || *seeds) return seeds;
  return path_exists(prefix + ".p2d");
}

// sowgen upper-cases its prefix in every file name; the prefix as typed is
// tried first, then with its file name upper-cased.
Expected<std::string> seed_prefix(const std::string& typed) {
  const Expected<bool> as_typed = has_seed_files(typed);
  if (!as_typed) return as_typed.error();
  if (*as_typed) return typed;
  std::filesystem::path path(typed);
  std::string base = path.filename().string();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string upper = (path.parent_path() / base).string();
  const Expected<bool> upper_case = has_seed_files(upper);
  if (!upper_case) return upper_case.error();
  return *upper_case ? upper : typed;
}

Printout run_seeds(const Arguments& arguments) {
  if (arguments.operands.empty())
    return failure(Status::kUsage, "plot seeds needs a prefix\n%s", kPlotUsage);
  const Expected<std::string> prefix = seed_prefix(arguments.operands[0]);
  if (!prefix) return prefix.error();
  const Expected<std::vector<Point>> outline = read_outline(*prefix + ".p2d");
  if (!outline) return outline.error();
  const Expected<SeedChoice> seeds = read_seed_choice(*prefix + ".sed", kMaxSeedsDrawn);
  if (!seeds) return seeds.error();
  const std::string output = arguments.output.empty() ? *prefix + ".svg" : arguments.output;
  const std::string name = std::filesystem::path(*prefix).filename().string();
  const Svg svg = draw_seeds_view(*outline, *seeds, "Seeds of " + name + " in plan view (sowgen)");
  return write_output(output, svg.text);
}

Printout run_report(const Arguments& arguments) {
  if (arguments.operands.empty())
    return failure(Status::kUsage, "report needs the study folder\n%s", kReportUsage);
  const std::string& dir = arguments.operands[0];
  const std::string output = arguments.output.empty() ? join(dir, "report.html") : arguments.output;
  const Expected<std::string> page = study_report_html(dir, output);
  if (!page) return page.error();
  return write_output(output, *page);
}

// A command's --help and -h, anywhere among its arguments.
bool asks_for_help(int argc, char** argv, int first) {
  for (int n = first; n < argc; ++n) {
    const std::string word = argv[n];
    if (word == "--help" || word == "-h") return true;
  }
  return false;
}

// riverplume plot KIND ...: one picture.
Printout run_plot(int argc, char** argv) {
  if (argc < 3)
    return failure(Status::kUsage, "plot needs what to draw: path, grid or seeds\n%s", kPlotUsage);
  if (asks_for_help(argc, argv, 2)) return std::string(kPlotUsage);
  const std::string kind = argv[2];
  const Expected<Arguments> arguments = parse_arguments(argc, argv, 3, argv[2], kPlotUsage);
  if (!arguments) return arguments.error();
  if (kind == "path") return run_path(*arguments);
  if (kind == "grid") return run_grid(*arguments);
  if (kind == "seeds") return run_seeds(*arguments);
  return failure(Status::kUsage, "plot cannot draw %s: path, grid or seeds\n%s", kind.c_str(),
                 kPlotUsage);
}

// riverplume help [COMMAND].
Printout run_help(int argc, char** argv) {
  if (argc < 3) return std::string(kUsage);
  if (argc > 3) return failure(Status::kUsage, "too many arguments for help\n%s", kHelpUsage);
  const std::string topic = argv[2];
  if (topic == "plot") return std::string(kPlotUsage);
  if (topic == "report") return std::string(kReportUsage);
  if (topic == "export") return std::string(kExportUsage);
  if (topic == "check") return std::string(kCheckUsage);
  if (topic == "run") return std::string(kRunUsage);
  if (topic == "sweep") return std::string(kSweepUsage);
  if (topic == "help") return std::string(kHelpUsage);
  return failure(Status::kUsage, "no help on %s: not a command\n%s", topic.c_str(), kUsage);
}

// riverplume report ...: the study's page.
Printout run_report_command(int argc, char** argv) {
  if (asks_for_help(argc, argv, 2)) return std::string(kReportUsage);
  const Expected<Arguments> arguments = parse_arguments(argc, argv, 2, "report", kReportUsage);
  if (!arguments) return arguments.error();
  return run_report(*arguments);
}

// riverplume export PATH...: the files it wrote are named, then its failure.
CommandResult run_export_command(int argc, char** argv) {
  if (asks_for_help(argc, argv, 2)) return {kExportUsage, std::nullopt, Status::kOk};
  const Expected<ExportOptions> options = parse_export_options(argc, argv, 2);
  if (!options) return {"", options.error(), Status::kOk};
  const ExportRun run = run_export(*options);
  CommandResult result{"", run.failure, Status::kOk};
  for (const std::string& file : run.written) result.printed += "wrote " + file + "\n";
  return result;
}

// riverplume run DECK: the files it wrote, or jetpath's stop.
CommandResult run_run_command(int argc, char** argv) {
  if (asks_for_help(argc, argv, 2)) return {kRunUsage, std::nullopt, Status::kOk};
  const Expected<RunOptions> options = parse_run_options(argc, argv, 2);
  if (!options) return result_of(options.error());
  const Expected<RunDone> done = run_deck(*options);
  if (!done) return result_of(done.error());
  CommandResult result;
  for (const std::string& file : done->written) result.printed += "wrote " + file + "\n";
  return result;
}

// The sweep's progress on a terminal, one line written over itself: the
// run order's own printer, which the sweep calls as its cases end.
void print_progress(const SweepProgress& progress) {
  std::fprintf(stderr, "\rcases done %ld of %ld, %ld not completed, %.1f s", progress.done,
               progress.total, progress.failed, progress.elapsed);
  if (progress.done > 0 && progress.done < progress.total)
    std::fprintf(stderr, ", about %.0f s left",
                 progress.elapsed / static_cast<double>(progress.done) *
                     static_cast<double>(progress.total - progress.done));
  std::fputs("   ", stderr);  // blanks over the end of a longer line before
  std::fflush(stderr);
}

// riverplume sweep CASES.csv ... or --merge DIR...: what it did, the files it wrote.
CommandResult run_sweep_command(int argc, char** argv) {
  if (asks_for_help(argc, argv, 2)) return {kSweepUsage, std::nullopt, Status::kOk};
  const Expected<SweepOptions> options = parse_sweep_options(argc, argv, 2);
  if (!options) return result_of(options.error());
  const bool terminal = isatty(STDERR_FILENO) == 1;
  bool progressed = false;
  const ProgressReport progress = [&](const SweepProgress& now) {
    if (!terminal) return;
    print_progress(now);
    progressed = true;
  };
  const Expected<SweepDone> done =
      options->merge.empty() ? run_sweep(*options, progress) : merge_sweep(*options);
  if (progressed) std::fputc('\n', stderr);
  if (!done) return result_of(done.error());
  char summary[256];
  if (options->merge.empty())
    std::snprintf(summary, sizeof summary,
                  "%ld cases: %ld run, %ld kept from an earlier sweep; %ld not completed by "
                  "jetpath\n",
                  done->cases, done->ran, done->kept, done->refused);
  else
    std::snprintf(summary, sizeof summary, "%ld cases merged; %ld not completed by jetpath\n",
                  done->cases, done->refused);
  CommandResult result{summary, std::nullopt, Status::kOk};
  for (const std::string& file : done->written) result.printed += "wrote " + file + "\n";
  return result;
}

// riverplume check FILE [--as KIND]: the findings on standard output, and
// status 0 only for a file that reads cleanly.
CommandResult run_check(int argc, char** argv) {
  if (asks_for_help(argc, argv, 2)) return {kCheckUsage, std::nullopt, Status::kOk};
  std::vector<std::string> operands;
  std::optional<FileKind> kind;
  for (int n = 2; n < argc; ++n) {
    const std::string word = argv[n];
    if (word == "--as") {
      if (n + 1 >= argc)
        return result_of(
            failure(Status::kUsage, "--as needs a kind: deck, samples or grid\n%s", kCheckUsage));
      kind = file_kind_named(argv[++n]);
      if (!kind)
        return result_of(failure(Status::kUsage, "--as %s: the kind is deck, samples or grid\n%s",
                                 argv[n], kCheckUsage));
    } else if (word.size() > 1 && word[0] == '-') {
      return result_of(failure(Status::kUsage, "unknown option %s\n%s", word.c_str(), kCheckUsage));
    } else {
      operands.push_back(word);
    }
  }
  if (operands.empty())
    return result_of(failure(Status::kUsage, "check needs a file\n%s", kCheckUsage));
  if (operands.size() > 1)
    return result_of(failure(Status::kUsage, "too many arguments for check\n%s", kCheckUsage));
  const Expected<CheckReport> report = check_file(operands[0], kind);
  if (!report) return result_of(report.error());
  const bool clean = report->findings.problems == 0;
  return {report_text(operands[0], *report), std::nullopt,
          clean ? Status::kOk : Status::kProblemsFound};
}

// The command named by argv[1], run.
CommandResult run_command(int argc, char** argv) {
  if (argc < 2) return result_of(failure(Status::kUsage, "no command\n%s", kUsage));
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") return {kUsage, std::nullopt, Status::kOk};
  if (command == "--version")
    return {"riverplume " RIVERPLUME_VERSION "\n", std::nullopt, Status::kOk};
  if (command == "help") return result_of(run_help(argc, argv));
  if (command == "plot") return result_of(run_plot(argc, argv));
  if (command == "export") return run_export_command(argc, argv);
  if (command == "check") return run_check(argc, argv);
  if (command == "run") return run_run_command(argc, argv);
  if (command == "sweep") return run_sweep_command(argc, argv);
  if (command == "report") return result_of(run_report_command(argc, argv));
  return result_of(failure(Status::kUsage, "unknown command %s\n%s", command.c_str(), kUsage));
}

}  // namespace

int riverplume_main(int argc, char** argv) {
  const CommandResult result = run_command(argc, argv);  // the only step that decides anything
  std::fputs(result.printed.c_str(), stdout);
  std::fflush(stdout);  // what was written is named before the failure that followed
  if (!result.failure) return static_cast<int>(result.status);
  // The one place that reports a failure: its message, then its status.
  std::fprintf(stderr, "riverplume: %s\n", result.failure->message.c_str());
  return static_cast<int>(result.failure->status);
}

}  // namespace riverplume
