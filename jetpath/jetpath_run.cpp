#include "jetpath/jetpath_run.h"

#include <cstdio>
#include <cstring>

#include "jetpath/deck.h"
#include "jetpath/march.h"
#include "jetpath/output_file.h"
#include "jetpath/plot_files.h"
#include "jetpath/plume.h"
#include "jetpath/stop.h"

namespace jetpath {

namespace {

const char* const kBanner = "JETPATH: two-dimensional plume model\n";
const char* const kContact = "by plume-suite@example.org\n";

// The suite's release, from the build (the project's version in CMake).
const char* const kVersionLine = "jetpath (riverplume) " RIVERPLUME_VERSION "\n";

const char* const kUsage =
    "usage: jetpath DECK\n"
    "       jetpath --help | --version\n"
    "\n"
    "Integrates the path of a buoyant jet from a round port or a slot diffuser\n"
    "into a river whose temperature, current and salinity vary with elevation.\n"
    "DECK is the input deck: line 1 a title, line 2 depth area flow, line 3\n"
    "Tdis Sdis Qdis Ldif Ddif d0 Ydif angle alpha_in, line 4 ntr nur nsr, then\n"
    "ntr rows of yr tr ur sr from the highest elevation down.\n"
    "Units: ft (elevations above the river bottom), degF, cfs, fps, and salinity\n"
    "as a mass fraction (35 ppt is 0.035).\n"
    "Prints the conditions, the path table and a summary on standard output, and\n"
    "writes jetpath.bou, jetpath.vel, jetpath.dif and jetpath.grq in the current\n"
    "directory. The deck's lines and the exit statuses: man jetpath.\n";

// The text that --help or --version, given as the only argument, asks for;
// nothing for any other command line (a deck may be named "--helpx").
const char* requested_text(int argc, char** argv) {
  if (argc != 2) return nullptr;
  if (std::strcmp(argv[1], "--help") == 0) return kUsage;
  if (std::strcmp(argv[1], "--version") == 0) return kVersionLine;
  return nullptr;
}

// The files a run keeps open from the start to its end. The members are
// destroyed in reverse order, so that at a stop, after its message, the
// velocity file, the boundary file and then the deck are closed.
struct RunFiles {
  File deck;
  File bou;  // "jetpath.bou"
  File vel;  // "jetpath.vel"
};

// The run after the argument check, step by step; gives back the first stop.
Outcome run_deck(const char* deck_name, RunFiles& files) {
  std::printf("input file: %s\n", deck_name);
  files.deck.reset(std::fopen(deck_name, "r"));
  if (files.deck == nullptr) return make_stop(kCannotOpenDeck, "can't open input file\n");
  if (Outcome stop = create_output(files.bou, "jetpath.bou", kCannotCreateBoundaryFile,
                                   "can't create boundary output file\n"))
    return stop;
  if (Outcome stop = create_output(files.vel, "jetpath.vel", kCannotCreateVelocityFile,
                                   "can't create velocity output file\n"))
    return stop;

  if (Outcome stop = read_deck(files.deck.get())) return stop;  // result files left empty
  compute_river_averages();
  print_report();  // before the checks, so that a bad deck still shows its conditions
  if (Outcome stop = validate_discharge()) return stop;
  if (Outcome stop = write_command_and_diffuser_files()) return stop;
  write_ambient_velocity_rows(files.vel.get());

  const InitialState init = initial_state();
  march_plume(init, files.bou.get(), files.vel.get());  // the march has no failure exit

  if (Outcome stop = close_output(files.vel, "jetpath.vel")) return stop;
  if (Outcome stop = close_output(files.bou, "jetpath.bou")) return stop;
  files.deck.reset();
  return std::nullopt;
}

// The argument count's stops, or the run of the one deck.
Outcome run_arguments(int argc, char** argv, RunFiles& files) {
  if (argc < 2) return make_stop(kNoInputFile, "no input file specified\n");
  if (argc > 2) return make_stop(kTooManyParameters, "too many input parameters\n");
  return run_deck(argv[1], files);
}

}  // namespace

int run_jetpath(int argc, char** argv) {
  // A clean text without the banner, which belongs to a run.
  if (const char* text = requested_text(argc, argv)) {
    std::fputs(text, stdout);
    return 0;
  }
  std::fputs(kBanner, stdout);
  std::fputs(kContact, stdout);
  RunFiles files;
  const Outcome stop = run_arguments(argc, argv, files);
  if (!stop) return 0;
  std::fwrite(stop->message.data(), 1, stop->message.size(), stdout);
  return stop->status;  // the files still open close after the message
}

}  // namespace jetpath
