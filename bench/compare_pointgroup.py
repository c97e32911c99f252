#!/usr/bin/python3
"""Runs symmetry_bench (path as the first argument; it writes the molecules to $TMPDIR as
zx_bench_*.xyz) and times pymatgen's PointGroupAnalyzer (Debian's python3-pymatgen) on the
same molecules. Both sides: one warm-up call (pymatgen's first call carries its start-up),
then the best of five calls, each call the whole analysis of one molecule in memory; the
file reading is not timed. Prints ours, pymatgen's and the ratio ours / pymatgen, and the
same for the exhaustive search (every candidate plane tried, the search as it was before)."""
import os
import subprocess
import sys
import time

from pymatgen.core import Molecule
from pymatgen.symmetry.analyzer import PointGroupAnalyzer

folder = os.environ.get("TMPDIR", "/tmp")


def pymatgen_best(name):
    """pymatgen's group of $TMPDIR/zx_bench_<name>.xyz and its best time of five after a
    warm-up."""
    molecule = Molecule.from_file(os.path.join(folder, f"zx_bench_{name}.xyz"))
    theirs = None
    for k in range(6):
        start = time.perf_counter()
        peer = PointGroupAnalyzer(molecule).sch_symbol
        seconds = time.perf_counter() - start
        if k > 0 and (theirs is None or seconds < theirs):
            theirs = seconds
    return peer, theirs


def main():
    out = subprocess.run([sys.argv[1]], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        # name atoms "atoms" group pruned <s> s (<n> tests) exhaustive <s> s (<n> tests) elements ...
        fields = line.split()
        name, atoms, group = fields[0], fields[1], fields[3]
        ours, exhaustive = float(fields[5]), float(fields[10])
        same = " ".join(fields[14:])
        peer, theirs = pymatgen_best(name)
        print(f"{name:18s} {atoms:>3s} atoms  {group:5s} ours {ours:8.4f} s  PointGroupAnalyzer {peer:5s} "
              f"{theirs:8.4f} s  ratio {ours / theirs:6.3f}  |  exhaustive search {exhaustive:8.4f} s, "
              f"ratio {exhaustive / theirs:6.3f}, {same}")


if __name__ == "__main__":
    main()
