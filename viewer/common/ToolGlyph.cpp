#include "viewercommon/ToolGlyph.h"

#include <QPainter>
#include <QPixmap>

namespace zx {

QIcon ToolGlyph(const QString& text, int pixelSize, QColor fill) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(fill);
  p.setPen(QColor(90, 100, 120));
  p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
  QFont f = p.font();
  f.setPixelSize(pixelSize);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
  return QIcon(pm);
}

}  // namespace zx
