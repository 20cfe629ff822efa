// The plumeplot command line: one subcommand per picture, and the report.
#pragma once

namespace plumeplot {

// Runs the command line and returns the exit status (errors exit directly).
int plumeplot_main(int argc, char** argv);

}  // namespace plumeplot
