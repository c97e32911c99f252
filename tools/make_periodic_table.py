#!/usr/bin/env python3
"""Writes install/PeriodicTable.txt, the element table the viewer and the opening screen read.

Columns (counted from 1): 1-2 symbol, 3-5 atomic number, 7-10 radius factor (van der Waals
radius in angstrom: Bondi 1964, completed by Mantina et al. 2009, the Blue Obelisk values),
13-15 / 17-19 / 21-23 red, green, blue (0-255, the usual Jmol/CPK element colours), 24-30
force-field value (Pauling electronegativity; blank where none is defined), 34 valence digit
(the usual number of bonds), 36- the element name (free text, read by nobody).
Line 104 is free, line 105 is the precision line "Precission 10" (PrecisionFactor 1.0).

It also writes install/PeriodicTable Isotope.txt, the mass checker's element table: the same
lines with columns 24-33 holding the mass of the most abundant isotope (the longest-lived one
where none is stable) with six decimals, right-aligned, so that every molecular and fragment
mass is monoisotopic. Masses: the atomic mass evaluation's values, in u.
"""
import pathlib

# Z, symbol, vdW radius, Pauling EN (0 = none), r, g, b (fractions), valence digit,
# isotope mass (u), name
DATA = """
1 H 1.10 2.20 1.00 1.00 1.00 1 1.007825 Hydrogen
2 He 1.40 0 0.85 1.00 1.00 0 4.002603 Helium
3 Li 1.81 0.98 0.80 0.50 1.00 1 7.016005 Lithium
4 Be 1.53 1.57 0.76 1.00 0.00 2 9.012182 Beryllium
5 B 1.92 2.04 1.00 0.71 0.71 3 11.009305 Boron
6 C 1.70 2.55 0.50 0.50 0.50 4 12.000000 Carbon
7 N 1.55 3.04 0.05 0.05 1.00 3 14.003074 Nitrogen
8 O 1.52 3.44 1.00 0.05 0.05 2 15.994915 Oxygen
9 F 1.47 3.98 0.70 1.00 1.00 1 18.998403 Fluorine
10 Ne 1.54 0 0.70 0.89 0.96 0 19.992440 Neon
11 Na 2.27 0.93 0.67 0.36 0.95 1 22.989769 Sodium
12 Mg 1.73 1.31 0.54 1.00 0.00 2 23.985042 Magnesium
13 Al 1.84 1.61 0.75 0.65 0.65 3 26.981539 Aluminium
14 Si 2.10 1.90 0.50 0.60 0.60 4 27.976927 Silicon
15 P 1.80 2.19 1.00 0.50 0.00 3 30.973762 Phosphorus
16 S 1.80 2.58 1.00 1.00 0.19 2 31.972071 Sulfur
17 Cl 1.75 3.16 0.12 0.94 0.12 1 34.968853 Chlorine
18 Ar 1.88 0 0.50 0.82 0.89 0 39.962383 Argon
19 K 2.75 0.82 0.56 0.25 0.83 1 38.963707 Potassium
20 Ca 2.31 1.00 0.24 1.00 0.00 2 39.962591 Calcium
21 Sc 2.30 1.36 0.90 0.90 0.90 3 44.955912 Scandium
22 Ti 2.15 1.54 0.75 0.76 0.78 4 47.947946 Titanium
23 V 2.05 1.63 0.65 0.65 0.67 5 50.943960 Vanadium
24 Cr 2.05 1.66 0.54 0.60 0.78 3 51.940508 Chromium
25 Mn 2.05 1.55 0.61 0.48 0.78 2 54.938045 Manganese
26 Fe 2.05 1.83 0.88 0.40 0.20 3 55.934937 Iron
27 Co 2.00 1.88 0.94 0.56 0.63 2 58.933195 Cobalt
28 Ni 2.00 1.91 0.31 0.82 0.31 2 57.935343 Nickel
29 Cu 2.00 1.90 0.78 0.50 0.20 2 62.929597 Copper
30 Zn 2.10 1.65 0.49 0.50 0.69 2 63.929142 Zinc
31 Ga 1.87 1.81 0.76 0.56 0.56 3 68.925574 Gallium
32 Ge 2.11 2.01 0.40 0.56 0.56 4 73.921178 Germanium
33 As 1.85 2.18 0.74 0.50 0.89 3 74.921597 Arsenic
34 Se 1.90 2.55 1.00 0.63 0.00 2 79.916521 Selenium
35 Br 1.83 2.96 0.65 0.16 0.16 1 78.918337 Bromine
36 Kr 2.02 3.00 0.36 0.72 0.82 0 83.911507 Krypton
37 Rb 3.03 0.82 0.44 0.18 0.69 1 84.911790 Rubidium
38 Sr 2.49 0.95 0.00 1.00 0.00 2 87.905612 Strontium
39 Y 2.40 1.22 0.58 1.00 1.00 3 88.905848 Yttrium
40 Zr 2.30 1.33 0.58 0.88 0.88 4 89.904704 Zirconium
41 Nb 2.15 1.60 0.45 0.76 0.79 5 92.906378 Niobium
42 Mo 2.10 2.16 0.33 0.71 0.71 6 97.905408 Molybdenum
43 Tc 2.05 1.90 0.23 0.62 0.62 7 96.906365 Technetium
44 Ru 2.05 2.20 0.14 0.56 0.56 3 101.904349 Ruthenium
45 Rh 2.00 2.28 0.04 0.49 0.55 3 102.905504 Rhodium
46 Pd 2.05 2.20 0.00 0.41 0.52 2 105.903486 Palladium
47 Ag 2.10 1.93 0.88 0.88 1.00 1 106.905097 Silver
48 Cd 2.20 1.69 1.00 0.85 0.56 2 113.903358 Cadmium
49 In 2.20 1.78 0.65 0.46 0.45 3 114.903878 Indium
50 Sn 1.93 1.96 0.40 0.50 0.50 4 119.902195 Tin
51 Sb 2.17 2.05 0.62 0.39 0.71 3 120.903816 Antimony
52 Te 2.06 2.10 0.83 0.48 0.00 2 129.906224 Tellurium
53 I 1.98 2.66 0.58 0.00 0.58 1 126.904473 Iodine
54 Xe 2.16 2.60 0.26 0.62 0.69 0 131.904154 Xenon
55 Cs 3.43 0.79 0.34 0.09 0.56 1 132.905452 Caesium
56 Ba 2.68 0.89 0.00 0.79 0.00 2 137.905247 Barium
57 La 2.50 1.10 0.44 0.83 1.00 3 138.906353 Lanthanum
58 Ce 2.48 1.12 1.00 1.00 0.78 3 139.905439 Cerium
59 Pr 2.47 1.13 0.85 1.00 0.78 3 140.907653 Praseodymium
60 Nd 2.45 1.14 0.78 1.00 0.78 3 141.907723 Neodymium
61 Pm 2.43 0 0.64 1.00 0.78 3 144.912749 Promethium
62 Sm 2.42 1.17 0.56 1.00 0.78 3 151.919732 Samarium
63 Eu 2.40 0 0.38 1.00 0.78 3 152.921230 Europium
64 Gd 2.38 1.20 0.27 1.00 0.78 3 157.924104 Gadolinium
65 Tb 2.37 0 0.19 1.00 0.78 3 158.925347 Terbium
66 Dy 2.35 1.22 0.12 1.00 0.78 3 163.929175 Dysprosium
67 Ho 2.33 1.23 0.00 1.00 0.61 3 164.930322 Holmium
68 Er 2.32 1.24 0.00 0.90 0.46 3 165.930293 Erbium
69 Tm 2.30 1.25 0.00 0.83 0.32 3 168.934213 Thulium
70 Yb 2.28 0 0.00 0.75 0.22 3 173.938862 Ytterbium
71 Lu 2.27 1.27 0.00 0.67 0.14 3 174.940772 Lutetium
72 Hf 2.25 1.30 0.30 0.76 1.00 4 179.946550 Hafnium
73 Ta 2.20 1.50 0.30 0.65 1.00 5 180.947996 Tantalum
74 W 2.10 2.36 0.13 0.58 0.84 6 183.950931 Tungsten
75 Re 2.05 1.90 0.15 0.49 0.67 7 186.955753 Rhenium
76 Os 2.00 2.20 0.15 0.40 0.59 4 191.961481 Osmium
77 Ir 2.00 2.20 0.09 0.33 0.53 3 192.962926 Iridium
78 Pt 2.05 2.28 0.96 0.93 0.82 2 194.964791 Platinum
79 Au 2.10 2.54 0.80 0.82 0.12 3 196.966569 Gold
80 Hg 2.05 2.00 0.71 0.71 0.76 2 201.970643 Mercury
81 Tl 1.96 1.62 0.65 0.33 0.30 3 204.974427 Thallium
82 Pb 2.02 2.33 0.34 0.35 0.38 4 207.976652 Lead
83 Bi 2.07 2.02 0.62 0.31 0.71 3 208.980399 Bismuth
84 Po 1.97 2.00 0.67 0.36 0.00 2 208.982430 Polonium
85 At 2.02 2.20 0.46 0.31 0.27 1 209.987148 Astatine
86 Rn 2.20 0 0.26 0.51 0.59 0 222.017578 Radon
87 Fr 3.48 0.70 0.26 0.00 0.40 1 223.019736 Francium
88 Ra 2.83 0.90 0.00 0.49 0.00 2 226.025410 Radium
89 Ac 2.00 1.10 0.44 0.67 0.98 3 227.027752 Actinium
90 Th 2.40 1.30 0.00 0.73 1.00 4 232.038055 Thorium
91 Pa 2.00 1.50 0.00 0.63 1.00 5 231.035884 Protactinium
92 U 2.30 1.38 0.00 0.56 1.00 6 238.050788 Uranium
93 Np 2.00 1.36 0.00 0.50 1.00 5 237.048173 Neptunium
94 Pu 2.00 1.28 0.00 0.42 1.00 4 244.064204 Plutonium
95 Am 2.00 1.30 0.33 0.36 0.95 3 243.061381 Americium
96 Cm 2.00 1.30 0.47 0.36 0.89 3 247.070354 Curium
97 Bk 2.00 1.30 0.54 0.31 0.89 3 247.070307 Berkelium
98 Cf 2.00 1.30 0.63 0.21 0.83 3 251.079587 Californium
99 Es 2.00 1.30 0.70 0.12 0.83 3 252.082980 Einsteinium
100 Fm 2.00 1.30 0.70 0.12 0.73 3 257.095105 Fermium
101 Md 2.00 1.30 0.70 0.05 0.65 3 258.098431 Mendelevium
102 No 2.00 1.30 0.74 0.05 0.53 2 259.101030 Nobelium
103 Lr 2.00 0 0.78 0.00 0.40 3 262.109630 Lawrencium
"""


