// The seed generator's run: command line, log, files and the order of steps.
#pragma once

namespace sowgen {

// The run's settings, fixed once the arguments are read.
struct RunSettings {
  const char* prefix = nullptr;  // upper-cased; names every data file
  int seeds = 0;                 // requested seeds N, 10 to 10,000,000
  double threshold = 0.0;        // t: log10 of the threshold concentration in µg/l
};

// Runs `sowgen prefix seeds threshold`; returns the exit status.
int run_sowgen(int argc, char** argv);

}  // namespace sowgen
