#!/usr/bin/python3
"""Writes the stereo benchmark set: drug-like molecules, sugars, steroids, cages and fused
polycycles with their hydrogens, embedded once with RDKit (ETKDG, fixed seed), as molfiles in
bench/stereo_set/. Run once; the files are kept."""
import os

from rdkit import Chem
from rdkit.Chem import AllChem

SET = {
    "L-alanine": "C[C@H](N)C(=O)O",
    "ibuprofen_S": "CC(C)Cc1ccc(cc1)[C@H](C)C(=O)O",
    "naproxen": "C[C@H](C(=O)O)c1ccc2cc(OC)ccc2c1",
    "ephedrine": "C[C@H](NC)[C@@H](O)c1ccccc1",
    "thalidomide_R": "O=C1CC[C@@H](C(=O)N1)N1C(=O)c2ccccc2C1=O",
    "menthol": "CC(C)[C@@H]1CC[C@@H](C)C[C@H]1O",
    "carvone_R": "CC(=C)[C@@H]1CC=C(C)C(=O)C1",
    "camphor": "CC1(C)[C@@H]2CC[C@@]1(C)C(=O)C2",
    "glucose": "OC[C@H]1OC(O)[C@H](O)[C@@H](O)[C@@H]1O",
    "sucrose": "OC[C@H]1O[C@@](CO)(O[C@H]2O[C@H](CO)[C@@H](O)[C@H](O)[C@H]2O)[C@@H](O)[C@@H]1O",
    "ascorbic_acid": "OC[C@H](O)[C@H]1OC(=O)C(O)=C1O",
    "testosterone": "C[C@]12CC[C@H]3[C@@H](CCC4=CC(=O)CC[C@@]34C)[C@@H]1CC[C@@H]2O",
    "estradiol": "C[C@]12CC[C@H]3[C@@H](CCc4cc(O)ccc34)[C@@H]1CC[C@@H]2O",
    "cholesterol": "C[C@H](CCCC(C)C)[C@H]1CC[C@H]2[C@@H]3CC=C4C[C@@H](O)CC[C@]4(C)[C@H]3CC[C@]12C",
    "adamantanol_2Me": "CC1(O)C2CC3CC(C2)CC1C3",
    "twistane": "C1C2CC3CC1CC3C2",
    "quinine": "COc1ccc2nccc([C@@H](O)[C@@H]3C[C@@H]4CCN3C[C@@H]4C=C)c2c1",
    "morphine": "CN1CC[C@]23c4c5ccc(O)c4O[C@H]2[C@@H](O)C=C[C@H]3[C@H]1C5",
    "cholesteryl_decanoate": "CCCCCCCCCC(=O)O[C@H]1CC[C@@]2(C)C(=CC[C@H]3[C@@H]4CC[C@H]([C@H](C)CCCC(C)C)[C@@]4(C)CC[C@@H]32)C1",
    "2-butene_E": "C/C=C/C",
    "2-butene_Z": "C/C=C\\C",
    "tamoxifen": "CC/C(=C(\\c1ccccc1)c1ccc(OCCN(C)C)cc1)c1ccccc1",
    "retinol": "CC1=C(C(C)(C)CCC1)/C=C/C(C)=C/C=C/C(C)=C/CO",
    "oleic_acid": "CCCCCCCC/C=C\\CCCCCCCC(=O)O",
    "fumaric_acid": "OC(=O)/C=C/C(=O)O",
    "paclitaxel_core": "CC1=C2[C@@H](OC(C)=O)C(=O)[C@]3(C)[C@@H](O)C[C@H]4OC[C@@]4(OC(C)=O)[C@H]3[C@H](OC(=O)c3ccccc3)[C@](O)(C[C@@H]1O)C2(C)C",
}

folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stereo_set")
os.makedirs(folder, exist_ok=True)
for name, smiles in SET.items():
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    params = AllChem.ETKDGv3()
    params.randomSeed = 42
    if AllChem.EmbedMolecule(mol, params) != 0:
        print("not embedded:", name)
        continue
    AllChem.MMFFOptimizeMolecule(mol)
    mol.SetProp("_Name", name)
    Chem.MolToMolFile(mol, os.path.join(folder, name + ".mol"), kekulize=True)
    print(f"{name:18s} {mol.GetNumAtoms():4d} atoms")
