// The riverplume command line: `plot` for the pictures, `report` for a
// study's page, `help` and `--version`.
#pragma once

namespace riverplume {

// Runs the command line and returns the exit status (errors exit directly).
int riverplume_main(int argc, char** argv);

}  // namespace riverplume
