/*
 * Draws a molecule as lit spheres and cylinders with fixed-function OpenGL inside a Qt widget.
 * initializeGL sets up the light, material and quadric once per context and sets ready_ last;
 * paintGL draws nothing until then. Every frame builds the scene from the molecule and places it
 * by the animation's position and angles. Both the destructor and the context's own destruction
 * signal lead to ReleaseContext, which also keeps the shared count of live contexts right.
 */
#include "mainui/TOpeningScreen.h"

#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "platform/qt/GLSurface.h"

namespace zx {

namespace {
int gLiveContexts = 0;

// Turns the z axis onto `d` (a unit vector) for a GLU cylinder.
void TurnOnto(const std::array<double, 3>& d) {
  // Rounding can leave a unit vector's z slightly above 1, for which acos would return NaN; the
  // clamp prevents that.
  const double angle = std::acos(std::clamp(d[2], -1.0, 1.0)) * 180.0 / M_PI;
  // The axis is the cross product of z and d. For d = (1, 0, 0) this gives 90 degrees about (0, 1,
  // 0), which carries z onto x.
  double ax = -d[1], ay = d[0];
  // Along the z axis the cross product vanishes and gives no axis, so x stands in: d = (0, 0, -1)
  // becomes a half turn about x.
  if (std::fabs(ax) < 1e-5 && std::fabs(ay) < 1e-5) {
    ax = 1;
    ay = 0;
  }
  glRotated(angle, ax, ay, 0);
}
}  // namespace

TOpeningScreen::TOpeningScreen(const OpeningMolecule& molecule, const OpeningAnimation& animation,
                               FrameMeter& meter, QWidget* parent)
    : QOpenGLWidget(parent), molecule_(molecule), animation_(animation), meter_(meter) {
  // The format has to be set before the widget creates its context; later changes would not reach
  // it.
  setFormat(CompatibilitySurfaceFormat(true, 24, 0));
  setMinimumSize(64, 64);
}

TOpeningScreen::~TOpeningScreen() {
  // The base class destroys the context after this object is gone: release here, once.
  disconnect(contextGone_);
  makeCurrent();
  ReleaseContext();
  doneCurrent();
}

int TOpeningScreen::LiveContexts() { return gLiveContexts; }

// Can run repeatedly: the null check and counted_ let each quadric and each count be given back
// once. Needs the context current.
void TOpeningScreen::ReleaseContext() {
  if (quadric_) {
    gluDeleteQuadric(quadric_);
    quadric_ = nullptr;
  }
  if (counted_) {
    counted_ = false;
    --gLiveContexts;
  }
  ready_ = false;
}

void TOpeningScreen::initializeGL() {
  if (!context() || !context()->isValid()) {
    emit contextFailed(QStringLiteral("DeduRoz Viewer, Cant create a GL rendering context"));
    return;
  }
  if (QOpenGLContext::currentContext() != context()) {
    emit contextFailed(QStringLiteral("DeduRoz Viewer, Cant activate the GL rendering context"));
    return;
  }
  // A widget moved to another window can get a new context and run this again, so the link to the
  // former context is dropped first.
  disconnect(contextGone_);
  contextGone_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
    makeCurrent();
    ReleaseContext();
    doneCurrent();
  });
  if (!counted_) {
    counted_ = true;
    ++gLiveContexts;
  }
  glShadeModel(GL_SMOOTH);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Opaque: the picture has no alpha planes, and grabs of the window show it as the screen does.
  glClearColor(0.29f, 0.6f, 0.75f, 1.0f);
  const GLfloat ambient[] = {0.6f, 0.6f, 0.6f, 0.0f};
  const GLfloat diffuse[] = {0.9f, 0.9f, 0.9f, 0.0f};
  const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 0.0f};
  const GLfloat position[] = {-3.0f, 0.2f, -1.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  // The position is transformed by the modelview matrix in force now, still identity in a new
  // context. The light therefore stays fixed to the eye while the molecule turns.
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const GLfloat matSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, matSpecular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);
  // With this on, glColor supplies the ambient and diffuse material; otherwise lighting would
  // ignore the colours set in paintGL.
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_NORMALIZE);
  quadric_ = gluNewQuadric();
  gluQuadricNormals(quadric_, GLU_SMOOTH);
  for (int i = 0; i < 5; ++i) meter_.Measure();
  ready_ = true;
}

void TOpeningScreen::resizeGL(int w, int h) {
  // Qt passes logical pixels but the viewport needs device pixels: a width of 400 at ratio 1.5
  // becomes 600.
  const qreal r = devicePixelRatio();
  glViewport(0, 0, static_cast<GLint>(w * r), static_cast<GLint>(h * r));
}

void TOpeningScreen::paintGL() {
  // Measured before the ready_ test, so the meter also runs on paints that draw nothing.
  meter_.Measure();
  if (!ready_) return;
  ++frames_;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A zero height would divide by zero, so the aspect falls back to 1. Only depths from 1 to 50 in
  // front of the eye are visible.
  gluPerspective(30.0, height() > 0 ? double(width()) / height() : 1.0, 1.0, 50.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3b(70, 70, 70);
  // Translating before rotating makes the molecule turn about its own origin instead of swinging
  // around the eye.
  glTranslatef(animation_.posX, animation_.posY, animation_.posZ);
  glRotatef(animation_.angleX, 1, 0, 0);
  glRotatef(animation_.angleY, 0, 1, 0);
  glRotatef(animation_.angleZ, 0, 0, 1);
  glEnable(GL_COLOR_MATERIAL);

  const OpeningScene scene = BuildOpeningScene(molecule_, animation_.sizeFactor);
  for (const SceneSphere& s : scene.spheres) {
    // Signed bytes reach full intensity at 127, so 70 is about 0.55.
    glColor3b(static_cast<GLbyte>(s.colour[0]), static_cast<GLbyte>(s.colour[1]),
              static_cast<GLbyte>(s.colour[2]));
    glPushMatrix();
    glTranslated(s.centre[0], s.centre[1], s.centre[2]);
    gluSphere(quadric_, s.radius, 40, 40);
    glPopMatrix();
  }
  for (const SceneCylinder& c : scene.cylinders) {
    glColor3b(static_cast<GLbyte>(c.colour[0]), static_cast<GLbyte>(c.colour[1]),
              static_cast<GLbyte>(c.colour[2]));
    glPushMatrix();
    // gluCylinder builds from the origin along +z, so the origin moves to the start point before
    // the axis is turned.
    glTranslated(c.start[0], c.start[1], c.start[2]);
    TurnOnto(c.direction);
    gluCylinder(quadric_, c.radius, c.radius, c.length, 20, 5);
    glPopMatrix();
  }
  glFlush();
}

}  // namespace zx
