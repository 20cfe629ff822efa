#include "jetpath/deck.h"

#include "jetpath/ambient.h"
#include "jetpath/run_state.h"

namespace jetpath {

namespace {

// Beyond these a value is possible but rarely meant: the run goes on after a warning.
constexpr double kSteepestAngle = 90;   // deg; beyond it the jet points upstream
constexpr double kLargestAlpha = 0.5;   // entrainment coefficients lie near 0.05 to 0.1

// The refusals' explanations: the units jetpath reads and the common slips.
const char* const kTemperatureHint = "temperatures are in degF: 20 degC is 68 degF";
const char* const kSalinityHint = "salinity is a mass fraction: 35 ppt is 0.035";

// Written as negations, so that a value that is not a number is outside too.
bool outside_density_law_temperature(double T) {
  return !(kDensityLawMinT <= T && T <= kDensityLawMaxT);
}
bool outside_density_law_salinity(double S) { return !(0 <= S && S <= kDensityLawMaxS); }
bool outside_river(double elevation) { return !(0 <= elevation && elevation <= run.depth); }

Stop temperature_stop(StopStatus status, const char* name, double T, int line) {
  return make_stop(status,
                   "ERROR: %s %g on line %i is outside %g to %g degF, where the density law "
                   "holds (%s)\n",
                   name, T, line, kDensityLawMinT, kDensityLawMaxT, kTemperatureHint);
}

Stop salinity_stop(StopStatus status, const char* name, double S, int line) {
  return make_stop(status,
                   "ERROR: %s %g on line %i is outside 0 to %g, where the density law holds "
                   "(%s)\n",
                   name, S, line, kDensityLawMaxS, kSalinityHint);
}

// `what` names the thing placed at the elevation: the diffuser or an ambient row.
Stop elevation_stop(StopStatus status, const char* what, const char* name, double Y, int line) {
  return make_stop(status,
                   "ERROR: %s %s %g ft on line %i lies below the bed or above the surface "
                   "(0 to %g ft)\n",
                   what, name, Y, line, run.depth);
}

// One pass over a deck: the line just read and how many lines were read.
struct DeckReader {
  std::FILE* deck;
  char line[kDeckLineSize] = {};
  // Numbers the messages. An int is ample: nothing after line 4 + ntr is
  // read, and ntr is at most 50, so it never passes 54.
  int deck_line = 0;

