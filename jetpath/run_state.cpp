/*
 * Holds the settings shared by the whole run and computes those that follow from entered values.
 */
#include "jetpath/run_state.h"

#include <algorithm>

namespace jetpath {

RunSettings run;

void derive_settings(RunSettings& settings) {
  settings.alpha_user = std::max(0.0, settings.alpha_in);
  settings.round_jet = settings.Ldif == 0;
  // Reads round_jet, so it must come after the line above.
  settings.port_area = settings.round_jet ? kPi * settings.d0 * settings.d0 * 0.25
                                          : settings.Ldif * settings.d0;
}

}  // namespace jetpath
