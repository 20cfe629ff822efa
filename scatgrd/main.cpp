/*
 * Hands the command line to run_scatgrd, whose result becomes the exit status.
 */
#include "scatgrd/scatgrd_run.h"

int main(int argc, char** argv) { return scatgrd::run_scatgrd(argc, argv); }