  // Reads the next line; at the end of the file stops with `status`,
  // reporting the number of the last line read.
  Outcome next_line(StopStatus status) {
    if (std::fgets(line, kDeckLineSize, deck) == nullptr)
      return make_stop(status, "unexpected end of file at line %i\n", deck_line);
    ++deck_line;
    return std::nullopt;
  }
};

Outcome read_river_line(DeckReader& in) {
  if (Outcome stop = in.next_line(kEndBeforeLine2)) return stop;
  if (std::sscanf(in.line, "%lf %lf %lf", &run.depth, &run.area, &run.flow) < 3)
    return make_stop(kScanLine2, "scan error at line %i on depth, area, flow\n", in.deck_line);
  if (!(run.depth > 0))
    return make_stop(kDepthNotPositive,
                     "ERROR: depth %g ft on line %i: the surface must lie above the bottom, "
                     "at an elevation above 0\n",
                     run.depth, in.deck_line);
  return std::nullopt;
}

// Values that are possible but rarely meant: one warning each, after the discharge line's echo.
void warn_implausible_discharge() {
  if (run.d0 > run.Ddif)
    std::printf("WARNING: d0 %g ft is larger than the pipe diameter Ddif %g ft\n", run.d0,
                run.Ddif);
  if (run.angle < -kSteepestAngle || run.angle > kSteepestAngle)
    std::printf("WARNING: angle %g deg is outside -%g to %g deg: the jet points upstream\n",
                run.angle, kSteepestAngle, kSteepestAngle);
  if (run.alpha_in > kLargestAlpha)
    std::printf("WARNING: alpha_in %g is above %g: entrainment coefficients lie near 0.05 to 0.1, "
                "and 0 selects the Froude-number law\n",
                run.alpha_in, kLargestAlpha);
}

Outcome read_discharge_line(DeckReader& in) {
  if (Outcome stop = in.next_line(kEndBeforeLine3)) return stop;
  if (std::sscanf(in.line, "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &run.Tdis, &run.Sdis, &run.Qdis,
                  &run.Ldif, &run.Ddif, &run.d0, &run.Ydif, &run.angle, &run.alpha_in) < 9)
    return make_stop(kScanLine3, "scan error at line %i on Tdis, Sdis, Qdis,...\n", in.deck_line);
  if (outside_density_law_temperature(run.Tdis))
    return temperature_stop(kDischargeTemperature, "Tdis", run.Tdis, in.deck_line);
  if (outside_density_law_salinity(run.Sdis))
    return salinity_stop(kDischargeSalinity, "Sdis", run.Sdis, in.deck_line);
  if (outside_river(run.Ydif))
    return elevation_stop(kDiffuserElevation, "the diffuser", "Ydif", run.Ydif, in.deck_line);
  derive_settings(run);
  std::fputs(run.round_jet ? "plume geometry: round jet\n" : "plume geometry: slot jet\n", stdout);
  warn_implausible_discharge();
  return std::nullopt;
}

// The counts are echoed before any of them is checked.
Outcome read_counts(DeckReader& in) {
  if (Outcome stop = in.next_line(kEndBeforeLine4)) return stop;
  if (std::sscanf(in.line, "%i %i %i", &ambient.ntr, &ambient.nur, &ambient.nsr) < 3)
    return make_stop(kScanLine4, "scan error at line %i on ntr, nur, nsr\nline: %s", in.deck_line,
                     in.line);
  std::printf("%i ambient temperatures\n", ambient.ntr);
  std::printf("%i ambient velocities\n", ambient.nur);
  std::printf("%i ambient salinities\n", ambient.nsr);
  if (ambient.ntr < 1) return make_stop(kTooFewAmbientRows, "<1 ambient conditions specifed\n");
  if (ambient.ntr > kMaxAmbientRows)
    return make_stop(kTooManyAmbientRows, "more than %i ambient conditions specified\n",
                     kMaxAmbientRows);
  if (ambient.nur != 0 && ambient.nur != ambient.ntr)
    return make_stop(kVelocityCountMismatch,
                     "number of ambient velocities and temperatures don't match\n");
  if (ambient.nsr != 0 && ambient.nsr != ambient.ntr)
    return make_stop(kSalinityCountMismatch, "inconsistent number of ambient salinities/temps\n");
  return std::nullopt;
}

// An ambient row's elevation, temperature and, where it is used, salinity:
// every row's when salinities are given, else row 0's, which holds at every
// elevation. The velocity column is not checked.
Outcome check_ambient_row(int row, int line) {
  if (outside_river(ambient.yr[row]))
    return elevation_stop(kAmbientElevation, "the ambient row", "yr", ambient.yr[row], line);
  if (outside_density_law_temperature(ambient.tr[row]))
    return temperature_stop(kAmbientTemperature, "tr", ambient.tr[row], line);
  if ((ambient.nsr != 0 || row == 0) && outside_density_law_salinity(ambient.sr[row]))
    return salinity_stop(kAmbientSalinity, "sr", ambient.sr[row], line);
  return std::nullopt;
}

Outcome read_ambient_rows(DeckReader& in) {
  for (int k = 1; k <= ambient.ntr; ++k) {
    const int row = k - 1;
    if (Outcome stop = in.next_line(kEndInAmbientRows)) return stop;
    // All four columns are read even where the velocity or salinity is not used.
    if (std::sscanf(in.line, "%lf %lf %lf %lf", &ambient.yr[row], &ambient.tr[row],
                    &ambient.ur[row], &ambient.sr[row]) < 4)
      return make_stop(kScanAmbientRow, "scan error at line %i on yr, tr, ur, sr\nline: %s",
                       in.deck_line, in.line);
    if (row > 0 && !(ambient.yr[row - 1] > ambient.yr[row]))
      return make_stop(kElevationOutOfOrder, "elevation out of order on line %i\n", in.deck_line);
    if (Outcome stop = check_ambient_row(row, in.deck_line)) return stop;
  }
  return std::nullopt;
}

}  // namespace

Outcome read_deck(std::FILE* deck) {
  run = RunSettings{};
  ambient = AmbientProfile{};
  DeckReader in{deck};
  if (Outcome stop = in.next_line(kEndBeforeLine1)) return stop;
  std::printf("TITLE: %s", in.line);  // the line keeps its own line end
  if (Outcome stop = read_river_line(in)) return stop;
  if (Outcome stop = read_discharge_line(in)) return stop;
  if (Outcome stop = read_counts(in)) return stop;
  return read_ambient_rows(in);
}

void compute_river_averages() {
  ambient.Uavg = run.flow / run.area;
  if (ambient.nur >= 1) {
    ambient.Uavg = profile_average(ambient.yr, ambient.ur, ambient.nur, run.depth);
    run.flow = run.area * ambient.Uavg;
  }
  ambient.Savg = ambient.sr[0];
  if (ambient.nsr >= 1) ambient.Savg = profile_average(ambient.yr, ambient.sr, ambient.nsr, run.depth);
  run.Tavg = ambient.tr[0];
  if (ambient.ntr >= 2) run.Tavg = profile_average(ambient.yr, ambient.tr, ambient.ntr, run.depth);
}

void print_report() {
  std::printf("surface elevation................... %7.1lf [ft]\n", run.depth);
  std::printf("river cross-sectional area.......... %7.0lf [sq.ft]\n", run.area);
  std::printf("river flow.......................... %7.0lf [cfs]\n", run.flow);
  std::printf("average river velocity.............. %7.2lf [fps]\n", ambient.Uavg);
  std::printf("average river temperature........... %7.1lf [F]\n", run.Tavg);
  std::printf("average river salinity.............. %7.4lf [by mass]\n", ambient.Savg);
  std::printf("discharge temperature............... %7.1lf [F]\n", run.Tdis);
  std::printf("discharge salinity.................. %7.4lf [by mass]\n", run.Sdis);
  std::printf("discharge flow...................... %7.0lf [cfs]\n", run.Qdis);
  if (run.round_jet) {
    std::printf("diffuser diameter................... %7.2lf [ft]\n", run.Ddif);
    std::printf("initial jet diameter................ %7.2lf [ft]\n", run.d0);
  } else {
    std::printf("diffuser length..................... %7.0lf [ft]\n", run.Ldif);
    std::printf("diffuser diameter................... %7.1lf [ft]\n", run.Ddif);
    std::printf("effective initial slot width........ %7.3lf [ft]\n", run.d0);
  }
  std::printf("diffuser elevation (from bottom).... %7.3lf [ft]\n", run.Ydif);
  std::printf("initial angle of inclination........ %7.0lf [deg]\n", run.angle);
  std::fputs("  ambient conditions\n", stdout);
  std::fputs("  Y     T     U     S\n", stdout);
  std::fputs(" ft   degF   fps  mass\n", stdout);
  for (int k = 0; k < ambient.ntr; ++k) {
    std::printf("%4.1lf %5.1lf %5.2lf %5.4lf\n", ambient.yr[k], ambient.tr[k],
                ambient.nur != 0 ? ambient.ur[k] : ambient.Uavg,
                ambient.nsr != 0 ? ambient.sr[k] : ambient.Savg);
  }
}

Outcome validate_discharge() {
  // A port area of exactly zero gets the same message.
  if (run.port_area <= 0) return make_stop(kPortArea, "ERROR: port area<0\n");
  if (run.Ldif < 0) return make_stop(kDiffuserLength, "ERROR: diffuser length<0\n");
  if (run.Ddif < 0) return make_stop(kDiffuserDiameter, "ERROR: diffuser diameter<0\n");
  if (run.d0 <= 0) return make_stop(kSlotWidth, "ERROR: slot width/diameter<=0\n");
  if (run.Qdis <= 0) return make_stop(kDischarge, "ERROR: diffuser discharge<=0\n");
  if (run.area <= 0) return make_stop(kRiverArea, "ERROR: river cross-sectional area<=0\n");
  return std::nullopt;
}

}  // namespace jetpath
