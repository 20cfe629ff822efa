#include "jetpath/plume.h"

#include <cmath>
#include <cstdio>

#include "jetpath/ambient.h"
#include "jetpath/run_state.h"

namespace jetpath {

namespace {

double profile_factor() { return run.round_jet ? kRoundProfileFactor : kSlotProfileFactor; }

// Froude number from the speed W and the buoyancy length scale q, floored so
// that a plume as dense as the river keeps a finite value.
double froude_number(double W, double q) {
  if (q < kBuoyancyScaleFloor) q = kBuoyancyScaleFloor;
  return W / std::sqrt(q);
}

}  // namespace

PlumeDerived derive_plume(const double* y) {
  const double k = profile_factor();
  const double Mflx = y[kMflx];
  PlumeDerived d;
  d.U = (y[kXmom] / Mflx) / k;
  d.V = (y[kYmom] / Mflx) / k;
  d.W = std::sqrt(d.U * d.U + d.V * d.V);
  d.Tplm = y[kTflx] / Mflx;
  d.Splm = y[kSflx] / Mflx;
  d.Rplm = density(d.Tplm, d.Splm);
  if (run.round_jet)
    d.size = std::sqrt(4 * Mflx / d.Rplm / d.W / kPi);
  else
    d.size = Mflx / d.Rplm / d.W;
  return d;
}

double entrainment_law(double Fr) {
  if (run.round_jet) {
    double F = Fr;
    if (Fr > 16)
      F = 16;
    else if (Fr < 3.2)
      F = 3.2;
    return 0.0535 * std::exp(1.43 / (F * F));
  }
  double F = Fr;
  if (Fr > 20)
    F = 20;
  else if (Fr < 2.4)
    F = 2.4;
  return 0.052 * std::exp(1.62 / std::pow(F, 1.5));
}

void plume_derivs(double /*s*/, const double* y, double* dyds) {
  if (y[kMflx] <= 0) {
    for (int j = kMflx; j < kStateSize; ++j) dyds[j] = 0;
    return;
  }
  const PlumeDerived d = derive_plume(y);
  dyds[kX] = d.U / d.W;
  dyds[kY] = d.V / d.W;

  const double Y = y[kY];
  const double Tamb = ambient_t(Y);
  const double Uamb = ambient_u(Y);
  const double Samb = ambient_s(Y);
  const double Ramb = density(Tamb, Samb);

  const double G = (Ramb - d.Rplm) * kGravity;  // buoyancy per unit volume
  const double D = d.size;
  // Length scale: the round jet's radius, the slot's full width.
  const double q = run.round_jet ? std::fabs(G * D * 0.5 / Ramb) : std::fabs(G * D / Ramb);
  const double Fr = froude_number(d.W, q);
  const double alpha = run.alpha_user > 0 ? run.alpha_user : entrainment_law(Fr);

  const double Vrel = std::hypot(Uamb - d.U, d.V);  // the current is horizontal
  // One face only for the slot: the model has no factor 2 for its two faces.
  const double E = run.round_jet ? Vrel * (kPi * D * alpha * Ramb) : Vrel * (alpha * Ramb);

  dyds[kMflx] = E;
  dyds[kXmom] = Uamb * E;  // entrained fluid brings the current's momentum
  dyds[kYmom] = run.round_jet ? 0.25 * kPi * G * D * D : G * D;
  dyds[kTflx] = Tamb * E;
  dyds[kSflx] = Samb * E;
}

InitialState initial_state() {
  InitialState init;
  const double k = profile_factor();
  init.theta0 = run.angle / kDegreesPerRadian;
  init.W0 = run.Qdis / run.port_area;
  init.U0 = init.W0 * std::cos(init.theta0);
  init.V0 = init.W0 * std::sin(init.theta0);
  init.rho0 = density(run.Tdis, run.Sdis);
  init.M0 = run.round_jet ? init.rho0 * init.W0 * run.port_area : init.rho0 * init.W0 * run.d0;
  // The jet leaves the wall of the pipe, whose axis is at X = 0, Y = Ydif.
  init.X0 = (run.Ddif / 2) * std::cos(init.theta0);
  init.Y0 = (run.Ddif / 2) * std::sin(init.theta0) + run.Ydif;

  PlumeState& p = init.state;
  p.X = init.X0;
  p.Y = init.Y0;
  p.Mflx = init.M0;
  p.Xmom = k * (init.M0 * init.U0);
  p.Ymom = k * (init.M0 * init.V0);
  p.Tflx = init.M0 * run.Tdis;
  p.Sflx = init.M0 * run.Sdis;

  init.Tamb = ambient_t(init.Y0);
  init.Uamb = ambient_u(init.Y0);
  init.Samb = ambient_s(init.Y0);
  init.Ramb = density(init.Tamb, init.Samb);

  const double L = run.round_jet ? run.d0 * 0.5 : run.d0;
  const double q = std::fabs((init.Ramb - init.rho0) * kGravity * L / init.Ramb);
  init.Fr0 = froude_number(init.W0, q);
  // A negative entry counts as 0, here as along the path: the law applies.
  init.alpha0 = run.alpha_user > 0 ? run.alpha_user : entrainment_law(init.Fr0);
  return init;
}

void print_initial_lines(const InitialState& init) {
  std::printf("Froude Number (initial)............. %7.1lf\n", init.Fr0);
  std::printf("entrainment coefficient (initial)... %7.3lf\n", init.alpha0);
}

}  // namespace jetpath
