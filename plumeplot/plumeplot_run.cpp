/*
 * Turns a subcommand and its arguments into one output file, an SVG picture or the HTML report.
 * plumeplot_main answers a help request itself; otherwise it has the remaining words parsed once
 * and passes them to the subcommand's run function. That function reads its input, builds the
 * whole output in memory and ends in write_output. Usage errors go through fail, which does not
 * return, so the code after a failed check can rely on what was checked.
 */
#include "plumeplot/plumeplot_run.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plumeplot/errors.h"
#include "plumeplot/grid_file.h"
#include "plumeplot/grid_view.h"
#include "plumeplot/path_files.h"
#include "plumeplot/path_view.h"
#include "plumeplot/report.h"
#include "plumeplot/seed_files.h"
#include "plumeplot/seeds_view.h"

namespace plumeplot {

namespace {

// The default outputs promised here are set separately in the run functions below, so the two must
// change together.
constexpr const char* kUsage =
    "usage: plumeplot path [DIR] [-o SVG]      jetpath.bou, .vel, .dif in DIR (default .)\n"
    "                                          -> DIR/jetpath.svg\n"
    "       plumeplot grid FILE [-o SVG]       a .tb2 or .tb3 grid table -> FILE.svg\n"
    "       plumeplot seeds PREFIX [-o SVG]    PREFIX.p2d and PREFIX.sed -> PREFIX.svg\n"
    "                                          (PREFIX as given to sowgen, either case)\n"
    "       plumeplot report STUDY_DIR [-o HTML]\n"
    "                                          the example study's pictures, numbers and\n"
    "                                          files -> STUDY_DIR/report.html\n"
    "       plumeplot --help\n";

// The command line after the subcommand: at most one operand and -o OUTPUT.
struct Arguments {
  std::vector<std::string> operands;
  std::string output;
};

Arguments parse_arguments(int argc, char** argv) {
  Arguments arguments;
  // Words 0 and 1 are the program and the subcommand, so parsing starts at 2.
  for (int n = 2; n < argc; ++n) {
    const std::string word = argv[n];
    if (word == "-o") {
      if (n + 1 >= argc) fail(Status::kUsage, "-o needs a file name\n%s", kUsage);
      // The word after -o is taken as it stands, even with a leading '-'; a repeated -o replaces
      // the earlier name.
      arguments.output = argv[++n];
    } else if (word.size() > 1 && word[0] == '-') {
      // A lone "-" is one character long, so it passes this test and counts as an operand.
      fail(Status::kUsage, "unknown option %s\n%s", word.c_str(), kUsage);
    } else {
      arguments.operands.push_back(word);
    }
  }
  // Counted after the loop, so the operand may stand before or after -o.
  if (arguments.operands.size() > 1)
    fail(Status::kUsage, "too many arguments for %s\n%s", argv[1], kUsage);
  return arguments;
}

std::string join(const std::string& dir, const std::string& name) {
  return (std::filesystem::path(dir) / name).string();
}

// Every subcommand ends by writing its one file and naming it.
int write_output(const std::string& path, const std::string& bytes) {
  write_file_atomically(path, bytes);
  std::printf("wrote %s\n", path.c_str());
  return 0;
}

int run_path(const Arguments& arguments) {
  const std::string dir = arguments.operands.empty() ? "." : arguments.operands[0];
  const PathFiles files =
      read_path_files(join(dir, "jetpath.bou"), join(dir, "jetpath.vel"), join(dir, "jetpath.dif"));
  const std::string output = arguments.output.empty() ? join(dir, "jetpath.svg") : arguments.output;
  // Made absolute so that the default "." still yields a folder name for the title: in /data/run1
  // it normalises to "/data/run1/", whose parent path ends in "run1".
  const std::filesystem::path folder = std::filesystem::absolute(dir).lexically_normal();
  // "run1/" normalises to a path ending in an empty file name.
  std::string name = folder.filename().string();
  if (name.empty()) name = folder.parent_path().filename().string();
  const Svg svg = draw_path_view(files, "Plume path: " + name + " (jetpath)");
  return write_output(output, svg.text);
}

int run_grid(const Arguments& arguments) {
  if (arguments.operands.empty()) fail(Status::kUsage, "grid needs a file\n%s", kUsage);
  const std::string& file = arguments.operands[0];
  const GridTable grid = read_grid_table(file);
  // The suffix is added to the full name, so a.tb2 and a.tb3 give a.tb2.svg and a.tb3.svg and
  // don't overwrite each other.
  const std::string output = arguments.output.empty() ? file + ".svg" : arguments.output;
  const std::string name = std::filesystem::path(file).filename().string();
  const Svg svg = draw_grid_view(grid, "Gridded log10 concentration: " + name);
  return write_output(output, svg.text);
}

// sowgen upper-cases its prefix in every file name; the prefix as typed is
// tried first, then with its file name upper-cased.
std::string seed_prefix(const std::string& typed) {
  // Either file is enough to settle the spelling. If neither spelling has one, the prefix goes
  // back as typed and the readers get that name.
  if (std::filesystem::exists(typed + ".sed") || std::filesystem::exists(typed + ".p2d"))
    return typed;
  std::filesystem::path path(typed);
  std::string base = path.filename().string();
  // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast to unsigned char.
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Only the last component changes: out/run1 becomes out/RUN1.
  const std::string upper = (path.parent_path() / base).string();
  if (std::filesystem::exists(upper + ".sed") || std::filesystem::exists(upper + ".p2d"))
    return upper;
  return typed;
}

int run_seeds(const Arguments& arguments) {
  if (arguments.operands.empty()) fail(Status::kUsage, "seeds needs a prefix\n%s", kUsage);
  const std::string prefix = seed_prefix(arguments.operands[0]);
  const std::vector<Point> outline = read_outline(prefix + ".p2d");
  const SeedChoice seeds = read_seed_choice(prefix + ".sed", kMaxSeedsDrawn);
  // The default follows the spelling that was found: if run1 was typed and only RUN1.sed exists,
  // the picture is RUN1.svg.
  const std::string output = arguments.output.empty() ? prefix + ".svg" : arguments.output;
  const std::string name = std::filesystem::path(prefix).filename().string();
  const Svg svg = draw_seeds_view(outline, seeds, "Seeds of " + name + " in plan view (sowgen)");
  return write_output(output, svg.text);
}

int run_report(const Arguments& arguments) {
  if (arguments.operands.empty()) fail(Status::kUsage, "report needs the study folder\n%s", kUsage);
  const std::string& dir = arguments.operands[0];
  const std::string output = arguments.output.empty() ? join(dir, "report.html") : arguments.output;
  // The report text is complete before write_output starts. Its builder is given the output path
  // as well as the study folder.
  return write_output(output, study_report_html(dir, output));
}

}  // namespace

int plumeplot_main(int argc, char** argv) {
  if (argc < 2) fail(Status::kUsage, "no subcommand\n%s", kUsage);
  const std::string command = argv[1];
  // Tested before the other words are parsed, so whatever follows --help is ignored.
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Parsed before the subcommand is recognised, so a bad option is reported ahead of an unknown
  // subcommand.
  const Arguments arguments = parse_arguments(argc, argv);
  if (command == "path") return run_path(arguments);
  if (command == "grid") return run_grid(arguments);
  if (command == "seeds") return run_seeds(arguments);
  if (command == "report") return run_report(arguments);
  fail(Status::kUsage, "unknown subcommand %s\n%s", command.c_str(), kUsage);
}

}  // namespace plumeplot
