/*
 * Passes the events of a Qt OpenGL widget on to optional callbacks, so a window can draw and
 * follow the mouse without a widget class of its own; an empty callback is skipped. A separate
 * check tells the owner whether the GL context can be used yet.
 */
#include "viewercommon/GLView.h"

#include <QMouseEvent>
#include <QOpenGLContext>

#include <utility>

namespace zx {

TGLView::TGLView(QWidget* parent, GLViewHandlers handlers)
    : QOpenGLWidget(parent), handlers_(std::move(handlers)) {}

void TGLView::initializeGL() {
  if (handlers_.initialized) handlers_.initialized();
}

void TGLView::paintGL() {
  if (handlers_.paint) handlers_.paint();
}

void TGLView::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (handlers_.mouseDown) handlers_.mouseDown(e->button(), p.x(), p.y());
}

void TGLView::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (handlers_.mouseMove) handlers_.mouseMove(p.x(), p.y());
}

void TGLView::mouseReleaseEvent(QMouseEvent*) {
  if (handlers_.mouseUp) handlers_.mouseUp();
}

void TGLView::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt's default treats a double click as a press, so mouseDown is called before doubleClick.
  QOpenGLWidget::mouseDoubleClickEvent(e);
  if (handlers_.doubleClick) handlers_.doubleClick();
}

GLViewSetup CheckGLViewSetup(TGLView& view, bool pixelFormatFound, const char*& message) {
  message = nullptr;
  if (!pixelFormatFound) {
    message = "DeduRoz Viewer, Cant find a suitable PixelFormat";
    return GLViewSetup::Failed;
  }
  QOpenGLContext* ctx = view.context();
  // Qt has not created the context yet: no error, and message stays null.
  if (!ctx) return GLViewSetup::NotYet;
  if (!ctx->isValid()) {
    message = "DeduRoz Viewer, Cant create a GL rendering context";
    return GLViewSetup::Failed;
  }
  // On Ready the context is left current for the caller.
  view.makeCurrent();
  if (QOpenGLContext::currentContext() != ctx) {
    message = "DeduRoz Viewer, Cant activate the GL rendering context";
    return GLViewSetup::Failed;
  }
  return GLViewSetup::Ready;
}

}  // namespace zx
