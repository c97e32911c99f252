#!/usr/bin/python3
"""Runs symmetry_bench (path as the first argument; it writes the molecules to $TMPDIR as
zx_bench_*.xyz) and times pymatgen's PointGroupAnalyzer (Debian's python3-pymatgen) on the
same molecules. Both sides: one warm-up call (pymatgen's first call carries its start-up),
then the best of five calls, each call the whole analysis of one molecule in memory; the
file reading is not timed. Prints ours, pymatgen's and the ratio ours / pymatgen."""
import os
import subprocess
import sys
import time

from pymatgen.core import Molecule
from pymatgen.symmetry.analyzer import PointGroupAnalyzer

folder = os.environ.get("TMPDIR", "/tmp")
out = subprocess.run([sys.argv[1]], capture_output=True, text=True, check=True).stdout
for line in out.splitlines():
    fields = line.split()
    name, atoms, group, ours = fields[0], fields[1], fields[3], float(fields[5])
    molecule = Molecule.from_file(os.path.join(folder, f"zx_bench_{name}.xyz"))
    theirs = None
    for k in range(6):
        start = time.perf_counter()
        peer = PointGroupAnalyzer(molecule).sch_symbol
        seconds = time.perf_counter() - start
        if k > 0 and (theirs is None or seconds < theirs):
            theirs = seconds
    print(f"{name:18s} {atoms:>3s} atoms  ours {group:6s} {ours:8.4f} s  PointGroupAnalyzer "
          f"{peer:6s} {theirs:8.4f} s  ratio {ours / theirs:6.3f}   ({' '.join(fields[6:])})")
