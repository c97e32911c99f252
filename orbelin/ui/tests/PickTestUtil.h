#pragma once
// Mouse clicks on the atoms of the viewer's scene, where the view's projection puts them.
#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <initializer_list>

#include <gtest/gtest.h>

#include "viewerscene/ViewState.h"
#include "viewerui/TNOko.h"

namespace zx::test {

// The view pixel where the projection puts a model point.
inline QPoint PixelOf(TNOko& w, double x, double y, double z) {
  double px = 0, py = 0;
  EXPECT_TRUE(ProjectModelPoint(w.View, w.glView()->width(), w.glView()->height(), x, y, z, px, py));
  return QPoint(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
}
inline QPoint AtomPixel(TNOko& w, int atom) {
  const kit::AtomXyz a = w.SynMemo2.AtomCoords(atom);
  return PixelOf(w, a.x, a.y, a.z);
}

inline void Send(TNOko& w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint p) {
  QWidget* view = w.glView();
  QMouseEvent e(type, QPointF(p), view->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(view, &e);
}
inline void RightClick(TNOko& w, QPoint p) {
  Send(w, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, p);
  Send(w, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, p);
}
inline void ClickAtoms(TNOko& w, std::initializer_list<int> atoms) {
  for (int a : atoms) RightClick(w, AtomPixel(w, a));
}

}  // namespace zx::test
