// The viewer's pictures: the 3D picture off screen and the 2D line drawing for the printer, the
// clipboard, the presentation and picture files; the 2D view on screen; the print of the
// Z-matrix; the clipboard molecule in both directions and the outside drawing program.
#include <QApplication>
#include <QEvent>
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <filesystem>

#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/qt/PagePrinter.h"
#include "platform/qt/QtPlatform.h"
#include "presentation/PictureModel.h"
#include "viewercommon/PictureFile.h"
#include "viewerkit/ZMatrix.h"
#include "viewerui/TNOko.h"

namespace zx {

namespace {

// The button handlers choose between the rendered picture and the line drawing and pass on a
// target number that says where it goes. Both ways make a square image, keep it in LastPicture and
// then output it. ToolButton29Click switches the window between its two views and swaps the slider
// values each view keeps for itself. AcceptClipboard is off while the viewer writes to the
// clipboard, so it does not read its own molecule back. MakePicturesPart has to run first, since
// it creates the 2D view and the drawing program's object and connects the handlers.
constexpr std::uint32_t kSliderColour2D = 8969727;
constexpr std::uint32_t kSliderColour3D = 61098;
constexpr const char* kProgramKey = "\\Software\\Program Zuba\\Zelvix";

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

// The buttons that make no sense in the 2D view (save, presentation, orbitals, centre,
// Z-matrix, symbols, numbers, colour, surfaces, crystal faces, multiplicity, hydrogens, export).
constexpr int k2DOffButtons[] = {2, 7, 11, 12, 19, 26, 27, 35, 36, 43, 60, 61, 30, 62};

// Pixel size of a font of the given points on a 96 dpi canvas.
int FontPixels(double points) { return std::max(Round(points * 96 / 72), 1); }

// The bonds and, with symbols, the atom symbols of the window's molecule at the atoms' points,
// the pen and the font by the bond and atom sliders, both times the factor.
void PaintLines(QPainter& p, const TNOko& w, const std::vector<kit::Point2D>& points,
                double factor) {
  const kit::MoleculeText& text = w.SynMemo2;
  const QScrollBar* atoms = w.ScrollBar(1);
  const QScrollBar* bonds = w.ScrollBar(3);
  const double penWidth =
      kit::PenWidth2D(bonds->value(), bonds->minimum(), bonds->maximum()) * factor;
  const int fontPixels =
      FontPixels(kit::FontSize2D(atoms->value(), atoms->minimum(), atoms->maximum()) * factor);
  const int bondCount = w.BondCount;
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, penWidth));
  // Slot 0 of the points is a filler so that atom numbers can be used as indices; n is the number
  // of atoms.
  const int n = static_cast<int>(points.size()) - 1;
  for (int k = 1; k <= bondCount; ++k) {
    kit::BondRecord b;
    // A bond line that cannot be read is skipped, and the rest of the molecule is still painted.
    try {
      b = text.Bond(k);
    } catch (const ConversionError&) {
      continue;
    }
    // A bond naming an atom outside the points is left out; without this test the accesses below
    // would run past the vector.
    if (b.first < 1 || b.second < 1 || b.first > n || b.second > n) continue;
    // One bond can give several strokes depending on its code. The pen width goes in as well,
    // already multiplied by the factor, so their spacing follows the picture's scale.
    for (const kit::Segment2D& s :
         kit::BondSegments2D(b.code, points[static_cast<std::size_t>(b.first)],
                             points[static_cast<std::size_t>(b.second)], penWidth))
      p.drawLine(QPointF(s.a.x, s.a.y), QPointF(s.b.x, s.b.y));
  }
  if (!w.CheckBox1->isChecked()) return;
  QFont font = p.font();
  // The size is set in pixels so that the symbols keep their proportion to the lines whatever the
  // device's resolution: 12 points become 16 pixels.
  font.setPixelSize(fontPixels);
  p.setFont(font);
  const QFontMetrics metrics(font);
  for (int i = 1; i <= n; ++i) {
    const QString symbol = FromCp1250(RemoveBlanks(text.AtomSymbol(i)));
    const kit::Point2D at = points[static_cast<std::size_t>(i)];
    const int tw = metrics.horizontalAdvance(symbol), th = metrics.height();
    p.drawText(QRectF(at.x - tw / 2, at.y - th / 2, tw, th), Qt::AlignCenter, symbol);
  }
}

}  // namespace

