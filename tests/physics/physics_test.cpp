// Physics checks: jetpath runs on decks where the model's own equations give
// the answer. Each tolerance is written next to its check and follows from the
// printed digits (path table: diam 2 decimals, width 1, dil 3, U and V 2,
// Tplm 1, Splm 3; jetpath.bou: 2 decimals) and from the step of the march.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/physics/physics_measures.h"
#include "tests/physics/physics_runs.h"

namespace {

using physics::Deck;
using physics::JetRun;
using physics::PathRow;
using physics::PlumeFit;

// Half a unit in the last printed place of each column.
constexpr double kHalfDiam = 0.005;    // %5.2lf
constexpr double kHalfWidth = 0.05;    // %5.1lf
constexpr double kHalfDil = 0.0005;    // %6.3lf
constexpr double kHalfSpeed = 0.005;   // %4.2lf
constexpr double kHalfTemp = 0.05;     // %5.1lf
constexpr double kHalfSalt = 0.0005;   // %4.3lf
// A path length from two centre-line points of jetpath.bou, each coordinate
// to +-0.005: at most 2 sqrt(2) x 0.005 = 0.0142 ft off.
constexpr double kPathRounding = 0.015;

using physics::product_rounding;

JetRun run_ok(const Deck& deck) {
  const JetRun run = physics::run_jetpath(deck);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_GT(run.rows.size(), 10u) << run.out;
  EXPECT_EQ(run.rows.size(), run.bou.size()) << "one boundary row per table row";
  return run;
}

// Pure round jet in still uniform water. No buoyancy and no current: the
// momentum flux k Mflx W stays, so D W = d0 W0 and E = pi D alpha Ramb W is
// constant along the path. Hence, exactly (and RK4 integrates a constant
// derivative exactly):
//   dil = 1 + 4 alpha s / d0,  D = d0 dil = d0 + 4 alpha s,  U dil = U0.
TEST(PhysicsRoundJet, DiameterAndDilutionGrowLinearlyAndMomentumIsKept) {
  const Deck d = physics::round_jet_deck();
  const JetRun run = run_ok(d);
  const double a = d.alpha_in;
  const double U0 = d.Qdis / (physics::kPi * d.d0 * d.d0 / 4);
  ASSERT_EQ(run.rows.size(), 1001u) << "a horizontal jet runs the whole march";
  ASSERT_GT(physics::straight_path_length(run, run.rows.size() - 1), 900);
  for (std::size_t i = 0; i < run.rows.size(); ++i) {
    const PathRow& r = run.rows[i];
    const double s = physics::straight_path_length(run, i);
    // D to +-0.005, and 4 alpha times the path's rounding.
    EXPECT_NEAR(r.size, d.d0 + 4 * a * s, kHalfDiam + 4 * a * kPathRounding) << "row " << i;
    EXPECT_NEAR(r.dil, 1 + 4 * a * s / d.d0, kHalfDil + 4 * a / d.d0 * kPathRounding)
        << "row " << i;
    EXPECT_NEAR(r.U * r.dil, U0, product_rounding(r.U, kHalfSpeed, r.dil, kHalfDil)) << "row " << i;
  }
}

// Plane jet from a slot (one entraining face): E = alpha Ramb W and
// Mflx W = M0 W0, so Mflx dMflx/ds = alpha Ramb M0 W0 and, exactly,
//   dil^2 = 1 + 2 alpha s / d0,  B = d0 dil^2 = d0 + 2 alpha s,  U dil = U0.
TEST(PhysicsPlaneJet, WidthGrowsLinearlyAndDilutionSquaredToo) {
  const Deck d = physics::plane_jet_deck();
  const JetRun run = run_ok(d);
  const double a = d.alpha_in;
  const double U0 = d.Qdis / (d.Ldif * d.d0);
  ASSERT_EQ(run.rows.size(), 1001u);
  for (std::size_t i = 0; i < run.rows.size(); ++i) {
    const PathRow& r = run.rows[i];
    const double s = physics::straight_path_length(run, i);
    EXPECT_NEAR(r.size, d.d0 + 2 * a * s, kHalfWidth + 2 * a * kPathRounding) << "row " << i;
    // dil^2 to 2 dil x 0.0005 (+ 0.0005^2). RK4 on Mflx' ~ 1/Mflx errs by about
    // (h/L)^5 per step, with L = d0 dil^2 / (2 alpha) >= 10 ft and h <= 1 ft: far
    // below the printed digits.
    EXPECT_NEAR(r.dil * r.dil, 1 + 2 * a * s / d.d0,
                product_rounding(r.dil, kHalfDil, r.dil, kHalfDil) + 2 * a / d.d0 * kPathRounding)
        << "row " << i;
    EXPECT_NEAR(r.U * r.dil, U0, product_rounding(r.U, kHalfSpeed, r.dil, kHalfDil)) << "row " << i;
  }
}

// Round plume in still water, far field 100 to 1000 source diameters. The
// model's equations are top-hat with the buoyancy divided by k (Ymom =
// k Mflx V), so above a virtual origin z_v:
//   D = (12/5) alpha (z - z_v),  dil ~ (z - z_v)^(5/3),  V ~ (z - z_v)^(-1/3),
//   Q = (6 alpha/5) (9 alpha/10)^(1/3) pi^(2/3) (F/k)^(1/3) (z - z_v)^(5/3).
TEST(PhysicsRoundPlume, FarFieldFollowsTheSimilaritySolution) {
  const Deck d = physics::round_plume_deck();
  const JetRun run = run_ok(d);
  const PlumeFit fit =
      physics::fit_round_plume(run, d, physics::kFarFieldLow, physics::kFarFieldHigh);
  ASSERT_GT(fit.rows, 40u);
  // D (28 to 240 ft, +-0.005) fitted over 900 ft: the slope is good to 1e-5 of
  // itself; the source (1 ft, jet length about 4 ft) leaves less than 0.1 % at
  // z >= 100 d0. 0.5 %.
  EXPECT_NEAR(fit.size_slope / (2.4 * d.alpha_in), 1, 0.005);
  // dil from 130 up, printed to +-0.0005: exponent good to 1e-4; an error of
  // 0.1 ft in z_v shifts it by about 1e-3. 0.005.
  EXPECT_NEAR(fit.dil_exponent, 5.0 / 3, 0.005);
  // V falls from 0.63 to 0.31 fps, printed to +-0.005 (at most 1.6 %): over a
  // factor 10 in z the log-log slope is good to 0.016 / ln 10 = 0.007. 0.015.
  EXPECT_NEAR(fit.v_exponent, -1.0 / 3, 0.015);
  // The dilution against the model's similarity flux, F taken from the salt
  // excess (exact far field up to 1/dil): printed digits give 1e-5; z_v to 0.1 ft
  // gives 5/3 x 0.1/100 = 0.17 %. 1 %.
  EXPECT_NEAR(fit.dil_ratio, 1, 0.01);
  // V against the similarity speed, V to 1.6 % at worst, 0.6 % on average. 1.5 %.
  EXPECT_NEAR(fit.v_ratio, 1, 0.015);
}

// Line plume from a slot, one entraining face: E = alpha Ramb W per ft, so
//   B = alpha (z - z_v),  W = (F / (k alpha))^(1/3) constant,  dil ~ z - z_v.
TEST(PhysicsLinePlume, WidthGrowsByAlphaPerUnitRiseAndSpeedIsConstant) {
  const Deck d = physics::line_plume_deck();
  const JetRun run = run_ok(d);
  const PlumeFit fit = physics::fit_line_plume(run, d, physics::kFarFieldLow, physics::kFarFieldHigh);
  ASSERT_GT(fit.rows, 40u);
  // B from 10 to 100 ft printed to +-0.05 over 900 ft of rise: slope to 1e-4. 0.5 %.
  EXPECT_NEAR(fit.size_slope / d.alpha_in, 1, 0.005);
  EXPECT_NEAR(fit.dil_exponent, 1, 0.005);
  // V near 1.4 fps to +-0.005 (0.4 %): over a factor 10 in z, 0.004 / ln 10. 0.01.
  EXPECT_NEAR(fit.v_exponent, 0, 0.01);
  // Same reasoning as for the round plume: z_v to 0.1 ft gives 0.1 %. 1 %.
  EXPECT_NEAR(fit.dil_ratio, 1, 0.01);
  EXPECT_NEAR(fit.v_ratio, 1, 0.01);
}

// Tracers in a uniform river: Tflx' = Tamb E and Mflx' = E, so
// (Tflx - Tamb Mflx) stays M0 (Tdis - Tamb): (Tplm - Tamb) dil = Tdis - Tamb on
// every row, whatever the entrainment, and the same for salinity.
TEST(PhysicsTracers, ExcessTemperatureAndSalinityTimesDilutionAreKept) {
  const Deck d = physics::tracer_deck();
  const JetRun run = run_ok(d);
  const physics::AmbientRow& a = d.rows.front();
  for (std::size_t i = 0; i < run.rows.size(); ++i) {
    const PathRow& r = run.rows[i];
    // The ambient values are the deck's own; Tplm, Splm and dil are printed.
    EXPECT_NEAR((r.Tplm - a.tr) * r.dil, d.Tdis - a.tr,
                product_rounding(r.Tplm - a.tr, kHalfTemp, r.dil, kHalfDil))
        << "row " << i;
    EXPECT_NEAR((r.Splm - a.sr) * r.dil, d.Sdis - a.sr,
                product_rounding(r.Splm - a.sr, kHalfSalt, r.dil, kHalfDil))
        << "row " << i;
  }
  // The summary prints the final salinity with 4 decimals.
  EXPECT_NEAR((run.final_salinity - a.sr) * run.final_dilution, d.Sdis - a.sr,
              product_rounding(run.final_salinity - a.sr, 0.00005, run.final_dilution, kHalfDil));
}

// Cross-flow, no buoyancy: Ymom stays, so V dil = V0. Xmom' = Uamb E gives
// k U Mflx - Uamb Mflx = const, so (U - Uamb/k) dil = U0 - Uamb/k on every row
// and U tends to Uamb / k = Uamb / 1.33 far downstream.
TEST(PhysicsCrossFlow, VerticalMomentumIsKeptAndTheJetTendsToUambOverK) {
  const Deck d = physics::cross_flow_deck();
  const JetRun run = run_ok(d);
  const double Uamb = d.flow / d.area;
  const double W0 = d.Qdis / (physics::kPi * d.d0 * d.d0 / 4);
  const double theta0 = d.angle / 57.29578;
  const double U0 = W0 * std::cos(theta0), V0 = W0 * std::sin(theta0);
  const double Ulim = Uamb / physics::kRoundK;
  ASSERT_EQ(run.rows.size(), 1001u);
  for (std::size_t i = 0; i < run.rows.size(); ++i) {
    const PathRow& r = run.rows[i];
    EXPECT_NEAR(r.V * r.dil, V0, product_rounding(r.V, kHalfSpeed, r.dil, kHalfDil)) << "row " << i;
    EXPECT_NEAR((r.U - Ulim) * r.dil, U0 - Ulim,
                product_rounding(r.U - Ulim, kHalfSpeed, r.dil, kHalfDil))
        << "row " << i;
  }
  const PathRow& last = run.rows.back();
  ASSERT_GT(last.dil, 100) << "far downstream";
  // Printed U to +-0.005, plus what is left of the source: (U0 - Uamb/k) / dil.
  EXPECT_NEAR(last.U, Ulim, kHalfSpeed + std::fabs(U0 - Ulim) / last.dil);
}

// The entrainment of a bent-over jet follows the speed relative to the
// current: Mflx' = E = Vrel pi D alpha Ramb with Vrel = |(Uamb - U, V)|. Over
// the second half of the path (the jet moves nearly with the current there,
// Vrel about 0.25 Uamb), the growth of dil equals the trapezoid sum of E / M0
// taken from the printed U, V and D along the chords of jetpath.bou.
TEST(PhysicsCrossFlow, EntrainmentFollowsTheSpeedRelativeToTheCurrent) {
  const Deck d = physics::cross_flow_deck();
  const JetRun run = run_ok(d);
  const physics::AmbientRow& a = d.rows.front();
  const double Uamb = d.flow / d.area;
  const double Ramb = physics::water_density(a.tr, a.sr);
  const double M0 = physics::water_density(d.Tdis, d.Sdis) * d.Qdis;
  const double per_row = physics::kPi * d.alpha_in * Ramb / M0;  // E / M0 = per_row Vrel D
  const std::size_t first = run.rows.size() / 2;
  double sum = 0, bound = 0;
  for (std::size_t i = first; i + 1 < run.rows.size(); ++i) {
    const double ds = std::hypot(run.bou[i + 1].X - run.bou[i].X, run.bou[i + 1].Y - run.bou[i].Y);
    double e[2], de[2];
    for (int j = 0; j < 2; ++j) {
      const PathRow& r = run.rows[i + static_cast<std::size_t>(j)];
      const double Vrel = std::hypot(Uamb - r.U, r.V);
      e[j] = per_row * Vrel * r.size;
      // Vrel to sqrt(2) x 0.005 (U and V), D to 0.005.
      de[j] = per_row * (std::sqrt(2.0) * kHalfSpeed * r.size + Vrel * kHalfDiam);
    }
    sum += ds * (e[0] + e[1]) / 2;
    // Each chord to 2 sqrt(2) x 0.005 ft.
    bound += ds * (de[0] + de[1]) / 2 + kPathRounding * (e[0] + e[1]) / 2;
  }
  const double growth = run.rows.back().dil - run.rows[first].dil;
  ASSERT_GT(growth, 100);
  EXPECT_NEAR(growth, sum, bound + 2 * kHalfDil) << "relative bound " << bound / growth;
}

// Linear salinity stratification, still water: a pure plume's first rise above
// its virtual origin is C alpha^(-1/2) F^(1/4) N^(-3/4). The three runs have N
// in the ratio 1 : 2 : 4 and depths of about 1.2 rises, so the step (depth/100)
// is the same fraction of each rise and its error cancels in the ratios.
TEST(PhysicsStratified, FirstRiseScalesAsNToTheMinusThreeQuarters) {
  double z_virtual = 0;
  const std::vector<double> rises = physics::stratified_rises(&z_virtual);
  ASSERT_EQ(rises.size(), 3u);
  const auto& cases = physics::kStratified;
  for (std::size_t i = 1; i < rises.size(); ++i) {
    const double n_ratio = std::sqrt(cases[i].gamma / cases[0].gamma);
    // The turn is located to h/2 = 0.6 % of the rise in each run (the step that
    // holds it rises and falls; where it turns within the step is estimated), so a
    // ratio is good to 1.2 %; Y is printed to 0.005 ft and z_v (a few ft, from the
    // uniform run) is good to 0.1 ft. 1.5 %.
    EXPECT_NEAR(rises[i] / rises[0] / std::pow(n_ratio, -0.75), 1, 0.015) << "case " << i;
  }
  // The model's own top-hat rise (buoyancy over k): the step's h/2 = 0.6 %, the
  // virtual origin 0.1 %, the source's momentum and the curvature of the
  // density in S a few tenths of a per cent. 1.5 %.
  const Deck ref = physics::stratified_reference_deck();
  const double F = physics::far_field_buoyancy_flux(ref);
  const double N2 = physics::stratified_n2(cases[0].gamma);
  EXPECT_NEAR(rises[0] / physics::tophat_rise_height(ref.alpha_in, F, N2, physics::kRoundK), 1,
              0.015);
}

}  // namespace
