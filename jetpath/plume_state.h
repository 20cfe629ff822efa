// The seven quantities integrated along the plume's path, in the
// integrator's component order, and what they imply about the plume.
#pragma once

namespace jetpath {

// Where each quantity sits in the integrator's array.
enum StateIndex : int { kX, kY, kMflx, kXmom, kYmom, kTflx, kSflx };
constexpr int kStateSize = kSflx + 1;

struct PlumeState {
  double X = 0;     // horizontal position of the centre line, ft
  double Y = 0;     // elevation of the centre line, ft
  double Mflx = 0;  // mass flux, lb/s (per ft of diffuser for a slot)
  double Xmom = 0;  // horizontal momentum flux, k Mflx U
  double Ymom = 0;  // vertical momentum flux, k Mflx V
  double Tflx = 0;  // heat flux, Mflx Tplm
  double Sflx = 0;  // salt flux, Mflx Splm
};

// Copies between the named state and the integrator's array.
inline void state_to_array(const PlumeState& p, double* y) {
  y[kX] = p.X;
  y[kY] = p.Y;
  y[kMflx] = p.Mflx;
  y[kXmom] = p.Xmom;
  y[kYmom] = p.Ymom;
  y[kTflx] = p.Tflx;
  y[kSflx] = p.Sflx;
}

inline PlumeState state_from_array(const double* y) {
  return PlumeState{y[kX], y[kY], y[kMflx], y[kXmom], y[kYmom], y[kTflx], y[kSflx]};
}

// Quantities derived from a state whose Mflx is positive.
struct PlumeDerived {
  double U = 0;     // horizontal velocity, fps
  double V = 0;     // vertical velocity, fps
  double W = 0;     // speed along the path, fps
  double Tplm = 0;  // plume temperature, degF
  double Splm = 0;  // plume salinity
  double Rplm = 0;  // plume density, lb/ft3
  double size = 0;  // diameter D (round) or width B (slot), ft
};

}  // namespace jetpath
