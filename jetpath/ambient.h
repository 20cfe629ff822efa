// Water density and the river's ambient profile.
#pragma once

namespace jetpath {

constexpr int kMaxAmbientRows = 50;

// The river's table of temperature, current and salinity by elevation.
// Row 0 is the highest; elevations decrease strictly from row to row.
struct AmbientProfile {
  double yr[kMaxAmbientRows] = {};  // elevation above the bottom, ft
  double tr[kMaxAmbientRows] = {};  // temperature, degF
  double ur[kMaxAmbientRows] = {};  // current velocity, fps
  double sr[kMaxAmbientRows] = {};  // salinity, mass fraction
  int ntr = 0;                      // rows in use (temperatures), 1 to 50
  int nur = 0;                      // velocities given: 0 or ntr
  int nsr = 0;                      // salinities given: 0 or ntr
  double Uavg = 0;                  // velocity used when nur is 0, fps
  double Savg = 0;                  // salinity used when nsr is 0
};

// The one profile of the run, filled while the deck is read and read-only after.
extern AmbientProfile ambient;

// Density of water in lb/ft3 from temperature T (degF) and salinity S (mass
// fraction). With c = (T - 32) / 180:
//   A = c (0.04429836 - 0.08036479 S - 0.0140249 c) + S (0.2934411 - 0.2761975 S) - 0.07777025
//   B = c A + S (S (0.3802439 - 0.09001607 S) - 0.297897) + 0.00598354
//   r = c B + S (S (S (0.391438 S + 0.147435) + 0.09412849) + 0.7561177) + 0.9998823
//   density = 62.428 r
double density(double T, double S);

// Ambient temperature, velocity and salinity at elevation Y (ft), linearly
// interpolated between rows and held at the end rows beyond them. With no
// velocities (salinities) given, the velocity (salinity) is Uavg (Savg).
double ambient_t(double Y);
double ambient_u(double Y);
double ambient_s(double Y);

// Depth average of column q over the first n rows of elevations yr:
//   I = 1/2 yr[n-1] q[n-1]                      bottom: q falls to 0 at elevation 0
//     + q[0] (depth - yr[0])                    surface: q held from the top row up
//     + sum 1/2 (yr[k] - yr[k+1]) (q[k] + q[k+1]), lowest interval first
//   average = I / depth
double profile_average(const double* yr, const double* q, int n, double depth);

}  // namespace jetpath
