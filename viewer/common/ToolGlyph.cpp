/*
 * Draws tool button pictures from short texts and fills a tool bar from a table of button
 * definitions. The caller reaches the buttons afterwards through the span it passed in, while the
 * bar owns them.
 */
#include "viewercommon/ToolGlyph.h"

#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace zx {

QIcon ToolGlyph(const QString& text, int pixelSize, const QColor& tile) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(tile);
  p.setPen(QColor(90, 100, 120));
  p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
  QFont f = p.font();
  // Longer texts get smaller letters to fit the 24 pixel tile: "Open" gets 7, "Rot" 8, two letters
  // 11.
  f.setPixelSize(pixelSize > 0 ? pixelSize : text.size() > 3 ? 7 : text.size() > 2 ? 8 : 11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
  return QIcon(pm);
}

void AddToolButtons(QToolBar* bar, std::span<const ToolButtonDef> buttons, std::span<QToolButton*> byNumber,
                    GlyphOf glyph) {
  for (const ToolButtonDef& d : buttons) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QStringLiteral("ToolButton%1").arg(d.number));
    const QString text = QString::fromUtf8(d.glyph);
    b->setIcon(glyph ? glyph(text) : ToolGlyph(text));
    b->setToolTip(QString::fromUtf8(d.hint));
    b->setCheckable(d.check);
    // Without a context the property stays unset, so a reader can tell it from a set one.
    if (d.help) b->setProperty("helpContext", d.help);
    bar->addWidget(b);
    // The index is not checked: a button numbered 28 needs a span of at least 29 entries.
    byNumber[static_cast<std::size_t>(d.number)] = b;
  }
}

}  // namespace zx
