#include "plotsui/TNPlot.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QLocale>
#include <QTime>
#include <QResizeEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "datafiles/Exchange.h"
#include "datafiles/HelpHook.h"
#include "datafiles/Paths.h"
#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/qt/PagePrinter.h"
#include "platform/qt/QtPlatform.h"
#include "plots/PlotExport.h"
#include "presentation/Image.h"
#include "presentation/PictureModel.h"
#include "slidora/Slidora.h"

namespace zx {

namespace {

constexpr int kHelpContextPlot = 12100;
const char* const kCaption = "2D-Inspector, 2D-Plots";

QSize gScreenForTests;

// Kept between the windows of one loaded library.
struct ModuleState {
  std::string lastInputFile;
};
ModuleState& Module() {
  static ModuleState state;
  return state;
}

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

Image24 ToImage24(const QImage& source) {
  const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
  Image24 out(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* s = rgb.constScanLine(y);
    for (int x = 0; x < rgb.width(); ++x) out.SetPixel(x, y, {s[3 * x], s[3 * x + 1], s[3 * x + 2]});
  }
  return out;
}

// The page of a print or a copy, in its pixels: 18.5 cm wide at 210 pixels an inch, the plot
// four fifths of it, from 12 % of the width.
const int kPageWidth = RoundHalfEven(210 / 2.54 * 18.5);
const int kPlotSide = kPageWidth * 8 / 10;
const int kPageLeft = RoundHalfEven(kPageWidth * 0.12);
const int kPrintPageTop = kPageWidth * 4 / 10;
constexpr int kPresentationPictureSide = 2244;

ClipboardPicture ToClipboardPicture(const QImage& source) {
  const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
  ClipboardPicture out;
  out.width = rgb.width();
  out.height = rgb.height();
  const auto row = static_cast<std::size_t>(rgb.width()) * 3;
  out.rgb.resize(row * static_cast<std::size_t>(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(out.rgb.data() + row * static_cast<std::size_t>(y), rgb.constScanLine(y), row);
  return out;
}

// Everything up to the last '/' removed, then every ".plt" and ".dat".
std::string PictureBaseName(const std::string& path) {
  std::string name = SplitPath(path).name;
  for (const char* cut : {".plt", ".dat"})
    for (std::size_t at; (at = name.find(cut)) != std::string::npos;) name.erase(at, 4);
  return name;
}

}  // namespace

// ---- canvas ----

QtPlotCanvas::QtPlotCanvas() : font_(std::make_unique<QFont>("Arial")) { font_->setPointSize(fontSize_); }
QtPlotCanvas::~QtPlotCanvas() = default;

const QImage& QtPlotCanvas::Image() const {
  painter_.reset();
  return image_;
}

void QtPlotCanvas::Resize(int width, int height) {
  painter_.reset();
  image_ = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  image_.fill(Qt::white);
  Changed();
}

void QtPlotCanvas::Changed() {
  if (changed) changed();
}

QPainter& QtPlotCanvas::Painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setFont(*font_);
    dirty_ = true;
  }
  QPainter& p = *painter_;
  if (!dirty_) return p;
  dirty_ = false;
  QPen pen(ToQColor(pen_));
  pen.setWidth(0);
  pen.setStyle(style_ == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
  p.setPen(pen);
  if (brushClear_) p.setBrush(Qt::NoBrush);
  else p.setBrush(ToQColor(brush_));
  p.setCompositionMode(mode_ == PenMode::Invert ? QPainter::RasterOp_NotDestination
                                                : QPainter::CompositionMode_SourceOver);
  return p;
}

void QtPlotCanvas::SetPen(Rgb colour, PenStyle style, PenMode mode) {
  dirty_ |= !(pen_ == colour) || style_ != style || mode_ != mode;
  pen_ = colour;
  style_ = style;
  mode_ = mode;
}
void QtPlotCanvas::SetBrush(Rgb colour, bool clear) {
  dirty_ |= !(brush_ == colour) || brushClear_ != clear;
  brush_ = colour;
  brushClear_ = clear;
}
void QtPlotCanvas::SetFontSize(int points) {
  fontSize_ = std::clamp(points, 1, 200);
  font_->setPointSize(fontSize_);
  if (painter_) painter_->setFont(*font_);
}

void QtPlotCanvas::SetFontFamily(const QString& family) {
  font_->setFamily(family);
  if (painter_) painter_->setFont(*font_);
}

void QtPlotCanvas::DrawImage(const QRect& target, const QImage& image) {
  Painter().drawImage(target, image);
  Changed();
}

void QtPlotCanvas::Line(int x1, int y1, int x2, int y2) {
  Painter().drawLine(x1, y1, x2, y2);
  Changed();
}
void QtPlotCanvas::Polyline(const std::vector<PixelPoint>& points) {
  if (points.empty()) return;
  QVector<QPoint> q;
  q.reserve(static_cast<qsizetype>(points.size()));
  for (const PixelPoint& pt : points) q.push_back(QPoint(pt.x, pt.y));
  Painter().drawPolyline(q.data(), static_cast<int>(q.size()));
  Changed();
}
void QtPlotCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  // The outline runs over the first and up to the last pixel but one of each side.
  const QRect r(QPoint(std::min(x1, x2), std::min(y1, y2)),
                QPoint(std::max(x1, x2) - 2, std::max(y1, y2) - 2));
  Painter().drawRect(r.isValid() ? r : QRect(std::min(x1, x2), std::min(y1, y2), 0, 0));
  Changed();
}
void QtPlotCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  const QRect r(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
  if (mode_ != PenMode::Copy || r.width() > 256 || r.height() > 256) {
    Painter().drawEllipse(r);
    Changed();
    return;
  }
  // Marks are many ellipses of a few sizes: each is a copy of one drawn once, its corners
  // left out.
  Sprite* sprite = nullptr;
  for (Sprite& k : sprites_)
    if (k.width == r.width() + 1 && k.height == r.height() + 1 && k.pen == pen_ && k.brush == brush_ &&
        k.clear == brushClear_)
      sprite = &k;
  if (!sprite) {
    if (sprites_.size() >= 8) sprites_.erase(sprites_.begin());
    Sprite k{r.width() + 1, r.height() + 1, pen_, brush_, brushClear_, {}, {}};
    QImage img(k.width, k.height, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter sp(&img);
    QPen pen(ToQColor(pen_));
    pen.setWidth(0);
    sp.setPen(pen);
    if (brushClear_) sp.setBrush(Qt::NoBrush);
    else sp.setBrush(ToQColor(brush_));
    sp.drawEllipse(QRect(0, 0, r.width(), r.height()));
    sp.end();
    k.pixels.resize(static_cast<std::size_t>(k.width) * static_cast<std::size_t>(k.height));
    k.spans.assign(static_cast<std::size_t>(k.height), {0, 0});
    for (int y = 0; y < k.height; ++y) {
      int first = k.width, last = -1;
      for (int x = 0; x < k.width; ++x) {
        const QRgb c = img.pixel(x, y);
        k.pixels[static_cast<std::size_t>(y * k.width + x)] = c;
        if (qAlpha(c) == 255) {
          first = std::min(first, x);
          last = x;
        }
      }
      if (last >= first) k.spans[static_cast<std::size_t>(y)] = {first, last + 1};
    }
    sprites_.push_back(std::move(k));
    sprite = &sprites_.back();
  }
  // Written straight into the picture, clipped to it (the painter draws into the same pixels).
  Painter();
  const int w = image_.width(), h = image_.height();
  uchar* bits = image_.bits();
  const auto stride = static_cast<std::size_t>(image_.bytesPerLine());
  for (int y = 0; y < sprite->height; ++y) {
    const int iy = r.top() + y;
    if (iy < 0 || iy >= h) continue;
    // An ellipse's row is one run of opaque pixels.
    const auto [a, b] = sprite->spans[static_cast<std::size_t>(y)];
    const int from = std::max(a, -r.left()), to = std::min(b, w - r.left());
    if (from >= to) continue;
    auto* line = reinterpret_cast<QRgb*>(bits + static_cast<std::size_t>(iy) * stride);
    const QRgb* src = sprite->pixels.data() + static_cast<std::size_t>(y * sprite->width);
    std::memcpy(line + r.left() + from, src + from, static_cast<std::size_t>(to - from) * sizeof(QRgb));
  }
  Changed();
}

void QtPlotCanvas::Text(int x, int y, const std::string& text) {
  QPainter& p = Painter();
  p.setPen(ToQColor(kBlack));
  dirty_ = true;
  p.drawText(x, y + QFontMetrics(*font_).ascent(), FromCp1250(text));
  Changed();
}
int QtPlotCanvas::TextWidth(const std::string& text) {
  return QFontMetrics(*font_).horizontalAdvance(FromCp1250(text));
}
int QtPlotCanvas::TextHeight(const std::string&) { return QFontMetrics(*font_).height(); }
void QtPlotCanvas::Fill(Rgb colour) {
  painter_.reset();
  if (image_.isNull()) return;
  image_.fill(ToQColor(colour));
  Changed();
}

// ---- the screen seam ----

QSize PlotScreenSize() {
  if (!gScreenForTests.isEmpty()) return gScreenForTests;
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->size();
  return {800, 600};
}
void SetPlotScreenSizeForTests(QSize size) { gScreenForTests = size; }

// ---- small widgets ----

// A picture: paints its canvas's image.
class TPlotImage : public QWidget {
 public:
  TPlotImage(QtPlotCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
    canvas_.changed = [this] { update(); };
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, canvas_.Image());
  }

 private:
  QtPlotCanvas& canvas_;
};

// A spin button: two arrow buttons.
class TSpinButton : public QWidget {
 public:
  explicit TSpinButton(QWidget* parent) : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    Up = new QToolButton(this);
    Up->setArrowType(Qt::UpArrow);
    Down = new QToolButton(this);
    Down->setArrowType(Qt::DownArrow);
    l->addWidget(Up);
    l->addWidget(Down);
  }
  QToolButton* Up;
  QToolButton* Down;
};

