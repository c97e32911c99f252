/*
 * A dialog that composes a page from one picture and up to 100 texts, previews it, prints it and
 * saves it as a package. Settings and editor changes go into the fields and PageTextTable, then
 * RenderPage redraws PageBitmap at the chosen bpi and scales it into the preview; Print sends that
 * same bitmap. Row n of the table is text n, with columns 1 number, 2 left mm, 3 top mm, 4
 * alignment code and 5 RTF. StoreEnabled and EditorIdle separate the user's typing from changes
 * made by code. FormActivate sets the work folder and table that the other steps rely on.
 */
#include "presentationui/TNPaPres.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "datafiles/HelpHook.h"
#include "platform/BusyCursor.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/RichText.h"
#include "platform/SystemMemory.h"
#include "platform/qt/PagePrinter.h"
#include "platform/qt/QtPlatform.h"
#include "presentation/Image.h"
#include "presentation/TextSizes.h"
#include "presentationui/PictureRenderer.h"
#include "presentationui/RichTextEdit.h"

namespace zx {

namespace {

namespace fs = std::filesystem;

constexpr const char* kOpenFilter = "Zuba Presentation (*.prp)|*.prp";
constexpr const char* kDeleteFilter = "Zuba Presentation|*.prp|All|*.*";
constexpr const char* kNoPicture = " Set bpi and press New or Open ";
constexpr const char* kCreatePicture = " Create picture ";
constexpr const char* kModify = " Modify attributes or create text or print ";

bool Exists(const std::string& path) {
  // With an error code the call does not throw; a path that cannot be examined counts as absent.
  std::error_code ec;
  return fs::exists(path, ec);
}
void Remove(const std::string& path) {
  // A file that is missing or cannot be removed is passed over, so callers may run through names
  // that might not exist.
  std::error_code ec;
  fs::remove(path, ec);
}

std::string Text(const QLineEdit* edit) { return ToCp1250(edit->text()); }
// Asked before Number, so that an emptied field leaves a step undone instead of raising the
// conversion error.
bool Filled(const QLineEdit* edit) { return !edit->text().isEmpty(); }
// A setting as a whole number; a text that is none raises the conversion error.
int Number(const QLineEdit* edit) { return TextToInt(Text(edit)); }
void SetNumber(QLineEdit* edit, int value) { edit->setText(QString::number(value)); }

QImage::Format QtFormat(PagePixelFormat format) {
  switch (format) {
    case PagePixelFormat::Bit8: return QImage::Format_RGB444;
    case PagePixelFormat::Bit16: return QImage::Format_RGB16;
    case PagePixelFormat::Bit24: return QImage::Format_RGB888;
    // Formats not listed above, the device format among them, use 32 bits a pixel.
    default: return QImage::Format_RGB32;
  }
}

QFont FontOf(const RichCharFormat& f, int pixelHeight) {
  QFont font(FromCp1250(f.fontName.empty() ? std::string("Arial") : f.fontName));
  // The size is in pixels of the page bitmap, not points, so it follows the bpi. Qt refuses a
  // pixel size of 0, which a tiny font at a low bpi could round to.
  font.setPixelSize(std::max(1, pixelHeight));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  font.setFixedPitch(f.pitch == 1);
  if (f.pitch == 1) font.setStyleHint(QFont::Monospace);
  return font;
}

// A widget's object name and its rectangle in design units, before scaled() fits them to the
// screen.
struct Design {
  const char* name;
  int x, y, w, h;
};

}  // namespace

TNPaPres::TNPaPres(const TNPaPresArgs& args, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("NPaPres"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setProperty("helpContext", 4000);
  ScreenHeight = args.screenHeight > 0 ? args.screenHeight : PrimaryScreenHeight();
  HelpFile = args.helpFile.substr(0, 255);
  DataRoot = args.dataRoot.substr(0, 255);
  PresentationFolder = args.presentationFolder.substr(0, 255);
  SetApplicationHelpFile(HelpFile);
  DeleteOld = args.deleteOld != 0;
  PictureReady = args.pictureReady != 0;
  PrintAllowed = args.print != 0;
  // FormCreate: '.' is the decimal point.
  QLocale::setDefault(QLocale::c());
  // This only builds the widgets. The page state is set up by FormActivate when the dialog is
  // first shown.
  BuildForm();
}

TNPaPres::~TNPaPres() = default;

// Multiplying before dividing keeps the fraction: whole-number division of the two heights first
// would drop most of the ratio.
int TNPaPres::scaled(int design) const { return design * ScreenHeight / kDesignHeight; }

void TNPaPres::BuildForm() {
  setFixedSize(scaled(800), scaled(590));
  auto place = [this](QWidget* w, const Design& d) {
    w->setObjectName(QString::fromLatin1(d.name));
    w->setGeometry(scaled(d.x), scaled(d.y), scaled(d.w), scaled(d.h));
    // The filter lets Escape close the dialog even while one of these child widgets has the focus.
    w->installEventFilter(this);
  };
  GroupBox1 = new QGroupBox(
      QStringLiteral(" Printable area (white), attributes on paper in mm "), this);
  place(GroupBox1, {"GroupBox1", 4, 4, 232, 130});
  auto* pictureBox = new QGroupBox(QStringLiteral(" Picture, attributes in mm on paper "), this);
  place(pictureBox, {"GroupBox2", 4, 138, 232, 74});
  auto* textBox = new QGroupBox(QStringLiteral(" Text, attributes in mm on paper "), this);
  place(textBox, {"GroupBox3", 4, 216, 232, 250});

  auto edit = [&](QWidget* box, const Design& d, const char* label, const char* value) {
    auto* l = new QLabel(QString::fromLatin1(label), box);
    // A field at x 120 gets its label at 6, 112 units wide; Edit10 at x 180 gets it at 96, 82
    // units wide, clear of the spin edit.
    const int labelX = d.x > 120 ? 96 : 6;  // beside the spin edit in the text box
    l->setGeometry(scaled(labelX), scaled(d.y), scaled(d.x - labelX - 2), scaled(20));
    auto* e = new QLineEdit(QString::fromLatin1(value), box);
    place(e, d);
    // A setting takes effect on Enter, not with each keystroke, so a half-typed number is not
    // applied.
    connect(e, &QLineEdit::returnPressed, this, [this, e] { RunGuarded([&] { SettingEntered(e); }); });
    return e;
  };
  Edit1 = edit(GroupBox1, {"Edit1", 120, 18, 50, 20}, "bpi", "300");
  Edit2 = edit(GroupBox1, {"Edit2", 120, 40, 50, 20}, "Left", "10");
  Edit3 = edit(GroupBox1, {"Edit3", 120, 62, 50, 20}, "Right", "10");
  Edit4 = edit(GroupBox1, {"Edit4", 120, 84, 50, 20}, "Top", "10");
  Edit5 = edit(GroupBox1, {"Edit5", 120, 106, 50, 20}, "Bottom", "10");
  // textEdited fires for typing but not for setText. A typed bpi that is not yet applied turns
  // Save and Print off, while values set by code leave the buttons as they are.
  connect(Edit1, &QLineEdit::textEdited, this, [this] {
    BitBtn4->setEnabled(false);
    BitBtn6->setEnabled(false);
  });
  ComboBox1 = new QComboBox(GroupBox1);
  place(ComboBox1, {"ComboBox1", 174, 18, 54, 20});
  ComboBox1->setEditable(true);
  ComboBox1->addItems({"pf8bit", "pf16bit", "pf24bit", "pf32bit", "pfDevice"});
  ComboBox1->setEditText(QStringLiteral("Pixels"));
  // activated reports the user's choice only, so the setCurrentIndex call in FormActivate does not
  // come through here and overwrite the bpi.
  connect(ComboBox1, &QComboBox::activated, this, [this](int i) { PixelFormatChosen(i); });
  Edit6 = edit(pictureBox, {"Edit6", 120, 16, 50, 18}, "Side", "190");
  Edit7 = edit(pictureBox, {"Edit7", 120, 34, 50, 18}, "From the left", "10");
  Edit8 = edit(pictureBox, {"Edit8", 120, 52, 50, 18}, "From the top", "54");

  auto* no = new QLabel(QStringLiteral("No."), textBox);
  no->setGeometry(scaled(6), scaled(18), scaled(30), scaled(20));
  SpinEdit16 = new QSpinBox(textBox);
  place(SpinEdit16, {"SpinEdit16", 40, 18, 50, 20});
  // The range comes before the connection: it lifts the value from 0 to 1, and SwitchText would
  // otherwise run while Edit10 and RichEdit1 do not exist yet.
  SpinEdit16->setRange(1, 100);
  connect(SpinEdit16, &QSpinBox::valueChanged, this, [this](int n) { SwitchText(n); });
  Edit10 = edit(textBox, {"Edit10", 180, 18, 46, 20}, "From the top", "30");
  BitBtn7 = new QPushButton(QStringLiteral("Font"), textBox);
  place(BitBtn7, {"BitBtn7", 6, 42, 50, 22});
  connect(BitBtn7, &QPushButton::clicked, this, [this] { ChooseSelectionFont(); });
  // These three arrays are matched by index, so a change of order in one must be made in all. The
  // first five buttons stay down when pressed; copy and paste do not.
  const Design tools[] = {{"ToolButton5", 60, 42, 22, 22}, {"ToolButton6", 84, 42, 22, 22},
                          {"ToolButton7", 108, 42, 22, 22}, {"ToolButton1", 136, 42, 22, 22},
                          {"ToolButton3", 160, 42, 22, 22}, {"ToolButton4", 186, 42, 22, 22},
                          {"ToolButton2", 210, 42, 22, 22}};
  const char* hints[] = {"L", "C", "R", "x2", "x\u00b2", "Copy", "Paste"};
  QToolButton** toolSlots[] = {&ToolButton5, &ToolButton6, &ToolButton7, &ToolButton1,
                           &ToolButton3, &ToolButton4, &ToolButton2};
  for (int i = 0; i < 7; ++i) {
    *toolSlots[i] = new QToolButton(textBox);
    (*toolSlots[i])->setText(QString::fromUtf8(hints[i]));
    place(*toolSlots[i], tools[i]);
    (*toolSlots[i])->setCheckable(i < 5);
  }
  // Auto-exclusive buttons with the same parent form one group with one of them down. The two
  // index buttons stay out of it because both may be up; SetIndex keeps them apart.
  ToolButton5->setAutoExclusive(true);
  ToolButton6->setAutoExclusive(true);
  ToolButton7->setAutoExclusive(true);
  ToolButton5->setChecked(true);
  connect(ToolButton5, &QToolButton::clicked, this, [this] { SetAlignment(1); });
  connect(ToolButton6, &QToolButton::clicked, this, [this] { SetAlignment(2); });
  connect(ToolButton7, &QToolButton::clicked, this, [this] { SetAlignment(3); });
  // clicked passes the new state of the button, so a second press arrives as false and ends the
  // index mode.
  connect(ToolButton1, &QToolButton::clicked, this,
          [this](bool down) { SetIndex(IndexMode::Subscript, down); });
  connect(ToolButton3, &QToolButton::clicked, this,
          [this](bool down) { SetIndex(IndexMode::Superscript, down); });
  RichEdit1 = new QTextEdit(textBox);
  place(RichEdit1, {"RichEdit1", 6, 68, 220, 176});
  RichEdit1->setAcceptRichText(true);
  connect(ToolButton4, &QToolButton::clicked, RichEdit1, &QTextEdit::copy);
  connect(ToolButton2, &QToolButton::clicked, RichEdit1, &QTextEdit::paste);
  // Changes made by code also raise textChanged, which is why TextEdited checks the flags before
  // it stores anything.
  connect(RichEdit1, &QTextEdit::textChanged, this, [this] { RunGuarded([this] { TextEdited(); }); });
  connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, [this] { SelectionMoved(); });

  const Design buttons[] = {{"BitBtn2", 4, 472, 56, 24}, {"BitBtn3", 62, 472, 56, 24},
                            {"BitBtn4", 120, 472, 56, 24}, {"BitBtn8", 178, 472, 56, 24},
                            {"BitBtn5", 4, 500, 114, 24}, {"BitBtn6", 120, 500, 56, 24},
                            {"BitBtn1", 178, 500, 56, 24}};
  const char* captions[] = {"New", "Open", "Save", "Delete", "CreatePict", "Print", "Close"};
  QPushButton** bslots[] = {&BitBtn2, &BitBtn3, &BitBtn4, &BitBtn8, &BitBtn5, &BitBtn6, &BitBtn1};
  // With auto-default off, Enter pressed in a setting does not make the dialog click one of these
  // seven buttons.
  for (int i = 0; i < 7; ++i) {
    *bslots[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
    place(*bslots[i], buttons[i]);
    (*bslots[i])->setAutoDefault(false);
  }
  // Wraps a handler so that what it throws is dealt with in RunGuarded and does not travel into
  // Qt's event loop. The member pointer is captured by value since the returned lambda outlives
  // this call.
  auto guarded = [this](void (TNPaPres::*handler)()) {
    return [this, handler] { RunGuarded([&] { (this->*handler)(); }); };
  };
  connect(BitBtn2, &QPushButton::clicked, this, guarded(&TNPaPres::New));
  connect(BitBtn3, &QPushButton::clicked, this, guarded(&TNPaPres::Open));
  connect(BitBtn4, &QPushButton::clicked, this, guarded(&TNPaPres::Save));
  connect(BitBtn5, &QPushButton::clicked, this, guarded(&TNPaPres::CreatePict));
  connect(BitBtn6, &QPushButton::clicked, this, guarded(&TNPaPres::Print));
  connect(BitBtn8, &QPushButton::clicked, this, guarded(&TNPaPres::DeletePackage));
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);

  Label12 = new QLabel(this);
  place(Label12, {"Label12", 4, 530, 232, 20});
  ProgressBar1 = new QProgressBar(this);
  place(ProgressBar1, {"ProgressBar1", 4, 554, 232, 16});
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
}

void TNPaPres::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The set-up runs once a call: the page survives the composer's window.
  if (ActivationCount == 0) FormActivate();
}

