#include "jetpath/driver.h"

int main(int argc, char** argv) { return run_jetpath(argc, argv); }