// ---- the window ----

TNPlot::TNPlot(const TNPlotArgs& args, QWidget* parent) : QDialog(parent) {
  setObjectName("NPlot");
  setWindowTitle(kCaption);
  setProperty("helpContext", kHelpContextPlot);
  HelpFile = args.helpFile;
  DataRoot = args.dataRoot;
  ResultsFolder = args.resultsFolder;
  PresentationFolder = args.presentationFolder;
  ResultsPath = DataRoot + "Data/" + ResultsFolder + "/";
  CurrentFile = args.file;
  FromMenu = args.fromMenu;
  PrintEnabled = args.printEnabled;
  view_ = std::make_unique<PlotView>(picture_, xStrip_, yStrip_);
  view_->resultRow = args.row;
  view_->resultColumn = args.column;
  PresPictEntry = &::PresPict;
  PresentEntry = &::Present;
  scale_ = PlotScreenSize().height() / 600.0;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(kStripColour));
  setPalette(pal);
  setAutoFillBackground(true);
  QFont font("Arial");
  setFont(font);
  BuildControls();
}

TNPlot::~TNPlot() = default;

void TNPlot::BuildControls() {
  auto named = [this](auto* w, const char* name) {
    w->setObjectName(name);
    w->installEventFilter(this);
    return w;
  };
  const auto twoByTwo = [](QGridLayout* g, QWidget* a, QWidget* b, QWidget* c, QWidget* d) {
    g->addWidget(a, 0, 0);
    g->addWidget(b, 0, 1);
    g->addWidget(c, 1, 0);
    g->addWidget(d, 1, 1);
  };
  Panel1 = named(new QFrame(this), "Panel1");
  Panel1->setAutoFillBackground(true);
  auto* left = new QVBoxLayout(Panel1);
  left->setContentsMargins(4, 4, 4, 4);

  GroupBox1 = named(new QGroupBox(" Instruction ", Panel1), "GroupBox1");
  auto* g1 = new QHBoxLayout(GroupBox1);
  Label1 = named(new QLabel(" Select X ", GroupBox1), "Label1");
  BitBtn1 = named(new QPushButton("Close", GroupBox1), "BitBtn1");
  g1->addWidget(Label1);
  g1->addWidget(BitBtn1);
  left->addWidget(GroupBox1);

  GroupBox3 = named(new QGroupBox(" Input, Copy and Print Box ", Panel1), "GroupBox3");
  auto* g3 = new QGridLayout(GroupBox3);
  BitBtn4 = named(new QPushButton("Input", GroupBox3), "BitBtn4");
  BitBtn5 = named(new QPushButton("Copy", GroupBox3), "BitBtn5");
  BitBtn3 = named(new QPushButton("Print", GroupBox3), "BitBtn3");
  CheckBox5 = named(new QCheckBox("Sort X", GroupBox3), "CheckBox5");
  CheckBox5->setChecked(true);
  Label2 = named(new QLabel("Size", GroupBox3), "Label2");
  Edit1 = named(new QLineEdit(GroupBox3), "Edit1");
  Label3 = named(new QLabel("PrnBpi", GroupBox3), "Label3");
  Edit2 = named(new QLineEdit(GroupBox3), "Edit2");
  g3->addWidget(BitBtn4, 0, 0);
  g3->addWidget(BitBtn5, 0, 1);
  g3->addWidget(BitBtn3, 0, 2);
  g3->addWidget(CheckBox5, 1, 0);
  g3->addWidget(Label2, 1, 1);
  g3->addWidget(Edit1, 1, 2);
  g3->addWidget(Label3, 2, 1);
  g3->addWidget(Edit2, 2, 2);
  left->addWidget(GroupBox3);
  // Print waits for a file read and the caller's leave.
  BitBtn3->setEnabled(false);

  GroupBox4 = named(new QGroupBox(" Mark ", Panel1), "GroupBox4");
  auto* g4 = new QGridLayout(GroupBox4);
  RadioButton1 = named(new QRadioButton("Number", GroupBox4), "RadioButton1");
  RadioButton2 = named(new QRadioButton("Circle", GroupBox4), "RadioButton2");
  RadioButton3 = named(new QRadioButton("Point", GroupBox4), "RadioButton3");
  CheckBox3 = named(new QCheckBox("Cross", GroupBox4), "CheckBox3");
  RadioButton2->setChecked(true);
  twoByTwo(g4, RadioButton1, RadioButton2, RadioButton3, CheckBox3);
  left->addWidget(GroupBox4);

  GroupBox5 = named(new QGroupBox(" Connecting / Smoothing ", Panel1), "GroupBox5");
  auto* g5 = new QGridLayout(GroupBox5);
  CheckBox1 = named(new QCheckBox("Connect", GroupBox5), "CheckBox1");
  CheckBox4 = named(new QCheckBox("Vert", GroupBox5), "CheckBox4");
  RadioButton4 = named(new QRadioButton("Line", GroupBox5), "RadioButton4");
  RadioButton5 = named(new QRadioButton("Curve", GroupBox5), "RadioButton5");
  RadioButton4->setChecked(true);
  twoByTwo(g5, CheckBox1, CheckBox4, RadioButton4, RadioButton5);
  left->addWidget(GroupBox5);

  GroupBox7 = named(new QGroupBox(" MultiPlots ", Panel1), "GroupBox7");
  auto* g7 = new QHBoxLayout(GroupBox7);
  CheckBox2 = named(new QCheckBox("No/Yes", GroupBox7), "CheckBox2");
  Button1 = named(new QPushButton("Clear", GroupBox7), "Button1");
  g7->addWidget(CheckBox2);
  g7->addWidget(Button1);
  left->addWidget(GroupBox7);

  ListBox1 = named(new QListWidget(Panel1), "ListBox1");
  left->addWidget(ListBox1, 1);

  // The image tools and, under them, the difference mode's label.
  auto* toolsArea = new QWidget(Panel1);
  auto* stack = new QGridLayout(toolsArea);
  stack->setContentsMargins(0, 0, 0, 0);
  Label9 = named(new QLabel("Difference mode", toolsArea), "Label9");
  QFont big("Arial");
  big.setPixelSize(19);
  Label9->setFont(big);
  Label9->setStyleSheet("color: red");
  GroupBox6 = named(new QGroupBox(" Image Tools ", toolsArea), "GroupBox6");
  GroupBox6->setAutoFillBackground(true);
  stack->addWidget(Label9, 0, 0, Qt::AlignCenter);
  stack->addWidget(GroupBox6, 0, 0);
  auto* g6 = new QHBoxLayout(GroupBox6);
  Button5 = named(new QPushButton("#", GroupBox6), "Button5");
  QFont bold = Button5->font();
  bold.setBold(true);
  Button5->setFont(bold);
  Button5->setEnabled(false);
  SpinButton1 = named(new TSpinButton(GroupBox6), "SpinButton1");
  Label4 = named(new QLabel("Zoom", GroupBox6), "Label4");
  SpinButton2 = named(new TSpinButton(GroupBox6), "SpinButton2");
  Label5 = named(new QLabel("Shift", GroupBox6), "Label5");
  Label7 = named(new QLabel("in X", GroupBox6), "Label7");
  SpinButton3 = named(new TSpinButton(GroupBox6), "SpinButton3");
  Label8 = named(new QLabel("Shift", GroupBox6), "Label8");
  Label6 = named(new QLabel("inY", GroupBox6), "Label6");
  for (QWidget* w : std::initializer_list<QWidget*>{Button5, SpinButton1, Label4, SpinButton2, Label5,
                                                    Label7, SpinButton3, Label8, Label6})
    g6->addWidget(w);
  left->addWidget(toolsArea);

  GroupBox2 = named(new QGroupBox(" Modul Presentation ", Panel1), "GroupBox2");
  auto* g2 = new QHBoxLayout(GroupBox2);
  BitBtn2 = named(new QPushButton("Export and run", GroupBox2), "BitBtn2");
  g2->addWidget(BitBtn2);
  left->addWidget(GroupBox2);

  Image1 = named(new TPlotImage(picture_, this), "Image1");
  Image1->setCursor(Qt::CrossCursor);
  Panel2 = named(new QFrame(this), "Panel2");
  Image2 = named(new TPlotImage(xStrip_, Panel2), "Image2");
  Panel3 = named(new QFrame(this), "Panel3");
  Image3 = named(new TPlotImage(yStrip_, Panel3), "Image3");
  Edit3 = named(new QLineEdit(this), "Edit3");
  Edit3->setFrame(false);
  Edit3->setReadOnly(true);
  Edit3->hide();
  Panel2->hide();
  Panel3->hide();

  for (QWidget* w : findChildren<QWidget*>()) w->setProperty("helpContext", kHelpContextPlot);

  // Handlers. Check boxes and radio buttons answer `toggled`, so that a state set from code
  // runs the handler as a click would.
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
  connect(BitBtn4, &QPushButton::clicked, this, [this] { Input(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(RadioButton1, &QRadioButton::toggled, this,
          [this](bool on) { if (on) Run([&] { view_->CheckMark(MarkMode::Number); }); });
  connect(RadioButton2, &QRadioButton::toggled, this,
          [this](bool on) { if (on) Run([&] { view_->CheckMark(MarkMode::Circle); }); });
  connect(RadioButton3, &QRadioButton::toggled, this,
          [this](bool on) { if (on) Run([&] { view_->CheckMark(MarkMode::Point); }); });
  connect(RadioButton4, &QRadioButton::toggled, this,
          [this](bool on) { if (on) Run([&] { view_->CheckCurve(false); }); });
  connect(RadioButton5, &QRadioButton::toggled, this,
          [this](bool on) { if (on) Run([&] { view_->CheckCurve(true); }); });
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { Run([&] { view_->SetConnect(on); }); });
  connect(CheckBox4, &QCheckBox::toggled, this, [this](bool on) { Run([&] { view_->SetVert(on); }); });
  connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) { Run([&] { view_->SetCross(on); }); });
  connect(CheckBox5, &QCheckBox::toggled, this, [this](bool on) { view_->SetSortX(on); });
  connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { view_->SetMultiPlots(on); });
  connect(ListBox1, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Run([&] { view_->ListClick(ListBox1->row(item)); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { Run([&] { view_->Clear(); }); });
  connect(Button5, &QPushButton::clicked, this, [this] { Run([&] { view_->ZoomToRectangle(); }); });
  connect(SpinButton1->Down, &QToolButton::clicked, this, [this] { Run([&] { view_->ZoomOut(); }); });
  connect(SpinButton1->Up, &QToolButton::clicked, this, [this] { Run([&] { view_->ZoomIn(); }); });
  connect(SpinButton2->Down, &QToolButton::clicked, this, [this] { Run([&] { view_->ShiftXDown(); }); });
  connect(SpinButton2->Up, &QToolButton::clicked, this, [this] { Run([&] { view_->ShiftXUp(); }); });
  connect(SpinButton3->Down, &QToolButton::clicked, this, [this] { Run([&] { view_->ShiftYDown(); }); });
  connect(SpinButton3->Up, &QToolButton::clicked, this, [this] { Run([&] { view_->ShiftYUp(); }); });
  Image1->setMouseTracking(true);
}

template <typename F>
void TNPlot::Run(F&& handler) {
  BusyCursor busy;
  RunGuarded(handler);
  Sync();
}

// Shows PlotView's states in the controls without running their handlers again.
void TNPlot::Sync() {
  const PlotControls& c = view_->controls;
  const PlotUiState& u = view_->ui;
  const auto set = [](auto* box, bool on) {
    const QSignalBlocker block(box);
    box->setChecked(on);
  };
  set(RadioButton1, c.mark == MarkMode::Number);
  set(RadioButton2, c.mark == MarkMode::Circle);
  set(RadioButton3, c.mark == MarkMode::Point);
  set(RadioButton4, !c.curve);
  set(RadioButton5, c.curve);
  set(CheckBox1, c.connect);
  set(CheckBox2, c.multiPlots);
  set(CheckBox3, c.cross);
  set(CheckBox4, c.vert);
  set(CheckBox5, c.sortX);
  Label1->setText(QString::fromStdString(u.instruction));
  if (Edit1->text().toStdString() != u.sizeText) Edit1->setText(QString::fromStdString(u.sizeText));
  Label2->setVisible(u.sizeVisible);
  Edit1->setVisible(u.sizeVisible);
  Button5->setEnabled(u.zoomToRectangleEnabled);
  BitBtn2->setEnabled(u.exportEnabled && PresPictEntry && PresentEntry);
  GroupBox6->setVisible(u.imageToolsVisible);
  Image1->setCursor(u.cursor == PlotCursor::Hand ? Qt::PointingHandCursor : Qt::CrossCursor);
}

void TNPlot::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!activated_) {
    activated_ = true;
    Activate();
  }
}

