#!/usr/bin/env python3
"""Times SciPy's clamped CubicSpline (set-up and 100000 values) on the points that
presentation_bench's BM_SplineSetupAndEvaluator100k uses."""
import time

import numpy
import scipy
from scipy.interpolate import CubicSpline

for n in (1000, 10920):
    i = numpy.arange(1, n + 1, dtype=float)
    y = numpy.sin(i * 0.01) + numpy.tanh((i - n / 2.0) * 0.05)
    t = 1 + (n - 1) * numpy.arange(100000) / 100000.0
    best = float("inf")
    for _ in range(20):
        start = time.perf_counter()
        s = CubicSpline(i, y, bc_type="clamped")
        v = s(t)
        best = min(best, time.perf_counter() - start)
    print(f"scipy {scipy.__version__} CubicSpline clamped, {n} points, set-up + 100000 values: "
          f"best of 20 {best * 1000:.2f} ms (sum {v.sum():.3f})")
