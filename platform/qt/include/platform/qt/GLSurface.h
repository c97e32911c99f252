#pragma once
// OpenGL targets for the 3D windows: the surface format of a compatibility-profile context
// for fixed-function drawing, and the off-screen variant (a framebuffer object on a hidden
// context) in which pictures and movie frames are rendered.
#include <QImage>
#include <QSurfaceFormat>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace zx {

// OpenGL 2.1 compatibility profile, 8 bits a colour channel and no alpha planes.
QSurfaceFormat CompatibilitySurfaceFormat(bool doubleBuffer, int depthBits, int stencilBits);

// A hidden context with a framebuffer of the given size. Make it current before drawing;
// Image() reads the picture back (the context is made current for it).
class OffscreenGL {
 public:
  OffscreenGL(int width, int height, int depthBits = 24, int stencilBits = 8);
  ~OffscreenGL();
  OffscreenGL(const OffscreenGL&) = delete;
  OffscreenGL& operator=(const OffscreenGL&) = delete;

  // The context and the framebuffer were made.
  bool valid() const { return valid_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Makes the context current and binds the framebuffer; false when not valid.
  bool MakeCurrent();
  void DoneCurrent();
  QImage Image();

 private:
  int width_, height_;
  bool valid_ = false;
  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOpenGLFramebufferObject> fbo_;
};

}  // namespace zx
