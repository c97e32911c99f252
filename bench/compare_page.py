"""matplotlib (Agg) drawing what page_bench renders: an A4 page at 300 dpi with a 190 mm
square picture and 20 texts of 80 characters, into a PNG in memory."""
import io
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.patches as patches  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402


def draw():
    fig = plt.figure(figsize=(210 / 25.4, 297 / 25.4), dpi=300)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(0, 210)
    ax.set_ylim(297, 0)
    ax.axis("off")
    ax.add_patch(patches.Rectangle((10, 54), 190, 190, color=(200 / 255, 220 / 255, 1)))
    for r in range(1, 21):
        line = ("Text %d: " % r + "abcdefghij" * 8)[:80]
        y = 14 + r * 4 if r < 10 else 250 + (r - 10) * 4
        ax.text(10, y, line, fontsize=12, family="sans-serif", va="baseline")
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=300)
    plt.close(fig)


draw()
runs = 5
start = time.perf_counter()
for _ in range(runs):
    draw()
print("matplotlib A4 page at 300 dpi: %.1f ms" % ((time.perf_counter() - start) / runs * 1000))
