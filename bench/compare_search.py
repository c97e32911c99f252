#!/usr/bin/env python3
"""Structure search side by side: search_bench and RDKit's HasSubstructMatch on one folder.

Usage: compare_search.py FOLDER PATTERN.mol [path/to/search_bench]
Prints both tools' molecules per second (RDKit with and without reading the files), their
ratio, and how many hits the two agree on; each side's time is the best of five runs, ours as
search_bench measures its scan, RDKit's around reading and matching in this process. Needs
RDKit (Debian's python3-rdkit).
"""
import os
import subprocess
import sys
import time

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")

RUNS = 5
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BENCH = os.path.join(HERE, "..", "build", "bench", "bench", "search_bench")


def mol_files(folder):
    return sorted(n for n in os.listdir(folder) if n.upper().endswith(".MOL")
                  and os.path.isfile(os.path.join(folder, n)))


def rdkit_search(folder, pattern_path):
    pattern = Chem.MolFromMolFile(pattern_path)
    names = mol_files(folder)
    t0 = time.perf_counter()
    mols = [(n, Chem.MolFromMolFile(os.path.join(folder, n), removeHs=False)) for n in names]
    t1 = time.perf_counter()
    hits = [n for n, m in mols if m is not None and m.HasSubstructMatch(pattern)]
    t2 = time.perf_counter()
    return hits, len(names), t2 - t0, t2 - t1


def ours(folder, pattern_path, bench):
    out = subprocess.run([bench, folder, pattern_path], capture_output=True, text=True, check=True)
    lines = out.stdout.strip().splitlines()
    rate = float(lines[-1].split(":")[1].split()[0])
    return lines[:-1], rate


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    folder, pattern = sys.argv[1], sys.argv[2]
    bench = sys.argv[3] if len(sys.argv) > 3 else DEFAULT_BENCH
    our_hits, our_rate = ours(folder, pattern, bench)
    for _ in range(RUNS - 1):
        our_rate = max(our_rate, ours(folder, pattern, bench)[1])
    rd_hits, count, rd_total, rd_match = rdkit_search(folder, pattern)
    for _ in range(RUNS - 1):
        _, _, total, match = rdkit_search(folder, pattern)
        rd_total, rd_match = min(rd_total, total), min(rd_match, match)
    a, b = set(our_hits), set(rd_hits)
    print("pattern %s, %d molfiles" % (os.path.basename(pattern), count))
    print("  search_bench        %10.0f molecules/s  %5d hits" % (our_rate, len(a)))
    print("  RDKit read+match    %10.0f molecules/s  %5d hits" % (count / rd_total, len(b)))
    print("  RDKit match only    %10.0f molecules/s" % (count / rd_match))
    print("  ratio to read+match %10.2f" % (our_rate / (count / rd_total)))
    print("  ratio to match only %10.2f" % (our_rate / (count / rd_match)))
    print("  agree %d, only ours %d, only RDKit %d" % (len(a & b), len(a - b), len(b - a)))


if __name__ == "__main__":
    main()
