#!/usr/bin/python3
"""Writes the mass checker's samples: Data/3ROdur/lidocaine.mol (coordinates embedded by
RDKit with a fixed seed, Kekule bonds like the rest of the library), a lidocaine EI spectrum
made for the sample, Data/RoreRuru/lidocaine_Mass.plt (not measured: its peaks stand at the
nominal masses of lidocaine's known EI ions, base peak m/z 86, with a few unassigned ones),
and a MALDI peak list as the instrument software copies it, Data/RoreRuru/lidocaine_maldi.txt.
Run with Debian's python3 (python3-rdkit)."""
import pathlib

from rdkit import Chem
from rdkit.Chem import AllChem

ROOT = pathlib.Path(__file__).resolve().parent.parent / "install" / "Data"

# m/z and relative abundance.
EI_PEAKS = [(30, 6), (42, 4), (44, 5), (56, 3), (58, 9), (72, 4), (77, 3), (86, 100), (91, 3),
            (105, 2), (120, 4), (148, 1), (234, 6)]
# [M+H]+, [M+Na]+, [M+K]+, the iminium ion and two matrix peaks, with zero rows the
# instrument lists below its noise level.
MALDI_PEAKS = [(86.09643, "240.0"), (172.03931, "0.0"), (190.04987, "412.7"),
               (235.18049, "1520.5"), (257.16244, "310.2"), (273.13637, "85.0"),
               (379.09246, "0.04")]


def molfile():
    mol = Chem.AddHs(Chem.MolFromSmiles("CCN(CC)CC(=O)Nc1c(C)cccc1C"))
    AllChem.EmbedMolecule(mol, randomSeed=20261219)
    AllChem.MMFFOptimizeMolecule(mol)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    mol.SetProp("_Name", "lidocaine")
    return Chem.MolToMolBlock(mol, kekulize=True)


def data_file(path, name, columns, row_names):
    lines = [name, str(len(columns)), str(len(row_names))]
    for header, values in columns:
        lines.append(header.ljust(20))
        lines += [f"{v:>10}#" for v in values]
    lines += [f"{r:<20}#" for r in row_names]
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))


def main():
    (ROOT / "3ROdur" / "lidocaine.mol").write_text(molfile(), encoding="ascii")
    mz = [str(m) for m, _ in EI_PEAKS]
    data_file(ROOT / "RoreRuru" / "lidocaine_Mass.plt",
              "Mass spectrum of lidocaine, made for the Zelvix sample (not measured)",
              [("m/z", mz), ("Abundance", [str(a) for _, a in EI_PEAKS])], mz)
    text = ["SPECTRUM - MS", "Lidocaine, made for the Zelvix sample (not measured)",
            "Mass\tIntensity"]
    text += [f"{m:.5f}\t{i}" for m, i in MALDI_PEAKS]
    text.append("End of peak list")
    (ROOT / "RoreRuru" / "lidocaine_maldi.txt").write_text("\n".join(text) + "\n", encoding="ascii")


if __name__ == "__main__":
    main()