void TNPlot::LayOut() {
  const QSize screen = PlotScreenSize();
  const int h = screen.height();
  const int panelWidth = RoundHalfEven(240 * scale_);
  PictureSide = h * 803 / 1000;
  const int top = RoundHalfEven(PictureSide * 0.023);
  int left = RoundHalfEven(h * 4 / 3 - PictureSide - top * 17.0 / 10);
  // On a screen not 4:3 the picture goes between the panel and the right edge when the
  // arithmetic above would not fit it, made smaller when the room is narrower than it.
  if (left - PictureSide * 107 / 1000 < panelWidth || left + PictureSide > screen.width()) {
    PictureSide = std::max(16, std::min(PictureSide, (screen.width() - panelWidth - 4) * 1000 / 1107));
    const int strip = PictureSide * 107 / 1000;
    left = panelWidth + strip + std::max(0, (screen.width() - panelWidth - strip - PictureSide) / 2);
  }
  resize(screen);
  Panel1->setGeometry(0, 0, panelWidth, height());
  Image1->setGeometry(left, top, PictureSide, PictureSide);
  if (picture_.Width() != PictureSide || picture_.Height() != PictureSide) picture_.Resize(PictureSide, PictureSide);
}

void TNPlot::Activate() {
  ListBox1->clear();
  view_->plotActive = false;
  {
    const QSignalBlocker block(CheckBox3);
    CheckBox3->setChecked(false);
  }
  view_->controls.cross = false;
  LayOut();
  view_->lineColourCode = 8;
  BitBtn4->setEnabled(FromMenu);
  view_->zoomStep = 0.01;
  view_->rubberBandActive = view_->curveDragActive = false;
  view_->controls.multiPlots = false;
  view_->file.kind.markerOriginRays = false;
  repaint();
  FileLoaded = ReadPlotFile(CurrentFile, view_->file);
  if (!FileLoaded) {
    Sync();
    return;
  }
  SetUpPlot();
  if (PrintEnabled) {
    BitBtn3->setEnabled(true);
    PrinterDpi = PagePrinter().PixelsPerInch();
    Edit2->setEnabled(true);
    Edit2->setText(QString::number(PrinterDpi));
  } else {
    BitBtn3->setEnabled(false);
    Edit2->clear();
    Edit2->setEnabled(false);
  }
}

