#!/usr/bin/env python3
"""The peer of movie_bench, RDKit's rdMolTransforms on the same molecule and values:
  compare_movie.py make OUT.mol        writes 1-aminodotriacontane, C32H67N (100 atoms), embedded
                                       by RDKit (ETKDG, seed 7)
  compare_movie.py time IN.mol VALUES  sets, at every step of VALUES (one line a step: dihedral,
                                       length, angle), the dihedral 1-2-3-4, the length 10-11
                                       and the angle 20-21-22 (1-based), and prints the best of
                                       seven runs in seconds a step"""
import sys
import time

from rdkit import Chem
from rdkit.Chem import AllChem, rdMolTransforms


def make(path):
    mol = Chem.AddHs(Chem.MolFromSmiles("N" + "C" * 32))
    AllChem.EmbedMolecule(mol, randomSeed=7)
    assert mol.GetNumAtoms() == 100
    Chem.MolToMolFile(mol, path)


def run(path, values_path):
    mol = Chem.MolFromMolFile(path, removeHs=False)
    steps = [tuple(float(v) for v in line.split()) for line in open(values_path) if line.strip()]
    best = 1e30
    for _ in range(7):
        conf = Chem.Conformer(mol.GetConformer())
        start = time.perf_counter()
        for dihedral, length, angle in steps:
            rdMolTransforms.SetDihedralDeg(conf, 0, 1, 2, 3, dihedral)
            rdMolTransforms.SetBondLength(conf, 9, 10, length)
            rdMolTransforms.SetAngleDeg(conf, 19, 20, 21, angle)
        best = min(best, (time.perf_counter() - start) / len(steps))
    # The values reached at the last step, as a check beside ours.
    print("%.9f %.3f %.4f %.3f" % (best, rdMolTransforms.GetDihedralDeg(conf, 0, 1, 2, 3),
                                   rdMolTransforms.GetBondLength(conf, 9, 10),
                                   rdMolTransforms.GetAngleDeg(conf, 19, 20, 21)))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        run(sys.argv[2], sys.argv[3])