void TNPaPres::FormActivate() {
  // Raised before the work starts, so a further show event does not run the set-up again and wipe
  // the page.
  ++ActivationCount;
  BusyCursor busy;
  setWindowTitle(QString::fromLatin1(kCaption));
  const PageRect placed = PreviewPlacement(ScreenHeight, GroupBox1->width());
  Image1->setGeometry(placed.left, placed.top, placed.Width(), placed.Height());
  // An image with a zero side would be null and could not be painted on, hence at least one pixel
  // each way.
  Preview = QImage(std::max(1, placed.Width()), std::max(1, placed.Height()),
                   QImage::Format_RGB32);
  PixelFormat = PixelFormatForMemory(FreePhysicalMemory());
  ComboBox1->setCurrentIndex(PixelFormatIndex(PixelFormat));
  Edit1->setText(QStringLiteral("300"));
  // Null images mean no page and no picture yet, and RenderPage tests for both.
  PageBitmap = QImage();
  PagePicture = QImage();
  WorkFolder = DataRoot + "Data/" + PresentationFolder + "/";
  if (DeleteOld) {
    Remove(WorkFolder + kPictureFileName);
    Remove(WorkFolder + kPageBitmapName);
  }
  // Six columns to reach index 5 and two rows to reach text 1, as row 0 holds no text. Alignment
  // code 1 stands for left.
  PageTextTable = TextGrid(6, 2);
  PageTextTable.SetCell(4, 1, "1");
  // Set before the first RenderPage, which needs the bpi for the picture's place and the font
  // scale.
  Bpi = TextToFloat(Text(Edit1));
  ClearPreview();
  PreviewArea = PreviewRect(Margins(), Preview.width(), Preview.height());
  if (!PictureReady) RunGuarded([this] { RenderPage(); });
  BitBtn6->setEnabled(false);
  PictureExists = PageSaved = false;
  // clear() raises textChanged; with storing off, the emptied editor is not written to the table.
  StoreEnabled = false;
  RichEdit1->clear();
  EditorIdle = StoreEnabled = true;
  BitBtn4->setEnabled(false);
  BitBtn5->setEnabled(false);
  QTextCharFormat arial;
  arial.setFontFamilies({QStringLiteral("Arial")});
  arial.setFontPointSize(12);
  RichEdit1->setCurrentCharFormat(arial);
  Label12->setText(QString::fromLatin1(kNoPicture));
  RichEdit1->setFocus();
  if (PictureReady) {
    // The bitmap must have its size before PictureArrived, whose RenderPage would otherwise show
    // just a white sheet.
    RunGuarded([this] { SizePageBitmap(); });
    if (Exists(WorkFolder + kPageBitmapName)) PictureArrived();
  }
  ShowPreview();
}