void TNPlot::SetUpPlot() {
  setWindowTitle(QString(kCaption) + ", File: " + FromCp1250(CurrentFile));
  ListBox1->clear();
  for (int c = 1; c < view_->file.grid.ColCount(); ++c)
    ListBox1->addItem(FromCp1250(view_->file.grid.Cell(c, 0)));
  ListBox1->setFocus();
  // The axis strips.
  const QRect pic = Image1->geometry();
  Panel2->setGeometry(pic.left(), pic.bottom() + 1, pic.width(), pic.height() * 10 / 100);
  Panel3->setGeometry(pic.left() - pic.width() * 107 / 1000, pic.top(), pic.width() * 10 / 100, pic.height());
  Image2->setGeometry(0, 0, Panel2->width(), Panel2->height());
  Image3->setGeometry(0, 0, Panel3->width(), Panel3->height());
  xStrip_.Resize(Panel2->width(), Panel2->height());
  yStrip_.Resize(Panel3->width(), Panel3->height());
  xStrip_.SetFontSize(RoundHalfEven(PlotScreenSize().height() * 6 / 600.0));
  yStrip_.SetFontSize(RoundHalfEven(PlotScreenSize().height() * 6 / 600.0));
  view_->stripHeight = Panel2->height();
  Run([&] { view_->SetUp(); });
  Panel2->show();
  Panel3->show();
}

