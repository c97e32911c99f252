#!/usr/bin/env python3
"""Writes the movie samples: butane from ideal internal coordinates (C-C 1.54 A, C-H 1.09 A,
tetrahedral angles, anti chain), and butane_rotation.mol with a MoviesBlock that turns the
C-C-C-C dihedral from 60 to 300 degrees."""
import math
import os
import sys


def place(a, b, c, bond, angle, dihedral):
    """The point at `bond` from a, at `angle` a-point-b... NeRF: angle at a with b, dihedral with c."""
    ang, dih = math.radians(angle), math.radians(dihedral)
    bc = [a[i] - b[i] for i in range(3)]
    n = [b[i] - c[i] for i in range(3)]
    nb = [n[1] * bc[2] - n[2] * bc[1], n[2] * bc[0] - n[0] * bc[2], n[0] * bc[1] - n[1] * bc[0]]
    def unit(v):
        l = math.sqrt(sum(x * x for x in v))
        return [x / l for x in v]
    bc, nb = unit(bc), unit(nb)
    m = [nb[1] * bc[2] - nb[2] * bc[1], nb[2] * bc[0] - nb[0] * bc[2], nb[0] * bc[1] - nb[1] * bc[0]]
    d = [-bond * math.cos(ang), bond * math.sin(ang) * math.cos(dih), bond * math.sin(ang) * math.sin(dih)]
    return [a[i] + d[0] * bc[i] + d[1] * m[i] + d[2] * nb[i] for i in range(3)]


def butane():
    t = 109.4712
    c1 = [0.0, 0.0, 0.0]
    c2 = [1.54, 0.0, 0.0]
    c3 = place(c2, c1, [0.0, 1.0, 0.0], 1.54, t, 0.0)
    c4 = place(c3, c2, c1, 1.54, t, 180.0)
    atoms = [("C", c1), ("C", c2), ("C", c3), ("C", c4)]
    bonds = [(1, 2), (2, 3), (3, 4)]
    hydrogens = [(0, 1, 2, 3), (1, 0, 2, 2), (2, 1, 3, 2), (3, 2, 1, 3)]
    for centre, ref, dref, count in hydrogens:
        a, b, c = atoms[centre][1], atoms[ref][1], atoms[dref][1]
        start = 180.0 if count == 3 else 120.0
        for k in range(count):
            h = place(a, b, c, 1.09, t, start + 120.0 * k)
            atoms.append(("H", h))
            bonds.append((centre + 1, len(atoms)))
    return atoms, bonds


def molfile(atoms, bonds):
    lines = ["butane", "  Zelvix 19.12.2026 12:00:00", "",
             "%3d%3d  0  0  0  0  0  0  0  0  1 V2000" % (len(atoms), len(bonds))]
    for sym, (x, y, z) in atoms:
        lines.append("%10.4f%10.4f%10.4f %-2s  0  0  0  0  0  0  0  0  0  0  0  0" % (x, y, z, sym))
    for a, b in bonds:
        lines.append("%3d%3d  1  0  0  0  0" % (a, b))
    lines.append("M  END")
    return lines


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "install")
    folder = os.path.join(root, "Data", "3ROdur")
    atoms, bonds = butane()
    lines = molfile(atoms, bonds)
    with open(os.path.join(folder, "butane.mol"), "w") as f:
        f.write("\n".join(lines) + "\n")
    # Trajectory 1: dihedral 1-2-3-4 from 60 to 300, zero tangents (a smooth step).
    block = ["MOVIES",
             "%5d%5d%5d%5d%5d%5d%10s%10s%5d%5d%5d%5d" % (1, 3, 1, 2, 3, 4, "60", "300", 67, 0, 202, 0),
             "END MOVIES"]
    with open(os.path.join(folder, "butane_rotation.mol"), "w") as f:
        f.write("\n".join(lines[:1] + lines[1:] + block) + "\n")


if __name__ == "__main__":
    main()
