#include "tests/physics/physics_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>

#include "jetpath/ambient.h"
#include "tests/support/blackbox.h"

namespace physics {

using jetpath::density;

namespace {

constexpr double kStepGrowth = 1.0954451150103321;  // sqrt(1.2)

// The step of march step n (1-based) of a run that is never shortened onto a boundary.
double march_step(const Deck& deck, int n) {
  double h = std::min(deck.d0 / 100, deck.depth / 1000);
  for (int i = 0; i < n; ++i) h = std::min(kStepGrowth * h, deck.depth / 100);
  return h;
}

// Every summary label, dots included, is 36 characters wide; the number follows.
constexpr std::size_t kSummaryLabelWidth = 36;

double summary_value(const std::string& line) {
  double v = std::numeric_limits<double>::quiet_NaN();
  if (line.size() > kSummaryLabelWidth) std::sscanf(line.c_str() + kSummaryLabelWidth, "%lf", &v);
  return v;
}

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

// Far-field rows of a vertical plume between the elevations z_lo and z_hi.
std::vector<PathRow> rows_between(const JetRun& run, double z_lo, double z_hi) {
  std::vector<PathRow> far;
  for (const PathRow& r : run.rows)
    if (r.Y >= z_lo && r.Y <= z_hi) far.push_back(r);
  return far;
}

}  // namespace

std::string deck_text(const Deck& d) {
  std::ostringstream out;
  char line[512];
  out << d.title << "\n";
  std::snprintf(line, sizeof line, "%.12g %.12g %.12g\n", d.depth, d.area, d.flow);
  out << line;
  std::snprintf(line, sizeof line, "%.12g %.12g %.12g %.12g %.12g %.12g %.12g %.12g %.12g\n",
                d.Tdis, d.Sdis, d.Qdis, d.Ldif, d.Ddif, d.d0, d.Ydif, d.angle, d.alpha_in);
  out << line;
  out << d.rows.size() << " " << d.nur << " " << d.nsr << "\n";
  for (const AmbientRow& r : d.rows) {
    std::snprintf(line, sizeof line, "%.12g %.12g %.12g %.12g\n", r.yr, r.tr, r.ur, r.sr);
    out << line;
  }
  return out.str();
}

JetRun run_jetpath(const Deck& deck) {
  blackbox::TempDir dir;
  blackbox::write_file(dir.file("physics.dck"), deck_text(deck));
  const blackbox::RunResult result = blackbox::run_program(JETPATH_EXE, {"physics.dck"}, dir.path);
  JetRun run;
  run.status = result.status;
  run.out = result.out;
  bool in_table = false;
  for (const std::string& line : blackbox::split_lines(result.out)) {
    if (line.starts_with("  ft    ft  deg")) {
      in_table = true;
      continue;
    }
    if (line.starts_with("final mean plume salinity")) run.final_salinity = summary_value(line);
    if (line.starts_with("final dilution")) run.final_dilution = summary_value(line);
    if (!in_table) continue;
    if (line.starts_with("minimum elevation")) {
      in_table = false;
      continue;
    }
    PathRow r;
    // Contact messages between the rows do not scan.
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &r.X,
                    &r.Y, &r.ang, &r.U, &r.V, &r.Uamb, &r.size, &r.Tplm, &r.Tamb, &r.Rplm, &r.Ramb,
                    &r.Splm, &r.Samb, &r.dil) == 14)
      run.rows.push_back(r);
  }
  for (const std::string& line : blackbox::split_lines(blackbox::read_file(dir.file("jetpath.bou")))) {
    BoundaryRow b;
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf", &b.x1, &b.y1, &b.X, &b.Y, &b.x2,
                    &b.y2) == 6)
      run.bou.push_back(b);
  }
  return run;
}

LineFit fit_line(const std::vector<double>& x, const std::vector<double>& y) {
  const double mx = mean(x), my = mean(y);
  double sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  LineFit f;
  f.slope = sxy / sxx;
  f.intercept = my - f.slope * mx;
  return f;
}

