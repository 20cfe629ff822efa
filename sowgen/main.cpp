#include "sowgen/sowgen_run.h"

int main(int argc, char** argv) { return run_sowgen(argc, argv); }