// Margins are whole millimetres. An empty field keeps the default of PageMargins, so a margin
// being retyped does not stop the drawing.
PageMargins TNPaPres::Margins() const {
  PageMargins m;
  if (Filled(Edit2)) m.left = Number(Edit2);
  if (Filled(Edit3)) m.right = Number(Edit3);
  if (Filled(Edit4)) m.top = Number(Edit4);
  if (Filled(Edit5)) m.bottom = Number(Edit5);
  return m;
}

int TNPaPres::CurrentText() const { return SpinEdit16->value(); }

void TNPaPres::ClearPreview() {
  Preview.fill(QColor(0x00, 0xDD, 0xF0));
  ShowPreview();
}

void TNPaPres::ShowPreview() { Image1->setPixmap(QPixmap::fromImage(Preview)); }

// The picture from "IntPresent.bmp", the current text in the editor, the page drawn.
void TNPaPres::PictureArrived() {
  // A bitmap that cannot be loaded is reported and leaves the former picture, buttons and flags as
  // they were.
  const ImageResult bmp = LoadBmpFile(WorkFolder + kPageBitmapName);
  if (!bmp.ok) {
    ShowError(bmp.message);
    return;
  }
  // The picture is kept in the page's pixel format, so PixelFormatChosen has to convert it
  // together with the page.
  PagePicture = ToQImage(bmp.image).convertToFormat(QtFormat(PixelFormat));
  LoadText(CurrentText());
  RichEdit1->setFocus();
  RunGuarded([this] { RenderPage(); });
  BitBtn4->setEnabled(true);
  BitBtn5->setEnabled(true);
  BitBtn6->setEnabled(PrintAllowed);
  PictureExists = true;
  Label12->setText(QString::fromLatin1(kModify));
}