double straight_path_length(const JetRun& run, std::size_t i) {
  return std::hypot(run.bou[i].X - run.bou[0].X, run.bou[i].Y - run.bou[0].Y);
}

double water_density(double T, double S) { return density(T, S); }

// d(density)/dS by a central difference; the polynomial is smooth, and a step
// of 1e-5 leaves a truncation error near 1e-10 of the slope.
double density_salinity_slope(double T, double S) {
  const double dS = 1e-5;
  return (density(T, S + dS) - density(T, S - dS)) / (2 * dS);
}

Deck round_jet_deck() {
  Deck d;
  d.title = "pure round jet in still uniform water";
  d.Qdis = 20;  // W0 = 25.46 fps from a 1 ft port
  d.d0 = 1;
  d.Ydif = 50;
  d.angle = 0;
  d.alpha_in = 0.05;
  return d;
}

Deck plane_jet_deck() {
  Deck d = round_jet_deck();
  d.title = "plane jet from a slot in still uniform water";
  d.Ldif = 100;
  d.Qdis = 2000;  // W0 = 20 fps from a 1 ft slot
  return d;
}

Deck round_plume_deck() {
  Deck d;
  d.title = "round plume: fresh water into still sea water";
  d.depth = 1200;
  d.Tdis = 60;
  d.Sdis = 0;
  d.Qdis = 3;  // W0 = 3.8 fps: a jet length of about 4 ft
  d.d0 = 1;
  d.Ydif = 0;
  d.angle = 90;
  d.alpha_in = 0.1;
  d.nsr = 1;
  d.rows = {{600, 60, 0, 0.035}};
  return d;
}

Deck line_plume_deck() {
  Deck d = round_plume_deck();
  d.title = "line plume: fresh water from a slot into still sea water";
  d.Ldif = 100;
  d.Qdis = 50;  // 0.5 cfs per ft from a 1 ft slot
  return d;
}

double far_field_buoyancy_flux(const Deck& deck) {
  const AmbientRow& a = deck.rows.front();
  const double Ramb = density(a.tr, a.sr);
  const double rho0 = density(deck.Tdis, deck.Sdis);
  const double q0 = deck.Ldif == 0 ? deck.Qdis : deck.Qdis / deck.Ldif;
  const double M0 = rho0 * q0;
  // The salt excess is conserved, so (Ramb - Rplm) Mflx tends to slope x (Samb - Sdis) M0.
  return kGravity * density_salinity_slope(a.tr, a.sr) * (a.sr - deck.Sdis) * M0 / (Ramb * Ramb);
}

namespace {

// What a plume's far field is held to: the model's and the classical dilution
// and the model's speed, each at the height zeta above the virtual origin.
struct Similarity {
  std::function<double(double)> dil;
  std::function<double(double)> classical_dil;
  std::function<double(double)> speed;
};

// The far-field rows of a plume run: the size's straight line against z gives
// the slope and the virtual origin; then the log-log slopes of dil and V
// above that origin and their mean ratios to the similarity solutions.
PlumeFit fit_plume(const JetRun& run, double z_lo, double z_hi, const Similarity& sim) {
  const std::vector<PathRow> far = rows_between(run, z_lo, z_hi);
  std::vector<double> z, size;
  for (const PathRow& r : far) {
    z.push_back(r.Y);
    size.push_back(r.size);
  }
  PlumeFit fit;
  fit.rows = far.size();
  const LineFit line = fit_line(z, size);
  fit.size_slope = line.slope;
  fit.z_virtual = -line.intercept / line.slope;

  std::vector<double> lz, ldil, lv, ratio, classical, vratio;
  for (const PathRow& r : far) {
    const double zeta = r.Y - fit.z_virtual;
    lz.push_back(std::log(zeta));
    ldil.push_back(std::log(r.dil));
    lv.push_back(std::log(r.V));
    ratio.push_back(r.dil / sim.dil(zeta));
    classical.push_back(r.dil / sim.classical_dil(zeta));
    vratio.push_back(r.V / sim.speed(zeta));
  }
  fit.dil_exponent = fit_line(lz, ldil).slope;
  fit.v_exponent = fit_line(lz, lv).slope;
  fit.dil_ratio = mean(ratio);
  fit.classical_ratio = mean(classical);
  fit.v_ratio = mean(vratio);
  return fit;
}

}  // namespace

