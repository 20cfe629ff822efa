#include "jetpath/jetpath_run.h"

int main(int argc, char** argv) { return run_jetpath(argc, argv); }
