#!/usr/bin/env python3
"""Times numpy.loadtxt, one call per file, on the 200 ".txt" spectra that wave_bench leaves in
$TMPDIR/zx_wave_bench/ (run the benchmark first). Its like is wave_bench's BM_ImportTxtLibrary,
the import alone; the display copy and the drawing (BM_DisplayCopy, BM_CurveDrawing, and all
together in BM_ImportAndDrawTxtLibrary) have no part in loadtxt and are reported apart."""
import glob
import os
import time

import numpy

folder = os.path.join(os.environ.get("TMPDIR", "/tmp"), "zx_wave_bench")
files = sorted(glob.glob(os.path.join(folder, "*.txt")))
best = float("inf")
for _ in range(5):
    start = time.perf_counter()
    spectra = [numpy.loadtxt(f, delimiter="\t", skiprows=4) for f in files]
    best = min(best, time.perf_counter() - start)
print(f"numpy {numpy.__version__} loadtxt of {len(spectra)} files {spectra[0].shape}: "
      f"best of 5 {best * 1000:.1f} ms")
