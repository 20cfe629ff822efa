// The plot files: boundary and velocity rows written during the march, the
// diffuser outline and the GRQ command file that draws them.
#pragma once

#include <cstdio>

#include "jetpath/stop.h"

namespace jetpath {

constexpr int kAmbientVelocityRows = 10;
constexpr int kCrossSectionRows = 9;
constexpr int kDiffuserRows = 37;
constexpr int kDiffuserFirstAngle = -90;  // deg, the pipe's lowest point
constexpr int kDiffuserAngleStep = 5;     // deg

// One boundary row: the left edge, the centre line and the right edge,
//   X - size/2 sin(theta), Y + size/2 cos(theta), X, Y,
//   X + size/2 sin(theta), Y - size/2 cos(theta)
// with theta the path angle in radians.
void write_boundary_row(std::FILE* file, double X, double Y, double theta, double size);

// Nine velocity arrows across the plume, at tenths of the way from the left
// edge E1 to the right edge E2 (0.1 to 0.9), with the profile
//   z = |i| / 5,  P = z^4 - 2 z^2 + 1,  (u, v) = F P (U, V)
// for i = -4..4, F = 6 (round) or 1.88 (slot).
void write_cross_section(std::FILE* file, double X, double Y, double theta, double size, double U,
                         double V);

// The ten ambient velocity rows: x = Ddif / 4, y = k depth / 10,
// u = ambient_u(y), v = 0 for k = 1..10.
void write_ambient_velocity_rows(std::FILE* file);

// The downstream half of the pipe's section, from its lowest point up:
// x = cos(phi) Ddif / 2, y = sin(phi) Ddif / 2 + Ydif, phi = -90..90 deg by 5.
void write_diffuser_file(std::FILE* file);

// The fixed 34 lines of the GRQ command file.
void write_command_file(std::FILE* file);

// Creates "jetpath.grq", writes it whole and closes it, then the same for
// "jetpath.dif"; gives back the first stop: a file that cannot be created
// (kCannotCreateCommandFile, kCannotCreateDiffuserFile) or written
// completely (kCannotWriteOutput).
[[nodiscard]] Outcome write_command_and_diffuser_files();

}  // namespace jetpath
