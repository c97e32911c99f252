// The set's exports: the .mol file with the turn the scene shows, the clipboard text with its
// picture, picture files, the printed picture and the hand-off to the presentation page.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include <GL/gl.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "didedevoui/TNMultiOko.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/qt/GLSurface.h"
#include "platform/qt/PagePrinter.h"
#include "presentation/PictureModel.h"
#include "viewercommon/PictureFile.h"
#include "viewerkit/ClipboardMolecule.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/PictureRules.h"
#include "viewerkit/PixelFormat.h"
#include "viewerkit/ZMatrix.h"

namespace zx::didedevo {

namespace {

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

// With no screen at all the size is 1280 by 1024, so the ratios computed from it still have a
// usable height and width.
QSize ScreenSize(const QWidget* w) {
  const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return s ? s->geometry().size() : QSize(1280, 1024);
}

}  // namespace

// Draws the scene off screen and returns a square cut of it. PictureSide must be set beforehand.
// On failure the error is already shown and the result is a null image, which the caller has to
// test.
QImage TNMultiOko::RenderPicture(int target) {
  const QSize screen = ScreenSize(this);
  const double asp = screen.height() / static_cast<double>(std::max(screen.width(), 1));
  const kit::BitmapSize size = kit::OffscreenBitmapSize(PictureSide, PictureSide, asp);
  const int w = Round(size.width), h = Round(size.height);
  if (w < 1 || h < 1) {
    ShowError("DeduRoz Viewer, Cant create DIBBitmap");
    return {};
  }
  OffscreenGL gl(w, h);
  if (!kit::PixelFormatUsable(kit::MakePixelFormatRequest(winVersionCode_, false, false, false)) ||
      !gl.MakeCurrent()) {
    ShowError("DeduRoz Viewer, Cant create rendering context");
    return {};
  }
  // The inner block ends the life of the renderer and the symmetry drawing while the off-screen
  // context is still current; their GL objects can be released only in that state, so DoneCurrent
  // has to follow the block.
  QImage shot;
  {
    SceneRenderer renderer;
    analysis::SymmetryDrawing planes;
    InitMultiGLContext(renderer, Scene.view, w, h);
    // The state is a copy, so dropping the hovered atom for the clipboard picture (target 2)
    // leaves the scene on the window as it was.
    MultiSceneState state = Scene;
    if (target == 2) state.hoverAtom = 0;
    RenderMultiScene(renderer, planes, state, *Set, w, h, true);
    // Waits until all drawing commands have been carried out before the pixels are taken.
    glFinish();
    renderer.ReleaseGL();
    planes.ReleaseGL();
    shot = gl.Image().mirrored(false, true);
  }
  gl.DoneCurrent();
  // The ratio here is width to height, the inverse of asp above: a 1920 by 1080 screen gives 1.78
  // here and 0.5625 there.
  const kit::SquareCut cut =
      kit::SquareCutOf(shot.width(), shot.height(), screen.width() / static_cast<double>(screen.height()));
  QImage square(cut.side, cut.side, QImage::Format_RGB888);
  square.fill(Down(12) ? QColor(128, 128, 128) : QColor(Qt::white));
  QPainter p(&square);
  p.drawImage(0, 0, shot, cut.x, cut.y, cut.side, cut.side);
  return square;
}

// Sets PictureSide, renders and passes the square on according to mode: 2 is used for the
// clipboard, 3 for the presentation, 1 and 5 by the other two picture buttons. False means that no
// picture was made or that its output failed.
bool TNMultiOko::RenderMultiViewPicture(int mode) {
  BusyCursor busy;
  const QSize screen = ScreenSize(this);
  const kit::PrintSquare print = kit::PrintSquareAt(printAllowed_ ? PagePrinter().PixelsPerInch() : 300);
  // The first division is done in integers: a screen height of 1024 gives 92160 / 100 = 921, then
  // 921 * 120 / 100.0 = 1105.2, so the side is 1105.
  if (mode == 3)
    PictureSide = Round(((screen.height() * 90) / 100) * 120 / 100.0);
  else
    PictureSide = print.Side();
  const QImage square = RenderPicture(mode);
  // The window is redrawn even when rendering failed. LastPicture is replaced only after the null
  // test, so a failure keeps the previous picture.
  Redraw();
  if (square.isNull()) return false;
  LastPicture = square;
  // The set's files go only into folders that are there.
  return OutputSquarePicture(square, mode, print,
                             dataRoot_ + "Data/" + presentationFolder_ + "/" + PictureFileName(1, false),
                             CurrentFileName, false);
}

void TNMultiOko::ToolButton43Click() { RenderMultiViewPicture(5); }

void TNMultiOko::ToolButton3Click() {
  SetHelpContext(kMultiHelpContext);
  RenderMultiViewPicture(1);
}

void TNMultiOko::ToolButton6Click() {
  SetHelpContext(kMultiHelpContext);
  Clipboard().Clear();
  // Stays empty if the picture fails; the molecule text is still put on the clipboard.
  ClipboardPicture picture;
  if (RenderMultiViewPicture(2)) {
    picture.width = LastPicture.width();
    picture.height = LastPicture.height();
    picture.rgb = PackedRgb(LastPicture);
  }
  const TViewState& v = Scene.view;
  kit::ClipboardView c;
  c.TransX = v.TransX;
  c.TransY = v.TransY;
  c.TransZ = v.TransZ;
  c.MoleculeRadius = v.MoleculeRadius;
  c.SizePosition = ScrollBar2->value();
  c.Scale = v.Scale;
  c.CentreX = v.CentreX;
  c.CentreY = v.CentreY;
  c.CentreZ = v.CentreZ;
  const kit::TMoleculeModel& m = Set->model();
  // Atoms count from 1 in Coords, so the loop reads entries 1 to 3. A set with fewer atoms gets
  // its remaining points from ReferencePoint: with a Coords size of 3, entries 1 and 2 come from
  // the model and the third from ReferencePoint(3).
  for (int r = 0; r < 3; ++r) {
    const auto k = static_cast<std::size_t>(r + 1);
    const kit::TVector4 p = k < m.Coords.size() ? m.Coords[k] : kit::ReferencePoint(r + 1);
    for (int col = 0; col < 3; ++col) c.Reference[r][col] = p[col];
  }
  c.AngleX = DragX;
  c.AngleY = DragY;
  c.AngleZ = DragZ;
  c.AtomSlider = ScrollBar1->value();
  c.MoleculeSlider = ScrollBar2->value();
  c.BondSlider = ScrollBar3->value();
  Clipboard().SetTextAndPicture(kit::ClipboardMoleculeText(Set->text(), c), picture);
}

void TNMultiOko::ToolButton2Click() {
  SetHelpContext(kMultiHelpContext);
  // The file holds what the scene shows: the set turned by the view angles, which then become 0
  // with the drag angles.
  Set->TurnSetAsShown(Scene.view.AngleX, Scene.view.AngleY, Scene.view.AngleZ);
  Scene.view.AngleX = Scene.view.AngleY = Scene.view.AngleZ = 0;
  DragX = DragY = DragZ = 0;
  // The turn has changed the coordinates, so the view's centre is taken anew before drawing.
  SetMultiViewCentre(Scene.view, *Set);
  Redraw();
  const std::optional<std::string> name = Messages().SaveFileName(kit::MolSaveRequest(CurrentFileName));
  if (!name) return;
  BusyCursor busy;
  kit::MoleculeText& t = Set->text();
  t.SetLine(1, kit::HeaderLine({}));
  // Trailing blank lines are cut from this copy only; the set's own text keeps them.
  std::vector<std::string> lines(t.lines().begin(), t.lines().end());
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  // Binary mode keeps the CR LF pairs exactly as built above.
  std::ofstream f(*name, std::ios::binary | std::ios::trunc);
  f << out;
  f.close();
  // Tested after close, because a failed write may show only when the buffer is flushed.
  // CurrentFileName changes only after a good write.
  if (!f) {
    ShowError("Cannot create file " + *name);
    return;
  }
  CurrentFileName = name->substr(0, 255);
}

void TNMultiOko::ToolButton7Click() {
  BusyCursor busy;
  SetHelpContext(kMultiHelpContext);
  Clipboard().Clear();
  const std::string folder = dataRoot_ + "Data/" + presentationFolder_ + "/";
  const std::string prs = folder + kPresentationFileName;
  // A picture that could not be made leaves the last one; a file that cannot be written starts
  // nothing.
  if (!RenderMultiViewPicture(3) && !LastPicture.isNull()) return;
  Clipboard().SetText("\x01\x02\x03");
  {
    std::error_code ec;
    // The error code version does not throw, so a file that is not there yet is no obstacle.
    std::filesystem::remove(prs, ec);
    std::ofstream out(prs, std::ios::binary | std::ios::trunc);
    out << ViewerPresentationText(CurrentFileName, PictureSide);
    out.close();
    if (!out) {
      ShowError("Cannot create file " + prs);
      return;
    }
  }
  if (!PresPictEntry || !PresentEntry) return;
  ShortString help("Zelvix.hlp"), root(dataRoot_), results(resultsFolder_), presentation(presentationFolder_);
  std::uint8_t picture = 1, saved = 1;
  // saved is tested after this call, and the presentation opens only if it is not 0.
  PresPictEntry(help, root, presentation, 2244, 6, picture, saved);
  if (saved != 0) PresentEntry(help, root, results, presentation, 0, 1, printAllowed_ ? 1 : 0);
}

}  // namespace zx::didedevo