// The 2D view over the GL view: white, with the molecule's lines at the atoms' last positions.
// Mouse events go through to the view below.
class T2DView : public QWidget {
 public:
  // The view is a child of the GL view and watches its events to follow its size. It may be
  // declared opaque because paintEvent fills the whole area itself.
  explicit T2DView(TNOko* owner, QWidget* view) : QWidget(view), owner_(owner) {
    setObjectName(QStringLiteral("View2D"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    view->installEventFilter(this);
    setGeometry(view->rect());
    hide();
  }

 protected:
  // The stored points are pixels of the old size, so after a resize they are projected again if
  // the view is showing. The event is passed on and not swallowed.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parentWidget() && e->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
      if (isVisible()) owner_->Draw2DView();
    }
    return QWidget::eventFilter(watched, e);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const TNOko& w = *owner_;
    // Painting uses the points left by the last Draw2DView and projects nothing itself. A change
    // of the model or the view therefore shows after another call of Draw2DView.
    std::vector<kit::Point2D> points(w.ScreenX.size());
    for (std::size_t i = 0; i < points.size() && i < w.ScreenY.size(); ++i)
      points[i] = {w.ScreenX[i], w.ScreenY[i]};
    PaintLines(p, w, points, 1);
  }

 private:
  TNOko* owner_;
};

void TNOko::MakePicturesPart() {
  view2D_ = new T2DView(this, glView());
  ChemSketch = std::make_unique<DrawingProgram>();
  connect(buttons_[3], &QToolButton::clicked, this, [this] { ToolButton3Click(); });
  connect(buttons_[6], &QToolButton::clicked, this, [this] { ToolButton6Click(); });
  connect(buttons_[29], &QToolButton::clicked, this, [this] { ToolButton29Click(); });
  connect(buttons_[33], &QToolButton::clicked, this, [this] { ToolButton33Click(); });
  connect(buttons_[62], &QToolButton::clicked, this, [this] { ToolButton62Click(); });
  // Raised by another tool (the reset, the Bird index, the symmetry): the 2D view is left
  // through its handler, before the tool sets its own buttons.
  connect(buttons_[29], &QToolButton::toggled, this, [this](bool down) {
    if (!down) ToolButton29Click();
  });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] {
    if (Down(29)) Draw2DView();
  });
  // A clipboard replaced meanwhile keeps the handler: it does nothing once the window is gone.
  watchedClipboard_ = &Clipboard();
  watchedClipboard_->SetChangeHandler([self = QPointer<TNOko>(this)] {
    if (self) self->ClipboardChanged();
  });
}

// The handler is removed just where the watched clipboard is still the current one. If it was
// replaced, the stored pointer is compared but not used.
void TNOko::ForgetClipboard() {
  if (watchedClipboard_ == &Clipboard()) watchedClipboard_->SetChangeHandler({});
  watchedClipboard_ = nullptr;
}

void TNOko::ResetPictureState() {
  if (view2D_) view2D_->hide();
  SliderPair3D = {16, 30};
  SliderPair2D = {0, 0};
  AcceptClipboard = true;
}

void TNOko::ActivatePictures() {
  // Both views start from the live slider values, so the first switch to 2D does not make the
  // sliders jump.
  SliderPair3D = SliderPair2D = {scrollBars_[1]->value(), scrollBars_[3]->value()};
  AcceptClipboard = true;
  // A missing setting becomes an empty command. ToolButton33Click reads it again, so a later
  // change takes effect without reopening the window.
  ChemSketch->SetCommand(
      QtSettingsStore().ReadString(kProgramKey, DrawingProgram::kSettingName).value_or(""));
  ChemSketchRunningAtStart = IsProcessRunning(ChemSketch->ExecutableName());
}

