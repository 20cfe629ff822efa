/*
 * Checks the plume equations against values worked out by hand or by a second route: the
 * entrainment law, the state at the port and the derivatives along the path. The helpers fill the
 * shared ambient and run globals, which the functions under test read, so both must be set before
 * initial_state or plume_derivs is called. Most tests then turn the initial state into an array,
 * pass it to plume_derivs, and use derive_plume to get velocities, size and density back from the
 * fluxes.
 */
#include "jetpath/plume.h"

#include <gtest/gtest.h>

#include <cmath>

#include "jetpath/ambient.h"
#include "jetpath/run_state.h"

namespace {

using namespace jetpath;

// A river of one row: uniform temperature, current and salinity.
void uniform_river(double T, double U, double S) {
  // Clearing the profile first keeps rows of an earlier test out; with one row its values hold at
  // every depth.
  ambient = AmbientProfile{};
  ambient.yr[0] = 10;
  ambient.tr[0] = T;
  ambient.ur[0] = U;
  ambient.sr[0] = S;
  ambient.ntr = ambient.nur = ambient.nsr = 1;
}

// A discharge of the given geometry; the derived settings as the deck reader fills them.
void discharge(bool round, double Tdis, double Sdis, double angle, double alpha_in) {
  run = RunSettings{};
  run.depth = 20;
  run.Ldif = round ? 0 : 50;
  run.Tdis = Tdis;
  run.Sdis = Sdis;
  run.Qdis = 10;
  run.Ddif = 2;
  run.d0 = round ? 1 : 0.1;
  run.Ydif = 3;
  run.angle = angle;
  run.alpha_in = alpha_in;
  // Has to come last: the port area and the other derived values depend on the fields set above.
  derive_settings(run);
}

// Outside its range the law keeps the value it has at the nearer end: Froude numbers 3.2 and 16
// for the round jet, 2.4 and 20 for the slot. For example 0.0535 exp(1.43 / 3.2^2) = 0.061518,
// which Fr = 1 gives as well.
TEST(EntrainmentLaw, InRangeAndClampedAtBothEndsForEachGeometry) {
  struct Case {
    bool round;
    double Fr, alpha;
  };
  // Worked by hand: round 0.0535 exp(1.43 / F^2), slot 0.052 exp(1.62 / F^1.5).
  const Case cases[] = {
      {true, 1000, 0.053800}, {true, 16, 0.053800},    {true, 8, 0.0547088454},
      {true, 1, 0.061518},    {true, 3.2, 0.061518},   {false, 1000, 0.052950},
      {false, 20, 0.052950},  {false, 8, 0.0558594257}, {false, 1, 0.080395},
      {false, 2.4, 0.080395},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.round ? "round" : "slot") << " Fr " << c.Fr);
    // The law takes only the Froude number as argument; the geometry comes from run.
    discharge(c.round, 80, 0, 0, 0);
    EXPECT_NEAR(entrainment_law(c.Fr), c.alpha, 5e-7);
  }
}

TEST(InitialState, ReproducesTheDischargeInBothGeometries) {
  for (bool round : {true, false}) {
    uniform_river(60, 1.5, 0.0002);
    discharge(round, 80, 0.001, 30, 0);
    const InitialState init = initial_state();
    const double W0 = 10 / run.port_area;
    EXPECT_DOUBLE_EQ(init.W0, W0);
    EXPECT_DOUBLE_EQ(init.theta0, 30 / 57.29578);
    // The path starts at distance 1 from the port at (0, 3), measured along the jet.
    EXPECT_DOUBLE_EQ(init.X0, std::cos(init.theta0));
    EXPECT_DOUBLE_EQ(init.Y0, std::sin(init.theta0) + 3);
    EXPECT_EQ(init.rho0, density(80, 0.001));
    // A round jet carries the whole discharge, a slot the flux per foot of its length: W0 = 10 /
    // (50 x 0.1) = 2, and 2 x 0.1 = 0.2 is 10 / 50.
    if (round) EXPECT_DOUBLE_EQ(init.M0, init.rho0 * 10);
    else EXPECT_DOUBLE_EQ(init.M0, init.rho0 * W0 * 0.1);

    // Going from fluxes back to velocities, temperature, salinity and size must return the values
    // the state was built from.
    double y[kStateSize];
    state_to_array(init.state, y);
    const PlumeDerived d = derive_plume(y);
    EXPECT_DOUBLE_EQ(d.U, init.U0);
    EXPECT_DOUBLE_EQ(d.V, init.V0);
    EXPECT_DOUBLE_EQ(d.W, W0);
    EXPECT_DOUBLE_EQ(d.Tplm, 80);
    EXPECT_DOUBLE_EQ(d.Splm, 0.001);
    EXPECT_NEAR(d.size, run.d0, 1e-12) << (round ? "diameter" : "width");

    // The initial Froude number, worked independently: W0 / sqrt(|(Ramb - rho0) g L / Ramb|)
    // with L = d0 / 2 for the round jet and d0 for the slot.
    EXPECT_NEAR(init.Fr0, round ? 74.3785490166 : 26.1247763403, 1e-9 * init.Fr0);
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
  // 57.29578 is slightly more than 180 / pi, so the angle ends about 1.3e-8 radians short of
  // vertical, and its cosine is this ratio.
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

// Equal temperature and salinity make the density difference zero, and the Froude number would
// divide by zero. The floor makes it 1000 W0, far above the law's range, so the lowest coefficient
// of each geometry is expected.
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
    // Solves the entrainment equation for the coefficient: the round jet takes in water around its
    // circumference, the slot over one unit of face.
    const double alpha =
        round ? dyds[kMflx] / (Vrel * kPi * d.size * Ramb) : dyds[kMflx] / (Vrel * Ramb);
    EXPECT_NEAR(alpha, round ? 0.053800 : 0.052950, 5e-7);
    EXPECT_DOUBLE_EQ(dyds[kX], 1);  // horizontal discharge
    EXPECT_EQ(dyds[kY], 0);
    // Entrained water brings the river's own velocity, temperature and salinity, so each flux
    // grows by that value times the mass gain.
    EXPECT_EQ(dyds[kXmom], 0.5 * dyds[kMflx]);
    EXPECT_EQ(dyds[kYmom], 0);  // no buoyancy
    EXPECT_EQ(dyds[kTflx], 60 * dyds[kMflx]);
    EXPECT_EQ(dyds[kSflx], 0.0002 * dyds[kMflx]);
  }
}

