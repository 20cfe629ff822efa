// The plume equations: derived quantities, entrainment, the derivative
// function handed to the integrator, and the initial state.
#pragma once

#include "jetpath/plume_state.h"

namespace jetpath {

// Profile factor k: momentum flux over mass flux times velocity.
constexpr double kRoundProfileFactor = 1.33;
constexpr double kSlotProfileFactor = 1.43;
// Floor of the buoyancy length scale q under the Froude number's square root,
// so that a plume as dense as the river keeps a finite Froude number.
constexpr double kBuoyancyScaleFloor = 1e-6;

// U = (Xmom / Mflx) / k, V = (Ymom / Mflx) / k, W = sqrt(U^2 + V^2),
// Tplm = Tflx / Mflx, Splm = Sflx / Mflx, Rplm = density(Tplm, Splm),
// round D = sqrt(4 Mflx / Rplm / W / pi), slot B = Mflx / Rplm / W.
PlumeDerived derive_plume(const double* y);

// Entrainment law of the run's geometry at Froude number Fr, clamped to
// 3.2..16 (round) or 2.4..20 (slot):
//   round 0.0535 exp(1.43 / F^2),  slot 0.052 exp(1.62 / F^1.5)
double entrainment_law(double Fr);

// d/ds of the state (s unused). A state whose Mflx is zero or negative gets
// zero flux derivatives and leaves dyds[kX] and dyds[kY] as they were.
//   G = (Ramb - Rplm) g
//   Fr = W / sqrt(max(q, 1e-6)),  q = |G D 0.5 / Ramb| (round), |G B / Ramb| (slot)
//   E = Vrel (pi D alpha Ramb) (round), Vrel (alpha Ramb) (slot),
//       Vrel = hypot(Uamb - U, V)
//   dX = U / W, dY = V / W, dMflx = E, dXmom = Uamb E,
//   dYmom = 0.25 pi G D^2 (round), G B (slot), dTflx = Tamb E, dSflx = Samb E
void plume_derivs(double s, const double* y, double* dyds);

// The discharge: the state at the jet's origin and the values the march
// reports for its first row.
struct InitialState {
  PlumeState state;
  double theta0 = 0;  // initial path angle, radians
  double W0 = 0, U0 = 0, V0 = 0;
  double rho0 = 0;  // discharge density
  double M0 = 0;    // initial mass flux, the reference of the dilution
  double X0 = 0, Y0 = 0;
  double Tamb = 0, Uamb = 0, Samb = 0, Ramb = 0;  // ambient at Y0
  double Fr0 = 0;
  double alpha0 = 0;
};

// Forms the initial state from the deck values and the port area.
InitialState initial_state();

// Prints the initial Froude number and entrainment coefficient lines.
void print_initial_lines(const InitialState& init);

}  // namespace jetpath
