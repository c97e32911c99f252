// The similarity window's view: the scene, the GL context, the mouse, and the molfile,
// clipboard and picture exports of the molecule or molecules shown.
#include <QOpenGLContext>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <GL/gl.h>

#include <cmath>

#include "TNSim.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/qt/GLSurface.h"
#include "platform/qt/PagePrinter.h"
#include "viewercommon/GLView.h"
#include "viewercommon/PictureFile.h"
#include "viewerkit/ClipboardMolecule.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/PictureRules.h"
#include "viewerkit/PixelFormat.h"

namespace zx::didedevo {

namespace {

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// Colours by half and the highlight mark must already be in the atoms, as MakeSceneInput leaves
// them; here the atoms are only handed on. Text, atoms and labels are passed as pointers, so they
// must outlive the drawing of the frame.
SceneInput SimilaritySceneInput(const SimilaritySceneState& s, const TViewState& view, int width,
                                int height) {
  SceneInput in;
  in.text = s.text;
  in.atomCount = s.atomCount;
  in.bondCount = s.bondCount;
  in.atoms = s.atoms;
  in.labels = s.showNumbers ? s.numbers : nullptr;
  in.view = view;
  in.viewportWidth = width;
  in.viewportHeight = height;
  in.switches.showHydrogens = s.showHydrogens;
  in.switches.atomLabels = s.showNumbers;
  // The overlay draws plain sticks: no collars or spindles for the bond codes.
  in.switches.multiplicity = !s.combined;
  return in;
}

std::string DrawSimilarityScene(SceneRenderer& renderer, const SceneInput& input, bool drawModel) {
  // The model is drawn only with both text and atoms present; MakeSceneInput leaves the text null
  // until a comparison is loaded.
  return renderer.RenderScene(input, drawModel && input.text && input.atoms);
}

SceneInput TNSim::MakeSceneInput(int width, int height) const {
  SimilaritySceneState s;
  const bool ready = DrawModel && Comparison;
  s.text = ready ? &Comparison->shownText() : nullptr;
  // Entry 0 of Atoms is unused, hence the minus 1: with 20 atoms in the model and 15 entries the
  // count is min(20, 14) = 14, which keeps the colouring loop inside frameAtoms_.
  s.atomCount = ready ? std::min(Comparison->model().AtomCount, static_cast<int>(Atoms.size()) - 1) : 0;
  s.bondCount = ready ? Comparison->model().BondCount : 0;
  s.numbers = &Numbers;
  s.combined = CombinedView;
  s.differential = CombinedView && ToolButton(12)->isChecked();
  s.showHydrogens = ToolButton(30)->isChecked();
  s.showNumbers = ToolButton(11)->isChecked();
  s.highlighted = Highlighted;
  // The colours of this frame: by molecule in the differential overlay, the highlighted atom
  // in the highlight colour.
  frameAtoms_ = ready ? Atoms : std::vector<SceneAtom>();
  const int n = s.atomCount;
  for (int k = 1; k <= n; ++k) {
    SceneAtom& a = frameAtoms_[static_cast<std::size_t>(k)];
    // Molecule 1 fills the first half: with n = 10, atoms 1 to 5 get its colour and 6 to 10 the
    // other. Only the frame's copy is recoloured, so Atoms keeps the element colours for when the
    // switch goes off.
    if (s.differential) a.colour = k <= n / 2 ? kMolecule1Colour : kMolecule2Colour;
    // Atoms count from 1, so a Highlighted of 0 marks none.
    a.marked = k == s.highlighted;
  }
  s.atoms = &frameAtoms_;
  return SimilaritySceneInput(s, View, width, height);
}

// glReady_ is set last, so after any failed step PaintGL keeps returning without drawing.
void TNSim::GLInitialized() {
  // A set-up failure is shown and closes the window once the message is confirmed.
  auto fail = [this](const char* text) {
    Message(text);
    // The zero timer closes the window from the event loop, after this set-up call has returned,
    // and is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { close(); });
  };
  QOpenGLContext* ctx = glView_->context();
  if (!kit::PixelFormatUsable(kit::MakePixelFormatRequest(winVersionCode_, true, false, true)))
    return fail("Movies AVI creator, Cant find a suitable PixelFormat");
  if (!ctx || !ctx->isValid()) return fail("Movies AVI creator, Cant create a GL rendering context");
  if (QOpenGLContext::currentContext() != ctx) return fail("Movies AVI creator, Cant activate the GL rendering context");
  // GL sizes are in device pixels: a view 400 wide at ratio 1.5 is drawn 600 wide.
  const qreal r = glView_->devicePixelRatio();
  renderer_.InitGLContext(View, static_cast<int>(glView_->width() * r), static_cast<int>(glView_->height() * r));
  glReady_ = true;
}

void TNSim::PaintGL() {
  if (!glReady_) return;
  const qreal r = glView_->devicePixelRatio();
  const SceneInput in =
      MakeSceneInput(static_cast<int>(glView_->width() * r), static_cast<int>(glView_->height() * r));
  const std::string error = DrawSimilarityScene(renderer_, in, DrawModel);
  if (!error.empty()) Message(error);
}

void TNSim::Redraw() {
  if (glView_ && glView_->isVisible()) glView_->update();
}

// ------------------------------------------------------------------------------ mouse

void TNSim::FormMouseDown(Qt::MouseButton button, int x, int y) {
  // A press overwrites both flags, so the last button pressed decides the drag, and a middle
  // button ends it.
  leftDown_ = button == Qt::LeftButton;
  rightDown_ = button == Qt::RightButton;
  lastX_ = x;
  lastY_ = y;
}

void TNSim::FormMouseUp() { leftDown_ = rightDown_ = false; }

void TNSim::FormMouseMove(int x, int y) {
  if (!leftDown_ && !rightDown_) return;
  if (leftDown_) {
    if (ToolButton(28)->isChecked()) DragTurn(View, x - lastX_, y - lastY_);
    if (ToolButton(32)->isChecked()) {
      const int sw = screen() ? screen()->geometry().width() : 1280;
      // The shift is scaled by the screen width on both axes, so equal drags move equally: on a
      // screen 1400 wide, 100 pixels give 100 * 14 / 14000 = 0.1. Y is subtracted because window y
      // grows downwards.
      View.TransX += static_cast<float>((x - lastX_) * 14.0 / (sw * 10.0));
      View.TransY -= static_cast<float>((y - lastY_) * 14.0 / (sw * 10.0));
    }
  } else {
    DragTurnAboutScreenAxis(View, x - lastX_);
  }
  // Storing the position after each move makes the next difference a single step; otherwise the
  // whole drag would be added again each time.
  lastX_ = x;
  lastY_ = y;
  Redraw();
}

// ------------------------------------------------------------------------------ exports

void TNSim::ToolButton1Click() {
  try {
    // The turn comes before the file dialog, and nothing here takes it back when the dialog is
    // cancelled.
    Comparison->TurnShownText(View.AngleX, View.AngleY, View.AngleZ);
  } catch (const ConversionError& e) {
    Message(e.what());
    return;
  }
  Redraw();
  const std::optional<std::string> name = Messages().SaveFileName(kit::MolSaveRequest(LastSaved));
  if (!name) return;
  BusyCursor busy;
  LastSaved = *name;
  // A copy, so the new header line goes to the file and not into the comparison's text.
  kit::MoleculeText text = Comparison->shownText();
  text.SetLine(1, kit::HeaderLine());
  if (!kit::WriteTextLines(*name, text.lines())) {
    Message("Cannot create file " + *name);
    return;
  }
  setWindowTitle(QString::fromStdString("3R-Adododer Viewer, File: " + *name));
}

// Draws the current view with a renderer of its own into an off-screen context shaped like the
// widget, flips the rows and cuts a square. A null image means the message was already shown, so
// callers just return.
QImage TNSim::RenderSimilarityPicture(int mode) {
  BusyCursor busy;
  const double q = glView_->height() / static_cast<double>(std::max(glView_->width(), 1));
  // Without printing allowed the printer is not asked and 300 pixels per inch stand in.
  const int side = kit::PrintSquareAt(printAllowed_ ? PagePrinter().PixelsPerInch() : 300).Side();
  const kit::BitmapSize size = kit::OffscreenBitmapSize(side, side, q);
  const int w = Round(size.width), h = Round(size.height);
  auto fail = [this](const char* text) {
    // The message box can swallow the button release, which would leave the drag running.
    leftDown_ = rightDown_ = false;
    Message(text);
    return QImage();
  };
  if (w < 1 || h < 1) return fail("DeduRoz Viewer, Cant create DIBBitmap");
  if (!kit::PixelFormatUsable(kit::MakePixelFormatRequest(winVersionCode_, false, false, false)))
    return fail("DeduRoz Viewer, Cant create rendering context");
  QImage shot;
  {
    OffscreenGL target(w, h);
    if (!target.valid() || !target.MakeCurrent()) return fail("DeduRoz Viewer, Cant create rendering context");
    {
      // GL objects belong to their context, so the window's renderer_ is not used here. The inner
      // block releases and destroys this one while the target is still current.
      SceneRenderer renderer;
      renderer.InitGLContext(View, w, h);
      SceneInput in = MakeSceneInput(w, h);
      if (mode == 2) in.whiteBackground = {1, 0.5f, 1};
      DrawSimilarityScene(renderer, in, DrawModel);
      // Waits for the drawing to end before the image is read.
      glFinish();
      renderer.ReleaseGL();
    }
    // The framebuffer's rows come from the bottom.
    shot = target.Image().mirrored(false, true);
    target.DoneCurrent();
  }
  const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 1280, 1024);
  const kit::SquareCut cut =
      kit::SquareCutOf(shot.width(), shot.height(), screenRect.width() / static_cast<double>(screenRect.height()));
  QImage square(cut.side, cut.side, QImage::Format_RGB888);
  // The same colour as the scene background above (0.5 of 255 rounds to 128), so any part of the
  // square the shot does not cover blends in.
  square.fill(mode == 2 ? QColor(255, 128, 255) : QColor(Qt::white));
  {
    QPainter p(&square);
    p.drawImage(0, 0, shot, cut.x, cut.y, cut.side, cut.side);
  }
  LastPicture = square;
  Redraw();
  return square;
}

void TNSim::ToolButton4Click() {
  // Clearing comes first, so the earlier content is gone even when the picture fails.
  Clipboard().Clear();
  const QImage square = RenderSimilarityPicture(2);
  if (square.isNull()) return;
  ClipboardPicture picture;
  picture.width = square.width();
  picture.height = square.height();
  picture.rgb = PackedRgb(square);
  // The view sent with the molecule text takes the sizes from the three scroll bars, the rest from
  // View and the model.
  const kit::ClipboardView v = ClipboardViewOf(View, Comparison->model(), ScrollBar1->value(),
                                                ScrollBar2->value(), ScrollBar3->value());
  Clipboard().SetTextAndPicture(kit::ClipboardMoleculeText(Comparison->shownText(), v), picture);
}

void TNSim::ToolButton7Click() {
  // Any mode but 2 gives the white background.
  const QImage square = RenderSimilarityPicture(5);
  if (square.isNull()) return;
  SavePictureAs(square, LastSaved);
}

}  // namespace zx::didedevo