void TNPlot::Input() {
  view_->ClearPicture();
  {
    const QSignalBlocker block(CheckBox3);
    CheckBox3->setChecked(false);
    view_->controls.cross = false;
  }
  FileDialogRequest r;
  r.title = "New Plots";
  r.initialDir = SplitPath(CurrentFile).folder;
  r.filter = "Zuba Plots (*.plt)|*.plt|Zuba Data (*.dat)|*.dat|All (*.*)|*.*";
  r.filterIndex = 1;
  r.defaultExt = "*.plt";
  const std::optional<std::string> chosen = Messages().OpenFileName(r);
  if (!chosen) return;
  Module().lastInputFile = *chosen;
  const bool ok = ReadPlotFile(*chosen, view_->file);
  CurrentFile = *chosen;
  if (ok) SetUpPlot();
  setWindowTitle(QString(kCaption) + ", File: " + FromCp1250(CurrentFile));
}

std::string TNPlot::PictureFileName() const {
  return ResultsPath + PictureBaseName(CurrentFile) + ".jpg";
}

QRect TNPlot::PictureGeometry() const { return Image1->geometry(); }
Qt::CursorShape TNPlot::PictureCursor() const { return Image1->cursor().shape(); }

void TNPlot::FormClose() {
  if (closed_) return;
  closed_ = true;
  if (!FileLoaded) return;
  std::string message;
  if (!SaveJpegFile(PictureFileName(), ToImage24(picture_.Image()), message)) ShowError(message);
  WriteExchange(DataRoot, CurrentFile, view_->file.grid);
}