void TNOko::ClosePictures() {
  // Only the program the viewer started: one the user started may hold unsaved work.
  if (ChemSketch) ChemSketch->Terminate();
  ChemSketchRunning = false;
}

void TNOko::ShowSizeSliders() {
  for (QWidget* c : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(Image2),
                     static_cast<QWidget*>(Image3)})
    c->setVisible(true);
  for (int n : {1, 2, 3}) scrollBars_[n]->setVisible(true);
  scrollBars_[1]->setToolTip(QString::fromUtf8("Průměr atomů"));
  scrollBars_[3]->setToolTip(QString::fromUtf8("Průměr vazeb"));
}

// ---- the 3D picture

QImage TNOko::MakeSquare(int target) {
  // The width is raised to at least 1, so a view that has not been laid out yet does not divide by
  // zero.
  const double a = glView()->height() / static_cast<double>(std::max(glView()->width(), 1));
  const kit::BitmapSize size = kit::OffscreenBitmapSize(PrintSide, PictureSide, a);
  const int w = Round(size.width), h = Round(size.height);
  if (w < 1 || h < 1) {
    ShowError("DeduRoz Viewer, Cant create DIBBitmap");
    return {};
  }
  const QImage shot = RenderPicture(w, h, target);
  if (shot.isNull()) {
    ShowError("DeduRoz Viewer, Cant create rendering context");
    return {};
  }
  // The rendered shot need not be square; a square part is cut from it, by its own size and the
  // screen's aspect ratio.
  const kit::SquareCut cut =
      kit::SquareCutOf(shot.width(), shot.height(), screenWidth_ / static_cast<double>(screenHeight_));
  QImage square(cut.side, cut.side, QImage::Format_RGB888);
  square.fill(Down(39) ? QColor(128, 128, 128) : QColor(Qt::white));
  QPainter p(&square);
  p.drawImage(0, 0, shot, cut.x, cut.y, cut.side, cut.side);
  return square;
}

TNOko::PictureOutcome TNOko::RenderToBitmap(int target) {
  BusyCursor busy;
  // Without a usable printer the sizes are worked out for 300 dots per inch, so pictures for other
  // targets can still be made.
  const kit::PrintSquare print =
      kit::PrintSquareAt(PrintAllowed ? PagePrinter().PixelsPerInch() : 300);
  if (ToolButton(7)->isDown())
    PictureSide = Round(((glView()->height() * 90) / 100) * 120 / 100.0);
  else
    PictureSide = PrintSide = print.Side();
  const QImage square = MakeSquare(target);
  // Nothing is sent out and LastPicture keeps the former picture, which is why callers have to
  // check for NoPicture. The window is rendered again on this path too.
  if (square.isNull()) {
    LeftDrag = RightDrag = false;
    RenderScene(true);
    return PictureOutcome::NoPicture;
  }
  // The picture is kept before it is output, so it is still there for the clipboard when the
  // output fails.
  LastPicture = square;
  const bool ok = OutputPicture(square, target, print);
  RenderScene(true);
  return ok ? PictureOutcome::Done : PictureOutcome::OutputFailed;
}

bool TNOko::OutputPicture(const QImage& square, int target, const kit::PrintSquare& print) {
  return OutputSquarePicture(square, target, print,
                             DataRoot + "Data/" + PresentationFolder + "/" + PictureFileName(1, false), CurrentFileName);
}

// ---- the 2D view and its picture

void TNOko::Draw2DView() {
  const int w = glView()->width(), h = glView()->height();
  // The arrays have one more place than atoms so that atom numbers index them. The zero fill is
  // what remains for an atom whose coordinates cannot be read.
  const auto n = static_cast<std::size_t>(std::max(AtomCount, 0)) + 1;
  ScreenX.assign(n, 0);
  ScreenY.assign(n, 0);
  for (int i = 1; i <= AtomCount; ++i) {
    try {
      const kit::AtomXyz c = SynMemo2.AtomCoords(i);
      double x = 0, y = 0;
      if (ProjectModelPoint(View, w, h, c.x, c.y, c.z, x, y)) {
        ScreenX[static_cast<std::size_t>(i)] = x;
        ScreenY[static_cast<std::size_t>(i)] = y;
      }
    } catch (const ConversionError&) {
    }
  }
  // This just asks for a repaint; the lines are drawn later by paintEvent from the arrays filled
  // above.
  view2D_->update();
  RenderScene(false);
}

