#pragma once
// The OpenGL view of a 3D tool's window: a widget whose context, frames and mouse belong to
// its owner through the handlers given at construction.
#include <QOpenGLWidget>

#include <functional>

namespace zx {

struct GLViewHandlers {
  std::function<void()> initialized;
  std::function<void()> paint;
  std::function<void(Qt::MouseButton, int x, int y)> mouseDown;
  std::function<void(int x, int y)> mouseMove;
  std::function<void()> mouseUp;
  std::function<void()> doubleClick;
};

// The handlers of a window whose view calls the window's GL set-up and painting and its
// FormMouseDown, FormMouseMove and FormMouseUp.
template <class W>
GLViewHandlers FormViewHandlers(W* w, void (W::*initialized)(), void (W::*paint)()) {
  GLViewHandlers h;
  h.initialized = [w, initialized] { (w->*initialized)(); };
  h.paint = [w, paint] { (w->*paint)(); };
  h.mouseDown = [w](Qt::MouseButton b, int x, int y) { w->FormMouseDown(b, x, y); };
  h.mouseMove = [w](int x, int y) { w->FormMouseMove(x, y); };
  h.mouseUp = [w] { w->FormMouseUp(); };
  return h;
}

class TGLView : public QOpenGLWidget {
 public:
  TGLView(QWidget* parent, GLViewHandlers handlers);

 protected:
  void initializeGL() override;
  void resizeGL(int, int) override {}
  void paintGL() override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  GLViewHandlers handlers_;
};

// The set-up checks of a window's view at activation: a usable pixel format, a valid context
// and the context made current (it stays current when all hold). NotYet while the view has
// made no context (it is made when the view is first shown); Failed with the error box's text.
enum class GLViewSetup { Ready, NotYet, Failed };
GLViewSetup CheckGLViewSetup(TGLView& view, bool pixelFormatFound, const char*& message);

}  // namespace zx
