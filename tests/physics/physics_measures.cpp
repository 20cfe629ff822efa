/*
 * Runs jetpath on a set of physics decks and reduces the printed tables to the figures of one
 * Measures struct. measure_all drives the work in independent blocks: each builds a deck, runs it,
 * and compares the rows with a closed-form result, mostly as a ratio or a worst deviation. The
 * stratified block is the exception, since its rises are measured from a virtual origin that must
 * first be fitted on a run in uniform water.
 */
#include "tests/physics/physics_measures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace physics {

namespace {

// Must match the program's output character for character, trailing space included, because the
// number is read from the first character after it.
constexpr const char* kAlphaLine = "entrainment coefficient (initial)... ";

// A slow buoyant source (Froude number below both lower clamps) and a neutral
// jet (above both upper clamps), for the two ends of the entrainment law.
Deck law_deck(bool slot, bool buoyant) {
  Deck d;
  d.depth = 100;
  // Zero selects the Froude-number law instead of a fixed coefficient.
  d.alpha_in = 0;
  d.Ydif = 10;
  d.angle = 90;
  d.d0 = 1;
  d.Qdis = buoyant ? 0.1 : 10;
  // The default ambient row is fresh water at 60, so a 60 discharge has no density difference,
  // while 150 is lighter than its surroundings.
  d.Tdis = buoyant ? 150 : 60;
  if (slot) {
    d.Ldif = 10;
    // A 10 ft by 1 ft slot has about ten times the port's area, so the exit speed stays similar:
    // 10 fps against 12.7 fps for the jet.
    d.Qdis *= 10;
  }
  return d;
}

// Log-log slopes of dil against the path length s (sum of the chords of
// jetpath.bou) and against X, over the second half of the path.
void far_field_growth(const JetRun& r, double* length, double* s_exponent, double* x_exponent) {
  // Starts at 0 so that s[i] belongs to bou[i]; the loop below also pairs it with rows[i].
  std::vector<double> s(1, 0);
  for (std::size_t i = 1; i < r.bou.size(); ++i)
    s.push_back(s.back() + std::hypot(r.bou[i].X - r.bou[i - 1].X, r.bou[i].Y - r.bou[i - 1].Y));
  *length = s.back();
  std::vector<double> ls, lx, ld;
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    // Besides selecting the far field, this drops the source point, where s is 0 and has no
    // logarithm.
    if (s[i] < s.back() / 2) continue;
    ls.push_back(std::log(s[i]));
    lx.push_back(std::log(r.bou[i].X));
    ld.push_back(std::log(r.rows[i].dil));
  }
  *s_exponent = fit_line(ls, ld).slope;
  *x_exponent = fit_line(lx, ld).slope;
}

}  // namespace

double product_rounding(double a, double ea, double b, double eb) {
  // 1e-9: the model's own floating-point error, far below any printed digit.
  constexpr double kFloatSlack = 1e-9;
  return std::fabs(a) * eb + std::fabs(b) * ea + ea * eb + kFloatSlack;
}

