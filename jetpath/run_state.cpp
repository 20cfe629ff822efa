#include "run_state.h"

RunSettings run;