// ---- print, copy and export ----

int TNPlot::DrawPlotOnPage(QtPlotCanvas& page, int pageTop) {
  QtPlotCanvas plot;
  plot.Resize(kPlotSide, kPlotSide);
  plot.SetBrush(kWhite, false);
  page.SetFontSize(20);
  const PlotBitmaps bitmaps{plot, page, kPageLeft, pageTop};
  // The screen's bounds come back with the redraw on screen, also after a conversion error.
  const bool drawn = RunGuarded([&] { view_->RedrawPlot(bitmaps); });
  RunGuarded([&] { view_->RedrawPlot(); });
  if (!drawn) return 0;
  const int s = kPlotSide, l = kPageLeft, t = pageTop;
  page.DrawImage(QRect(l, t, s + 1, s + 1), plot.Image());
  page.SetPen(kBlack, PenStyle::Solid, PenMode::Copy);
  page.Polyline({{l, t}, {l, t + s}, {l + s, t + s}, {l + s, t}, {l, t}});
  return s;
}

void TNPlot::BitBtn3Click() {
  BusyCursor busy;
  const std::string dpiText = Edit2->text().toStdString();
  // A resolution of 0 or below would divide by zero or turn the page over.
  const bool read = RunGuarded([&] {
    PrinterDpi = TextToInt(dpiText);
    if (PrinterDpi <= 0) throw ConversionError("'" + dpiText + "' is not a valid printer resolution");
  });
  if (!read) return;
  const int w = kPageWidth, top = kPrintPageTop, dpi = PrinterDpi;
  QtPlotCanvas page;
  page.Resize(w, w + top);
  page.SetFontFamily(QStringLiteral("Times New Roman CE"));
  page.SetBrush(kWhite, false);
  page.SetFontSize(RoundHalfEven(w / 60));
  const QLocale locale = QLocale::system();
  const int x = RoundHalfEven(210 / 2.54);
  page.Text(x, RoundHalfEven(50400.0 / dpi),
            "Date: " + ToCp1250(locale.toString(QDate::currentDate(), QLocale::ShortFormat)) +
                "    Time: " + ToCp1250(locale.toString(QTime::currentTime(), QLocale::ShortFormat)));
  page.Text(x, RoundHalfEven(84000.0 / dpi), "Printed from file: " + CurrentFile);
  const int s = DrawPlotOnPage(page, top);
  Sync();
  if (s == 0) return;
  const int margin = RoundHalfEven(dpi * (210 / 2.54) / 210);
  const int right = RoundHalfEven(w * dpi / 210.0 + margin);
  const int bottom = RoundHalfEven(w * dpi / 210.0 + margin + top * dpi / 210.0);
  const PlotView& v = *view_;
  const std::string yName = StripBlanks(v.file.grid.Cell(v.yColumn, 0));
  const std::string xName = StripBlanks(v.file.grid.Cell(v.xColumn, 0));
  page.Text(kPageLeft - s * 13 / 100, top + page.TextHeight(yName), yName);
  page.Text(kPageLeft + s - page.TextWidth(xName), top + s + s * 2 / 100, xName);
  IPagePrinter& printer = PagePrinter();
  if (!printer.CanSetUpJob()) {
    ShowError("Could Not Initialize TDeviceMode Structure");
    return;
  }
  const QImage sheet = page.Image().convertToFormat(QImage::Format_RGB888);
  if (!printer.PrintImageAsJob(sheet, QRect(margin, margin, right - margin, bottom - margin), QStringLiteral("Zuba")))
    ShowError("The plot was not printed !");
}

