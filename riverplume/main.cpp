/*
 * Hands the command line to riverplume_main and returns its result as the exit status.
 */
#include "riverplume/riverplume_run.h"

int main(int argc, char** argv) { return riverplume::riverplume_main(argc, argv); }
