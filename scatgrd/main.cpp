#include "scatgrd/scatgrd_run.h"

int main(int argc, char** argv) { return run_scatgrd(argc, argv); }