void TNPlot::BitBtn5Click() {
  BusyCursor busy;
  QtPlotCanvas page;
  page.Resize(kPageWidth, kPageWidth);
  page.SetFontFamily(QFont().family());
  page.SetBrush(kWhite, false);
  const int s = DrawPlotOnPage(page, 0);
  Sync();
  if (s == 0) return;
  const PlotView& v = *view_;
  const std::string yName = StripBlanks(v.file.grid.Cell(v.yColumn, 0));
  const std::string xName = StripBlanks(v.file.grid.Cell(v.xColumn, 0));
  page.Text(kPageLeft - page.TextWidth(yName) - kPageLeft / 5, page.TextHeight(yName), yName);
  page.Text(s + kPageLeft - page.TextWidth(xName) - kPageLeft / 8, s + page.TextHeight(xName) * 8 / 10, xName);
  const QImage& image = page.Image();
  Clipboard().SetPicture(ToClipboardPicture(image));
  const std::string jpeg = ResultsPath + "2D-PlotsTemp.jpg";
  std::error_code ec;
  std::filesystem::remove(jpeg, ec);
  std::string message;
  if (!SaveJpegFile(jpeg, ToImage24(image), message)) ShowError(message);
}

void TNPlot::BitBtn2Click() {
  BusyCursor busy;
  Clipboard().Clear();
  Clipboard().SetText("\x01\x02\x03");
  const std::string prs = DataRoot + "Data/" + PresentationFolder + "/" + kPresentationFileName;
  std::error_code ec;
  std::filesystem::remove(prs, ec);
  bool written = false;
  RunGuarded([&] {
    const std::string text = PlotPresentationText(*view_, CurrentFile, PictureSide);
    std::ofstream out(prs, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    written = static_cast<bool>(out);
  });
  // The composer would otherwise open on a description that is not there.
  if (!written) {
    std::filesystem::remove(prs, ec);
    ShowError("Cannot create file " + prs);
    return;
  }
  if (!PresPictEntry || !PresentEntry) return;
  ShortString help(HelpFile), root(DataRoot), results(ResultsFolder), presentation(PresentationFolder);
  std::uint8_t exists = 1, saved = 1;
  PresPictEntry(help, root, presentation, kPresentationPictureSide, 6, exists, saved);
  if (saved == 1) PresentEntry(help, root, results, presentation, 0, 1, PrintEnabled ? 1 : 0);
}

void TNPlot::closeEvent(QCloseEvent* e) {
  FormClose();
  QDialog::closeEvent(e);
}

void TNPlot::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (Panel1) Panel1->resize(Panel1->width(), height());
}

