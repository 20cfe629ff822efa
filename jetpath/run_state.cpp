#include "jetpath/run_state.h"

namespace jetpath {

RunSettings run;

}  // namespace jetpath