void TNPaPres::LoadText(int row) {
  StoreEnabled = false;
  // EditorIdle goes back to its former value, not simply to true: Open holds it false while
  // SwitchText comes through here, and raising it early would let later changes pass for typing.
  const bool idle = EditorIdle;
  EditorIdle = false;
  ShowRichText(*RichEdit1, ReadRtf(PageTextTable.Cell(5, row)));
  EditorIdle = idle;
  StoreEnabled = true;
}

void TNPaPres::StoreEditorText() {
  // Column 5 of the current row is replaced as a whole by the editor's content. With StoreEnabled
  // off the call does nothing, so loading a text cannot write back a half-filled editor.
  if (StoreEnabled) PageTextTable.SetCell(5, CurrentText(), WriteRtf(EditorRichText(*RichEdit1)));
}

// Makes a blank page of the size that margins and bpi ask for, and returns false if a setting is
// empty or the page is refused. The texts and picture are gone from it until RenderPage draws
// them.
bool TNPaPres::SizePageBitmap() {
  for (const QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5})
    if (!Filled(e)) return false;
  const double bpi = Number(Edit1);
  const PageSize size = PageBitmapSize(Margins(), bpi);
  const std::string problem = PageBitmapProblem(size, PixelFormat, FreePhysicalMemory());
  if (!problem.empty()) {
    // The page keeps its bitmap.
    ShowError(problem);
    return false;
  }
  QImage page(size.width, size.height, QtFormat(PixelFormat));
  // QImage reports a failed allocation by being null, not by an exception.
  if (page.isNull()) {
    ShowError("Not enough memory for the page at this bpi !");
    return false;
  }
  // Bpi changes only once the new bitmap exists. Text and picture positions are computed from it,
  // so after a failure the old pair must still match.
  Bpi = bpi;
  page.fill(Qt::white);
  PageBitmap = std::move(page);
  return true;
}

// Redraws page and preview from the present settings. It returns false before touching either when
// a needed field is empty.
bool TNPaPres::RenderPage() {
  for (const QLineEdit* e : {Edit2, Edit7, Edit4, Edit8})
    if (!Filled(e)) return false;
  Preview.fill(QColor(0x00, 0xDD, 0xF0));
  const PageMargins m = Margins();
  // An empty side counts as 0; the other three inputs were checked above.
  const PageRect pr = PictureRect(m, Number(Edit7), Number(Edit8), Filled(Edit6) ? Number(Edit6) : 0,
                                  Bpi);
  // Kept in a member because DrawPageText and MeasureTextWidth both size their fonts by it.
  FontScale = FontScaleOf(Bpi);
  if (!PageBitmap.isNull()) {
    // The page is redrawn from white each time, texts first and the picture second, so the picture
    // covers a text that lies under it.
    PageBitmap.fill(Qt::white);
    DrawPageTexts();
    if (!PagePicture.isNull()) {
      QPainter p(&PageBitmap);
      p.drawImage(QRect(pr.left, pr.top, pr.Width(), pr.Height()), PagePicture);
    }
  }
  PreviewArea = PreviewRect(m, Preview.width(), Preview.height());
  {
    // The block ends this painter before ShowPreview reads the image.
    QPainter p(&Preview);
    const QRect area(PreviewArea.left, PreviewArea.top, PreviewArea.Width(), PreviewArea.Height());
    if (PageBitmap.isNull()) {
      // Without a page bitmap the sheet is shown as an empty white area.
      p.fillRect(area, Qt::white);
    } else {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(area, PageBitmap);
    }
  }
  ShowPreview();
  return true;
}

void TNPaPres::DrawPageTexts() {
  if (!Filled(Edit2) || !Filled(Edit4)) return;
  for (int r = 1; r < PageTextTable.RowCount(); ++r) {
    bool complete = true;
    // A row is drawn only when left, top, alignment and RTF are all there. The number in column 1
    // is not asked for.
    for (int c = 2; c <= 5; ++c) complete = complete && !PageTextTable.Empty(c, r);
    if (complete) DrawPageText(r);
  }
}

