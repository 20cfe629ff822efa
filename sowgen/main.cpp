#include "sowgen/sowgen.h"

int main(int argc, char** argv) { return sowgen_main(argc, argv); }
