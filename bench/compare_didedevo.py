#!/usr/bin/python3
"""Times didedevo_bench (path as the first argument) beside RDKit (Debian's python3-rdkit).

Merge: MergeSlotMolecules of three 999-atom slots beside RDKit reading the same molfile three
times and joining the molecules with Chem.CombineMols (no sanitising: the merge checks no
valences either). Similarity: two ETKDG conformers of hexadecane (50 atoms) through both loads
and the 200000 tries of "Optimize distance", beside RDKit reading the paired molecules and
AlignMol (the best rotation) on the same heavy-atom pairs. Best of 5 for RDKit; the ratios ours /
RDKit, and the optimiser's mean distance against AlignMol's RMSD."""
import os
import re
import subprocess
import sys
import tempfile
import time

from rdkit import Chem
from rdkit.Chem import AllChem, rdMolAlign

bench = sys.argv[1]
folder = tempfile.mkdtemp()


def best_of(fn, runs=5):
    best = 1e30
    for _ in range(runs):
        start = time.perf_counter()
        result = fn()
        best = min(best, time.perf_counter() - start)
    return best, result


out = subprocess.run([bench, "merge", folder], capture_output=True, text=True, check=True).stdout
print(out, end="")
ours = float(re.search(r"atoms, ([0-9.]+) ms", out).group(1)) / 1e3
big = os.path.join(folder, "big.mol")


def combine():
    mols = [Chem.MolFromMolFile(big, sanitize=False, removeHs=False) for _ in range(3)]
    return Chem.CombineMols(Chem.CombineMols(mols[0], mols[1]), mols[2])


rdkit, combined = best_of(combine)
print(f"RDKit MolFromMolFile x 3 + CombineMols: {combined.GetNumAtoms()} atoms, {rdkit * 1e3:.3f} ms")
print(f"merge: ours {ours * 1e3:.3f} ms, RDKit {rdkit * 1e3:.3f} ms, ratio {ours / rdkit:.3f}")

mol = Chem.AddHs(Chem.MolFromSmiles("C" * 16))
ids = AllChem.EmbedMultipleConfs(mol, numConfs=2, randomSeed=42)
paths = []
for k, cid in enumerate(ids):
    path = os.path.join(folder, f"conformer{k + 1}.mol")
    Chem.MolToMolFile(mol, path, confId=cid)
    paths.append(path)
out = subprocess.run([bench, "similarity", paths[0], paths[1], folder], capture_output=True,
                     text=True, check=True).stdout
print(out, end="")
ours = float(re.search(r"tries ([0-9.]+) ms", out).group(1)) / 1e3
mean = float(re.search(r"-> ([0-9.]+)", out).group(1))
p1 = os.path.join(folder, "paired1.mol")
p2 = os.path.join(folder, "paired2.mol")


def align():
    a = Chem.MolFromMolFile(p1, sanitize=False, removeHs=False)
    b = Chem.MolFromMolFile(p2, sanitize=False, removeHs=False)
    pairs = [(i, i) for i in range(a.GetNumAtoms()) if a.GetAtomWithIdx(i).GetAtomicNum() > 1]
    return rdMolAlign.AlignMol(b, a, atomMap=pairs)


rdkit, rmsd = best_of(align)
print(f"RDKit AlignMol on the paired heavy atoms: RMSD {rmsd:.4f}, {rdkit * 1e3:.3f} ms")
print(f"similarity: ours {ours * 1e3:.1f} ms, RDKit {rdkit * 1e3:.3f} ms, ratio {ours / rdkit:.1f}; "
      f"mean distance {mean:.4f} against RMSD {rmsd:.4f}")