def line(z, sym, radius, en, r, g, b, val, mass, name, isotope=False):
    ff = f"{float(en):.2f}" if float(en) > 0 else ""
    rgb = [round(float(c) * 255) for c in (r, g, b)]
    head = f"{sym:<2}{int(z):>3} {float(radius):4.2f}  {rgb[0]:>3} {rgb[1]:>3} {rgb[2]:>3}"
    middle = f"{float(mass):10.6f}" if isotope else f"{ff:>7}   "
    text = f"{head}{middle}{int(val):1d} {name}"
    assert text[0:2] == f"{sym:<2}" and text[6:10] == f"{float(radius):4.2f}"
    assert text[33] == str(val) and len(head) == 23
    if isotope:
        assert abs(float(text[23:33]) - float(mass)) < 5e-7
    return text


def write(name, lines):
    lines = lines + ["-- Zelvix element table: line Z = element Z; line 105 = precision line",
                     "Precission 10"]
    out = pathlib.Path(__file__).resolve().parent.parent / "install" / name
    out.write_text("\n".join(lines) + "\n", encoding="ascii")


def main():
    rows = [l.split() for l in DATA.strip().splitlines()]
    assert len(rows) == 103 and all(int(r[0]) == i + 1 for i, r in enumerate(rows))
    write("PeriodicTable.txt", [line(*r) for r in rows])
    write("PeriodicTable Isotope.txt", [line(*r, isotope=True) for r in rows])


if __name__ == "__main__":
    main()