// One text as one run on one baseline, character by character in its own font.
void TNPaPres::DrawPageText(int row) {
  const RichText text = ReadRtf(PageTextTable.Cell(5, row));
  if (text.Length() == 0) return;
  const PageMargins m = Margins();
  // Table positions count from the edge of the paper, but the bitmap begins at the margins: a text
  // at 30 mm with a left margin of 10 starts 20 mm into the bitmap.
  const int x0 = MmToPixels(TextToFloat(PageTextTable.Cell(2, row)) - m.left, Bpi);
  const int y0 = MmToPixels(TextToFloat(PageTextTable.Cell(3, row)) - m.top, Bpi);
  QPainter p(&PageBitmap);
  p.setRenderHint(QPainter::TextAntialiasing);
  double s = 0;
  for (const RichRun& run : text.runs) {
    const RichCharFormat& f = run.format;
    // The height is rounded to screen pixels first and scaled to the page second. At 96 pixels per
    // inch, 24 half-points give 16. MeasureTextWidth rounds in the same two steps; change both
    // together or centred and right-aligned texts will drift.
    const int h = RoundToEven(f.sizeHalfPoints / 2.0 * ScreenPixelsPerInch / 72.0);
    const QFont font = FontOf(f, RoundToEven(h * FontScale));
    // Measuring against the page bitmap gives advances for that device and not for the screen.
    const QFontMetricsF metrics(font, &PageBitmap);
    p.setFont(font);
    const Rgb c = ColourToRgb(f.colour);
    p.setPen(QColor(c.r, c.g, c.b));
    const int raise = RaiseOf(f.offsetTwips, FontScale);
    // In code page 1250 one byte is one character, so the run can be converted and drawn byte by
    // byte.
    for (char ch : run.text) {
      const QString glyph = FromCp1250(std::string_view(&ch, 1));
      // y grows downwards, so a positive raise is subtracted to lift the character above the
      // baseline.
      p.drawText(QPointF(x0 + s, y0 - raise), glyph);
      // Advances add up as fractions; rounding each one would shift the end of a long text.
      s += metrics.horizontalAdvance(glyph);
    }
  }
}

// Gives the width in page pixels by adding the same advances as DrawPageText, rounded once at the
// end.
int TNPaPres::MeasureTextWidth(int row) {
  const RichText text = ReadRtf(PageTextTable.Cell(5, row));
  double s = 0;
  for (const RichRun& run : text.runs) {
    const int h = RoundToEven(run.format.sizeHalfPoints / 2.0 * ScreenPixelsPerInch / 72.0);
    const QFontMetricsF metrics(FontOf(run.format, RoundToEven(h * FontScale)), &PageBitmap);
    for (char ch : run.text) s += metrics.horizontalAdvance(FromCp1250(std::string_view(&ch, 1)));
  }
  return RoundToEven(s);
}

void TNPaPres::PlaceTextByAlignment(int row) {
  // A left-aligned text starts at the left margin, so it needs no measuring and can be placed
  // before it has a top or content.
  if (PageTextTable.Cell(4, row) == "1") {
    if (Filled(Edit2)) PageTextTable.SetCell(2, row, Text(Edit2));
    return;
  }
  if (!Filled(Edit2) || !Filled(Edit4)) return;
  for (int c = 2; c <= 5; ++c)
    if (PageTextTable.Empty(c, row)) return;
  // Pixels to millimetres: 600 pixels at 300 bpi give 600 * 254 / 300 = 508 tenths, which is 50.8
  // mm.
  const double widthMm = MeasureTextWidth(row) * 254.0 / Bpi / 10.0;
  const auto code = TryTextToInt(PageTextTable.Cell(4, row));
  const auto x = AlignedTextLeft(code ? *code : 0, Margins(), widthMm);
  // When no position comes back, the text keeps the one it had.
  if (x) PageTextTable.SetCell(2, row, std::to_string(*x));
}

void TNPaPres::New() {
  PictureExists = false;
  // Storing is off while the editor is emptied, since clear() raises textChanged and would
  // otherwise write to the current row.
  StoreEnabled = false;
  RichEdit1->clear();
  StoreEnabled = true;
  SpinEdit16->setValue(1);
  SizePageBitmap();
  PagePicture = QImage();
  for (int r = 1; r < PageTextTable.RowCount(); ++r) {
    // The cells of each row are emptied but the rows stay; the alignment then starts at left
    // again.
    for (int c = 1; c < PageTextTable.ColCount(); ++c) PageTextTable.SetCell(c, r, "");
    PageTextTable.SetCell(4, r, "1");
  }
  // The picture's own file goes only if the caller asked for old data to be deleted; the page
  // file, page bitmap and numbered pictures below go in any case.
  if (DeleteOld) Remove(WorkFolder + kPictureFileName);
  Remove(WorkFolder + kPageFileName);
  Remove(WorkFolder + kPageBitmapName);
  for (int n = 2; n <= 100; ++n) {
    // Each number can have a file under either of two names, so both are tried.
    Remove(WorkFolder + PictureFileName(n, true));
    Remove(WorkFolder + PictureFileName(n, false));
  }
  BitBtn4->setEnabled(false);
  BitBtn5->setEnabled(true);
  BitBtn6->setEnabled(false);
  PixelFormat = PixelFormatOfIndex(ComboBox1->currentIndex());
  for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5, Edit7}) e->setText(QStringLiteral("10"));
  Edit6->setText(QStringLiteral("190"));
  Edit8->setText(QStringLiteral("54"));
  Edit10->setText(QStringLiteral("30"));
  ShowAlignment(1);
  PageSaved = false;
  ClearPreview();
  if (!PageBitmap.isNull()) {
    PreviewArea = PreviewRect(Margins(), Preview.width(), Preview.height());
    QPainter p(&Preview);
    p.drawImage(QRect(PreviewArea.left, PreviewArea.top, PreviewArea.Width(), PreviewArea.Height()),
                PageBitmap);
  }
  ShowPreview();
  Label12->setText(QString::fromLatin1(kCreatePicture));
}

