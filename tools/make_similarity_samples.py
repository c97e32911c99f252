#!/usr/bin/python3
"""Writes the similarity tool's samples into Data/Similarity of Molecules/: two conformers of
lidocaine (embedded by RDKit with fixed seeds and MMFF-optimised; of the conformers found, the
pair farthest apart after the best rotation) and a copy of the first turned about all three axes,
shifted and with its atoms in another order. Kekule bonds like the molecule library.
Run with Debian's python3 (python3-rdkit)."""
import math
import pathlib
import random

from rdkit import Chem
from rdkit.Chem import AllChem, rdMolAlign
from rdkit.Geometry import Point3D

FOLDER = pathlib.Path(__file__).resolve().parent.parent / "install" / "Data" / "Similarity of Molecules"


def block(mol, name, conf_id=-1):
    m = Chem.Mol(mol, confId=conf_id) if conf_id >= 0 else Chem.Mol(mol)
    Chem.Kekulize(m, clearAromaticFlags=True)
    m.SetProp("_Name", name)
    return Chem.MolToMolBlock(m, kekulize=True, confId=conf_id)


def turned(mol, conf_id):
    """A copy of one conformer turned, shifted and renumbered."""
    rng = random.Random(20261219)
    m = Chem.Mol(mol, confId=conf_id)
    conf = m.GetConformer(conf_id)
    a, b, c = (math.radians(x) for x in (37.0, -64.0, 121.0))
    rx = [[1, 0, 0], [0, math.cos(a), -math.sin(a)], [0, math.sin(a), math.cos(a)]]
    ry = [[math.cos(b), 0, math.sin(b)], [0, 1, 0], [-math.sin(b), 0, math.cos(b)]]
    rz = [[math.cos(c), -math.sin(c), 0], [math.sin(c), math.cos(c), 0], [0, 0, 1]]

    def mul(m1, v):
        return [sum(m1[i][k] * v[k] for k in range(3)) for i in range(3)]

    for i in range(m.GetNumAtoms()):
        p = conf.GetAtomPosition(i)
        v = mul(rz, mul(ry, mul(rx, [p.x, p.y, p.z])))
        conf.SetAtomPosition(i, Point3D(v[0] + 1.5, v[1] - 2.0, v[2] + 0.75))
    order = list(range(m.GetNumAtoms()))
    rng.shuffle(order)
    return Chem.RenumberAtoms(m, order)


def main():
    mol = Chem.AddHs(Chem.MolFromSmiles("CCN(CC)CC(=O)Nc1c(C)cccc1C"))
    ids = list(AllChem.EmbedMultipleConfs(mol, numConfs=12, randomSeed=20261219))
    AllChem.MMFFOptimizeMoleculeConfs(mol)
    heavy = Chem.RemoveHs(mol)
    best = (0.0, ids[0], ids[1])
    for i in ids:
        for j in ids:
            if i < j:
                rms = rdMolAlign.GetBestRMS(heavy, heavy, i, j)
                best = max(best, (rms, i, j))
    _, first, second = best
    (FOLDER / "lidocaine_conformer1.mol").write_text(block(mol, "lidocaine conformer 1", first),
                                                     encoding="ascii")
    (FOLDER / "lidocaine_conformer2.mol").write_text(block(mol, "lidocaine conformer 2", second),
                                                     encoding="ascii")
    copy = turned(mol, first)
    (FOLDER / "lidocaine_conformer1_turned.mol").write_text(
        block(copy, "lidocaine conformer 1, turned and renumbered"), encoding="ascii")
    print(f"conformers {first} and {second}, heavy-atom RMSD {best[0]:.3f}")


if __name__ == "__main__":
    main()
