/*
 * Draws OpenGL without a window: a framebuffer object on an offscreen surface takes the drawing
 * and is read back as a QImage. The constructor sets valid_ once the surface, context and
 * framebuffer have all been made; until then MakeCurrent returns false and Image gives a null
 * image. Drawing goes between MakeCurrent and DoneCurrent.
 */
#include "platform/qt/GLSurface.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

namespace zx {

QSurfaceFormat CompatibilitySurfaceFormat(bool doubleBuffer, int depthBits, int stencilBits) {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setVersion(2, 1);
  f.setSwapBehavior(doubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
  f.setRedBufferSize(8);
  f.setGreenBufferSize(8);
  f.setBlueBufferSize(8);
  f.setAlphaBufferSize(0);
  f.setDepthBufferSize(depthBits);
  f.setStencilBufferSize(stencilBits);
  return f;
}

OffscreenGL::OffscreenGL(int width, int height, int depthBits, int stencilBits)
    : width_(width), height_(height) {
  if (width <= 0 || height <= 0) return;
  const QSurfaceFormat format = CompatibilitySurfaceFormat(false, depthBits, stencilBits);
  surface_ = std::make_unique<QOffscreenSurface>();
  surface_->setFormat(format);
  surface_->create();
  context_ = std::make_unique<QOpenGLContext>();
  context_->setFormat(format);
  if (!surface_->isValid() || !context_->create() || !context_->makeCurrent(surface_.get()))
    return;
  QOpenGLFramebufferObjectFormat fboFormat;
  // A stencil needs the combined attachment; with stencilBits of 0 the framebuffer gets depth
  // alone.
  fboFormat.setAttachment(stencilBits > 0 ? QOpenGLFramebufferObject::CombinedDepthStencil
                                          : QOpenGLFramebufferObject::Depth);
  fbo_ = std::make_unique<QOpenGLFramebufferObject>(width, height, fboFormat);
  valid_ = fbo_->isValid();
  context_->doneCurrent();
}

OffscreenGL::~OffscreenGL() {
  // The framebuffer's OpenGL objects can be freed only with their context current, so fbo_ goes
  // here, before the members are destroyed.
  if (context_ && surface_ && context_->makeCurrent(surface_.get())) {
    fbo_.reset();
    context_->doneCurrent();
  }
}

bool OffscreenGL::MakeCurrent() {
  if (!valid_ || !context_->makeCurrent(surface_.get())) return false;
  return fbo_->bind();
}

void OffscreenGL::DoneCurrent() {
  if (context_) context_->doneCurrent();
}

QImage OffscreenGL::Image() {
  // Image binds the framebuffer itself and leaves the context current, so DoneCurrent still has to
  // follow.
  if (!MakeCurrent()) return {};
  QImage image = fbo_->toImage(false).convertToFormat(QImage::Format_RGB32);
  return image;
}

}  // namespace zx
