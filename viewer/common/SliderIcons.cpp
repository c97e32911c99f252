/*
 * Colours a slider panel and puts a small black pictogram above each of its three sliders. One
 * call sets the panel's palette, places the labels from the sliders' present geometry, paints
 * three pixmaps in memory and hands them to the labels. Nothing is kept between calls, so moved or
 * resized sliders need another call.
 */
#include "viewercommon/SliderIcons.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>

namespace zx {

namespace {

// Takes one byte per channel, lowest first: 0x00C08040 gives red 64, green 128, blue 192. The top
// byte is dropped.
QColor FromColorRef(std::uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

void PaintSliderIcons(const SliderIconSet& set, std::uint32_t colour) {
  const QColor c = FromColorRef(colour);
  QPalette pal = set.panel->palette();
  pal.setColor(QPalette::Window, c);
  set.panel->setPalette(pal);
  QScrollBar* s2 = set.scaleBar;
  // The floor of 8 keeps the pixmaps from being null when a slider has no size yet.
  const int h = std::max(s2->height(), 8);
  const int w = std::max(s2->width(), 8);
  auto place = [&](QLabel* image, QScrollBar* under) {
    // At h = 16 the icon starts 24 pixels above its slider, leaving a gap of 8.
    image->setGeometry(s2->x(), under->y() - h - h / 2, w, h);
  };
  place(set.scaleIcon, set.scaleBar);
  place(set.atomIcon, set.atomBar);
  place(set.bondIcon, set.bondBar);
  QPixmap p1(w, h), p2(w, h), p3(w, h);
  for (QPixmap* p : {&p1, &p2, &p3}) p->fill(c);
  {
    // The block ends the painter before the pixmap is handed to its label.
    QPainter p(&p1);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    const QPointF tri[] = {QPointF(0, h), QPointF(w, h), QPointF(w, 0)};
    p.drawPolygon(tri, 3);
  }
  {
    QPainter p(&p2);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRect(QPoint(0, 5), QPoint(2 * h, h / 2 + 5)), 2.5, 2.5);
    p.drawEllipse(QRect(QPoint(w - h - 2, 0), QPoint(w - 2, h)));
  }
  {
    QPainter p(&p3);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRect(QPoint(0, 7), QPoint(2 * h, h / 4 + 7)), 2.5, 2.5);
    p.drawRoundedRect(QRect(QPoint(w - 2 * h - 2, 5), QPoint(w - 2, h / 2 + 5)), 2.5, 2.5);
  }
  set.scaleIcon->setPixmap(p1);
  set.atomIcon->setPixmap(p2);
  set.bondIcon->setPixmap(p3);
  set.panel->update();
}

}  // namespace zx
