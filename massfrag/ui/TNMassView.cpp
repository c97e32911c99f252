// The fragment view of the mass checker: the GL view, the mouse, the bond-type editor, the
// clipboard in both directions and the picture export.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QOpenGLContext>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "viewercommon/LabelPicture.h"
#include "datafiles/Paths.h"
#include "datafiles/TextHelpers.h"
#include "massfragui/TNMass.h"
#include "movies/ZMatrixByBonds.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/ImageFiles.h"
#include "platform/Messages.h"
#include "platform/qt/GLSurface.h"
#include "platform/qt/PagePrinter.h"
#include "viewercommon/GLView.h"
#include "viewercommon/SliderIcons.h"
#include "viewercommon/PictureFile.h"
#include "viewerkit/ClipboardMolecule.h"
#include "viewerkit/PictureRules.h"
#include "viewerkit/TextFields.h"
#include "viewerkit/ZMatrix.h"

namespace zx::massfrag {

namespace {

constexpr std::uint32_t kPanelColour = 61098;
const std::string kPrefix = std::string(kMassCaption) + ", ";

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2, 3.5 gives 4.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// The file the picture export writes for a chosen name: a bare name becomes a BMP (the dialog
// adds ".bmp"); a name with another extension than .bmp, .jpg or .gif writes nothing.
std::optional<kit::ExportTarget> MassPictureTarget(const std::string& chosen) {
  // The folder part is left out of the test, so a dot in a folder name does not make a bare file
  // name look as if it had an extension.
  const std::string name = SplitPath(chosen).name + SplitPath(chosen).extension;
  if (name.find('.') == std::string::npos) return kit::ExportTargetOf(chosen);
  std::string upper = name;
  // The cast to unsigned char matters for non-ASCII names: toupper is undefined for a negative
  // char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* ext : {".BMP", ".JPG", ".GIF"})
    if (upper.find(ext) != std::string::npos) return kit::ExportTargetOf(chosen);
  return std::nullopt;
}

// Empties the view before a new molecule comes in. The text in SynMemo2 and the counts in Model
// are cleared together, because the other methods take an AtomCount of 0 to mean that there is
// nothing to centre, pick or label. A caller must store its new molecule after this call, not
// before it.
void TNMass::ResetMassView() {
  ForgetComparison();
  Label[9]->clear();
  // The qualified name selects the free function that works on the scene; the bare name would find
  // this member instead.
  massfrag::ResetMassView(Scene);
  ClipboardImportOn = true;
  SynMemo2 = kit::MoleculeText();
  Model.AtomCount = Model.BondCount = 0;
  Scene.scene.drawModel = true;
  PaintSliderIcons({Panel2, ScrollBar2, ScrollBar1, ScrollBar3, Image1, Image2, Image3}, kPanelColour);
  Image2->setVisible(true);
  Image2->setToolTip(QString::fromUtf8("Průměr atomů"));
  Image3->setVisible(true);
  Image3->setToolTip(QString::fromUtf8("Průměr vazeb"));
  ScrollBar1->setToolTip(QString::fromUtf8("Průměr atomů"));
  ScrollBar3->setToolTip(QString::fromUtf8("Průměr vazeb"));
  for (int n : {12, 14, 18, 27, 30, 35, 33, 19}) ToolButton(n)->setEnabled(false);
  ReleaseToolButton36();
  ToolButton(36)->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{Gauge1, Label[2], Label[5], SpinEdit2}) w->setVisible(false);
  ListBox2->setEnabled(true);
  {
    const QSignalBlocker block(SpinEdit2);
    SpinEdit2->setValue(0);
  }
  {
    // Signals are held back so that no handler runs while just some of the sliders have their new
    // value. UpdateMassViewScale below then passes the whole set on at once.
    const QSignalBlocker b1(ScrollBar1), b2(ScrollBar2), b3(ScrollBar3), b7(ScrollBar7);
    ScrollBar1->setValue(30);
    ScrollBar2->setValue(100);
    ScrollBar3->setValue(16);
    ScrollBar7->setValue(40);
  }
  // Set by hand because the blocked ScrollBar7 sends no change signal; it must match the 40 given
  // to the slider.
  Scene.transparency = 40;
  UpdateMassViewScale();
  for (QWidget* w : std::initializer_list<QWidget*>{Edit[4], Edit[5], Edit[6]}) w->setEnabled(false);
}

// The sliders hold the values; the edit fields are rewritten from them and the view gets its scale
// from them. After code moves a slider with its signals blocked, it has to call this. The free
// function takes the molecule slider first, then atoms, then bonds.
void TNMass::UpdateMassViewScale() {
  Edit[4]->setText(QString::number(ScrollBar2->value()));
  Edit[5]->setText(QString::number(ScrollBar1->value()));
  Edit[6]->setText(QString::number(ScrollBar3->value()));
  Edit[7]->setText(QString::number(ScrollBar7->value()));
  massfrag::UpdateMassViewScale(Scene.scene.view, ScrollBar2->value(), ScrollBar1->value(),
                                ScrollBar3->value());
  Redraw();
}

// Puts the molecule back in the middle. The shift returns to its defaults before the text is read,
// so a conversion error still undoes the shift but leaves the old centre and radius in place. On
// success the view and Model receive the same four values.
void TNMass::ComputeViewCentre() {
  if (Model.AtomCount <= 0) return;
  TViewState& v = Scene.scene.view;
  v.TransX = static_cast<float>(v.DefaultTransX);
  v.TransY = static_cast<float>(v.DefaultTransY);
  try {
    const kit::ViewCentre c = kit::ComputeViewCentre(SynMemo2, Model.AtomCount);
    v.CentreX = Model.CentreX = c.centreX;
    v.CentreY = Model.CentreY = c.centreY;
    v.CentreZ = Model.CentreZ = c.centreZ;
    v.MoleculeRadius = Model.MoleculeRadius = c.moleculeRadius;
  } catch (const ConversionError& e) {
    Message(e.what());
  }
  UpdateMassViewScale();
}

void TNMass::ToolButton19Click() { ComputeViewCentre(); }

void TNMass::GLInitialized() {
  QOpenGLContext* ctx = glView_->context();
  if (!ctx || !ctx->isValid()) {
    Message(kPrefix + "Cant create a GL rendering context");
    // The close is queued because this runs while the GL widget is still initialising; the window
    // closes once control is back in the event loop. Until then glReady_ has not been set here,
    // and PaintGL draws nothing without it.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    return;
  }
  // GL sizes are in device pixels, widget sizes in logical ones: a width of 600 at a ratio of 1.5
  // gives 900.
  const qreal r = glView_->devicePixelRatio();
  InitMassGLContext(renderer_, Scene.scene.view, static_cast<int>(glView_->width() * r),
                    static_cast<int>(glView_->height() * r));
  glReady_ = true;
}

// Copies the button states into the scene just before a render, so a button needs no scene code of
// its own. Both PaintGL and ExportMassPicture call it before they copy Scene; a later call would
// miss that frame.
void TNMass::SyncSwitches() {
  SceneSwitches& s = Scene.scene.switches;
  s.fog = ToolButton(39)->isChecked();
  s.blackBackground = ToolButton(17)->isChecked();
  s.showHydrogens = ToolButton(30)->isChecked();
  s.atomLabels = ToolButton(27)->isChecked() || ToolButton(35)->isChecked();
  // A blank transparency field counts as 100, whatever the slider says.
  Scene.transparency = Edit[7]->text().trimmed().isEmpty() ? 100 : ScrollBar7->value();
}

void TNMass::PaintGL() {
  if (!glReady_ || Closing || !glView_) return;
  SyncSwitches();
  const qreal r = glView_->devicePixelRatio();
  const AviTarget target{static_cast<int>(glView_->width() * r), static_cast<int>(glView_->height() * r), false};
  // A copy is drawn, so the highlighted bond can be hidden during a left drag without losing the
  // value stored in Scene.
  MassSceneState state = Scene;
  if (LeftDown) state.hoveredBond = 0;
  const std::string error = RenderMassScene(renderer_, state, Model, SynMemo2, Mass.FragmentAtom,
                                            Mass.CleavableBond, &Labels, Scene.scene.drawModel, target);
  if (!error.empty()) Message(error);
}

void TNMass::Redraw() {
  // update() just schedules a paint and Qt merges repeated requests, so a handler may call Redraw
  // first and still change the scene before it returns.
  if (glView_ && glView_->isVisible()) glView_->update();
}

// Buttons 27 and 35 exclude each other: 27 labels atoms with text from the molecule, 35 with their
// numbers. The pictures are rebuilt in atom order, so atom i has index i - 1. The generation goes
// up even when the list is left empty, since that is a change too.
void TNMass::LabelButtonClick(int number) {
  BusyCursor busy;
  const int other = number == 27 ? 35 : 27;
  ToolButton(other)->setChecked(false);
  Labels.pictures.clear();
  if (ToolButton(number)->isChecked())
    for (int i = 1; i <= Model.AtomCount; ++i) {
      const std::string text =
          number == 27 ? StripBlanks(std::string(kit::Field(SynMemo2.Line(static_cast<std::size_t>(i) + 3), 32, 33)))
                       : std::to_string(i);
      Labels.pictures.push_back(LabelPicture(QString::fromStdString(text)));
    }
  ++Labels.generation;
  Redraw();
}

// Carries a typed value to its slider. A blank field means the slider's minimum, 12.5 is rounded
// to 12, and Qt limits a value outside the slider's range to the nearer end. Text that is no
// number leaves the slider alone and shows the message.
void TNMass::EditEnter(int number) {
  QLineEdit* e = Edit[static_cast<std::size_t>(number)];
  QScrollBar* s = number == 4 ? ScrollBar2 : number == 5 ? ScrollBar1 : number == 6 ? ScrollBar3 : ScrollBar7;
  try {
    const std::string t = StripBlanks(e->text().toStdString());
    s->setValue(t.empty() ? s->minimum() : Round(TextToFloat(t)));
  } catch (const ConversionError& err) {
    Message(err.what());
  }
  Redraw();
}

// ------------------------------------------------------------------------------ mouse

void TNMass::FormMouseDown(Qt::MouseButton button, int x, int y) {
  if (button == Qt::LeftButton) LeftDown = true;
  if (button == Qt::RightButton) RightDown = true;
  LastX = x;
  LastY = y;
  // In bond-edit mode a right click fixes the choice: hovering stops, the two atoms of the picked
  // bond are stored, and the type list opens for ListBox4Click.
  if (button == Qt::RightButton && ToolButton(33)->isChecked() && Model.AtomCount > 0) {
    Scene.hoverMode = false;
    try {
      // Both start at 0, which ListBox4Click takes as no bond chosen.
      int a = 0, b = 0;
      PickBond(Scene.scene.view, view_->width(), view_->height(), SynMemo2, x, y, &a, &b);
      Scene.selectedA = a;
      Scene.selectedB = b;
    } catch (const ConversionError& e) {
      Message(e.what());
    }
    ListBox4->setEnabled(true);
  }
}

// Releasing either button ends the drag, even if the other is still held.
void TNMass::FormMouseUp() { LeftDown = RightDown = false; }

// Does two separate jobs: it tracks the bond under the pointer while hoverMode is on, then turns
// or shifts the molecule if one button is held. With both held, neither a turn nor a shift is
// applied.
void TNMass::FormMouseMove(int x, int y) {
  if (Scene.hoverMode && Model.AtomCount > 0) {
    try {
      Scene.hoveredBond = PickBond(Scene.scene.view, view_->width(), view_->height(), SynMemo2, x, y);
    } catch (const ConversionError&) {
      Scene.hoveredBond = 0;
    }
    Redraw();
  } else {
    Scene.hoveredBond = 0;
  }
  if (!LeftDown && !RightDown) return;
  TViewState& v = Scene.scene.view;
  auto turn = [](int& angle, int change) {
    // A step that would leave -180..180 is dropped whole, not cut short: at 175 a change of 5
    // gives 180, a change of 10 does nothing.
    if (angle + change >= -180 && angle + change <= 180) angle += change;
  };
  if (LeftDown && !RightDown && ToolButton(28)->isChecked()) {
    turn(v.AngleY, x - LastX);
    turn(v.AngleX, LastY - y);
  } else if (LeftDown && !RightDown && ToolButton(32)->isChecked()) {
    // The shift is relative to the view's width: at 600 pixels the unit is 8000, so a drag of 100
    // pixels moves by 100 * 14 / 8000 = 0.175. Y is subtracted because window rows count
    // downwards.
    const double unit = view_->width() * 40 / 3;
    if (unit > 0) {
      v.TransX += static_cast<float>((x - LastX) * 14 / unit);
      v.TransY -= static_cast<float>((y - LastY) * 14 / unit);
    }
  } else if (RightDown && !LeftDown && ToolButton(28)->isChecked()) {
    turn(v.AngleZ, LastX - x);
  }
  LastX = x;
  LastY = y;
  Redraw();
}

// ------------------------------------------------------------------------------ bond types

void TNMass::ToolButton33Click() {
  ReleaseToolButton36();
  ToolButton(36)->setEnabled(false);
  Scene.selectedA = Scene.selectedB = 0;
  Scene.hoverMode = true;
  Redraw();
  QWidget* label10 = Label[10];
  if (ToolButton(33)->isChecked()) {
    {
      const QSignalBlocker block(SpinEdit2);
      SpinEdit2->setValue(0);
    }
    // Called directly with the signal blocked, so it runs once even if the value was already 0,
    // when Qt would send no change.
    SpinEdit2Change();
    for (int n : {1, 7, 11, 12, 13, 14, 15, 18, 22, 23, 24, 25, 26, 29}) ToolButton(n)->setEnabled(false);
    label10->setEnabled(false);
    ListBox2->setVisible(false);
    ListBox4->setVisible(true);
    ListBox4->setEnabled(false);
    return;
  }
  Scene.hoverMode = false;
  Scene.hoveredBond = 0;
  Redraw();
  ListBox4->setEnabled(true);
  ToolButton(1)->setEnabled(IsotopesReady);
  ToolButton(7)->setEnabled(true);
  if (Model.AtomCount > 0)
    for (int n : {12, 13, 14, 15, 18, 22, 23, 24, 25, 26}) ToolButton(n)->setEnabled(true);
  if (SpectrumLoaded) ToolButton(11)->setEnabled(true);
  if (ComparisonReady) {
    ToolButton(29)->setEnabled(true);
    label10->setEnabled(true);
  }
  ListBox2->setVisible(true);
  ListBox4->setVisible(false);
}

void TNMass::ListBox4Click(int line) {
  ListBox4->setEnabled(false);
  ReleaseToolButton36();
  if (!ToolButton(33)->isChecked() || line < 0 || line > 4) return;
  const int code = line + 1;
  const int a = Scene.selectedA, b = Scene.selectedB;
  const int n = Model.AtomCount;
  for (int k = 1; k <= Model.BondCount && a > 0; ++k) {
    // Bond lines follow the atom lines: with 5 atoms, bond 2 is at index 5 + 3 + 2 = 10. The check
    // below stops at a text shorter than BondCount promises.
    const std::size_t index = static_cast<std::size_t>(n + 3 + k);
    if (index >= SynMemo2.lines().size()) break;
    const kit::BondRecord r = SynMemo2.Bond(k);
    // A bond may be recorded with its atoms in either order.
    if (!((r.first == a && r.second == b) || (r.first == b && r.second == a))) continue;
    std::string& l = SynMemo2.lines()[index];
    // Short lines are padded so that positions 7 and 8 exist before they are written.
    if (l.size() < 9) l.resize(9, ' ');
    // Columns 8-9: the code (1..5) right-aligned.
    l[7] = ' ';
    l[8] = static_cast<char>('0' + code);
    if (a < static_cast<int>(Model.Stride()) && b < static_cast<int>(Model.Stride()))
      Model.Bond(a, b) = Model.Bond(b, a) = static_cast<std::uint8_t>(code);
    break;
  }
  Scene.selectedA = Scene.selectedB = 0;
  Scene.hoverMode = true;
  Redraw();
}

// ------------------------------------------------------------------------------ pictures

QImage TNMass::ExportMassPicture(PictureTarget target) {
  BusyCursor busy;
  OffScreenDrawing = true;
  const double a = view_->height() / static_cast<double>(std::max(view_->width(), 1));
  const int e = printAllowed_ ? PagePrinter().PixelsPerInch() : 300;
  // The longer side gets this length. At 300 pixels per inch it is 2244 - 354 = 1890, so an 800 x
  // 600 view gives 1890 x 1418 before the limit below.
  const double side = Round(e * 1900 / 254.0) - Round(e * 300 / 254.0);
  double W = a < 1 ? side : side / a, H = a < 1 ? a * side : side;
  // Halving both sides keeps the proportions and quarters the area on each pass.
  while (W * H > kit::kMaxPicturePixels) {
    W /= 2;
    H /= 2;
  }
  const int w = Round(W), h = Round(H);
  QImage shot;
  // Pending events first: a repaint of the window makes its own context current.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (w >= 1 && h >= 1) {
    OffscreenGL gl(w, h);
    if (gl.MakeCurrent()) {
      {
        SceneRenderer renderer;
        InitMassGLContext(renderer, Scene.scene.view, w, h);
        glFogf(GL_FOG_START, 1.2f);
        glFogf(GL_FOG_END, 3.0f);
        SyncSwitches();
        MassSceneState state = Scene;
        state.hoveredBond = 0;
        if (target == PictureTarget::Clipboard) state.scene.whiteBackground = {1, 0.5f, 1};
        RenderMassScene(renderer, state, Model, SynMemo2, Mass.FragmentAtom, Mass.CleavableBond,
                        &Labels, true, AviTarget{w, h, true});
        glFinish();
        // The GL objects must go while their context is still current, hence the release here and
        // the inner block that ends the renderer before DoneCurrent.
        renderer.ReleaseGL();
      }
      // The framebuffer's rows come from the bottom.
      shot = gl.Image().mirrored(false, true);
      gl.DoneCurrent();
    }
  }
  OffScreenDrawing = false;
  if (shot.isNull()) {
    Message("DeduRoz Viewer, Cant create rendering context");
    Redraw();
    return {};
  }
  const QSize screen = this->screen() ? this->screen()->geometry().size() : QSize(1280, 1024);
  const kit::SquareCut cut = kit::SquareCutOf(shot.width(), shot.height(),
                                              screen.width() / static_cast<double>(std::max(screen.height(), 1)));
  QImage square(cut.side, cut.side, QImage::Format_RGB888);
  square.fill(ToolButton(39)->isChecked() ? QColor(128, 128, 128) : QColor(Qt::white));
  {
    QPainter p(&square);
    p.drawImage(0, 0, shot, cut.x, cut.y, cut.side, cut.side);
  }
  lastPicture_ = square;
  if (target == PictureTarget::File) {
    if (const std::optional<std::string> name = AskPictureFileName(MoleculeFile, "bmp")) {
      if (const std::optional<kit::ExportTarget> t = MassPictureTarget(*name)) {
        const std::vector<std::uint8_t> rgb = PackedRgb(square);
        bool ok = false;
        switch (t->format) {
          case kit::PictureFormat::Bmp: ok = WriteBmpFile(t->path, square.width(), square.height(), rgb); break;
          case kit::PictureFormat::Jpeg: ok = WriteJpegFile(t->path, square.width(), square.height(), rgb); break;
          case kit::PictureFormat::Gif: ok = WriteGifFile(t->path, square.width(), square.height(), rgb); break;
        }
        if (!ok) Message("Cannot create file " + t->path);
      }
    }
  }
  Redraw();
  return square;
}