TNOko::PictureOutcome TNOko::Render2DToBitmap(int target) {
  BusyCursor busy;
  const int w = glView()->width(), h = glView()->height();
  // Window points (y up) at four times the view's resolution.
  auto project = [&](double x, double y, double z) {
    double px = 0, py = 0;
    ProjectModelPoint(View, w, h, x, y, z, px, py);
    // For a view 600 pixels high, the projected point (100, 150) becomes (400, 1800).
    return kit::Point2D{px * 4, (h - py) * 4};
  };
  std::vector<kit::Point2D> points(static_cast<std::size_t>(std::max(AtomCount, 0)) + 1);
  for (int i = 1; i <= AtomCount; ++i) {
    try {
      const kit::AtomXyz c = SynMemo2.AtomCoords(i);
      points[static_cast<std::size_t>(i)] = project(c.x, c.y, c.z);
    } catch (const ConversionError&) {
    }
  }
  // The filler in slot 0 is left out, because its point (0, 0) is no atom and would distort the
  // extent of the drawing.
  const kit::Picture2DLayout layout =
      kit::LayOut2DPicture(std::vector<kit::Point2D>(points.begin() + 1, points.end()));
  for (kit::Point2D& p : points) p = layout.Map(p);
  PictureSide = layout.PictureSide();
  const int side = Round(layout.side);
  QImage square(side, side, QImage::Format_RGB888);
  square.fill(Qt::white);
  {
    // The painter lives in a block of its own so that it has finished with the image before the
    // image is copied and output.
    QPainter p(&square);
    p.setRenderHint(QPainter::Antialiasing);
    if (Down(31)) {
      p.setPen(QPen(Qt::black, 4));
      const kit::Point2D centre = layout.Map(project(View.CentreX, View.CentreY, View.CentreZ));
      const struct {
        double x, y, z;
        QColor colour;
      } axes[] = {{1, 0, 0, Qt::red}, {0, 1, 0, Qt::green}, {0, 0, 1, Qt::blue}};
      for (const auto& axis : axes) {
        // Each axis is drawn from the view's centre to the model point one unit from the origin on
        // that axis, through the same projection and layout as the atoms.
        const kit::Point2D end = layout.Map(project(axis.x, axis.y, axis.z));
        p.setPen(QPen(axis.colour, 4 * layout.scale));
        p.drawLine(QPointF(centre.x, centre.y), QPointF(end.x, end.y));
      }
    }
    // The points were enlarged four times and then scaled by the layout, so pen and font get the
    // same factor to keep the proportions of the screen.
    PaintLines(p, *this, points, 4 * layout.scale);
  }
  LastPicture = square;
  bool ok = true;
  // Targets 1 and 3 go through the common output and target 2 writes a JPEG file. For another
  // value the picture is just kept in LastPicture and the result is Done.
  if (target == 1) {
    const int dpi = PrintAllowed ? PagePrinter().PixelsPerInch() : 300;
    kit::PrintSquare print = kit::PrintSquareAt(dpi);
    print.bottom = print.right;
    ok = OutputPicture(square, target, print);
  } else if (target == 2) {
    ok = WritePicture(square, ResultsWorkFolder + "Mol3DTemp.jpg", kit::PictureFormat::Jpeg);
  } else if (target == 3) {
    ok = OutputPicture(square, target, {});
  }
  return ok ? PictureOutcome::Done : PictureOutcome::OutputFailed;
}

// Raising the button fires its toggled signal, and the connected handler leaves the 2D view. If
// the button is already up, nothing is switched.
void TNOko::Release2DView() { SetDown(29, false); }

