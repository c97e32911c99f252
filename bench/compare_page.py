"""matplotlib (Agg) drawing what page_bench renders: the page editor's page at 300 dpi
(2244 x 3272 pixels, 190 x 277 mm) with a 190 mm square picture and 20 texts of 80 characters.
Timed is the drawing alone, into the canvas's pixels, as RenderPage draws into its bitmap: no
PNG encoding. Best of 5."""
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.patches as patches  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402


WIDTH, HEIGHT = 2244, 3272  # pixels of page_bench's page
MM = 300 / 25.4  # pixels per mm


def draw():
    fig = plt.figure(figsize=(WIDTH / 300, HEIGHT / 300), dpi=300)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(0, WIDTH / MM)
    ax.set_ylim(HEIGHT / MM, 0)
    ax.axis("off")
    ax.add_patch(patches.Rectangle((0, 44), 190, 190, color=(200 / 255, 220 / 255, 1)))
    for r in range(1, 21):
        line = ("Text %d: " % r + "abcdefghij" * 8)[:80]
        y = 4 + r * 4 if r < 10 else 240 + (r - 10) * 4
        ax.text(0, y, line, fontsize=12, family="sans-serif", va="baseline")
    fig.canvas.draw()
    size = fig.canvas.get_width_height()
    plt.close(fig)
    return size


size = draw()
assert size == (WIDTH, HEIGHT), size
times = []
for _ in range(5):
    start = time.perf_counter()
    draw()
    times.append(time.perf_counter() - start)
print("matplotlib Agg page %d x %d, drawing only: best of 5 %.1f ms"
      % (size[0], size[1], min(times) * 1000))
