/*
 * Hands the command line to plumeplot_main and returns its exit status.
 */
#include "plumeplot/plumeplot_run.h"

int main(int argc, char** argv) { return plumeplot::plumeplot_main(argc, argv); }
