// The run's deck values and flags, set once while the deck is read.
#pragma once

namespace jetpath {

struct RunSettings {
  double depth = 0;       // surface elevation above the bottom, ft
  double area = 0;        // river cross-sectional area, sq ft
  double flow = 0;        // river flow, cfs
  double Tdis = 0;        // discharge temperature, degF
  double Sdis = 0;        // discharge salinity, mass fraction
  double Qdis = 0;        // discharge flow, cfs
  double Ldif = 0;        // diffuser length, ft; exactly 0 selects the round jet
  double Ddif = 0;        // diffuser pipe diameter, ft
  double d0 = 0;          // initial jet diameter or effective slot width, ft
  double Ydif = 0;        // elevation of the pipe's centre, ft
  double angle = 0;       // initial inclination above the horizontal, deg
  double alpha_in = 0;    // entrainment coefficient as entered
  double alpha_user = 0;  // max(0, alpha_in): a positive value is used along the whole path
  bool round_jet = true;  // Ldif == 0
  double port_area = 0;   // pi d0^2 / 4 (round) or Ldif d0 (slot), sq ft
  double Tavg = 0;        // average river temperature, degF (reported only)
};

extern RunSettings run;

// Fills the settings that follow from the discharge line:
//   round_jet = (Ldif == 0), alpha_user = max(0, alpha_in),
//   port_area = pi d0^2 / 4 (round) or Ldif d0 (slot).
void derive_settings(RunSettings& settings);

constexpr double kGravity = 32.174;               // ft/s2
constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 57.29578;   // the model's constant, not 180/pi

}  // namespace jetpath
