#!/usr/bin/python3
"""Times pymatgen's PointGroupAnalyzer (Debian's python3-pymatgen) on the molecules that
symmetry_bench writes to $TMPDIR/zx_bench_*.xyz (run the benchmark first)."""
import os
import time

from pymatgen.core import Molecule
from pymatgen.symmetry.analyzer import PointGroupAnalyzer

folder = os.environ.get("TMPDIR", "/tmp")
for name in ("symmetric_top_100", "td_100", "c60"):
    molecule = Molecule.from_file(os.path.join(folder, f"zx_bench_{name}.xyz"))
    start = time.perf_counter()
    group = PointGroupAnalyzer(molecule).sch_symbol
    seconds = time.perf_counter() - start
    print(f"{name:18s} {len(molecule):3d} atoms  {group:6s} PointGroupAnalyzer {seconds:8.3f} s")
