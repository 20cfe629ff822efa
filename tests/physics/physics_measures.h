// The figures of the validation table, each measured from jetpath runs.
#pragma once

#include "tests/physics/physics_runs.h"

namespace physics {

struct Measures {
  // Pure round jet: (Q - Q0) over the classical 2 sqrt(pi) alpha sqrt(Q0 W0) s at the
  // last row, the path length there, and the largest deviations from the model's lines.
  double round_jet_flux_ratio = 0, round_jet_length = 0, round_jet_size_error = 0,
         round_jet_dil_error = 0;
  // Plane jet: dil over the two-face dil at the last row.
  double plane_jet_two_face_ratio = 0, plane_jet_length = 0, plane_jet_size_error = 0;
  PlumeFit round_plume, line_plume;
  // Printed initial entrainment coefficients of the Froude-number law: a neutral
  // jet (upper clamp) and a slow buoyant source (lower clamp), round and slot.
  double alpha_round_jet = 0, alpha_round_plume = 0, alpha_slot_jet = 0, alpha_slot_plume = 0;
  // Tracers: the largest |(Tplm - Tamb) dil - (Tdis - Tamb)| over the rows, as a
  // fraction of what the printed digits allow on that row; the same for salinity.
  double tracer_t_worst = 0, tracer_s_worst = 0;
  // Cross-flow: final U / Uamb, path length, log-log slopes of dil against s and
  // against X over the second half of the path, the largest |V dil - V0| as a
  // fraction of its rounding bound; and the slopes of a ten times longer path.
  double cross_flow_u_ratio = 0, cross_flow_length = 0, cross_flow_dil_exponent = 0,
         cross_flow_x_exponent = 0, cross_flow_v_worst = 0;
  double long_flow_length = 0, long_flow_dil_exponent = 0, long_flow_x_exponent = 0;
  // Stratification: exponent of the first rise in N, first rise over the classical
  // top-hat value and over k^(1/8) times it (weakest stratification), and the summary's
  // maximum elevation against the first rise in a deep column.
  double rise_n_exponent = 0, rise_classical_ratio = 0, rise_model_ratio = 0,
         rise_summary_max = 0, rise_first = 0;
};

// Elevations of the round and line plume far fields (100 to 1000 source sizes).
constexpr double kFarFieldLow = 100;
constexpr double kFarFieldHigh = 1000;

// Salinity gradients of the stratified runs (N in the ratio 1 : 2 : 4) and
// depths about 1.2 times the first rise, so that every run has the same
// step relative to its rise (depth / 100).
struct StratifiedCase {
  double gamma, depth;
};
constexpr StratifiedCase kStratified[] = {{1e-5, 100}, {4e-5, 60}, {16e-5, 36}};

// Rise heights above the virtual origin of the same source in uniform water.
std::vector<double> stratified_rises(double* z_virtual);

// |a_printed b_printed - exact| when a and b are printed to +-ea and +-eb:
// |a| eb + |b| ea + ea eb (and 1e-9 for the model's floating-point error).
double product_rounding(double a, double ea, double b, double eb);

// The initial entrainment coefficient printed by a run.
double printed_initial_alpha(const JetRun& run);

Measures measure_all();

}  // namespace physics
