#!/usr/bin/env python3
"""Times LibreOffice Calc (headless) loading the 100,000 x 10 values of dataedit_bench as CSV
and writing them as .ods; the time of an empty CSV is subtracted, which leaves the load."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

soffice = shutil.which("soffice") or shutil.which("libreoffice")
if not soffice:
    sys.exit("no soffice on the PATH")
work = tempfile.mkdtemp(prefix="zx_calc_")
profile = "file://" + os.path.join(work, "profile")


def write(name, rows):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write(",".join(f"c{c}" for c in range(1, 11)) + "\n")
        for r in range(1, rows + 1):
            f.write(",".join(f"{(r * 31 + c * 7) % 1000}.{c}" for c in range(1, 11)) + "\n")
    return path


def convert(path):
    start = time.perf_counter()
    subprocess.run([soffice, f"-env:UserInstallation={profile}", "--headless", "--convert-to",
                    "ods", "--outdir", work, path], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


empty, full = write("empty.csv", 0), write("rows.csv", 100000)
convert(empty)  # the first start creates the profile
base = min(convert(empty) for _ in range(2))
load = min(convert(full) for _ in range(2))
print(f"Calc start and write of an empty CSV {base:.3f} s; 100,000 x 10 rows {load:.3f} s; "
      f"load {load - base:.3f} s")
shutil.rmtree(work)
