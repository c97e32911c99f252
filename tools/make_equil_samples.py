#!/usr/bin/env python3
"""Writes the sample titrations of the stability-constant tool and their drive vectors:

  install/Data/Equil/AcidBase/Indicator pKa 6.dat      pKa (B,BH+; pH), pKa 6.00
  install/Data/Equil/Complexes/Metal-ligand 1-1.dat    log Beta11 (L,ML,M), log beta11 4.50
  install/Data/Equil/Complexes/Metal-ligand 1-2.dat    log Beta11,log Beta12 (L,ML,ML2,M),
                                                       log beta11 4.00, log beta12 7.50
and a drive vector of the same name in the Ridvec/ folder beside each.

Every set holds its reference solutions (the indicator at "pH" 0; the ligand alone and the
metal alone) and mixtures whose absorbances follow Beer's law from the exact equilibrium
concentrations (free metal and ligand by bisection on the mass balances), with Gaussian noise
of 0.001 absorbance units (seeded, so the files are reproducible). Run it from the repository
root with /usr/bin/python3.
"""
import math
import pathlib
import random

ROOT = pathlib.Path(__file__).resolve().parent.parent / "install" / "Data" / "Equil"
NOISE = 0.001
WAVES = list(range(400, 660, 10))


def band(nm, centre, width, height):
    return height * math.exp(-((nm - centre) / width) ** 2)


def cell(x):
    """The data file's number text: general form with 5 digits, exponent form outside
    0.001 <= |x| < 1000."""
    if x == 0:
        return "0"
    if 1e-3 <= abs(x) < 1e3:
        return f"{x:.5g}"
    return f"{x:.3E}"


def write_dat(path, columns, rows):
    """columns: [(name, [value per row])]; rows: row names."""
    lines = [path.name, str(len(columns)), str(len(rows))]
    for name, values in columns:
        lines.append(f"{name:<20}")
        lines += [f"{cell(v):>10}#" for v in values]
    lines += [f"{r:<20}#" for r in rows]
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))


def write_riv(path, columns):
    """columns: [(role, name)]."""
    lines = [path.name, str(len(columns))]
    for k, (role, name) in enumerate(columns, 1):
        lines.append(f"{role} {k:5d}     {name:<10}")
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))


def solve(complexes, cm, cl):
    """Free metal and ligand; complexes: [(m, l, beta)]."""
    def bound(m, l, metal):
        return sum((a if metal else b) * beta * m ** a * l ** b for a, b, beta in complexes)

    def metal_for(l):
        if cm == 0:
            return 0.0
        lo, hi = math.log(cm) - 80, math.log(cm)
        for _ in range(200):
            mid = (lo + hi) / 2
            m = math.exp(mid)
            if m + bound(m, l, True) > cm:
                hi = mid
            else:
                lo = mid
        return math.exp((lo + hi) / 2)

    if cl == 0:
        return cm, 0.0
    lo, hi = math.log(cl) - 80, math.log(cl)
    for _ in range(200):
        mid = (lo + hi) / 2
        l = math.exp(mid)
        if l + bound(metal_for(l), l, False) > cl:
            hi = mid
        else:
            lo = mid
    l = math.exp((lo + hi) / 2)
    return metal_for(l), l


def noisy(rng, a):
    return round(a + rng.gauss(0, NOISE), 4)


def indicator(rng):
    """B + H+ <=> BH+, pKa 6: B absorbs at 590 nm, BH+ at 440 nm; 5e-5 M indicator."""
    pka, ct = 6.0, 5e-5
    eps_b = [band(nm, 590, 45, 30000) + band(nm, 420, 30, 3000) for nm in WAVES]
    eps_bh = [band(nm, 440, 40, 22000) for nm in WAVES]
    ph = [0.0] + [3.0 + 0.5 * k for k in range(13)]  # object 1: the indicator alone
    rows, spectra = [], []
    for k, p in enumerate(ph):
        if k == 0:
            b, bh = ct, 0.0
        else:
            h = 10 ** -p
            bh = ct * h / (h + 10 ** -pka)
            b = ct - bh
        spectra.append([noisy(rng, b * eb + bh * ebh) for eb, ebh in zip(eps_b, eps_bh)])
        rows.append("Indicator alone" if k == 0 else f"pH {p:.1f}")
    columns = [("pH", ph), ("cIndicator", [ct] * len(ph))]
    columns += [(str(nm), [s[w] for s in spectra]) for w, nm in enumerate(WAVES)]
    roles = [("h", "pH"), ("l", "cIndicator")] + [("w", str(nm)) for nm in WAVES]
    return columns, rows, roles


def metal_ligand(rng, complexes, cl, ratios, eps):
    """A mole-ratio series at 10 ml: the ligand alone, the metal alone (two), then mixtures.
    eps: absorptivity per species (L, complexes..., M) as functions of the wavelength."""
    objects = [(0.0, cl, "Ligand alone"), (cl, 0.0, "Metal alone 1"), (2 * cl, 0.0, "Metal alone 2")]
    objects += [(r * cl, cl, f"cM/cL {r:.2f}") for r in ratios]
    rows, spectra, cms, cls = [], [], [], []
    for cm, c_l, name in objects:
        m, l = solve(complexes, cm, c_l)
        conc = [l] + [beta * m ** a * l ** b for a, b, beta in complexes] + [m]
        spectra.append([noisy(rng, sum(c * e(nm) for c, e in zip(conc, eps))) for nm in WAVES])
        rows.append(name)
        cms.append(cm)
        cls.append(c_l)
    columns = [("V", [10.0] * len(objects)), ("cMetal", cms), ("cLigand", cls)]
    columns += [(str(nm), [s[w] for s in spectra]) for w, nm in enumerate(WAVES)]
    roles = [("v", "V"), ("m", "cMetal"), ("l", "cLigand")] + [("w", str(nm)) for nm in WAVES]
    return columns, rows, roles


def save(folder, name, made):
    columns, rows, roles = made
    (ROOT / folder / "Ridvec").mkdir(parents=True, exist_ok=True)
    write_dat(ROOT / folder / f"{name}.dat", columns, rows)
    write_riv(ROOT / folder / "Ridvec" / f"{name}.riv", roles)


def main():
    rng = random.Random(20261219)
    save("AcidBase", "Indicator pKa 6", indicator(rng))
    l_eps = lambda nm: band(nm, 430, 40, 12000)
    m_eps = lambda nm: band(nm, 620, 60, 800)
    ratios = [0.2 * k for k in range(1, 15)]  # 0.2 .. 2.8
    save("Complexes", "Metal-ligand 1-1",
         metal_ligand(rng, [(1, 1, 10 ** 4.5)], 1e-4, ratios,
                      [l_eps, lambda nm: band(nm, 520, 45, 18000), m_eps]))
    save("Complexes", "Metal-ligand 1-2",
         metal_ligand(rng, [(1, 1, 10 ** 4.0), (1, 2, 10 ** 7.5)], 1e-4, [0.1 * k for k in range(1, 21)],
                      [l_eps, lambda nm: band(nm, 500, 40, 14000),
                       lambda nm: band(nm, 560, 45, 24000), m_eps]))


if __name__ == "__main__":
    main()
