// The interpolator's run: command line, reading, gridding, writing.
#pragma once

namespace scatgrd {

// The run's settings from the command line.
struct RunSettings {
  const char* data_path = nullptr;
  int Nx = 0, Ny = 0, Nz = 0;  // requested grid sizes; 0 = not given
};

// A grid size argument: a decimal integer from the start of the text
// (leading blanks and a sign allowed, stops at the first non-digit, no
// number gives 0), held within the range of int.
int read_size(const char* arg);

// The whole run; returns the process exit status. The only place that
// prints an error.
int run_scatgrd(int argc, char** argv);

}  // namespace scatgrd
