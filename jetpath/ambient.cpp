#include "jetpath/ambient.h"

namespace jetpath {

AmbientProfile ambient;

double density(double T, double S) {
  const double c = (T - 32) / 180;  // degrees Celsius over 100
  const double A = c * (0.04429836 - 0.08036479 * S - 0.0140249 * c) +
                   S * (0.2934411 - 0.2761975 * S) - 0.07777025;
  const double B = c * A + S * (S * (0.3802439 - 0.09001607 * S) - 0.297897) + 0.00598354;
  const double r =
      c * B + S * (S * (S * (0.391438 * S + 0.147435) + 0.09412849) + 0.7561177) + 0.9998823;
  return 62.428 * r;  // fresh water at 39.2 degF
}

namespace {

// Linear interpolation in elevation over the first n rows of column v.
double lookup(const double* v, int n, double Y) {
  const double* yr = ambient.yr;
  if (Y >= yr[0]) return v[0];  // no extrapolation toward the surface
  for (int i = 1; i < n; ++i) {
    if (yr[i] <= Y && Y <= yr[i - 1])
      return v[i - 1] + (Y - yr[i - 1]) * (v[i] - v[i - 1]) / (yr[i] - yr[i - 1]);
  }
  return v[n - 1];  // below the lowest row, or a single row
}

}  // namespace

double ambient_t(double Y) { return lookup(ambient.tr, ambient.ntr, Y); }

double ambient_u(double Y) {
  if (ambient.nur < 1) return ambient.Uavg;
  return lookup(ambient.ur, ambient.nur, Y);
}

double ambient_s(double Y) {
  if (ambient.nsr < 1) return ambient.Savg;
  return lookup(ambient.sr, ambient.nsr, Y);
}

double profile_average(const double* yr, const double* q, int n, double depth) {
  const double bottom = 0.5 * yr[n - 1] * q[n - 1];
  const double surface = q[0] * (depth - yr[0]);
  double I = bottom + surface;
  for (int k = n - 2; k >= 0; --k) I = I + 0.5 * (yr[k] - yr[k + 1]) * (q[k] + q[k + 1]);
  return I / depth;
}

}  // namespace jetpath