double printed_initial_alpha(const JetRun& run) {
  const std::size_t at = run.out.find(kAlphaLine);
  // NaN marks a missing label, and a stays NaN if no number follows it.
  if (at == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
  double a = std::numeric_limits<double>::quiet_NaN();
  std::sscanf(run.out.c_str() + at + std::string(kAlphaLine).size(), "%lf", &a);
  return a;
}

// Results keep the order of kStratified, which measure_all relies on when it indexes them.
std::vector<double> stratified_rises(double* z_virtual) {
  const Deck ref = stratified_reference_deck();
  const JetRun uniform = run_jetpath(ref);
  // Far field of the uniform run: 20 to 60 source diameters, below any of the rises.
  const PlumeFit fit = fit_round_plume(uniform, ref, 20, 60);
  *z_virtual = fit.z_virtual;
  std::vector<double> rises;
  for (const StratifiedCase& c : kStratified) {
    const Deck d = stratified_deck(c.gamma, c.depth);
    rises.push_back(first_rise_height(run_jetpath(d), d) - fit.z_virtual);
  }
  return rises;
}

Measures measure_all() {
  Measures m;
  {
    const Deck d = round_jet_deck();
    const JetRun r = run_jetpath(d);
    const double a = d.alpha_in;
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
      const double s = straight_path_length(r, i);
      m.round_jet_size_error = std::max(m.round_jet_size_error, std::fabs(r.rows[i].size - (d.d0 + 4 * a * s)));
      m.round_jet_dil_error = std::max(m.round_jet_dil_error, std::fabs(r.rows[i].dil - (1 + 4 * a * s / d.d0)));
    }
    const double s = straight_path_length(r, r.rows.size() - 1);
    const double Q0 = d.Qdis, W0 = d.Qdis / (kPi * d.d0 * d.d0 / 4);
    m.round_jet_length = s;
    // (dil - 1) Q0 is the entrained flow. With dil = 1 + 4 a s / d0, numerator and denominator
    // both reduce to pi a W0 d0 s, so the expected ratio is 1.
    m.round_jet_flux_ratio = (r.rows.back().dil - 1) * Q0 / (2 * std::sqrt(kPi) * a * std::sqrt(Q0 * W0) * s);
  }
  {
    const Deck d = plane_jet_deck();
    const JetRun r = run_jetpath(d);
    const double a = d.alpha_in;
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
      const double s = straight_path_length(r, i);
      m.plane_jet_size_error = std::max(m.plane_jet_size_error, std::fabs(r.rows[i].size - (d.d0 + 2 * a * s)));
    }
    const double s = straight_path_length(r, r.rows.size() - 1);
    m.plane_jet_length = s;
    // The model's slot entrains on one face, dil^2 = 1 + 2 a s / d0, so far from the source this
    // ratio tends to 1 / sqrt(2), about 0.71.
    m.plane_jet_two_face_ratio = r.rows.back().dil / std::sqrt(1 + 4 * a * s / d.d0);
  }
  {
    const Deck d = round_plume_deck();
    m.round_plume = fit_round_plume(run_jetpath(d), d, kFarFieldLow, kFarFieldHigh);
  }
  {
    const Deck d = line_plume_deck();
    m.line_plume = fit_line_plume(run_jetpath(d), d, kFarFieldLow, kFarFieldHigh);
  }
  m.alpha_round_jet = printed_initial_alpha(run_jetpath(law_deck(false, false)));
  m.alpha_round_plume = printed_initial_alpha(run_jetpath(law_deck(false, true)));
  m.alpha_slot_jet = printed_initial_alpha(run_jetpath(law_deck(true, false)));
  m.alpha_slot_plume = printed_initial_alpha(run_jetpath(law_deck(true, true)));
  {
    const Deck d = tracer_deck();
    const JetRun r = run_jetpath(d);
    const AmbientRow& a = d.rows.front();
    for (const PathRow& row : r.rows) {
      const double dt = std::fabs((row.Tplm - a.tr) * row.dil - (d.Tdis - a.tr));
      const double ds = std::fabs((row.Splm - a.sr) * row.dil - (d.Sdis - a.sr));
      // Dividing by the row's own rounding bound makes rows comparable: a value up to 1 is
      // explained by the printed digits alone.
      m.tracer_t_worst = std::max(m.tracer_t_worst, dt / product_rounding(row.Tplm - a.tr, 0.05, row.dil, 0.0005));
      m.tracer_s_worst = std::max(m.tracer_s_worst, ds / product_rounding(row.Splm - a.sr, 0.0005, row.dil, 0.0005));
    }
  }
  {
    const Deck d = cross_flow_deck();
    const JetRun r = run_jetpath(d);
    const double Uamb = d.flow / d.area;
    const double V0 = d.Qdis / (kPi * d.d0 * d.d0 / 4);
    // The model's momentum factor makes U tend to Uamb / 1.33, so about 0.75 is expected here, not
    // 1.
    m.cross_flow_u_ratio = r.rows.back().U / Uamb;
    for (const PathRow& row : r.rows)
      m.cross_flow_v_worst = std::max(m.cross_flow_v_worst, std::fabs(row.V * row.dil - V0) / product_rounding(row.V, 0.005, row.dil, 0.0005));
    far_field_growth(r, &m.cross_flow_length, &m.cross_flow_dil_exponent, &m.cross_flow_x_exponent);
    // Ten times the depth: steps of 20 ft, a path of about 18,000 ft.
    Deck longer = d;
    longer.depth = 2000;
    far_field_growth(run_jetpath(longer), &m.long_flow_length, &m.long_flow_dil_exponent, &m.long_flow_x_exponent);
  }
  {
    double zv = 0;
    const std::vector<double> rises = stratified_rises(&zv);
    // N goes as sqrt(gamma); the first and last cases are a factor 4 apart in N.
    const double n_ratio = std::sqrt(kStratified[2].gamma / kStratified[0].gamma);
    // Two-point log-log slope: gammas 16 apart give n_ratio 4, and a rise ratio of 0.354 would
    // give the classical -0.75.
    m.rise_n_exponent = std::log(rises[2] / rises[0]) / std::log(n_ratio);
    const Deck ref = stratified_reference_deck();
    const double F = far_field_buoyancy_flux(ref);
    const double N2 = stratified_n2(kStratified[0].gamma);
    m.rise_classical_ratio = rises[0] / tophat_rise_height(ref.alpha_in, F, N2, 1);
    // Differs from the line above only by k^(1/8), about 1.036 for k = 1.33.
    m.rise_model_ratio = rises[0] / tophat_rise_height(ref.alpha_in, F, N2, kRoundK);
    // A deep column: the plume falls back, oscillates and overshoots later.
    const Deck deep = stratified_deck(kStratified[0].gamma, 600);
    const JetRun r = run_jetpath(deep);
    // An elevation above the bottom, without the virtual origin removed, so it compares with the
    // summary's maximum but not with rises[0].
    m.rise_first = first_rise_height(r, deep);
    const std::size_t at = r.out.find("maximum elevation reached by plume.. ");
    // 37 is the length of the label searched for above, including its trailing space; change the
    // two together.
    std::sscanf(r.out.c_str() + at + 37, "%lf", &m.rise_summary_max);
  }
  return m;
}

}  // namespace physics