void TNMass::ToolButton18Click() { ExportMassPicture(PictureTarget::File); }

void TNMass::ToolButton14Click() {
  // Import is off while this method changes the clipboard; otherwise ClipboardChanged could read
  // our own molecule back and reset the view. The export also processes pending events, so a
  // notice can arrive in the middle.
  ClipboardImportOn = false;
  Clipboard().Clear();
  const QImage square = ExportMassPicture(PictureTarget::Clipboard);
  ClipboardPicture picture;
  if (!square.isNull()) {
    picture.width = square.width();
    picture.height = square.height();
    picture.rgb = PackedRgb(square);
  }
  // The slider order here is atoms, molecule, bonds, unlike in UpdateMassViewScale.
  const kit::ClipboardView v = ClipboardViewOf(Scene.scene.view, Model, ScrollBar1->value(),
                                               ScrollBar2->value(), ScrollBar3->value());
  Clipboard().SetTextAndPicture(kit::ClipboardMoleculeText(SynMemo2, v), picture);
  ClipboardImportOn = true;
}

// Loads a molecule that appears on the clipboard. Text that cannot be read as one leaves the
// current view untouched, though the beep still sounds.
void TNMass::ClipboardChanged() {
  if (!ClipboardImportOn || Closing || !activated_ || !Clipboard().HasText()) return;
  const std::string text = Clipboard().Text();
  if (text.size() >= 3 && text[0] == '\0' && text[1] == '\0' && text[2] == '\0') {
    Message("Clipboard is empty");
    QApplication::beep();
    return;
  }
  if (!IsotopesReady) return;
  {
    BusyCursor busy;
    const kit::ClipboardRead clip = kit::ReadClipboard(text);
    const std::optional<kit::ClipboardView>& view = clip.view;
    if (clip.read) {
      // The reset has to come first, because it empties SynMemo2.
      ResetMassView();
      MoleculeFile.clear();
      ConvertedInput = false;
      setWindowTitle(QString::fromUtf8(kMassCaption));
      SynMemo2 = clip.molecule;
      if (PrepareMassMolecule()) {
        if (!clip.viewError.empty()) Message(clip.viewError);
        // A clipboard molecule may come without a view; then the sliders are not changed here.
        if (view) {
          TakeClipboardView(*view, Scene.scene.view, Model);
          {
            const QSignalBlocker b1(ScrollBar1), b2(ScrollBar2), b3(ScrollBar3);
            ScrollBar1->setValue(view->AtomSlider);
            ScrollBar3->setValue(view->BondSlider);
            ScrollBar2->setValue(view->MoleculeSlider);
          }
          UpdateMassViewScale();
        }
        movies::CartesianToInternalByBonds(Model);
        for (QWidget* w : std::initializer_list<QWidget*>{Image1, Image2, Image3, ScrollBar1, ScrollBar2, ScrollBar3})
          w->setVisible(true);
        for (int n : {14, 17, 18}) ToolButton(n)->setEnabled(true);
      }
    }
  }
  QApplication::beep();
}

}  // namespace zx::massfrag
