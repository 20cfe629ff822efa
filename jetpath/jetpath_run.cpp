#include "jetpath/jetpath_run.h"

#include <cstdio>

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
  std::fputs(kBanner, stdout);
  std::fputs(kContact, stdout);
  RunFiles files;
  const Outcome stop = run_arguments(argc, argv, files);
  if (!stop) return 0;
  std::fwrite(stop->message.data(), 1, stop->message.size(), stdout);
  return stop->status;  // the files still open close after the message
}

}  // namespace jetpath
