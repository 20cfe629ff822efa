/*
 * Passes the command line on unchanged and makes the returned status the process's exit status.
 */
#include "jetpath/jetpath_run.h"

int main(int argc, char** argv) { return jetpath::run_jetpath(argc, argv); }
