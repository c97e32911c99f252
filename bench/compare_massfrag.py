#!/usr/bin/python3
"""Times massfrag_bench (path as the first argument) beside RDKit (Debian's python3-rdkit) on
a chain of 31 carbons with its hydrogens: ours cuts every subset of at most four of its 30
C-C bonds (every cleavage switch up, SpinEdit1 = 5) and keeps each piece once; RDKit cuts the
same 31 930 subsets with FragmentOnBonds and lists the pieces with GetMolFrags. Best of 5 for
both; the ratio ours / RDKit."""
import itertools
import os
import re
import subprocess
import sys
import tempfile
import time

from rdkit import Chem

mol = Chem.AddHs(Chem.MolFromSmiles("C" * 31))
conf = Chem.Conformer(mol.GetNumAtoms())
for a in mol.GetAtoms():
    i = a.GetIdx()
    if a.GetSymbol() == "C":
        conf.SetAtomPosition(i, (1.25 * i, 0.9 * (i % 2), 0.0))
    else:
        c = a.GetNeighbors()[0].GetIdx()
        conf.SetAtomPosition(i, (1.25 * c + 0.3 * (i % 3), 0.9 * (c % 2) + (0.9 if c % 2 else -0.9),
                                 (i % 3) - 1.0))
mol.AddConformer(conf)
path = os.path.join(tempfile.mkdtemp(), "chain31.mol")
Chem.MolToMolFile(mol, path)

out = subprocess.run([sys.argv[1], "--time", path], capture_output=True, text=True,
                     check=True).stdout
print(out, end="")
ours = float(re.search(r"generate .*: ([0-9.]+) ms", out).group(1)) / 1e3

cc = [b.GetIdx() for b in mol.GetBonds()
      if b.GetBeginAtom().GetSymbol() == "C" and b.GetEndAtom().GetSymbol() == "C"]
subsets = [s for k in range(1, 5) for s in itertools.combinations(cc, k)]
best = 1e30
for _ in range(5):
    start = time.perf_counter()
    pieces = set()
    for s in subsets:
        frags = Chem.GetMolFrags(Chem.FragmentOnBonds(mol, s, addDummies=False))
        pieces.update(frags)
    best = min(best, time.perf_counter() - start)
print(f"RDKit FragmentOnBonds + GetMolFrags on {len(subsets)} subsets: {len(pieces)} pieces, "
      f"{best * 1e3:.1f} ms")
print(f"ours {ours * 1e3:.3f} ms, RDKit {best * 1e3:.1f} ms, ratio {ours / best:.4f} (goal <= 0.1)")
