// The jetpath run from its command line to its exit status.
#pragma once

namespace jetpath {

// Runs the plume model on the deck named by the one argument. Returns 0
// after a complete run; every failure ends the process with its own status.
int run_jetpath(int argc, char** argv);

}  // namespace jetpath
