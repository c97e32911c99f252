#pragma once
// The opening screen: the turning molecule drawn with fixed-function OpenGL and GLU.
#include <QOpenGLWidget>

#include "maincore/OpeningScreen.h"

class GLUquadric;

namespace zx {

class TOpeningScreen : public QOpenGLWidget {
  Q_OBJECT
 public:
  TOpeningScreen(const OpeningMolecule& molecule, const OpeningAnimation& animation,
                 FrameMeter& meter, QWidget* parent = nullptr);
  ~TOpeningScreen() override;

  // GL contexts of opening screens alive in the process.
  static int LiveContexts();
  // Frames drawn since the widget was made.
  int framesDrawn() const { return frames_; }
  // The context was made and made current.
  bool contextReady() const { return ready_; }

 signals:
  void contextFailed(const QString& message);

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

 private:
  void ReleaseContext();

  const OpeningMolecule& molecule_;
  const OpeningAnimation& animation_;
  FrameMeter& meter_;
  QMetaObject::Connection contextGone_;
  GLUquadric* quadric_ = nullptr;
  bool ready_ = false;
  bool counted_ = false;
  int frames_ = 0;
};

}  // namespace zx
