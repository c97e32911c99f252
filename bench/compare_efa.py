#!/usr/bin/python3
"""numpy's eigenvalues for efa_bench's "Neat": eigvalsh of the sum of outer products of every
growing object set, then the 15 factor models of the whole set with eigh.

Arguments: the data file efa_bench writes (rows, columns, then the matrix) and the answer
file it reads back (seconds, SD(1..15), then the five largest eigenvalues of each set).
"""
import sys
import time

import numpy as np


def main():
    with open(sys.argv[1]) as f:
        rows, cols = (int(t) for t in f.readline().split())
        x = np.loadtxt(f).reshape(rows, cols)
    t0 = time.perf_counter()
    cov = np.zeros((cols, cols))
    profile = []
    for r in range(rows):
        cov += np.outer(x[r], x[r])
        profile.append(np.linalg.eigvalsh(cov)[::-1][:5])
    values, vectors = np.linalg.eigh(x.T @ x)
    vectors = vectors[:, ::-1]
    n_cells = x.size
    sd = []
    for f in range(1, 16):
        v = vectors[:, :f]
        rss = ((x - x @ v @ v.T) ** 2).sum()
        sd.append(np.sqrt(f * rss / (f * n_cells - f * (cols + rows))))
    seconds = time.perf_counter() - t0
    with open(sys.argv[2], "w") as out:
        out.write("%.9f\n" % seconds)
        out.write("\n".join("%.17g" % v for v in sd) + "\n")
        for values in profile:
            out.write(" ".join("%.17g" % v for v in values) + "\n")


if __name__ == "__main__":
    main()
