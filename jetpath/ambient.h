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

// The water the density law describes, which the deck reader holds the
// discharge and the river to. Over this range the law rises with salinity
// everywhere and has one maximum in temperature (39.2 degF for fresh water),
// falling steadily above it; at its corners it gives 958.4 kg/m3 for fresh
// water at 212 degF (water at 100 degC) and 1197 kg/m3 for S = 0.26 at 68 degF
// (saturated salt brine at 20 degC). Beyond 212 degF a river boils, beyond
// 0.26 no salt dissolves, and far beyond (about 640 degF) the law's density
// turns negative. The lower end lies below the freezing point of sea water
// (28.4 degF) and near that of the saltiest outfall brines (about 0.065,
// about 25 degF), and above 20 degF, so that a metric 20 degC is not taken
// for degF.
constexpr double kDensityLawMinT = 25;    // degF
constexpr double kDensityLawMaxT = 212;   // degF
constexpr double kDensityLawMaxS = 0.26;  // mass fraction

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