void TNPaPres::CreatePict() {
  BusyCursor busy;
  // The picture may change from here on, so an earlier save no longer counts and closing will ask
  // again.
  PageSaved = false;
  if (PictureExists) {
    BitBtn4->setEnabled(true);
    BitBtn5->setEnabled(true);
  }
  std::uint8_t exists = PictureExists ? 1 : 0;
  // The callback is optional; Present sets it. Without one, only a bitmap already in the work
  // folder is taken up.
  if (ComposePicture) {
    const std::uint8_t formats[] = {3, 5, 6, 7, 0};  // pf8bit .. pfDevice as the composer counts
    // The composer gets the page width in pixels as its side, or 0 while there is no page.
    ComposePicture(PageBitmap.isNull() ? 0 : PageBitmap.width(),
                   formats[PixelFormatIndex(PixelFormat)], exists, BitmapsCurrent);
  }
  update();
  // The file decides whether a picture came, not the local exists flag: PictureArrived sets
  // PictureExists once the bitmap has loaded.
  if (Exists(WorkFolder + kPageBitmapName)) PictureArrived();
  BitBtn5->setEnabled(false);
}

void TNPaPres::Print() {
  BusyCursor busy;
  if (!PrintAllowed) return;
  IPagePrinter& printer = PagePrinter();
  const int d = printer.PixelsPerInch();
  for (const QLineEdit* e : {Edit2, Edit3, Edit4, Edit5})
    if (!Filled(e)) return;
  // The rectangle is worked out at the printer's own resolution, so the margins keep their
  // millimetres whatever bpi the bitmap has.
  const PageRect r = PrintRect(Margins(), d);
  if (!printer.PrintImage(PageBitmap, QRect(r.left, r.top, r.Width(), r.Height())))
    ShowError("The page was not printed !");
}

// The common part of the open, save and delete dialogs: each starts in the work folder and offers
// the last package name.
FileDialogRequest TNPaPres::PackageDialog(const char* title, const char* filter) const {
  FileDialogRequest request;
  request.title = title;
  request.fileName = LastPackageName;
  request.initialDir = WorkFolder;
  request.filter = filter;
  request.filterIndex = 1;
  request.defaultExt = "*.prp";
  return request;
}

void TNPaPres::DeletePackage() {
  FileDialogRequest request = PackageDialog("Delete File package", kDeleteFilter);
  request.defaultExt.clear();
  if (const auto name = Messages().OpenFileName(request)) {
    LastPackageName = *name;
    Remove(*name);
    setWindowTitle(QStringLiteral("Zuba presentation, File package: "));
  }
  PictureExists = PageSaved = false;
  ClearPreview();
  BitBtn4->setEnabled(false);
  BitBtn5->setEnabled(false);
  BitBtn6->setEnabled(false);
}

void TNPaPres::Save() {
  if (PictureExists) SavePackage();
}

