/*
 * Turns the words of the run command into options and then takes one deck through jetpath.
 * parse_run_options only checks and fills in the options, so a mistake on the command line ends
 * there with the usage text. run_deck reads the deck and finds jetpath before it calls run_case,
 * so a missing deck or program is reported before any run begins. Its result is a list of files or
 * a single failure.
 */
#include "riverplume/cases/run_command.h"

#include <filesystem>

#include "riverplume/cases/case_files.h"
#include "riverplume/cases/case_run.h"

namespace riverplume {

namespace fs = std::filesystem;

const char* const kRunUsage =
    "usage: riverplume run DECK [-o DIR] [--units us|si]\n"
    "\n"
    "Runs jetpath (found beside riverplume, else on PATH) on DECK in a folder of\n"
    "its own, keeps its console and exports the results:\n"
    "  DIR/DECK (a copy), DIR/jetpath.txt (the console), jetpath's files,\n"
    "  DIR/run.txt (how jetpath ended), DIR/path.csv and DIR/summary.csv\n"
    "  -o DIR          the folder (made when missing; default: the deck's name\n"
    "                  without its extension, in the current folder)\n"
    "  --units us|si   the units of path.csv and summary.csv (default us)\n"
    "When jetpath stops on the deck, its message is printed and the status\n"
    "says why (riverplume(1)).\n";

namespace {

Failure usage(const std::string& message) {
  return failure(Status::kUsage, "%s\n%s", message.c_str(), kRunUsage);
}

}  // namespace

Expected<RunOptions> parse_run_options(int argc, char** argv, int first) {
  RunOptions options;
  std::vector<std::string> operands;
  for (int n = first; n < argc; ++n) {
    const std::string word = argv[n];
    // Checked before either option steps on to its value, so argv is not read past its last word.
    if ((word == "-o" || word == "--units") && n + 1 >= argc) return usage(word + " needs a value");
    if (word == "-o") {
      options.folder = argv[++n];
    } else if (word == "--units") {
      const std::string system = argv[++n];
      const std::optional<UnitSystem> named = unit_system_named(system);
      if (!named) return usage("--units is us or si, not " + system);
      options.units = *named;
    } else if (word.size() > 1 && word[0] == '-') {
      return usage("unknown option " + word);
    } else {
      // A lone "-" also lands here, since an option needs more than one character.
      operands.push_back(word);
    }
  }
  if (operands.empty()) return usage("run needs a deck");
  if (operands.size() > 1) return usage("run takes one deck");
  options.deck = operands[0];
  // The deck runs/plume.dck gives the folder plume: both the path and the extension are dropped.
  // An empty value after -o leads here too.
  if (options.folder.empty()) options.folder = fs::path(options.deck).stem().string();
  if (options.folder.empty()) return usage("the deck " + options.deck + " has no name to make a folder of: give -o DIR");
  return options;
}

Expected<RunDone> run_deck(const RunOptions& options) {
  const Expected<std::string> text = read_whole_file(options.deck, "the deck");
  if (!text) return text.error();
  const Expected<std::string> jetpath = find_jetpath();
  if (!jetpath) return jetpath.error();
  // Only the last part of the path is kept, as this names the deck inside the run's own folder.
  const std::string deck_name = fs::path(options.deck).filename().string();
  const Expected<CaseResult> result =
      run_case(*jetpath, options.folder, deck_name, *text, options.units, ExportWrites::kRenamed);
  if (!result) return result.error();
  // The test is against zero, not for a positive number, because a signal or an unknown exit code
  // is recorded as -1.
  if (result->stop.status != 0) return stop_failure(result->stop, options.deck, options.folder);
  RunDone done;
  for (const char* name : {kConsoleName, kPathCsvName, kSummaryCsvName})
    done.written.push_back((fs::path(options.folder) / name).string());
  return done;
}

}  // namespace riverplume
