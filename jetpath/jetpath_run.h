// The jetpath run from its command line to its exit status.
#pragma once

namespace jetpath {

// Runs the plume model on the deck named by the one argument. Returns 0
// after a complete run, or the status of the first stop after printing its
// message; the caller ends the process with it.
int run_jetpath(int argc, char** argv);

}  // namespace jetpath