// Writes the page file, asks for a name and packs the work folder. It returns false on a cancelled
// dialog or a failed write, which FinishClose takes as a reason to stay open.
bool TNPaPres::SavePackage() {
  ProgressBar1->setValue(0);
  PageFile page;
  page.path = WorkFolder + kPageFileName;
  // The order of these fields is their order in the page file; Open lists them the same way and
  // must be kept in step.
  const QLineEdit* fields[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
  for (std::size_t i = 0; i < 8; ++i) page.settings[i] = Text(fields[i]);
  page.formatWord = PixelFormatWord(PixelFormat);
  page.texts = PageTextTable;
  {
    // The inner block closes the stream, so the page file is flushed to disk before WritePackage
    // packs the folder.
    std::ofstream out(page.path, std::ios::binary | std::ios::trunc);
    const std::string text = PageFileText(page);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  int pictures = 0;
  const PackageResult count = PackagePictureCount(WorkFolder, pictures);
  if (!count.ok) {
    ShowError(count.message);
    return false;
  }
  ProgressBar1->setMaximum(pictures + 10);
  ProgressBar1->setValue(1);
  const auto name = Messages().SaveFileName(PackageDialog("File Save As", kOpenFilter));
  ProgressBar1->setValue(2);
  if (!name) return false;
  LastPackageName = *name;
  setWindowTitle(FromCp1250("Zuba presentation, File: " + *name));
  const PackageResult written = WritePackage(WorkFolder, *name, pictures);
  if (!written.ok) {
    ShowError(written.message);
    return false;
  }
  // Set once the package is written. A failure of the JPEG copy below is reported but does not
  // undo the save.
  PageSaved = true;
  if (Exists(WorkFolder + kPageBitmapName)) {
    std::string base = fs::path(*name).filename().string();
    // Takes off the four characters of an extension: "trip.prp" gives "trip" and then "trip.jpg".
    // A name of four characters or fewer gives an empty base.
    base = base.size() > 4 ? base.substr(0, base.size() - 4) : std::string();
    const ImageResult bmp = LoadBmpFile(WorkFolder + kPageBitmapName);
    std::string message;
    if (!bmp.ok || !SaveJpegFile(WorkFolder + base + ".jpg", bmp.image, message))
      ShowError(bmp.ok ? message : bmp.message);
  }
  ProgressBar1->setValue(ProgressBar1->maximum());
  return true;
}

void TNPaPres::Open() {
  PictureExists = PageSaved = false;
  BitBtn6->setEnabled(false);
  ClearPreview();
  const auto name = Messages().OpenFileName(PackageDialog("Open", kOpenFilter));
  if (name) {
    ProgressBar1->setMaximum(50);
    ProgressBar1->setValue(1);
    LastPackageName = *name;
    setWindowTitle(FromCp1250("Zuba presentation, File package: " + *name));
    PageFile page;
    // The package is read into a local page, so after a failure the fields and the text table
    // still hold their former content.
    const PackageResult read = ReadPackage(WorkFolder, *name, page);
    if (!read.ok) {
      ShowError(read.message);
      Label12->setText(QString::fromLatin1(kCreatePicture));
      return;
    }
    QLineEdit* fields[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
    // setText raises neither returnPressed nor textEdited, so the loaded values are not adjusted
    // one by one by SettingEntered.
    for (std::size_t i = 0; i < 8; ++i) fields[i]->setText(FromCp1250(page.settings[i]));
    PageTextTable = page.texts;
    PreviewArea = PreviewRect(Margins(), Preview.width(), Preview.height());
    if (!PageTextTable.Empty(4, 1)) {
      const auto code = TryTextToInt(PageTextTable.Cell(4, 1));
      ShowAlignment(code ? *code : 0);
    }
    // Follows the fields because the page size comes from the bpi and margins just loaded.
    SizePageBitmap();
    // If the number changes, SwitchText loads the text; the flag keeps that from being placed and
    // rendered before the picture is ready. If it is already 1 no signal comes, which is why
    // LoadText is called again below.
    EditorIdle = false;
    SpinEdit16->setValue(1);
    EditorIdle = true;
    // Must come before LoadText, whose textChanged makes TextEdited copy this field into column 3
    // of the current row.
    Edit10->setText(FromCp1250(PageTextTable.Cell(3, 1)));
    PictureExists = true;
    BitBtn4->setEnabled(true);
    BitBtn5->setEnabled(true);
    // The page as it was saved: its first text in the editor, its picture drawn again from
    // the unpacked description.
    LoadText(CurrentText());
    // Cleared first, so that when nothing can be drawn the page does not show the picture of the
    // package before.
    PagePicture = QImage();
    if (!PageBitmap.isNull()) {
      const QImage picture = DrawDescribedPicture(WorkFolder, PageBitmap.width(), ScreenHeight);
      // As the composer's "IntPresent.bmp" would bring it.
      if (!picture.isNull())
        PagePicture = ToQImage(ToImage24(picture)).convertToFormat(QtFormat(PixelFormat));
    }
    RunGuarded([this] { RenderPage(); });
    if (Exists(WorkFolder + kPageBitmapName)) ProgressBar1->setValue(ProgressBar1->maximum());
  }
  Label12->setText(QString::fromLatin1(kCreatePicture));
}

void TNPaPres::ChooseSelectionFont() {
  // Merging formats raises textChanged. With the flag down TextEdited stops early, and storing and
  // drawing are done once at the end.
  EditorIdle = false;
  QTextCursor cursor = RichEdit1->textCursor();
  const RichCharFormat f = FromCharFormat(cursor.charFormat());
  if (const auto chosen = ChooseFont(ToFontChoice(f))) {
    // Starting from the present format keeps pitch and offset, which the font dialog does not
    // return, so a raised text stays raised.
    RichCharFormat g = f;
    TakeFontChoice(g, *chosen);
    const QTextCharFormat format = ToCharFormat(g);
    cursor.mergeCharFormat(format);
    // The cursor's merge changes the selected text; this one also sets the format for what is
    // typed next.
    RichEdit1->mergeCurrentCharFormat(format);
  }
  EditorIdle = true;
  StoreEditorText();
  // The selection is dropped and the cursor left at its end, so further typing does not replace
  // the text just formatted.
  const int end = cursor.selectionEnd();
  cursor.clearSelection();
  cursor.setPosition(end);
  RichEdit1->setTextCursor(cursor);
  RunGuarded([this] {
    PlaceTextByAlignment(CurrentText());
    RenderPage();
  });
  RichEdit1->setFocus();
}

// Shows a code on the buttons without acting on it: setChecked does not raise clicked, so
// SetAlignment is not called again. A code outside 1 to 3 leaves the buttons as they are.
void TNPaPres::ShowAlignment(int code) {
  if (code == 1) ToolButton5->setChecked(true);
  if (code == 2) ToolButton6->setChecked(true);
  if (code == 3) ToolButton7->setChecked(true);
}

void TNPaPres::SetAlignment(int code) {
  const int n = CurrentText();
  // Stored first, because PlaceTextByAlignment reads the code from the table.
  PageTextTable.SetCell(4, n, std::to_string(code));
  ShowAlignment(code);
  RunGuarded([&] {
    PlaceTextByAlignment(n);
    RenderPage();
  });
}

// Turns subscript or superscript on or off for the selection and for what is typed next. At most
// one of the two is on, so pressing one releases the other.
void TNPaPres::SetIndex(IndexMode mode, bool down) {
  QToolButton* other = mode == IndexMode::Subscript ? ToolButton3 : ToolButton1;
  (mode == IndexMode::Subscript ? ToolButton1 : ToolButton3)->setChecked(down);
  if (down) other->setChecked(false);
  const IndexMode before = Index;
  Index = down ? mode : IndexMode::None;
  EditorIdle = false;
  QTextCursor cursor = RichEdit1->textCursor();
  RichCharFormat f = FromCharFormat(cursor.charFormat());
  int points = f.sizeHalfPoints / 2;
  // Between the index modes the size goes back a step first.
  if (before != IndexMode::None && Index != IndexMode::None && before != Index)
    points = RestoreIndexSize(points);
  // The offset comes from the full size, before the reduction on the next line: 12 points give -48
  // twips for subscript and 72 for superscript, with 20 twips to a point.
  f.offsetTwips = Index == IndexMode::None ? 0 : Index == IndexMode::Subscript ? -4 * points : 6 * points;
  f.sizeHalfPoints = 2 * (Index == IndexMode::None ? RestoreIndexSize(points) : ReduceIndexSize(points));
  const QTextCharFormat format = ToCharFormat(f);
  cursor.mergeCharFormat(format);
  RichEdit1->mergeCurrentCharFormat(format);
  // TextEdited does not store while EditorIdle is false, so the new format is stored here.
  StoreEditorText();
  EditorIdle = true;
  RunGuarded([this] {
    PlaceTextByAlignment(CurrentText());
    RenderPage();
  });
}

void TNPaPres::SwitchText(int n) {
  // Row 0 holds no text, so text 5 needs six rows. The table grows with the highest number visited
  // and does not shrink here.
  if (PageTextTable.RowCount() < n + 1) PageTextTable.SetRowCount(n + 1);
  if (PageTextTable.Empty(4, n)) PageTextTable.SetCell(4, n, "1");
  // Has to be filled before LoadText: loading raises textChanged, and TextEdited would write the
  // previous text's top into this row.
  Edit10->setText(FromCp1250(PageTextTable.Cell(3, n)));
  const auto code = TryTextToInt(PageTextTable.Cell(4, n));
  ShowAlignment(code ? *code : 0);
  LoadText(n);
  RichEdit1->setFocus();
}

void TNPaPres::TextEdited() {
  const int n = CurrentText();
  // Number and top are written even while code is loading the text; the content, the placing and
  // the drawing below wait for real typing.
  PageTextTable.SetCell(1, n, std::to_string(n));
  if (Filled(Edit10)) PageTextTable.SetCell(3, n, Text(Edit10));
  if (!EditorIdle) return;
  StoreEditorText();
  // Centred and right-aligned texts depend on their width, so each edit moves their left edge
  // before the page is drawn.
  PlaceTextByAlignment(n);
  RenderPage();
}

void TNPaPres::SelectionMoved() {
  const int v = RichEdit1->textCursor().charFormat().property(kOffsetTwipsProperty).toInt();
  // setChecked does not raise clicked, so moving the cursor shows the offset under it without
  // changing any text.
  ToolButton1->setChecked(v < 0);
  ToolButton3->setChecked(v > 0);
}

// Applies one setting after Enter: first it brings dependent fields into range, then it places
// texts and resizes the page where needed, and last it redraws.
void TNPaPres::SettingEntered(QLineEdit* edit) {
  const auto L = [&] { return Number(Edit2); };
  const auto R = [&] { return Number(Edit3); };
  const bool lr = Filled(Edit2) && Filled(Edit3) && Filled(Edit6);
  auto clampSide = [&] {
    // The paper counts as 210 mm wide. Margins of 20 and 10 leave 180, so a side of 190 becomes
    // 180.
    if (lr && 210 - R() - L() < Number(Edit6)) SetNumber(Edit6, 210 - R() - L());
  };
  auto placeTexts = [&] {
    // Left positions are derived from the margins, so each text is placed again when one of the
    // side margins changes.
    for (int r = 1; r < PageTextTable.RowCount(); ++r) PlaceTextByAlignment(r);
  };
  if (edit == Edit1) {
    SizePageBitmap();
  } else if (edit == Edit2) {
    // The picture may not start left of the margin, as the bitmap begins there.
    if (Filled(Edit7) && Filled(Edit2) && Number(Edit7) < L()) SetNumber(Edit7, L());
    clampSide();
    placeTexts();
    SizePageBitmap();
  } else if (edit == Edit3) {
    clampSide();
    placeTexts();
    SizePageBitmap();
  } else if (edit == Edit4) {
    if (Filled(Edit4)) {
      const int t = Number(Edit4);
      if (Filled(Edit8) && Number(Edit8) < t) SetNumber(Edit8, t);
      if (Filled(Edit10) && Number(Edit10) < t) SetNumber(Edit10, t + 20);
    }
    SizePageBitmap();
  } else if (edit == Edit5) {
    SizePageBitmap();
  } else if (edit == Edit6) {
    clampSide();
  } else if (edit == Edit7) {
    if (Filled(Edit7) && Filled(Edit2) && Number(Edit7) < L()) SetNumber(Edit7, L());
  } else if (edit == Edit8) {
    if (Filled(Edit8) && Filled(Edit4) && Number(Edit8) < Number(Edit4)) SetNumber(Edit8, Number(Edit4));
  } else if (edit == Edit10) {
    if (!Filled(Edit10)) return;
    // A text above the top margin is moved to 20 mm below it: with a margin of 40, an entry of 30
    // becomes 60 and is stored as such.
    if (Filled(Edit4) && Number(Edit10) < Number(Edit4)) SetNumber(Edit10, Number(Edit4) + 20);
    PageTextTable.SetCell(3, CurrentText(), Text(Edit10));
  }
  RenderPage();
}

void TNPaPres::PixelFormatChosen(int index) {
  PixelFormat = PixelFormatOfIndex(index);
  // The usual bpi of the format is only shown here. The page keeps its size until the value is
  // entered, which is why the focus goes to this field at the end.
  Edit1->setText(QString::number(DefaultBpiOf(PixelFormat)));
  if (!PageBitmap.isNull()) PageBitmap = PageBitmap.convertToFormat(QtFormat(PixelFormat));
  if (!PagePicture.isNull()) PagePicture = PagePicture.convertToFormat(QtFormat(PixelFormat));
  Edit1->setFocus();
}

bool TNPaPres::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    close();
    // Returning true ends the key here, so the child widget does not handle Escape as well.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TNPaPres::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    bool callHelp = true;
    // The help topic is the number stored as a property in the constructor.
    HelpHook(kHelpContext, property("helpContext").toInt(), callHelp);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Sends QDialog's own ways of cancelling through closeEvent, so they cannot pass by the question
// about saving.
void TNPaPres::reject() { close(); }

void TNPaPres::closeEvent(QCloseEvent* event) {
  // Once closing has been agreed, a further close event does not ask or save again.
  if (!closed_) {
    if (!FinishClose()) {
      event->ignore();
      return;
    }
    closed_ = true;
  }
  event->accept();
  // The base version is named on purpose: it ends exec, while the override above would call
  // close() again.
  QDialog::reject();
}

bool TNPaPres::FinishClose() {
  // The question comes only when the work folder holds a picture file and the page has not been
  // saved since its last reset. Answering no closes without saving.
  if (Exists(WorkFolder + kPictureFileName) && !PageSaved && AskYesNo("Save data ?")) {
    // A package that was not written keeps the page open.
    bool saved = false;
    // saved stays false if SavePackage throws, so an error keeps the page open just as a cancelled
    // dialog does.
    RunGuarded([&] { saved = SavePackage(); });
    if (!saved) return false;
  }
  // The dialog object lives on until its owner destroys it, so the large images are released now.
  PageBitmap = QImage();
  PagePicture = QImage();
  return true;
}

}  // namespace zx
