#include "jetpath/deck.h"

#include "jetpath/ambient.h"
#include "jetpath/run_state.h"
#include "jetpath/stop.h"

namespace jetpath {

namespace {

char line[kDeckLineSize];
// Lines read so far; numbers the messages. An int is ample: nothing after
// line 4 + ntr is read, and ntr is at most 50, so it never passes 54.
int deck_line = 0;

// Reads the next deck line into `line`; at the end of the file stops with
// `status`, reporting the number of the last line read.
void next_line(std::FILE* deck, int status) {
  if (std::fgets(line, kDeckLineSize, deck) == nullptr)
    stop_run(status, "unexpected end of file at line %i\n", deck_line);
  ++deck_line;
}

void read_ambient_rows(std::FILE* deck) {
  for (int k = 1; k <= ambient.ntr; ++k) {
    const int row = k - 1;
    next_line(deck, kEndInAmbientRows);
    // All four columns are read even where the velocity or salinity is not used.
    if (std::sscanf(line, "%lf %lf %lf %lf", &ambient.yr[row], &ambient.tr[row], &ambient.ur[row],
                    &ambient.sr[row]) < 4)
      stop_run(kScanAmbientRow, "scan error at line %i on yr, tr, ur, sr\nline: %s", deck_line,
               line);
    if (row > 0 && !(ambient.yr[row - 1] > ambient.yr[row]))
      stop_run(kElevationOutOfOrder, "elevation out of order on line %i\n", deck_line);
  }
}

}  // namespace

void read_deck(std::FILE* deck) {
  deck_line = 0;  // a second deck read in one process (a fuzz target) counts from 1 too
  next_line(deck, kEndBeforeLine1);
  std::printf("TITLE: %s", line);  // the line keeps its own line end

  next_line(deck, kEndBeforeLine2);
  if (std::sscanf(line, "%lf %lf %lf", &run.depth, &run.area, &run.flow) < 3)
    stop_run(kScanLine2, "scan error at line %i on depth, area, flow\n", deck_line);

  next_line(deck, kEndBeforeLine3);
  if (std::sscanf(line, "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &run.Tdis, &run.Sdis, &run.Qdis,
                  &run.Ldif, &run.Ddif, &run.d0, &run.Ydif, &run.angle, &run.alpha_in) < 9)
    stop_run(kScanLine3, "scan error at line %i on Tdis, Sdis, Qdis,...\n", deck_line);
  derive_settings(run);
  std::fputs(run.round_jet ? "plume geometry: round jet\n" : "plume geometry: slot jet\n", stdout);

  next_line(deck, kEndBeforeLine4);
  if (std::sscanf(line, "%i %i %i", &ambient.ntr, &ambient.nur, &ambient.nsr) < 3)
    stop_run(kScanLine4, "scan error at line %i on ntr, nur, nsr\nline: %s", deck_line, line);
  std::printf("%i ambient temperatures\n", ambient.ntr);
  std::printf("%i ambient velocities\n", ambient.nur);
  std::printf("%i ambient salinities\n", ambient.nsr);
  if (ambient.ntr < 1) stop_run(kTooFewAmbientRows, "<1 ambient conditions specifed\n");
  if (ambient.ntr > kMaxAmbientRows)
    stop_run(kTooManyAmbientRows, "more than %i ambient conditions specified\n", kMaxAmbientRows);
  if (ambient.nur != 0 && ambient.nur != ambient.ntr)
    stop_run(kVelocityCountMismatch, "number of ambient velocities and temperatures don't match\n");
  if (ambient.nsr != 0 && ambient.nsr != ambient.ntr)
    stop_run(kSalinityCountMismatch, "inconsistent number of ambient salinities/temps\n");

  read_ambient_rows(deck);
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

void validate_discharge() {
  // A port area of exactly zero gets the same message.
  if (run.port_area <= 0) stop_run(kPortArea, "ERROR: port area<0\n");
  if (run.Ldif < 0) stop_run(kDiffuserLength, "ERROR: diffuser length<0\n");
  if (run.Ddif < 0) stop_run(kDiffuserDiameter, "ERROR: diffuser diameter<0\n");
  if (run.d0 <= 0) stop_run(kSlotWidth, "ERROR: slot width/diameter<=0\n");
  if (run.Qdis <= 0) stop_run(kDischarge, "ERROR: diffuser discharge<=0\n");
  if (run.area <= 0) stop_run(kRiverArea, "ERROR: river cross-sectional area<=0\n");
}

}  // namespace jetpath