TEST(PlumeDerivs, PositiveAlphaReplacesTheLaw) {
  uniform_river(60, 0.5, 0);
  // 0.11 lies above the slot law's upper limit of 0.080395, so the law could not have produced it.
  discharge(false, 80, 0, 20, 0.11);
  double y[kStateSize], dyds[kStateSize];
  state_to_array(initial_state().state, y);
  plume_derivs(0, y, dyds);
  const PlumeDerived d = derive_plume(y);
  const double Ramb = density(60, 0);
  EXPECT_DOUBLE_EQ(dyds[kMflx], std::hypot(0.5 - d.U, d.V) * (0.11 * Ramb));  // one face only
}

TEST(PlumeDerivs, DenseDischargeSinksAndLightOneRises) {
  uniform_river(60, 1, 0.0002);
  double y[kStateSize], dyds[kStateSize];
  discharge(true, 60, 0.03, 0, 0);  // brine
  state_to_array(initial_state().state, y);
  plume_derivs(0, y, dyds);
  EXPECT_LT(dyds[kYmom], 0);
  discharge(true, 90, 0, 0, 0);  // warm
  state_to_array(initial_state().state, y);
  plume_derivs(0, y, dyds);
  EXPECT_GT(dyds[kYmom], 0);
  const PlumeDerived d = derive_plume(y);
  const double G = (density(60, 0.0002) - d.Rplm) * 32.174;
  // Buoyancy per unit of path is G times the circular section. The comparison is exact, so
  // reordering the factors on either side may break it in the last bit.
  EXPECT_EQ(dyds[kYmom], 0.25 * kPi * G * d.size * d.size);
}

// Still water adds mass but no momentum, so the jet slows down while its direction stays the same.
TEST(PlumeDerivs, RiverAtRestWithoutBuoyancyKeepsTheMomentum) {
  uniform_river(60, 0, 0);
  discharge(true, 60, 0, 35, 0);
  double y[kStateSize], dyds[kStateSize];
  state_to_array(initial_state().state, y);
  plume_derivs(0, y, dyds);
  EXPECT_GT(dyds[kMflx], 0);
  EXPECT_EQ(dyds[kXmom], 0);
  EXPECT_EQ(dyds[kYmom], 0);
  EXPECT_NEAR(std::atan2(dyds[kY], dyds[kX]), 35 / 57.29578, 1e-12);
}

TEST(PlumeDerivs, NoMassFluxMeansNoFluxChangeAndKeepsTheDirection) {
  uniform_river(60, 1, 0);
  discharge(true, 80, 0, 35, 0);
  for (double Mflx : {0.0, -3.0}) {
    double y[kStateSize] = {1, 2, Mflx, 4, 5, 6, 7};
    // The nines mark the flux entries: finding zeros there afterwards proves that the function
    // wrote them, while the first two must stay untouched.
    double dyds[kStateSize] = {0.25, 0.75, 9, 9, 9, 9, 9};
    plume_derivs(0, y, dyds);
    EXPECT_EQ(dyds[kX], 0.25);
    EXPECT_EQ(dyds[kY], 0.75);
    for (int j = kMflx; j < kStateSize; ++j) EXPECT_EQ(dyds[j], 0) << "component " << j;
  }
}

}  // namespace
