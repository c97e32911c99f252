#!/usr/bin/python3
"""scipy.optimize.least_squares on the residuals levmar_bench fits, from its start.

Arguments: the problem file levmar_bench writes, the answer file it reads back (seconds, SD,
log Beta12, log Beta11, then the parameters) and, optionally, the number of fits to time
(the best is reported).
"""
import sys
import time

import numpy as np
from scipy.optimize import least_squares
from scipy.sparse import lil_matrix


def read(path):
    with open(path) as f:
        tokens = f.read().split()
    pos = 0

    def take(count, kind=float):
        nonlocal pos
        out = [kind(t) for t in tokens[pos:pos + count]]
        pos += count
        return out

    n, m, waves, objects, weighted = take(5, int)
    obs = np.array(take(4 * n)).reshape(n, 4)
    objs = np.array(take(3 * objects)).reshape(objects, 3)
    eps_l = np.array(take(waves))
    # metal lines of every data column (1..)
    rest = (len(tokens) - pos - m) // 2
    metal = np.array(take(2 * rest)).reshape(rest, 2)
    start = np.array(take(m))
    return n, m, waves, weighted, obs, objs, eps_l, metal, start


def main():
    n, m, waves, weighted, obs, objs, eps_l, metal, start = read(sys.argv[1])
    row = obs[:, 0].astype(int) - 1
    wave = obs[:, 1].astype(int) - 1
    col = obs[:, 2].astype(int) - 1
    observed = obs[:, 3]
    used = objs[:, 0] > 0
    c_m, c_l = objs[:, 1], objs[:, 2]
    intercept, slope = metal[col, 0], metal[col, 1]
    el = eps_l[wave]

    def species(b12, b11):
        lo, hi = np.zeros_like(c_l), c_l.copy()
        for _ in range(80):  # bisection on the free ligand, every object at once
            L = 0.5 * (lo + hi)
            M = c_m / (1 + b11 * L + b12 * L * L)
            over = L + (b11 * L + 2 * b12 * L * L) * M > c_l
            hi = np.where(over, L, hi)
            lo = np.where(over, lo, L)
        L = 0.5 * (lo + hi)
        M = c_m / (1 + b11 * L + b12 * L * L)
        ml2, ml = b12 * L * L * M, b11 * L * M
        # the 1:1 complex kept non-decreasing along the used objects
        ml[used] = np.maximum.accumulate(ml[used])
        return L, ml2, ml, M

    def residuals(p):
        e = np.maximum(p[:2 * waves], 0.01)
        b12, b11 = 10.0 ** (p[2 * waves] / 1000), 10.0 ** (p[2 * waves + 1] / 1000)
        L, ml2, ml, M = species(b12, b11)
        pred = (el * L[row] + e[wave] * ml2[row] + e[waves + wave] * ml[row]
                + intercept + M[row] * slope)
        d = pred - observed
        return d / pred if weighted else d

    sparsity = lil_matrix((n, m), dtype=int)
    k = np.arange(n)
    sparsity[k, wave] = 1
    sparsity[k, waves + wave] = 1
    sparsity[:, 2 * waves:] = 1

    print("scipy start SD %.8g" % np.sqrt(np.sum(residuals(start) ** 2) / (n - m)))
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    seconds = float("inf")
    for _ in range(repeats):  # the best of the repeats
        t0 = time.perf_counter()
        fit = least_squares(residuals, start, jac_sparsity=sparsity, method="trf", x_scale="jac")
        seconds = min(seconds, time.perf_counter() - t0)
    sd = float(np.sqrt(np.sum(fit.fun ** 2) / (n - m)))
    with open(sys.argv[2], "w") as f:
        f.write("%.6f %.12g %.8f %.8f\n" % (seconds, sd, fit.x[2 * waves] / 1000, fit.x[2 * waves + 1] / 1000))
        f.write("\n".join("%.17g" % v for v in fit.x) + "\n")
    print("scipy: least_squares trf, %d evaluations, status %d" % (fit.nfev, fit.status))


if __name__ == "__main__":
    main()
