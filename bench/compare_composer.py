"""matplotlib (Agg) drawing what composer_bench redraws: three curves of 100000 points, a
1000-point smooth curve, 50 shapes, 200 markers and 20 texts on a 2244 x 2244 canvas. Timed is
the drawing alone, into the canvas's pixels, as the redraw draws into its picture: no PNG
encoding."""
import math
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.patches as patches  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from scipy.interpolate import CubicSpline  # noqa: E402


def draw():
    fig = plt.figure(figsize=(7.48, 7.48), dpi=300)  # 2244 pixels
    ax = fig.add_axes([0.12, 0.12, 0.76, 0.76])
    ax.set_xlim(0, 10)
    ax.set_ylim(0, 10)
    x = np.arange(100000) * 10.0 / 100000
    for k in (1, 2, 3):
        ax.plot(x, 5 + k * np.sin(x * k), linewidth=2)
    sx = np.arange(1, 1001) * 0.01
    spline = CubicSpline(sx, 5 + 3 * np.cos(sx), bc_type="clamped")
    t = np.linspace(sx[0], sx[-1], 100000)
    ax.plot(t, spline(t), linewidth=2)
    for k in range(50):
        cx, cy = 0.5 + k % 10, 1 + k // 10 * 2
        if k % 2 == 0:
            ax.add_patch(patches.Ellipse((cx, cy), 0.8, 0.8, facecolor="C1", edgecolor="k"))
        else:
            ax.add_patch(patches.Polygon([(cx - .4, cy + .4), (cx + .4, cy - .4), (cx + .4, cy)],
                                         facecolor="C2", edgecolor="k"))
    i = np.arange(1, 201)
    ax.scatter(i * 0.05, 5 + 4 * np.sin(i * 0.1), s=64, marker="o")
    for n in range(1, 21):
        ax.text(1 + (n % 5) * 2, 1 + (n // 5) * 2, "Absorbance", rotation=30 * (n % 8))
    fig.canvas.draw()
    size = fig.canvas.get_width_height()
    plt.close(fig)
    return size


def main():
    size = draw()
    assert size == (2244, 2244), size
    times = []
    for _ in range(5):
        start = time.perf_counter()
        draw()
        times.append(time.perf_counter() - start)
    print(f"matplotlib Agg 2244 px, drawing only: best {min(times) * 1000:.1f} ms, "
          f"mean {sum(times) / len(times) * 1000:.1f} ms")


if __name__ == "__main__":
    main()
