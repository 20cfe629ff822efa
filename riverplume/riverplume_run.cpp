/*
 * Turns a command line into one command's work and an exit status. riverplume_main hands argv to
 * run_command, which picks a handler by argv[1]; the handler looks for a help request, parses its
 * words, does the work and returns text or a failure instead of printing. Handlers that give a
 * single result return a Printout, which result_of widens to a CommandResult; export, run, sweep
 * and check build theirs directly. Printing is left to riverplume_main, save for the sweep's
 * progress line, which goes to standard error while the cases run.
 */
#include "riverplume/riverplume_run.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "riverplume/cases/run_command.h"
#include "riverplume/cases/sweep.h"
#include "riverplume/check/check.h"
#include "riverplume/draw/along_view.h"
#include "riverplume/draw/grid_view.h"
#include "riverplume/draw/path_view.h"
#include "riverplume/draw/seeds_view.h"
#include "riverplume/expected.h"
#include "riverplume/export_command.h"
#include "riverplume/file_lookup.h"
#include "riverplume/formats/output_file.h"
#include "riverplume/report.h"
#include "riverplume/suite_files/grid_file.h"
#include "riverplume/suite_files/jetpath_console.h"
#include "riverplume/suite_files/line_file.h"
#include "riverplume/suite_files/path_files.h"
#include "riverplume/suite_files/seed_files.h"
#include "riverplume/text.h"

