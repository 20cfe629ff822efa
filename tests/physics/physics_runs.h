// Physics checks of jetpath: decks whose answer follows from the model's own
// equations, the runs of the built program on them, and the measurements
// (fits of the path table and of jetpath.bou) that the checks and the
// validation table share.
#pragma once

#include <string>
#include <vector>

namespace physics {

// The profile factors of the model (momentum flux over mass flux times velocity),
// written here rather than taken from jetpath: a check that read the program's own
// constants could not catch a wrong one.
constexpr double kRoundK = 1.33;
constexpr double kSlotK = 1.43;
constexpr double kGravity = 32.174;  // ft/s2
constexpr double kPi = 3.141592653589793;

// One ambient row of a deck: elevation, temperature, velocity, salinity.
struct AmbientRow {
  double yr, tr, ur, sr;
};

// The numbers of an input deck, written out by deck_text.
struct Deck {
  std::string title = "physics check";
  double depth = 100, area = 1000, flow = 0;
  double Tdis = 60, Sdis = 0, Qdis = 1, Ldif = 0, Ddif = 0, d0 = 1, Ydif = 0, angle = 0,
         alpha_in = 0.1;
  int nur = 0, nsr = 0;
  std::vector<AmbientRow> rows = {{50, 60, 0, 0}};
};

std::string deck_text(const Deck& deck);

// One row of the console path table, as printed.
struct PathRow {
  double X, Y, ang, U, V, Uamb, size, Tplm, Tamb, Rplm, Ramb, Splm, Samb, dil;
};

// One row of jetpath.bou: left edge, centre line, right edge.
struct BoundaryRow {
  double x1, y1, X, Y, x2, y2;
};

struct JetRun {
  int status = -1;
  std::string out;
  std::vector<PathRow> rows;
  std::vector<BoundaryRow> bou;
  double final_salinity = 0;  // the summary's 4-decimal final salinity
  double final_dilution = 0;
};

// Runs the built jetpath on the deck in a fresh directory and reads the path
// table (contact messages between rows are skipped), jetpath.bou and the summary.
JetRun run_jetpath(const Deck& deck);

// Least-squares straight line y = slope x + intercept.
struct LineFit {
  double slope = 0, intercept = 0;
};
LineFit fit_line(const std::vector<double>& x, const std::vector<double>& y);

// Path length of a straight path from the first centre-line point of
// jetpath.bou (two decimals) to row i.
double straight_path_length(const JetRun& run, std::size_t i);

// Water density of the model, lb/ft3, and its salinity derivative at (T, S).
double water_density(double T, double S);
double density_salinity_slope(double T, double S);

// ---- cases --------------------------------------------------------------

// Pure jets in still uniform water: the decks.
Deck round_jet_deck();
Deck plane_jet_deck();

// Round plume: fresh water into still salt water, a source of 1 ft, far
// field 100 to 1000 diameters.
Deck round_plume_deck();
// Line plume from a slot, the same waters.
Deck line_plume_deck();

struct PlumeFit {
  double size_slope = 0;     // d(D or B)/dz over the far field
  double z_virtual = 0;      // virtual origin: where the fitted size is 0
  double dil_exponent = 0;   // log-log slope of dil against z - z_virtual
  double v_exponent = 0;     // log-log slope of V against z - z_virtual
  double dil_ratio = 0;      // dil / the model's similarity dilution, far-field mean
  double classical_ratio = 0;  // dil / the classical top-hat dilution (same alpha)
  double v_ratio = 0;        // V / the model's similarity speed, far-field mean
  std::size_t rows = 0;      // rows in the far field
};
// Far-field fit of a run of round_plume_deck (round) or line_plume_deck (slot)
// over elevations [z_lo, z_hi].
PlumeFit fit_round_plume(const JetRun& run, const Deck& deck, double z_lo, double z_hi);
PlumeFit fit_line_plume(const JetRun& run, const Deck& deck, double z_lo, double z_hi);

// Buoyancy flux in the far field of a salinity-driven source, ft4/s3 (round)
// or ft3/s3 per ft (slot): g (Ramb - rho0) M0 / Ramb^2, with the density
// difference taken at the ambient salinity's slope.
double far_field_buoyancy_flux(const Deck& deck);

// Cross-flow: a neutral vertical round jet in a uniform current.
Deck cross_flow_deck();
// Tracers: a warm, salty, horizontal round jet in a uniform river (Froude law).
Deck tracer_deck();

// Linear salinity stratification, still water: the rise of a fresh plume.
// gamma is the salinity gradient per ft; depth sets the step (depth/100).
Deck stratified_deck(double gamma, double depth);
// The same source in uniform water of the bottom salinity, for its virtual origin.
Deck stratified_reference_deck();
// Elevation of the first turning point (vertical speed through zero), from
// the rows on either side of it: the path is vertical there, so the step
// that holds the turn rises a and falls h - a.
double first_rise_height(const JetRun& run, const Deck& deck);
// Buoyancy frequency squared of stratified_deck(gamma), 1/s2.
double stratified_n2(double gamma);
// Classical top-hat rise height of a point-source plume with buoyancy flux F
// (g' Q) in a uniform N2, entrainment alpha; buoyancy divided by k
// (k = 1: the classical equations; k = 1.33: the model's).
double tophat_rise_height(double alpha, double F, double N2, double k);

}  // namespace physics
