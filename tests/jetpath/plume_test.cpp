#include "jetpath/plume.h"

#include <gtest/gtest.h>

#include <cmath>

#include "jetpath/ambient.h"
#include "jetpath/run_state.h"

namespace {

using namespace jetpath;

// A river of one row: uniform temperature, current and salinity.
void uniform_river(double T, double U, double S) {
  ambient = AmbientProfile{};
  ambient.yr[0] = 10;
  ambient.tr[0] = T;
  ambient.ur[0] = U;
  ambient.sr[0] = S;
  ambient.ntr = ambient.nur = ambient.nsr = 1;
}

// A discharge of the given geometry, with the port area the deck's checks compute.
void discharge(bool round, double Tdis, double Sdis, double angle, double alpha_in) {
  run = RunSettings{};
  run.depth = 20;
  run.round_jet = round;
  run.Ldif = round ? 0 : 50;
  run.Tdis = Tdis;
  run.Sdis = Sdis;
  run.Qdis = 10;
  run.Ddif = 2;
  run.d0 = round ? 1 : 0.1;
  run.Ydif = 3;
  run.angle = angle;
  run.alpha_in = alpha_in;
  run.alpha_user = alpha_in > 0 ? alpha_in : 0;
  run.port_area = round ? kPi * run.d0 * run.d0 * 0.25 : run.Ldif * run.d0;
}

TEST(EntrainmentLaw, ClampedAtBothEndsForEachGeometry) {
  struct Case {
    bool round;
    double Fr, alpha;
  };
  const Case cases[] = {
      {true, 1000, 0.053800}, {true, 16, 0.053800},  {true, 1, 0.061518},
      {true, 3.2, 0.061518},  {false, 1000, 0.052950}, {false, 20, 0.052950},
      {false, 1, 0.080395},   {false, 2.4, 0.080395},
  };
  for (const Case& c : cases) {
    run.round_jet = c.round;
    EXPECT_NEAR(entrainment_law(c.Fr), c.alpha, 5e-7) << (c.round ? "round" : "slot") << " Fr " << c.Fr;
  }
  run.round_jet = true;
  EXPECT_EQ(entrainment_law(8), 0.0535 * std::exp(1.43 / 64));
  run.round_jet = false;
  EXPECT_EQ(entrainment_law(8), 0.052 * std::exp(1.62 / std::pow(8.0, 1.5)));
}

TEST(InitialState, ReproducesTheDischargeInBothGeometries) {
  for (bool round : {true, false}) {
    uniform_river(60, 1.5, 0.0002);
    discharge(round, 80, 0.001, 30, 0);
    const InitialState init = initial_state();
    const double W0 = 10 / run.port_area;
    EXPECT_DOUBLE_EQ(init.W0, W0);
    EXPECT_DOUBLE_EQ(init.theta0, 30 / 57.29578);
    EXPECT_DOUBLE_EQ(init.X0, std::cos(init.theta0));
    EXPECT_DOUBLE_EQ(init.Y0, std::sin(init.theta0) + 3);
    EXPECT_EQ(init.rho0, density(80, 0.001));
    if (round) EXPECT_DOUBLE_EQ(init.M0, init.rho0 * 10);
    else EXPECT_DOUBLE_EQ(init.M0, init.rho0 * W0 * 0.1);

    double y[kStateSize];
    state_to_array(init.state, y);
    const PlumeDerived d = derive_plume(y);
    EXPECT_DOUBLE_EQ(d.U, init.U0);
    EXPECT_DOUBLE_EQ(d.V, init.V0);
    EXPECT_DOUBLE_EQ(d.W, W0);
    EXPECT_DOUBLE_EQ(d.Tplm, 80);
    EXPECT_DOUBLE_EQ(d.Splm, 0.001);
    EXPECT_NEAR(d.size, run.d0, 1e-12) << (round ? "diameter" : "width");

    // The Froude number of the initial state, as the derivative function sees it.
    const double Ramb = density(60, 0.0002);
    const double G = (Ramb - d.Rplm) * 32.174;
    const double q = round ? std::fabs(G * d.size * 0.5 / Ramb) : std::fabs(G * d.size / Ramb);
    EXPECT_NEAR(init.Fr0, d.W / std::sqrt(q), 1e-9 * init.Fr0);
    EXPECT_EQ(init.alpha0, entrainment_law(init.Fr0));
  }
}

TEST(InitialState, AngleZeroAndNinety) {
  uniform_river(60, 1.5, 0);
  discharge(true, 80, 0, 0, 0);
  InitialState init = initial_state();
  EXPECT_EQ(init.state.Ymom, 0);
  EXPECT_EQ(init.Y0, 3);
  discharge(true, 80, 0, 90, 0);
  init = initial_state();
  EXPECT_GT(init.U0, 0);  // 90 / 57.29578 falls just short of pi / 2
  EXPECT_NEAR(init.U0 / init.W0, 1.3e-8, 0.1e-8);
}

TEST(InitialState, PositiveAlphaIsUsedAndNegativeCountsAsZero) {
  uniform_river(60, 1.5, 0);
  discharge(true, 80, 0, 45, 0.07);
  EXPECT_EQ(initial_state().alpha0, 0.07);
  discharge(true, 80, 0, 45, -0.07);
  const InitialState init = initial_state();
  EXPECT_EQ(init.alpha0, entrainment_law(init.Fr0));
}

TEST(PlumeDerivs, EqualDensitiesFloorTheFroudeNumber) {
  for (bool round : {true, false}) {
    uniform_river(60, 0.5, 0.0002);
    discharge(round, 60, 0.0002, 0, 0);
    const InitialState init = initial_state();
    EXPECT_NEAR(init.Fr0, 1000 * init.W0, 1e-9 * init.Fr0);
    double y[kStateSize], dyds[kStateSize];
    state_to_array(init.state, y);
    plume_derivs(0, y, dyds);
    const PlumeDerived d = derive_plume(y);
    const double Ramb = density(60, 0.0002);
    const double Vrel = std::hypot(0.5 - d.U, d.V);
    const double alpha = round ? dyds[2] / (Vrel * kPi * d.size * Ramb) : dyds[2] / (Vrel * Ramb);
    EXPECT_NEAR(alpha, round ? 0.053800 : 0.052950, 5e-7);
    EXPECT_DOUBLE_EQ(dyds[0], 1);  // horizontal discharge
    EXPECT_EQ(dyds[1], 0);
    EXPECT_EQ(dyds[3], 0.5 * dyds[2]);
    EXPECT_EQ(dyds[4], 0);  // no buoyancy
    EXPECT_EQ(dyds[5], 60 * dyds[2]);
    EXPECT_EQ(dyds[6], 0.0002 * dyds[2]);
  }
}

TEST(PlumeDerivs, PositiveAlphaReplacesTheLaw) {
  uniform_river(60, 0.5, 0);
  discharge(false, 80, 0, 20, 0.11);
  double y[kStateSize], dyds[kStateSize];
  state_to_array(initial_state().state, y);
  plume_derivs(0, y, dyds);
  const PlumeDerived d = derive_plume(y);
  const double Ramb = density(60, 0);
  EXPECT_DOUBLE_EQ(dyds[2], std::hypot(0.5 - d.U, d.V) * (0.11 * Ramb));  // one face only
}

TEST(PlumeDerivs, DenseDischargeSinksAndLightOneRises) {
  uniform_river(60, 1, 0.0002);
  double y[kStateSize], dyds[kStateSize];
  discharge(true, 60, 0.03, 0, 0);  // brine
  state_to_array(initial_state().state, y);
  plume_derivs(0, y, dyds);
  EXPECT_LT(dyds[4], 0);
  discharge(true, 90, 0, 0, 0);  // warm
  state_to_array(initial_state().state, y);
  plume_derivs(0, y, dyds);
  EXPECT_GT(dyds[4], 0);
  const PlumeDerived d = derive_plume(y);
  const double G = (density(60, 0.0002) - d.Rplm) * 32.174;
  EXPECT_EQ(dyds[4], 0.25 * kPi * G * d.size * d.size);
}

TEST(PlumeDerivs, RiverAtRestWithoutBuoyancyKeepsTheMomentum) {
  uniform_river(60, 0, 0);
  discharge(true, 60, 0, 35, 0);
  double y[kStateSize], dyds[kStateSize];
  state_to_array(initial_state().state, y);
  plume_derivs(0, y, dyds);
  EXPECT_GT(dyds[2], 0);
  EXPECT_EQ(dyds[3], 0);
  EXPECT_EQ(dyds[4], 0);
  EXPECT_NEAR(std::atan2(dyds[1], dyds[0]), 35 / 57.29578, 1e-12);
}

TEST(PlumeDerivs, NoMassFluxMeansNoFluxChangeAndKeepsTheDirection) {
  uniform_river(60, 1, 0);
  discharge(true, 80, 0, 35, 0);
  for (double Mflx : {0.0, -3.0}) {
    double y[kStateSize] = {1, 2, Mflx, 4, 5, 6, 7};
    double dyds[kStateSize] = {0.25, 0.75, 9, 9, 9, 9, 9};
    plume_derivs(0, y, dyds);
    EXPECT_EQ(dyds[0], 0.25);
    EXPECT_EQ(dyds[1], 0.75);
    for (int j = 2; j < kStateSize; ++j) EXPECT_EQ(dyds[j], 0) << "component " << j;
  }
}

}  // namespace