namespace riverplume {

namespace {

// Printed whole by help and --help, and added to the message when the command is missing or
// unknown. Like the other usage texts it is passed to failure as a %s argument, not as the format,
// so a percent sign in it would print as it stands.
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

// Shared by the four kinds of picture, so a wrong option to any of them shows the whole text. The
// options listed for each kind have to agree with the mask that its function gives
// refuse_other_options.
constexpr const char* kPlotUsage =
    "usage: riverplume plot path [DIR] [-o SVG]\n"
    "       riverplume plot along [DIR] [-o SVG] [--units us|si]\n"
    "       riverplume plot grid FILE [-o SVG] [--level L] [--aspect equal|fill|N]\n"
    "       riverplume plot seeds PREFIX [-o SVG]\n"
    "\n"
    "Draws one picture as a standalone SVG file and prints \"wrote FILE\".\n"
    "  path    the side view of a jetpath run: jetpath.bou, jetpath.vel and\n"
    "          jetpath.dif in DIR (default .), and jetpath.txt when it is there\n"
    "          (the jet's geometry, for the plume arrows' speeds) -> DIR/jetpath.svg\n"
    "  along   the dilution and the excess temperature and salinity along the\n"
    "          path of a jetpath run: jetpath.txt and jetpath.bou in DIR\n"
    "          -> DIR/jetpath-along.svg\n"
    "  grid    the colour map of a .tb2 or .tb3 grid table -> FILE.svg\n"
    "  seeds   the outline PREFIX.p2d and the seeds PREFIX.sed of a sowgen run, in\n"
    "          plan view; PREFIX as given to sowgen, in either case -> PREFIX.svg\n"
    "  -o SVG       write the picture to SVG instead\n"
    "  --units U    along: distances and temperatures in us (ft, degF, the\n"
    "               default) or si (m, degC)\n"
    "  --level L    grid: a contour line at L, log10 of ug/l (sowgen's threshold)\n"
    "  --aspect A   grid: equal (one scale on X and Y, and on X and Z), fill (the\n"
    "               panels filled), or N (Y and Z drawn N times X's scale); by\n"
    "               default one scale unless a panel would be too thin to read\n";

constexpr const char* kReportUsage =
    "usage: riverplume report STUDY_DIR [-o HTML] [--title TEXT] [--units us|si]\n"
    "\n"
    "Writes the page of a study folder: each run's pictures and numbers, the grid\n"
    "and seed pictures, the sweeps, and links to every file -> STUDY_DIR/report.html.\n"
    "  -o HTML       write the page to HTML instead\n"
    "  --title TEXT  the page's title (default: Study report)\n"
    "  --units U     jetpath's numbers in us (as printed: ft, cfs, fps, degF, the\n"
    "                default) or si (m, m3/s, m/s, degC)\n";

// The status 12 promised here is what run_check returns as Status::kProblemsFound; the text and
// that value have to change together.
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

// The command line after the subcommand: at most one operand, -o OUTPUT
// and the options of the pictures, each in the words that name it.
struct Arguments {
  std::vector<std::string> operands;
  // Empty means that -o was not given, and each command then makes its own default name. An empty
  // word after -o therefore has the same effect as no -o.
  std::string output;
  // Optional rather than empty strings, so that an option given with an empty value still counts
  // as given: it is refused by a command that does not take it, and --units with an empty word is
  // looked up as a name instead of becoming the default.
  std::optional<std::string> level, aspect, units, title;
};

// The options a command takes besides -o.
enum OptionSet : unsigned { kNoOptions = 0, kLevel = 1, kAspect = 2, kUnits = 4, kTitle = 8 };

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

// Callers also pass a bare failure, which converts to a Printout on the way in. The kOk beside a
// failure is only a filler: riverplume_main returns the failure's own status whenever there is
// one.
CommandResult result_of(const Printout& printout) {
  if (!printout) return {"", printout.error(), Status::kOk};
  return {*printout, std::nullopt, Status::kOk};
}

// Reads argv[first] on; `name` and `usage` serve the messages.
Expected<Arguments> parse_arguments(int argc, char** argv, int first, const char* name,
                                    const char* usage) {
  // Collects words without judging them: whether the command takes an option is left to
  // refuse_other_options, and what a value means to units_option and grid_options. An option given
  // twice keeps its last value.
  Arguments arguments;
  for (int n = first; n < argc; ++n) {
    const std::string word = argv[n];
    // Points at the member that the word fills, or is null when the word is none of these four, so
    // one branch below stores them all. An option added here also needs its OptionSet bit and a
    // row in refuse_other_options, or commands that do not take it would ignore it silently.
    std::optional<std::string>* option = word == "--level"    ? &arguments.level
                                         : word == "--aspect" ? &arguments.aspect
                                         : word == "--units"  ? &arguments.units
                                         : word == "--title"  ? &arguments.title
                                                              : nullptr;
    if (word == "-o") {
      if (n + 1 >= argc) return failure(Status::kUsage, "-o needs a file name\n%s", usage);
      // The next word is taken whatever it looks like, and the index moves past it so that it is
      // not read again as an operand. The valued options do the same, which is what lets "--level
      // -2" carry a negative number.
      arguments.output = argv[++n];
    } else if (option != nullptr) {
      if (n + 1 >= argc) return failure(Status::kUsage, "%s needs a value\n%s", word.c_str(), usage);
      *option = argv[++n];
    } else if (word.size() > 1 && word[0] == '-') {
      return failure(Status::kUsage, "unknown option %s\n%s", word.c_str(), usage);
    } else {
      // A single "-" lands here as well, since the test for unknown options asks for more than one
      // character.
      arguments.operands.push_back(word);
    }
  }
  // Counted after the loop, so an unknown option or a missing value anywhere on the line is
  // reported before a surplus operand.
  if (arguments.operands.size() > 1)
    return failure(Status::kUsage, "too many arguments for %s\n%s", name, usage);
  return arguments;
}

// A command given an option it does not take stops on it.
Outcome refuse_other_options(const Arguments& arguments, unsigned allowed, const char* name,
                             const char* usage) {
  // Pairs each optional value with its bit and the name to print. For plot along the mask is
  // kUnits, 4: a given --level has bit 1, and 1 & 4 is 0, so it is refused, while --units passes
  // with 4 & 4. If several are out of place, the first in this order is named, not the first
  // typed.
  const std::pair<const std::optional<std::string>*, std::pair<OptionSet, const char*>> options[] = {
      {&arguments.level, {kLevel, "--level"}},
      {&arguments.aspect, {kAspect, "--aspect"}},
      {&arguments.units, {kUnits, "--units"}},
      {&arguments.title, {kTitle, "--title"}}};
  for (const auto& [value, option] : options)
    if (value->has_value() && (allowed & option.first) == 0)
      return failure(Status::kUsage, "%s takes no %s\n%s", name, option.second, usage);
  return Done{};
}

// Without the option the answer is US units, the units jetpath prints in. The usage text is a
// parameter because plot along and report both call this and each shows its own.
Expected<UnitSystem> units_option(const Arguments& arguments, const char* usage) {
  if (!arguments.units) return UnitSystem::kUs;
  if (const std::optional<UnitSystem> named = unit_system_named(*arguments.units)) return *named;
  return failure(Status::kUsage, "--units is us or si, not %s\n%s", arguments.units->c_str(), usage);
}

// Fields whose option was not given keep the defaults of GridViewOptions. Both values are checked
// here, before run_grid reads the grid, so a mistyped number is reported without waiting for the
// file.
Expected<GridViewOptions> grid_options(const Arguments& arguments) {
  GridViewOptions options;
  if (arguments.level) {
    double level = 0;
    if (!whole_number(*arguments.level, level) || !std::isfinite(level))
      return failure(Status::kUsage, "--level needs a finite number (log10 of ug/l), not %s\n%s",
                     arguments.level->c_str(), kPlotUsage);
    options.level = level;
  }
  if (arguments.aspect) {
    const std::string& aspect = *arguments.aspect;
    double factor = 0;
    if (aspect == "equal") {
      options.aspect = Aspect::kEqual;
    } else if (aspect == "fill") {
      // The two words are tried before the number. A factor has to be above 0 and no larger than
      // kMaxExaggeration, the limit that the message prints; 0, a negative number or any other
      // word ends in the failure below.
      options.aspect = Aspect::kFill;
    } else if (whole_number(aspect, factor) && std::isfinite(factor) && factor > 0 &&
               factor <= kMaxExaggeration) {
      options.aspect = Aspect::kFactor;
      options.factor = factor;
    } else {
      return failure(Status::kUsage, "--aspect is equal, fill or a number from above 0 to %g, not %s\n%s",
                     kMaxExaggeration, aspect.c_str(), kPlotUsage);
    }
  }
  return options;
}

// The name of a run folder as a title shows it: "run1/" normalises to a
// path ending in an empty file name.
Expected<std::string> folder_name(const std::string& dir) {
  const Expected<std::filesystem::path> absolute = absolute_path(dir);
  if (!absolute) return absolute.error();
  // Normalising makes "." usable as a title: "/data/run1/." becomes "/data/run1/", whose file name
  // is empty, and its parent path "/data/run1" gives "run1". For the root directory both steps
  // give an empty name, and the title then has none.
  const std::filesystem::path folder = absolute->lexically_normal();
  std::string name = folder.filename().string();
  if (name.empty()) name = folder.parent_path().filename().string();
  return name;
}

// The path operator adds a separator only where one is needed, so "run1" and "run1/" both give
// "run1/jetpath.svg". It would drop dir if name were an absolute path; the callers pass fixed file
// names.
std::string join(const std::string& dir, const std::string& name) {
  return (std::filesystem::path(dir) / name).string();
}

// Every subcommand ends by writing its one file and naming it.
Printout write_output(const std::string& path, const std::string& bytes) {
  // The "wrote" line is made only after the write has succeeded, so a name on standard output
  // stands for a finished file.
  if (const Outcome written = write_file_atomically(path, bytes); !written) return written.error();
  return "wrote " + path + "\n";
}

// Reads the three path files first and the console after them. A missing console leaves the
// default profile factor in place, but one that is there and does not parse stops the command,
// unlike the study page, which shows its raw text and goes on.
Printout run_path(const Arguments& arguments) {
  if (const Outcome refused = refuse_other_options(arguments, kNoOptions, "plot path", kPlotUsage); !refused)
    return refused.error();
  const std::string dir = arguments.operands.empty() ? "." : arguments.operands[0];
  const Expected<PathFiles> files =
      read_path_files(join(dir, "jetpath.bou"), join(dir, "jetpath.vel"), join(dir, "jetpath.dif"));
  if (!files) return files.error();
  // The console, when the run kept it, says whether the jet is round or a
  // slot, and so which profile factor the plume's arrows carry.
  PathViewOptions options;
  const std::string console_path = join(dir, "jetpath.txt");
  const Expected<bool> kept = path_exists(console_path);
  if (!kept) return kept.error();
  if (*kept) {
    const Expected<JetpathConsole> console = read_jetpath_console(console_path);
    if (!console) return console.error();
    options.profile_factor = console->round_jet ? kRoundJetProfileFactor : kSlotJetProfileFactor;
  }
  const std::string output = arguments.output.empty() ? join(dir, "jetpath.svg") : arguments.output;
  const Expected<std::string> name = folder_name(dir);
  if (!name) return name.error();
  const Svg svg = draw_path_view(*files, "Plume path: " + *name + " (jetpath)", options);
  return write_output(output, svg.text);
}

// Needs the console, which run_path can do without: the dilutions and excesses drawn here come
// from it, so a failure of read_run_folder ends the command. The units are settled before any file
// is read.
Printout run_along(const Arguments& arguments) {
  if (const Outcome refused = refuse_other_options(arguments, kUnits, "plot along", kPlotUsage); !refused)
    return refused.error();
  const Expected<UnitSystem> units = units_option(arguments, kPlotUsage);
  if (!units) return units.error();
  const std::string dir = arguments.operands.empty() ? "." : arguments.operands[0];
  const Expected<RunFolder> run = read_run_folder(dir);
  if (!run) return run.error();
  const std::string output = arguments.output.empty() ? join(dir, "jetpath-along.svg") : arguments.output;
  const Expected<std::string> name = folder_name(dir);
  if (!name) return name.error();
  const Svg svg = draw_along_view(run->console, run->s, "Along the path: " + *name + " (jetpath)", *units);
  return write_output(output, svg.text);
}

Printout run_grid(const Arguments& arguments) {
  // Has to come before operands[0] is read below, because parse_arguments limits the operands to
  // one but accepts none. run_seeds and run_report make the same check, while path and along fall
  // back to the current directory.
  if (arguments.operands.empty())
    return failure(Status::kUsage, "plot grid needs a file\n%s", kPlotUsage);
  if (const Outcome refused = refuse_other_options(arguments, kLevel | kAspect, "plot grid", kPlotUsage); !refused)
    return refused.error();
  const Expected<GridViewOptions> options = grid_options(arguments);
  if (!options) return options.error();
  const std::string& file = arguments.operands[0];
  const Expected<GridTable> grid = read_grid_table(file, kGridForPicture);
  if (!grid) return grid.error();
  // The suffix is added to the whole name, so site.tb2 gives site.tb2.svg and a site.tb3 beside it
  // gets a picture of its own.
  const std::string output = arguments.output.empty() ? file + ".svg" : arguments.output;
  const std::string name = std::filesystem::path(file).filename().string();
  // The one drawing call here that can itself fail, hence the extra check before the text is
  // written.
  const Expected<Svg> svg = draw_grid_view(*grid, "Gridded log10 concentration: " + name, *options);
  if (!svg) return svg.error();
  return write_output(output, svg->text);
}

Printout run_seeds(const Arguments& arguments) {
  if (const Outcome refused = refuse_other_options(arguments, kNoOptions, "plot seeds", kPlotUsage); !refused)
    return refused.error();
  if (arguments.operands.empty())
    return failure(Status::kUsage, "plot seeds needs a prefix\n%s", kPlotUsage);
  // A prefix with neither file is kept as typed: the outline's reader names it.
  const Expected<std::optional<std::string>> found = find_seed_prefix(arguments.operands[0], false);
  // There are two levels to tell apart: the search itself may fail, which ends the command, or it
  // may succeed and find no prefix, which the next line handles.
  if (!found) return found.error();
  // Holds a value in either case, so the dereferences below need no check. The outline, the seeds,
  // the default picture name and the title all use this one prefix, which may differ in case from
  // the word typed.
  const std::optional<std::string> prefix = found->has_value() ? *found : arguments.operands[0];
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
  if (const Outcome refused = refuse_other_options(arguments, kTitle | kUnits, "report", kReportUsage); !refused)
    return refused.error();
  const Expected<UnitSystem> units = units_option(arguments, kReportUsage);
  if (!units) return units.error();
  ReportOptions options;
  options.units = *units;
  if (arguments.title) options.title = *arguments.title;
  const std::string& dir = arguments.operands[0];
  // Settled before the page is built, because study_report_html takes the page's own path as well
  // as the study folder. The same path is then used for the write, so the two cannot differ.
  const std::string output = arguments.output.empty() ? join(dir, "report.html") : arguments.output;
  const Expected<std::string> page = study_report_html(dir, output, options);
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
    return failure(Status::kUsage, "plot needs what to draw: path, along, grid or seeds\n%s", kPlotUsage);
  // The scan starts at the kind's own position, so "plot --help" works with no kind given.
  if (asks_for_help(argc, argv, 2)) return std::string(kPlotUsage);
  const std::string kind = argv[2];
  // Parsed before the kind is looked at, so for an unknown kind with a bad option the option is
  // reported first. The kind as typed serves as the name in the messages.
  const Expected<Arguments> arguments = parse_arguments(argc, argv, 3, argv[2], kPlotUsage);
  if (!arguments) return arguments.error();
  if (kind == "path") return run_path(*arguments);
  if (kind == "along") return run_along(*arguments);
  if (kind == "grid") return run_grid(*arguments);
  if (kind == "seeds") return run_seeds(*arguments);
  return failure(Status::kUsage, "plot cannot draw %s: path, along, grid or seeds\n%s", kind.c_str(),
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
  // A mistake in the options ends the command before run_export starts, so there are no files to
  // name.
  if (!options) return {"", options.error(), Status::kOk};
  const ExportRun run = run_export(*options);
  // Keeps the failure and the list of files side by side. If two files were finished and the third
  // failed, both "wrote" lines are printed and the exit status is still the failure's.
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
  // A failed run returns its failure alone, with no "wrote" lines; unlike export, this result
  // carries either files or a failure.
  if (!done) return result_of(done.error());
  CommandResult result;
  for (const std::string& file : done->written) result.printed += "wrote " + file + "\n";
  return result;
}

// The sweep's progress on a terminal, one line written over itself: the
// run order's own printer, which the sweep calls as its cases end.
void print_progress(const SweepProgress& progress) {
  // The carriage return takes the cursor back to the start of the line, and no newline follows, so
  // the next call writes over this one. run_sweep_command ends the line once the sweep is over.
  std::fprintf(stderr, "\rcases done %ld of %ld, %ld not completed, %.1f s", progress.done,
               progress.total, progress.failed, progress.elapsed);
  // The estimate is the mean time per finished case times the cases left: with 4 of 10 done in 20
  // s it is 20 / 4 * 6, about 30 s. At 0 done the division would have no meaning, and at the last
  // case nothing is left to estimate.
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
  // Tested on standard error because the progress goes there. Sent to a file or a pipe, the
  // overwritten line would pile up as one long run of text, so the callback then does nothing.
  const bool terminal = isatty(STDERR_FILENO) == 1;
  bool progressed = false;
  // Captures terminal and progressed by reference, so it must not be called after this function
  // has returned.
  const ProgressReport progress = [&](const SweepProgress& now) {
    if (!terminal) return;
    print_progress(now);
    progressed = true;
  };
  // An empty merge list means a sweep of cases; otherwise the named folders are merged. Only the
  // sweep is given the callback, so a merge shows no progress.
  const Expected<SweepDone> done =
      options->merge.empty() ? run_sweep(*options, progress) : merge_sweep(*options);
  // Ends the progress line before anything else is printed, on success and on failure alike;
  // otherwise an error message would start in the middle of it. Without progress no blank line
  // appears.
  if (progressed) std::fputc('\n', stderr);
  if (!done) return result_of(done.error());
  const std::string summary =
      options->merge.empty()
          ? text_printf("%ld cases: %ld run, %ld kept from an earlier sweep; %ld not completed by "
                        "jetpath\n",
                        done->cases, done->ran, done->kept, done->refused)
          : text_printf("%ld cases merged; %ld not completed by jetpath\n", done->cases,
                        done->refused);
  CommandResult result{summary, std::nullopt, Status::kOk};
  for (const std::string& file : done->written) result.printed += "wrote " + file + "\n";
  return result;
}

// riverplume check FILE [--as KIND]: the findings on standard output, and
// status 0 only for a file that reads cleanly.
CommandResult run_check(int argc, char** argv) {
  if (asks_for_help(argc, argv, 2)) return {kCheckUsage, std::nullopt, Status::kOk};
  std::vector<std::string> operands;
  // Stays empty without --as, and check_file is then called with no kind given.
  std::optional<FileKind> kind;
  for (int n = 2; n < argc; ++n) {
    const std::string word = argv[n];
    if (word == "--as") {
      if (n + 1 >= argc)
        return result_of(
            failure(Status::kUsage, "--as needs a kind: deck, samples or grid\n%s", kCheckUsage));
      // The index moves on to the kind's word here, so argv[n] in the message below is that word
      // and not "--as".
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
  // Problems in the checked file are a result, not a failure: the report goes to standard output,
  // nothing goes to standard error, and only the exit status tells the two outcomes apart. A file
  // that cannot be checked at all takes the failure path above.
  const bool clean = report->findings.problems == 0;
  return {report_text(operands[0], *report), std::nullopt,
          clean ? Status::kOk : Status::kProblemsFound};
}

// The command named by argv[1], run.
CommandResult run_command(int argc, char** argv) {
  if (argc < 2) return result_of(failure(Status::kUsage, "no command\n%s", kUsage));
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") return {kUsage, std::nullopt, Status::kOk};
  // The version is joined to the text by placing string literals side by side, so
  // RIVERPLUME_VERSION has to be defined as a quoted string.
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
  // Written with fputs and not as a format, because the text holds file names and findings that
  // may contain percent signs.
  std::fputs(result.printed.c_str(), stdout);
  std::fflush(stdout);  // what was written is named before the failure that followed
  if (!result.failure) return static_cast<int>(result.status);
  // The one place that reports a failure: its message, then its status.
  std::fprintf(stderr, "riverplume: %s\n", result.failure->message.c_str());
  return static_cast<int>(result.failure->status);
}

}  // namespace riverplume