void TNOko::ToolButton29Click() {
  QScrollBar* atoms = scrollBars_[1];
  QScrollBar* bonds = scrollBars_[3];
  const bool down = Down(29);
  const int help = down ? 2250 : 2000;
  for (QObject* o : {static_cast<QObject*>(this), static_cast<QObject*>(ToolBar1),
                     static_cast<QObject*>(Panel2)})
    o->setProperty("helpContext", help);
  // The toggle's change and its click both come here: the second finds the view switched.
  if (down == shown2D_) return;
  shown2D_ = down;
  // The values are read before anything is switched, because they belong to the view being left.
  // From 3D sliders at 16 and 30, SliderPair3D stores {16, 30} and the 2D pair is loaded; the way
  // back does the reverse.
  const std::array<int, 2> live{atoms->value(), bonds->value()};
  if (down) {
    HoverPicking = false;
    Draw3D = false;
    PaintSliderIcons(kSliderColour2D);
    Image2->setVisible(false);
    atoms->setToolTip(QString::fromUtf8("Velikost značek atomů"));
    CheckBox1->setVisible(true);
    for (int n : k2DOffButtons) EnableButton(n, false);
    SetDown(61, true);
    SetDown(30, true);
    SliderPair3D = live;
  } else {
    PaintSliderIcons(kSliderColour3D);
    ShowSizeSliders();
    CheckBox1->setVisible(false);
    // Buttons 11 and 12 are held back from the general enabling, since they depend on the molecule
    // having hydrogens.
    for (int n : k2DOffButtons) EnableButton(n, n != 11 && n != 12);
    EnableButton(11, Model.HydrogenCount > 0);
    EnableButton(12, Model.HydrogenCount > 0);
    SliderPair2D = live;
    Draw3D = true;
  }
  {
    const std::array<int, 2>& load = down ? SliderPair2D : SliderPair3D;
    // With the signals blocked, the two sliders change without their handlers running on a
    // half-loaded pair. ApplyViewScale below then applies both at once.
    const QSignalBlocker b1(atoms), b3(bonds);
    atoms->setValue(load[0]);
    bonds->setValue(load[1]);
  }
  // In 2D the atom slider sets the size of the symbols alone, so it is of use just when they are
  // shown.
  atoms->setEnabled(!down || CheckBox1->isChecked());
  view2D_->setVisible(down);
  ApplyViewScale();
  if (down)
    Draw2DView();
  else
    RenderScene(true);
}

// ---- printing and the file export

void TNOko::ToolButton3Click() {
  // With the Z-matrix open, its text is printed in place of a picture. The fixed-width font keeps
  // the columns aligned, and three blanks before each line serve as a margin.
  if (Down(26)) {
    BusyCursor busy;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(11);
    QStringList lines;
    for (const QString& line : Memo1->toPlainText().split(QLatin1Char('\n')))
      lines << QStringLiteral("   ") + line;
    if (!PagePrinter().PrintTextLines(lines, font)) ShowError("The Z-matrix was not printed !");
    return;
  }
  if (Down(29))
    Render2DToBitmap(1);
  else
    RenderToBitmap(1);
}

void TNOko::ToolButton62Click() { RenderToBitmap(5); }

// ---- the clipboard molecule

void TNOko::ToolButton6Click() {
  // Each way out of this method has to set the flag back to true, or later changes made by other
  // programs would be ignored.
  AcceptClipboard = false;
  Clipboard().Clear();
  if (Down(26)) {
    QStringList lines;
    for (const std::string& line : kit::WriteZMatrixText(Model, SynMemo2, CurrentFileName))
      lines << FromCp1250(line);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    // The text is taken from the memo after it was filled, so the clipboard gets what is shown.
    // Lines end in CR LF and an empty line closes the text.
    std::string text;
    for (const QString& line : Memo1->toPlainText().split(QLatin1Char('\n')))
      text += ToCp1250(line) + "\r\n";
    Clipboard().SetText(text + "\r\n");
    AcceptClipboard = true;
    return;
  }
  const bool flat = Down(29);
  const PictureOutcome made = flat ? Render2DToBitmap(2) : RenderToBitmap(2);
  if (flat) SliderPair2D = {scrollBars_[1]->value(), scrollBars_[3]->value()};
  ClipboardPicture picture;
  // A failed output still leaves a usable picture in LastPicture, so just NoPicture is excluded.
  // Otherwise the molecule's text goes out with an empty picture.
  if (made != PictureOutcome::NoPicture && !LastPicture.isNull()) {
    picture.width = LastPicture.width();
    picture.height = LastPicture.height();
    picture.rgb = PackedRgb(LastPicture);
  }
  // In the 2D view the live sliders hold the 2D sizes, so the atom and bond values come from the
  // stored 3D pair. The molecule slider is shared by both views and is read directly.
  const kit::ClipboardView v =
      ClipboardViewOf(View, Model, flat ? SliderPair3D[0] : scrollBars_[1]->value(),
                      scrollBars_[2]->value(), flat ? SliderPair3D[1] : scrollBars_[3]->value());
  Clipboard().SetTextAndPicture(kit::ClipboardMoleculeText(SynMemo2, v), picture);
  AcceptClipboard = true;
}

