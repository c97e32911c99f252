#!/usr/bin/env python3
"""The peer of surface_bench's marching cubes: scikit-image's marching_cubes (method "lorensen",
level 1.0) on the same 129^3 volume, with its time, triangle count and area in Å² (the vertices
placed at the node spacing that surface_bench writes beside the volume, or the second argument)."""
import os
import sys
import time

import numpy as np
from skimage import measure

n = 128
path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.environ.get("TMPDIR", "/tmp"), "zx_surface_128.f32")
if len(sys.argv) > 2:
    step = float(sys.argv[2])
else:
    with open(path[:-len(".f32")] + ".step") as f:
        step = float(f.read())
volume = np.fromfile(path, dtype="<f4").reshape((n + 1, n + 1, n + 1))
best = 1e9
for _ in range(5):
    t0 = time.perf_counter()
    verts, faces, _, _ = measure.marching_cubes(volume, level=1.0, spacing=(step, step, step),
                                                method="lorensen")
    best = min(best, time.perf_counter() - t0)
area = measure.mesh_surface_area(verts, faces)
print(f"skimage lorensen 128: {best:.4f} s, {len(faces)} triangles, area {area:.4f} A^2 "
      f"(step {step:.6f} A)")
