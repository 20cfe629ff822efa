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

}  // namespace

void march_plume(const InitialState& init, std::FILE* bou, std::FILE* vel) {
  const double depth = run.depth;
  const double growth = std::sqrt(1.2);
  const double max_step = depth / 100;
  const double spacing = depth / 5;  // path length between velocity cross-sections

  double h = std::min(run.d0 / 100, depth / 1000);
  double s = std::sqrt(init.X0 * init.X0 + init.Y0 * init.Y0);
  double y[kStateSize];
  state_to_array(init.state, y);

  // The last accepted state, as the table shows it: the discharge until a step is taken.
  PathRow last{init.X0, init.Y0, run.angle, init.U0, init.V0, init.Uamb, run.d0, run.Tdis,
               init.Tamb, init.rho0, init.Ramb, run.Sdis, init.Samb, 1};
  double L = init.V0 / init.W0;  // rate of rise per unit path length

  double Ymin = init.Y0, Ymax = init.Y0;
  double dTmin = run.Tdis - init.Tamb, dTmax = dTmin;
  double Smin = run.Sdis, Smax = run.Sdis;

  write_boundary_row(bou, init.X0, init.Y0, init.theta0, run.d0);
  double s_next = s + spacing;  // no cross-section at the discharge point

  print_initial_lines(init);
  std::fputs(run.round_jet ? kRoundHeader : kSlotHeader, stdout);
  std::fputs(kUnitsLine, stdout);
  print_row(last);

  Contact surface_contact = Contact::none;
  Contact bottom_contact = Contact::none;
  for (int step = 0; step < kMaxSteps; ++step) {
    h = std::min(growth * h, max_step);

    // Shorten the step that would carry the centre line through a boundary.
    if (last.Y + L * h >= depth) {
      surface_contact = Contact::centreline_due;
      if (std::fabs(L) > kMinSlope) h = (depth - last.Y) / L;
    }
    if (last.Y + L * h <= 0) {
      bottom_contact = Contact::centreline_due;
      if (std::fabs(L) > kMinSlope) h = (0 - last.Y) / L;
    }

    rk_step(RK4_TABLEAU, kRk4Stages, plume_derivs, s, h, y, kStateSize);
    if (y[kMflx] <= 0) {
      std::fputs("plume is unstable or stalled\n", stdout);
      break;
    }

    const PlumeDerived d = derive_plume(y);
    const double theta = std::atan2(d.V, d.U);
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
    row.dil = y[kMflx] / init.M0;

    last = row;
    L = d.V / d.W;

    // Strict comparisons: an earlier point at the same elevation is kept.
    if (row.Y < Ymin) {
      Ymin = row.Y;
      dTmin = row.Tplm - row.Tamb;
      Smin = row.Splm;
    }
    if (row.Y > Ymax) {
      Ymax = row.Y;
      dTmax = row.Tplm - row.Tamb;
      Smax = row.Splm;
    }

    print_row(row);
    write_boundary_row(bou, row.X, row.Y, theta, d.size);
    if (s_next <= s) {
      s_next = s_next + spacing;
      write_cross_section(vel, row.X, row.Y, theta, d.size, d.U, d.V);
    }

    // Half the plume's size, measured vertically across the path.
    const double half_extent = std::fabs(d.U / d.W) * d.size * 0.5;
    if (surface_contact == Contact::none) {
      if (row.Y + half_extent >= depth) {
        std::fputs("nominal edge of plume has reached the surface\n", stdout);
        surface_contact = Contact::edge_reached;
      }
    } else if (surface_contact == Contact::centreline_due) {
      std::fputs("centerline of plume has reached the surface\n", stdout);
      break;
    }
    if (bottom_contact == Contact::none) {
      if (row.Y - half_extent <= 0) {
        std::fputs("nominal edge of plume has reached the bottom\n", stdout);
        bottom_contact = Contact::edge_reached;
      }
    } else if (bottom_contact == Contact::centreline_due) {
      std::fputs("centerline of plume has reached the bottom\n", stdout);
      break;
    }
  }

  std::printf("minimum elevation reached by plume.. %7.1lf [ft]\n", Ymin);
  std::printf("delta-T at point of min elevation... %7.1lf [F]\n", dTmin);
  std::printf("salinity at point of min elevation.. %7.4lf [by mass]\n", Smin);
  std::printf("maximum elevation reached by plume.. %7.1lf [ft]\n", Ymax);
  std::printf("delta-T at point of max elevation... %7.1lf [F]\n", dTmax);
  std::printf("salinity at point of max elevation.. %7.4lf [by mass]\n", Smax);
  std::printf("final plume elevation............... %7.1lf [ft]\n", last.Y);
  std::printf("final mean plume temperature........ %7.1lf [F]\n", last.Tplm);
  std::printf("final mean plume salinity........... %7.4lf [by mass]\n", last.Splm);
  std::printf("final dilution...................... %7.3lf [by mass]\n", last.dil);
}

}  // namespace jetpath
