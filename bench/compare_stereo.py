#!/usr/bin/python3
"""Runs stereo_bench (path as the first argument) on bench/stereo_set and times RDKit's new
CIP labeller (rdCIPLabeler.AssignCIPLabels, Debian's python3-rdkit) on the same molfiles:
median time per molecule and the ratio ours / RDKit, and the agreement of the labels (for
information: the ranking here is the program's own)."""
import os
import statistics
import subprocess
import sys
import time

from rdkit import Chem
from rdkit.Chem import rdCIPLabeler

folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stereo_set")
out = subprocess.run([sys.argv[1]], capture_output=True, text=True, check=True).stdout
ours, peer, agree, total = [], [], 0, 0
for line in out.splitlines():
    if line.startswith("#"):
        print(line)
        continue
    name, atoms, seconds, _, rs, _, ez = line.split()
    mol = Chem.MolFromMolFile(os.path.join(folder, name + ".mol"), removeHs=False)
    times = []
    for _ in range(5):
        m = Chem.Mol(mol)
        start = time.perf_counter()
        Chem.AssignStereochemistryFrom3D(m)
        rdCIPLabeler.AssignCIPLabels(m)
        times.append(time.perf_counter() - start)
    theirs = statistics.median(times)
    ref = {}
    for a in m.GetAtoms():
        if a.HasProp("_CIPCode"):
            ref[f"{a.GetIdx() + 1}"] = a.GetProp("_CIPCode")
    for b in m.GetBonds():
        if b.HasProp("_CIPCode"):
            i, j = sorted((b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1))
            ref[f"{i}-{j}"] = b.GetProp("_CIPCode")
    mine = {}
    for item in (rs.split(",") if rs != "-" else []) + (ez.split(",") if ez != "-" else []):
        mine[item[:-1]] = item[-1]
    keys = set(ref) | set(mine)
    same = sum(1 for k in keys if ref.get(k, "").upper() == mine.get(k, "").upper())
    agree += same
    total += len(keys)
    ours.append(float(seconds))
    peer.append(theirs)
    print(f"{name:22s} {atoms:>4s} atoms  ours {float(seconds) * 1e3:8.3f} ms  RDKit "
          f"{theirs * 1e3:8.3f} ms  labels {same}/{len(keys)} agree")
mo, mp = statistics.median(ours), statistics.median(peer)
print(f"median per molecule: ours {mo * 1e3:.3f} ms, RDKit {mp * 1e3:.3f} ms, ratio {mo / mp:.2f}; "
      f"slowest ours {max(ours):.3f} s; labels agree {agree}/{total}")