// Round plume, similarity solution of the model's equations above a virtual
// origin (the model is top-hat with its buoyancy divided by k):
//   D = (12/5) alpha z
//   Q = (6 alpha/5) (9 alpha/10)^(1/3) pi^(2/3) (F/k)^(1/3) z^(5/3)
//   W = (3 F / (4 pi k (6 alpha/5)^2))^(1/3) z^(-1/3)
// The classical top-hat solution (Morton, Taylor and Turner) is the same with k = 1.
// dil = Mflx / M0 = Rplm Q / M0, and Rplm tends to Ramb.
PlumeFit fit_round_plume(const JetRun& run, const Deck& deck, double z_lo, double z_hi) {
  const double alpha = deck.alpha_in;
  const double F = far_field_buoyancy_flux(deck);
  const double Ramb = density(deck.rows.front().tr, deck.rows.front().sr);
  const double M0 = density(deck.Tdis, deck.Sdis) * deck.Qdis;
  const double beta = 6 * alpha / 5;
  auto volume_flux = [=](double k, double zeta) {
    return beta * std::cbrt(9 * alpha / 10) * std::cbrt(kPi * kPi) * std::cbrt(F / k) *
           std::pow(zeta, 5.0 / 3);
  };
  const double w = std::cbrt(3 * F / (4 * kPi * kRoundK * beta * beta));
  return fit_plume(run, z_lo, z_hi,
                   {[=](double zeta) { return Ramb * volume_flux(kRoundK, zeta) / M0; },
                    [=](double zeta) { return Ramb * volume_flux(1, zeta) / M0; },
                    [=](double zeta) { return w * std::pow(zeta, -1.0 / 3); }});
}

// Line plume from a slot, similarity solution of the model's equations
// (one entraining face, buoyancy divided by k), per ft of diffuser:
//   B = alpha z,  W = (F / (k alpha))^(1/3),  Q = B W
// The classical top-hat line plume entrains on both faces:
//   Q = 2 alpha (F / (2 alpha))^(1/3) z
PlumeFit fit_line_plume(const JetRun& run, const Deck& deck, double z_lo, double z_hi) {
  const double alpha = deck.alpha_in;
  const double F = far_field_buoyancy_flux(deck);
  const double Ramb = density(deck.rows.front().tr, deck.rows.front().sr);
  const double M0 = density(deck.Tdis, deck.Sdis) * deck.Qdis / deck.Ldif;
  const double w = std::cbrt(F / (kSlotK * alpha));
  const double w_classical = std::cbrt(F / (2 * alpha));
  return fit_plume(run, z_lo, z_hi,
                   {[=](double zeta) { return Ramb * alpha * w * zeta / M0; },
                    [=](double zeta) { return Ramb * 2 * alpha * w_classical * zeta / M0; },
                    [=](double) { return w; }});
}

Deck cross_flow_deck() {
  Deck d;
  d.title = "neutral vertical round jet in a uniform current";
  d.depth = 200;
  d.area = 1000;
  d.flow = 1000;  // Uamb = 1 fps
  d.Qdis = 7.853981633974483;  // W0 = 10 fps from a 1 ft port
  d.d0 = 1;
  d.Ydif = 5;
  d.angle = 90;
  d.alpha_in = 0.1;
  d.rows = {{100, 60, 0, 0}};
  return d;
}

Deck tracer_deck() {
  Deck d;
  d.title = "warm salty horizontal jet in a uniform river";
  d.depth = 100;
  d.area = 1000;
  d.flow = 2000;  // Uamb = 2 fps
  d.Tdis = 90;
  d.Sdis = 0.03;
  d.Qdis = 20;
  d.d0 = 1;
  d.Ydif = 60;
  d.angle = 0;
  d.alpha_in = 0;  // the Froude-number law: the tracers are conserved with any entrainment
  d.rows = {{50, 60, 0, 0.005}};
  return d;
}

