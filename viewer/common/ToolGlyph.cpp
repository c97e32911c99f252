#include "viewercommon/ToolGlyph.h"

#include <QPainter>
#include <QPixmap>

namespace zx {

QIcon ToolGlyph(const QString& text, int pixelSize) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(225, 232, 240));
  p.setPen(QColor(90, 100, 120));
  p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
  QFont f = p.font();
  f.setPixelSize(pixelSize > 0 ? pixelSize : text.size() > 3 ? 7 : text.size() > 2 ? 8 : 11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
  return QIcon(pm);
}

}  // namespace zx
