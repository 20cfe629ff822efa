/*
 * Passes the command line to run_sowgen and exits with its result.
 */
#include "sowgen/sowgen_run.h"

int main(int argc, char** argv) { return sowgen::run_sowgen(argc, argv); }