namespace {
constexpr double kStratTemperature = 60;
constexpr double kStratBottomSalinity = 0.02;
}  // namespace

Deck stratified_deck(double gamma, double depth) {
  Deck d;
  d.title = "fresh round plume in linearly stratified still water";
  d.depth = depth;
  d.Tdis = kStratTemperature;
  d.Sdis = 0;
  d.Qdis = 1;
  d.d0 = 1;
  d.Ydif = 0;
  d.angle = 90;
  d.alpha_in = 0.1;
  d.nsr = 2;
  // Two rows, at the surface and the bottom: the lookup interpolates linearly between them.
  d.rows = {{depth, kStratTemperature, 0, kStratBottomSalinity - gamma * depth},
            {0, kStratTemperature, 0, kStratBottomSalinity}};
  return d;
}

Deck stratified_reference_deck() {
  Deck d = stratified_deck(0, 200);
  d.title = "fresh round plume in uniform still water";
  d.nsr = 1;
  d.rows = {{100, kStratTemperature, 0, kStratBottomSalinity}};
  return d;
}

double stratified_n2(double gamma) {
  const double R = density(kStratTemperature, kStratBottomSalinity);
  return kGravity * density_salinity_slope(kStratTemperature, kStratBottomSalinity) * gamma / R;
}

double first_rise_height(const JetRun& run, const Deck& deck) {
  for (std::size_t j = 1; j < run.rows.size(); ++j) {
    if (run.rows[j].V > 0) continue;
    const double h = march_step(deck, static_cast<int>(j));
    const double before = run.rows[j - 1].Y, after = run.rows[j].Y;
    return before + (h + after - before) / 2;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// Top-hat plume equations in q = b^2 w, m = b^2 w^2, f = b^2 w g' (= F/pi):
//   dq/dz = 2 alpha sqrt(m),  dm/dz = f q / (k m),  df/dz = -N2 q
// With alpha = 1, f = 1, N2 = 1 and k = 1 the rise is a number C; in general
//   z = C alpha^(-1/2) (f/k)^(1/4) (N2/k)^(-3/8).
// C is found by RK4 from the similarity solution near the origin up to m = 0.
double tophat_rise_height(double alpha, double F, double N2, double k) {
  auto derivs = [](const double* y, double* dy) {
    dy[0] = 2 * std::sqrt(y[1]);
    dy[1] = y[2] * y[0] / y[1];
    dy[2] = -y[0];
  };
  double z = 1e-4;
  const double b = 1.2 * z;
  const double w = std::cbrt(3.0 / (4 * 1.2 * 1.2)) * std::cbrt(1 / z);
  double y[3] = {b * b * w, b * b * w * w, 1};
  const double h = 1e-5;
  for (;;) {
    double k1[3], k2[3], k3[3], k4[3], t[3];
    derivs(y, k1);
    for (int i = 0; i < 3; ++i) t[i] = y[i] + h / 2 * k1[i];
    if (t[1] <= 0) break;
    derivs(t, k2);
    for (int i = 0; i < 3; ++i) t[i] = y[i] + h / 2 * k2[i];
    if (t[1] <= 0) break;
    derivs(t, k3);
    for (int i = 0; i < 3; ++i) t[i] = y[i] + h * k3[i];
    if (t[1] <= 0) break;
    derivs(t, k4);
    double next[3];
    for (int i = 0; i < 3; ++i) next[i] = y[i] + h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
    if (next[1] <= 0) break;
    for (int i = 0; i < 3; ++i) y[i] = next[i];
    z += h;
  }
  const double C = z;
  return C / std::sqrt(alpha) * std::pow(F / kPi / k, 0.25) * std::pow(N2 / k, -0.375);
}

}  // namespace physics
