#include "jetpath/march.h"

#include <algorithm>
#include <cmath>

#include "jetpath/ambient.h"
#include "jetpath/plot_files.h"
#include "jetpath/rk.h"
#include "jetpath/run_state.h"

namespace jetpath {

namespace {

constexpr double kMinSlope = 1e-6;  // a flatter path is not shortened onto a boundary
constexpr double kStepGrowthSquared = 1.2;  // the step grows by its square root per step
// Divisors, kept as divisions: the initial step is min(d0 / 100, depth / 1000),
// the largest depth / 100, and a cross-section is due every depth / 5 of path.
constexpr double kInitialStepDivisorD0 = 100;
constexpr double kInitialStepDivisorDepth = 1000;
constexpr double kMaxStepDivisor = 100;
constexpr double kCrossSectionDivisor = 5;

enum class Contact { none, edge_reached, centreline_due };

const char* const kRoundHeader =
    "   X     Y  ang  U    V   Uamb  diam  Tplm Tamb  Rplm  Ramb Splm Samb  dil\n";
const char* const kSlotHeader =
    "   X     Y  ang  U    V   Uamb width  Tplm Tamb  Rplm  Ramb Splm Samb  dil\n";
const char* const kUnitsLine =
    "  ft    ft  deg  fps  fps  fps   ft   degF degF lb/cf lb/cf mass mass mass\n";
// The two row formats differ only in the plume size's decimals.
const char* const kRoundRow =
    "%5.1lf %5.2lf %3.0lf %4.2lf %4.2lf %4.2lf %5.2lf %5.1lf %4.1lf %5.2lf %5.2lf %4.3lf %4.3lf "
    "%6.3lf\n";
const char* const kSlotRow =
    "%5.1lf %5.2lf %3.0lf %4.2lf %4.2lf %4.2lf %5.1lf %5.1lf %4.1lf %5.2lf %5.2lf %4.3lf %4.3lf "
    "%6.3lf\n";

// One row of the path table, and what the march keeps of the last accepted state.
struct PathRow {
  double X, Y, ang, U, V, Uamb, size, Tplm, Tamb, Rplm, Ramb, Splm, Samb, dil;
};

void print_row(const PathRow& r) {
  std::printf(run.round_jet ? kRoundRow : kSlotRow, r.X, r.Y, r.ang, r.U, r.V, r.Uamb, r.size,
              r.Tplm, r.Tamb, r.Rplm, r.Ramb, r.Splm, r.Samb, r.dil);
}

// The lowest and highest centre-line points so far, with the plume's excess
// temperature and salinity there.
struct Extremes {
  double Ymin, dTmin, Smin;
  double Ymax, dTmax, Smax;
};

// Strict comparisons: an earlier point at the same elevation is kept.
void track_extremes(Extremes& e, const PathRow& row) {
  if (row.Y < e.Ymin) {
    e.Ymin = row.Y;
    e.dTmin = row.Tplm - row.Tamb;
    e.Smin = row.Splm;
  }
  if (row.Y > e.Ymax) {
    e.Ymax = row.Y;
    e.dTmax = row.Tplm - row.Tamb;
    e.Smax = row.Splm;
  }
}

// Everything the march carries from one step to the next.
struct March {
  double depth;
  double growth;    // sqrt(1.2), worked out once
  double max_step;  // depth / 100
  double spacing;   // path length between velocity cross-sections
  double h;         // the step, ft of path
  double s;         // path length, ft
  double s_next;    // path length of the next cross-section
  double y[kStateSize];
  PathRow last;  // the last accepted state, as the table shows it
  double L;      // its rate of rise per unit path length, V / W
  Extremes extremes;
  Contact surface_contact = Contact::none;
  Contact bottom_contact = Contact::none;
};

// The march before its first step: the discharge is the last accepted state.
March start_march(const InitialState& init) {
  March m;
  m.depth = run.depth;
  m.growth = std::sqrt(kStepGrowthSquared);
  m.max_step = m.depth / kMaxStepDivisor;
  m.spacing = m.depth / kCrossSectionDivisor;
  m.h = std::min(run.d0 / kInitialStepDivisorD0, m.depth / kInitialStepDivisorDepth);
  m.s = std::sqrt(init.X0 * init.X0 + init.Y0 * init.Y0);
  state_to_array(init.state, m.y);
  m.last = PathRow{init.X0,   init.Y0,   run.angle, init.U0,  init.V0,   init.Uamb, run.d0,
                   run.Tdis,  init.Tamb, init.rho0, init.Ramb, run.Sdis, init.Samb, 1};
  m.L = init.V0 / init.W0;
  const double dT = run.Tdis - init.Tamb;
  m.extremes = Extremes{init.Y0, dT, run.Sdis, init.Y0, dT, run.Sdis};
  m.s_next = m.s + m.spacing;  // no cross-section at the discharge point
  return m;
}

// The next step's size: grown by sqrt(1.2) up to depth / 100, then shortened
// so that a centre line predicted to cross the surface or the bottom ends the
// step on it (when the path is steep enough to aim at it).
void size_step(March& m) {
  m.h = std::min(m.growth * m.h, m.max_step);
  if (m.last.Y + m.L * m.h >= m.depth) {
    m.surface_contact = Contact::centreline_due;
    if (std::fabs(m.L) > kMinSlope) m.h = (m.depth - m.last.Y) / m.L;
  }
  if (m.last.Y + m.L * m.h <= 0) {
    m.bottom_contact = Contact::centreline_due;
    if (std::fabs(m.L) > kMinSlope) m.h = (0 - m.last.Y) / m.L;
  }
}

// The table row of the state after a step, from the state and the ambient at its elevation.
PathRow row_of(const double* y, const PlumeDerived& d, double theta, double M0) {
  PathRow row;
  row.X = y[kX];
  row.Y = y[kY];
  row.ang = theta * kDegreesPerRadian;
  row.U = d.U;
  row.V = d.V;
  row.Uamb = ambient_u(row.Y);
  row.size = d.size;
  row.Tplm = d.Tplm;
  row.Tamb = ambient_t(row.Y);
  row.Rplm = d.Rplm;
  row.Samb = ambient_s(row.Y);
  row.Ramb = density(row.Tamb, row.Samb);
  row.Splm = d.Splm;
  row.dil = y[kMflx] / M0;
  return row;
}

// The boundary row of every accepted step, and a cross-section when its
// path length is due (at most one per step).
void write_step_rows(March& m, const PlumeDerived& d, double theta, std::FILE* bou,
                     std::FILE* vel) {
  write_boundary_row(bou, m.last.X, m.last.Y, theta, d.size);
  if (m.s_next <= m.s) {
    m.s_next = m.s_next + m.spacing;
    write_cross_section(vel, m.last.X, m.last.Y, theta, d.size, d.U, d.V);
  }
}

// The surface check, then the bottom check, after a step's row: a nominal
// edge that first touches is reported and the march goes on; a centre line
// that was due ends it. Returns whether the march ends.
bool contact_ends_march(March& m, const PlumeDerived& d) {
  // Half the plume's size, measured vertically across the path.
  const double half_extent = std::fabs(d.U / d.W) * d.size * 0.5;
  if (m.surface_contact == Contact::none) {
    if (m.last.Y + half_extent >= m.depth) {
      std::fputs("nominal edge of plume has reached the surface\n", stdout);
      m.surface_contact = Contact::edge_reached;
    }
  } else if (m.surface_contact == Contact::centreline_due) {
    std::fputs("centerline of plume has reached the surface\n", stdout);
    return true;
  }
  if (m.bottom_contact == Contact::none) {
    if (m.last.Y - half_extent <= 0) {
      std::fputs("nominal edge of plume has reached the bottom\n", stdout);
      m.bottom_contact = Contact::edge_reached;
    }
  } else if (m.bottom_contact == Contact::centreline_due) {
    std::fputs("centerline of plume has reached the bottom\n", stdout);
    return true;
  }
  return false;
}

// One step of the march; returns whether the march ends with it.
bool take_step(March& m, const InitialState& init, std::FILE* bou, std::FILE* vel) {
  size_step(m);
  rk_step(RK4_TABLEAU, kRk4Stages, plume_derivs, m.s, m.h, m.y, kStateSize);
  if (m.y[kMflx] <= 0) {
    // No row for this step: the last accepted state stays the one before it.
    std::fputs("plume is unstable or stalled\n", stdout);
    return true;
  }
  const PlumeDerived d = derive_plume(m.y);
  const double theta = std::atan2(d.V, d.U);
  m.last = row_of(m.y, d, theta, init.M0);
  m.L = d.V / d.W;
  track_extremes(m.extremes, m.last);
  print_row(m.last);
  write_step_rows(m, d, theta, bou, vel);
  return contact_ends_march(m, d);
}

void print_summary(const Extremes& e, const PathRow& last) {
  std::printf("minimum elevation reached by plume.. %7.1lf [ft]\n", e.Ymin);
  std::printf("delta-T at point of min elevation... %7.1lf [F]\n", e.dTmin);
  std::printf("salinity at point of min elevation.. %7.4lf [by mass]\n", e.Smin);
  std::printf("maximum elevation reached by plume.. %7.1lf [ft]\n", e.Ymax);
  std::printf("delta-T at point of max elevation... %7.1lf [F]\n", e.dTmax);
  std::printf("salinity at point of max elevation.. %7.4lf [by mass]\n", e.Smax);
  std::printf("final plume elevation............... %7.1lf [ft]\n", last.Y);
  std::printf("final mean plume temperature........ %7.1lf [F]\n", last.Tplm);
  std::printf("final mean plume salinity........... %7.4lf [by mass]\n", last.Splm);
  std::printf("final dilution...................... %7.3lf [by mass]\n", last.dil);
}

}  // namespace

void march_plume(const InitialState& init, std::FILE* bou, std::FILE* vel) {
  March m = start_march(init);
  write_boundary_row(bou, init.X0, init.Y0, init.theta0, run.d0);
  print_initial_lines(init);
  std::fputs(run.round_jet ? kRoundHeader : kSlotHeader, stdout);
  std::fputs(kUnitsLine, stdout);
  print_row(m.last);
  for (int step = 0; step < kMaxSteps; ++step) {
    if (take_step(m, init, bou, vel)) break;
  }
  print_summary(m.extremes, m.last);
}

}  // namespace jetpath
