#include "jetpath/run_state.h"

RunSettings run;