void TNPlot::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TNPlot::PictureMouseDown(MouseButton button, int x, int y) {
  Run([&] {
    const std::optional<PlotLabel> label = view_->MouseDown(button, x, y);
    if (!label) return;
    const QRect pic = Image1->geometry();
    Edit3->setText(FromCp1250(label->text));
    Edit3->setGeometry(pic.left() + label->left, pic.top() + label->top, label->width,
                       Edit3->sizeHint().height());
    Edit3->show();
    Edit3->raise();
  });
}

void TNPlot::PictureMouseMove(int x, int y) { Run([&] { view_->MouseMove(x, y); }); }

void TNPlot::PictureMouseUp(MouseButton button) {
  Run([&] {
    if (view_->MouseUp(button)) Edit3->hide();
  });
}

void TNPlot::PictureDoubleClick() { Run([&] { view_->DoubleClick(); }); }

bool TNPlot::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Escape) {
      close();
      return true;
    }
    if (k->key() == Qt::Key_F1) {
      ShowHelpContext(kHelpContextPlot);
      return true;
    }
    if (watched == Edit1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      Run([&] { view_->SizeEnter(Edit1->text().toStdString()); });
      return true;
    }
  }
  const QEvent::Type t = e->type();
  if (watched == Image1 && (t == QEvent::MouseButtonPress || t == QEvent::MouseMove ||
                            t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick)) {
    auto* m = static_cast<QMouseEvent*>(e);
    const MouseButton button = m->button() == Qt::RightButton ? MouseButton::Right : MouseButton::Left;
    const QPoint at = m->position().toPoint();
    if (t == QEvent::MouseButtonPress) PictureMouseDown(button, at.x(), at.y());
    else if (t == QEvent::MouseMove) PictureMouseMove(at.x(), at.y());
    else if (t == QEvent::MouseButtonRelease) PictureMouseUp(button);
    else PictureDoubleClick();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

}  // namespace zx
