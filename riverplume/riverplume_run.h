// The riverplume command line: `plot` for the pictures, `report` for a
// study's page, `help` and `--version`.
#pragma once

namespace riverplume {

// Runs the command line: prints the result on standard output, or
// "riverplume: " and the failure's message on standard error, and returns
// the exit status. The only function of riverplume that prints or picks a
// status.
int riverplume_main(int argc, char** argv);

}  // namespace riverplume
