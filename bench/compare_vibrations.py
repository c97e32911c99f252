#!/usr/bin/python3
"""Runs vibration_bench (path as the first argument: RunBatchModes on the molecules of
symmetry_bench, written to $TMPDIR) and times pymatgen's PointGroupAnalyzer on the same
molecules as compare_pointgroup.py does, in the same run. Ours is the whole RunBatchModes call
(file, loading, point group and standard frame), best of five after a warm-up. Prints both
groups and times and the ratio ours / pymatgen."""
import subprocess
import sys

from compare_pointgroup import pymatgen_best

out = subprocess.run([sys.argv[1]], capture_output=True, text=True, check=True).stdout
for line in out.splitlines():
    # name atoms "atoms" group "ours" <s> "s" "vibrations" <n>
    fields = line.split()
    name, atoms, group, ours = fields[0], fields[1], fields[3], float(fields[5])
    peer, theirs = pymatgen_best(name)
    print(f"{name:18s} {atoms:>3s} atoms  RunBatchModes {group:5s} {ours:8.4f} s  "
          f"PointGroupAnalyzer {peer:5s} {theirs:8.4f} s  ratio {ours / theirs:6.3f}")