void TNOko::ApplyClipboardView(const kit::ClipboardView& v) {
  TakeClipboardView(v, View, Model);
  {
    // The three sliders are set silently and the scale is applied once at the end, so no handler
    // works with a mix of old and new values.
    const QSignalBlocker b1(scrollBars_[1]), b2(scrollBars_[2]), b3(scrollBars_[3]);
    scrollBars_[1]->setValue(v.AtomSlider);
    scrollBars_[3]->setValue(v.BondSlider);
    scrollBars_[2]->setValue(v.MoleculeSlider);
  }
  ApplyViewScale();
}

void TNOko::ClipboardChanged() {
  // Only a change is read: what the clipboard held when the window opened is neither read nor
  // cleared.
  if (!AcceptClipboard || closing_ || !Clipboard().HasText()) return;
  const std::string text = Clipboard().Text();
  if (text.empty()) {
    ShowError("Clipboard is empty");
    LeftDrag = RightDrag = false;
    QApplication::beep();
    return;
  }
  {
    BusyCursor busy;
    const kit::ClipboardRead clip = kit::ReadClipboard(text);
    // A changed molecule is not replaced without the question.
    if (clip.read && MayReplaceMolecule()) {
      // The viewer is reset before the new text is put in, so that nothing of the former molecule
      // remains when the model is built from it.
      ResetViewer();
      MoleculeChanged = false;
      CurrentFileName.clear();
      ConvertedInput = false;
      ShowCaption();
      SynMemo2 = clip.molecule;
      if (BuildMoleculeModel()) {
        // With a faulty view part the molecule stays loaded, but its view is not applied and the
        // steps that enable the mode buttons are skipped.
        if (!clip.viewError.empty()) {
          ShowError(clip.viewError);
        } else {
          if (clip.view) ApplyClipboardView(*clip.view);
          // The internal coordinates are computed after the model is built, as they are derived
          // from its Cartesian ones.
          kit::CartesianToInternal(Model);
          ShowSizeSliders();
          Label13->setVisible(false);
          for (int n : {7, 14, 15, 16, 17, 18, 63, 31, 65, 33, 36}) EnableButton(n, true);
          SyncSceneFromModel();
          RenderScene(true);
        }
      }
    }
  }
  QApplication::beep();
}

// ---- the drawing program

void TNOko::ToolButton33Click() {
  BusyCursor busy;
  ChemSketch->SetCommand(
      QtSettingsStore().ReadString(kProgramKey, DrawingProgram::kSettingName).value_or(""));
  const std::string executable = ChemSketch->ExecutableName();
  // A running program is just reported and no second one is started. This is asked before the test
  // for an empty name.
  ChemSketchRunning = IsProcessRunning(executable);
  if (ChemSketchRunning) {
    ShowMessage("ChemSketch is running");
    return;
  }
  if (executable.empty()) {
    ShowError("ChemSketch is not instaled in your computer");
    LeftDrag = RightDrag = false;
    return;
  }
  if (!ChemSketch->Start()) {
    ShowError("Cannot start " + executable);
    LeftDrag = RightDrag = false;
    return;
  }
  // Reached only after a successful start from here, so it records that the program was not there
  // before the viewer started it.
  ChemSketchRunningAtStart = false;
}

}  // namespace zx
