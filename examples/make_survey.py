#!/usr/bin/env python3
"""Writes survey.xyzc: a synthetic boat survey of the warm plume downstream of
the outfall, as X, Y, Z, C lines (feet; C is log10 of the concentration in
ug/l of the discharge's tracer).

The river flows towards +X; the outfall is at X = 0, Y = 0 on a 20 ft deep
bed. The survey runs 15 cross-river transects from 50 ft to 1450 ft
downstream, 25 stations across each (every 25 ft from Y = -300 to 300), and
samples 7 depths at every station. The tracer plume is a Gaussian puff that
spreads with distance, rises toward the surface and drifts slightly to the
left bank; a little measurement noise is added. The random generator is
seeded, so the file is the same on every run.

Usage: python3 make_survey.py > survey.xyzc
"""
import math
import random

DEPTH = 20.0
BACKGROUND = 0.5        # ug/l in the river upstream
SOURCE = 20000.0        # ug/l at the port


def concentration(x, y, z):
    """Tracer concentration (ug/l) at a point of the reach."""
    sigma_y = 15.0 + 0.12 * x                   # lateral spread, ft
    sigma_z = min(2.0 + 0.02 * x, 8.0)          # vertical spread, ft
    y_c = 0.04 * x                              # drift toward +Y
    z_c = min(4.0 + 0.03 * x, DEPTH - 1.0)      # rises to just below the surface
    peak = SOURCE * 15.0 / sigma_y * 2.0 / sigma_z
    lateral = math.exp(-0.5 * ((y - y_c) / sigma_y) ** 2)
    # Reflection at the surface keeps the top layer from thinning out.
    vertical = (math.exp(-0.5 * ((z - z_c) / sigma_z) ** 2)
                + math.exp(-0.5 * ((2 * DEPTH - z - z_c) / sigma_z) ** 2))
    return BACKGROUND + peak * lateral * vertical


def main():
    rng = random.Random(2026)
    print("X, Y, Z, log10(C) [ft, ft, ft above bed, ug/l]  boat survey, 15 transects")
    for t in range(15):
        x = 50.0 + 100.0 * t
        for s in range(25):
            y = -300.0 + 25.0 * s
            for z in (1.0, 4.0, 7.0, 10.0, 13.0, 16.0, 19.0):
                c = concentration(x, y, z) * math.exp(rng.gauss(0.0, 0.05))
                print(f"{x:.1f}, {y:.1f}, {z:.1f}, {math.log10(c):.4f}")


if __name__ == "__main__":
    main()
