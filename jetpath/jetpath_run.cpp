#include "jetpath/jetpath_run.h"

#include <cstdio>

#include "jetpath/deck.h"
#include "jetpath/march.h"
#include "jetpath/plot_files.h"
#include "jetpath/plume.h"
#include "jetpath/stop.h"

namespace jetpath {

namespace {

const char* const kBanner = "JETPATH: two-dimensional plume model\n";
const char* const kContact = "by plume-suite@example.org\n";

// Creates an output file for writing, or stops with `status` and `message`.
std::FILE* create_output(const char* name, int status, const char* message) {
  std::FILE* file = std::fopen(name, "w");
  if (file == nullptr) stop_run(status, "%s", message);
  return file;
}

// The command file and the diffuser outline, each written whole and closed,
// then the ambient velocity rows that open the velocity file.
void write_plot_files() {
  open_files.plot = create_output("jetpath.grq", kCannotCreateCommandFile,
                                  "can't create plot command file\n");
  write_command_file(open_files.plot);
  close_output(open_files.plot, "jetpath.grq");

  open_files.plot = create_output("jetpath.dif", kCannotCreateDiffuserFile,
                                  "can't create diffuser geometry file\n");
  write_diffuser_file(open_files.plot);
  close_output(open_files.plot, "jetpath.dif");

  write_ambient_velocity_rows(open_files.vel);
}

}  // namespace

int run_jetpath(int argc, char** argv) {
  std::fputs(kBanner, stdout);
  std::fputs(kContact, stdout);
  if (argc < 2) stop_run(kNoInputFile, "no input file specified\n");
  if (argc > 2) stop_run(kTooManyParameters, "too many input parameters\n");
  std::printf("input file: %s\n", argv[1]);

  open_files.deck = std::fopen(argv[1], "r");
  if (open_files.deck == nullptr) stop_run(kCannotOpenDeck, "can't open input file\n");
  open_files.bou = create_output("jetpath.bou", kCannotCreateBoundaryFile,
                                 "can't create boundary output file\n");
  open_files.vel = create_output("jetpath.vel", kCannotCreateVelocityFile,
                                 "can't create velocity output file\n");

  read_deck(open_files.deck);
  compute_river_averages();
  print_report();  // before the checks, so that a bad deck still shows its conditions
  validate_discharge();
  write_plot_files();

  const InitialState init = initial_state();
  march_plume(init, open_files.bou, open_files.vel);

  close_output(open_files.vel, "jetpath.vel");
  close_output(open_files.bou, "jetpath.bou");
  std::fclose(open_files.deck);
  open_files.deck = nullptr;
  return 0;
}

}  // namespace jetpath
