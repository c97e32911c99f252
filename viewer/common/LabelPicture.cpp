/*
 * Draws a text in black, centred on a white square, and returns it as tightly packed RGB rows from
 * bottom to top, the row order OpenGL expects.
 */
#include "viewercommon/LabelPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstring>

#include "viewerscene/Scene.h"

namespace zx {

std::vector<std::uint8_t> LabelPicture(const QString& text) {
  constexpr int n = SceneLabels::kSize;
  QImage bitmap(n, n, QImage::Format_RGB888);
  bitmap.fill(Qt::white);
  QFont font(QStringLiteral("Arial Narrow"));
  font.setBold(true);
  font.setPointSize(48);
  {
    QPainter p(&bitmap);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    const QFontMetrics fm(font, &bitmap);
    const int tw = fm.horizontalAdvance(text), th = fm.height();
    // drawText takes the baseline, hence the added ascent.
    p.drawText((n - tw) / 2, (n - th) / 2 + fm.ascent(), text);
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(n * n * 3));
  // Picture row 0 becomes the last row; copying by rows also drops any padding.
  for (int y = 0; y < n; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>((n - 1 - y) * n * 3)], bitmap.constScanLine(y),
                static_cast<std::size_t>(n * 3));
  return pixels;
}

}  // namespace zx
