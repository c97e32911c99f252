#!/usr/bin/env python3
"""Builds a molecule library for the structure search benchmark: 2,000 molfiles derived from
the installation's sample molecules (substituents put in place of hydrogens, and pairs of
samples joined by a bond), written with explicit hydrogens and Kekule bonds.

Usage: make_library.py FOLDER [COUNT]     (needs RDKit: Debian's python3-rdkit)
"""
import os
import random
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

RDLogger.DisableLog("rdApp.*")

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.join(HERE, "..", "install", "Data", "3ROdur")
SUBSTITUENTS = ["C", "O", "N", "Cl", "F", "C(=O)O", "C(C)C", "OC", "C=O", "c1ccccc1", "C#N"]


def load_samples():
    mols = []
    for name in sorted(os.listdir(SAMPLES)):
        if name.lower().endswith(".mol"):
            m = Chem.MolFromMolFile(os.path.join(SAMPLES, name))
            if m is not None:
                mols.append((name[:-4], m))
    return mols


def with_hydrogen_slots(mol):
    """Heavy atoms that carry at least one hydrogen."""
    return [a.GetIdx() for a in mol.GetAtoms() if a.GetTotalNumHs() > 0]


def join(a, b, rng):
    """a and b joined by a single bond between two atoms that carry hydrogens."""
    sa, sb = with_hydrogen_slots(a), with_hydrogen_slots(b)
    if not sa or not sb:
        return None
    combo = Chem.RWMol(Chem.CombineMols(a, b))
    i, j = rng.choice(sa), a.GetNumAtoms() + rng.choice(sb)
    combo.AddBond(i, j, Chem.BondType.SINGLE)
    for k in (i, j):
        atom = combo.GetAtomWithIdx(k)
        atom.SetNumExplicitHs(max(0, atom.GetNumExplicitHs() - 1))
        atom.SetNoImplicit(False)
    m = combo.GetMol()
    try:
        Chem.SanitizeMol(m)
    except Exception:
        return None
    return m


def derive(mol, steps, rng):
    m = mol
    for _ in range(steps):
        group = Chem.MolFromSmiles(rng.choice(SUBSTITUENTS))
        joined = join(m, group, rng)
        if joined is not None:
            m = joined
    return m


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(2026)
    samples = load_samples()
    written = 0
    while written < count:
        name, base = samples[written % len(samples)]
        if written < len(samples):
            m = base
        elif rng.random() < 0.3:
            other_name, other = rng.choice(samples)
            m = join(base, other, rng) or base
            name = name + "+" + other_name
        else:
            m = derive(base, rng.randint(1, 4), rng)
        m = Chem.AddHs(m)
        AllChem.Compute2DCoords(m)
        Chem.Kekulize(m, clearAromaticFlags=True)
        block = Chem.MolToMolBlock(m, kekulize=True)
        if m.GetNumAtoms() > 999 or m.GetNumBonds() > 999:
            continue
        written += 1
        with open(os.path.join(folder, "m%04d_%s.mol" % (written, name)), "w") as f:
            f.write(block)
    print("%d molfiles in %s" % (written, folder))


if __name__ == "__main__":
    main()
