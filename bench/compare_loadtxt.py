#!/usr/bin/env python3
"""Times numpy.loadtxt on the 1000 x 1000 values that datafiles_bench's BM_ReadCsv leaves in
$TMPDIR/zx_bench_values.csv (run the benchmark first)."""
import os
import time

import numpy

path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "zx_bench_values.csv")
best = float("inf")
for _ in range(5):
    start = time.perf_counter()
    values = numpy.loadtxt(path, delimiter=";")
    best = min(best, time.perf_counter() - start)
print(f"numpy {numpy.__version__} loadtxt {values.shape}: best of 5 {best * 1000:.1f} ms")
