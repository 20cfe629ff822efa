#!/usr/bin/python3
"""A peer for scatgrd's timings: inverse-distance weighting through SciPy's k-d tree.

Reads a sample file of the survey layouts' form (X Y C or X Y Z C, one blank between
the numbers), grids it on a regular NX x NY (x NZ) grid over the samples' range, and
writes the node values as text, one "X Y [Z] V" line a node. Each node takes the
K nearest samples (default 8) with weights 1 / d^2.5.

This is not scatgrd's rule (scatgrd takes the nearest sample in each of eight plan-view
octants, which costs more than the K nearest): it is the common way the same job is
done with a general library, and serves only to put scatgrd's times beside a peer's.
It is a benchmark companion, not a test.

Usage: scipy_idw.py FILE OUT NX NY [NZ] [--workers W] [--k K]
Prints on standard error the seconds of each phase: read, tree, query, write.
"""

import argparse
import sys
import time

import numpy as np
import pandas as pd
from scipy.spatial import cKDTree


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("out")
    parser.add_argument("sizes", type=int, nargs="+")
    parser.add_argument("--workers", type=int, default=1)
    parser.add_argument("--k", type=int, default=8)
    args = parser.parse_args()

    t0 = time.perf_counter()
    table = pd.read_csv(args.file, sep=" ", header=None, engine="c",
                        dtype=np.float64).to_numpy()
    t1 = time.perf_counter()
    dims = table.shape[1] - 1
    if dims not in (2, 3) or len(args.sizes) != dims:
        sys.exit("need X Y C data with NX NY, or X Y Z C data with NX NY NZ")
    points = np.ascontiguousarray(table[:, :dims])
    values = table[:, dims]
    # compact_nodes=False: SciPy's default shrinks each box to its points, which
    # along a line or a curve leaves thin boxes that a query at a node off the
    # curve cannot pass over (1e6 samples on a slanted line, 300 x 100 nodes: the
    # query took 161 s with the default and 2.5 s without; uniform samples gain too).
    tree = cKDTree(points, compact_nodes=False)
    t2 = time.perf_counter()

    axes = [np.linspace(points[:, a].min(), points[:, a].max(), args.sizes[a])
            for a in range(dims)]
    mesh = np.meshgrid(*axes, indexing="ij")
    nodes = np.column_stack([m.ravel() for m in mesh])
    distance, index = tree.query(nodes, k=args.k, workers=args.workers)
    weight = 1.0 / np.maximum(distance, 2.0 ** -52) ** 2.5
    grid = (weight * values[index]).sum(axis=1) / weight.sum(axis=1)
    t3 = time.perf_counter()

    np.savetxt(args.out, np.column_stack([nodes, grid]), fmt="%.6f")
    t4 = time.perf_counter()
    print(f"read {t1 - t0:.2f} tree {t2 - t1:.2f} query {t3 - t2:.2f} write {t4 - t3:.2f}",
          file=sys.stderr)


if __name__ == "__main__":
    main()
