// The composer's form: the panels and their controls, named as the form names them.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "presentation/Image.h"
#include "presentationui/TNPres.h"
#include "presentationui/TextGridModel.h"

namespace zx {

namespace {

// MakeControl turns each kind into one Qt widget class, and BuildForm reads the kind again to
// choose between a shared row and a full one and to decide what starts enabled. A new kind needs a
// case in MakeControl, or its widget pointer stays null and is dereferenced there.
enum class Kind { Label, Button, Radio, Check, Edit, Spin, Grid, Tool, Combo, Rich, Track, Image };

// A group box to create. The rows are made in table order as children of the form, and several
// share one rectangle, so LayOutPanels decides which of them are visible.
struct Panel {
  const char* name;
  const char* caption;
  // BuildForm scales these by the screen height on both axes, so the form keeps its proportions
  // whatever the screen's width is.
  int x, y, w, h;  // design pixels for a 600-pixel screen
};

// GroupBox6 .. 9 and 11 share GroupBox5's place, GroupBox13, 14 and 17 GroupBox10's; the
// activation moves them there.
constexpr Panel kPanels[] = {
    {"GroupBox1", " Instructions ", 8, 4, 326, 52},
    {"GroupBox2", " Input and Output of actual picture ", 8, 60, 326, 56},
    {"GroupBox4", " Moduls ", 8, 120, 326, 48},
    {"GroupBox3", " List and basic rectangle ", 8, 172, 326, 40},
    {"GroupBox5", " Axis ", 8, 216, 326, 236},
    {"GroupBox6", " Shapes ", 8, 216, 326, 236},
    {"GroupBox7", " Lines, PictPoints or HidePoints ", 8, 216, 326, 236},
    {"GroupBox8", " Points x,y-values ", 8, 216, 326, 236},
    {"GroupBox9", " Text ", 8, 216, 326, 236},
    {"GroupBox11", " BitMaps ", 8, 216, 326, 236},
    {"GroupBox10", " Point  ", 8, 456, 326, 118},
    {"GroupBox13", " Line ", 8, 456, 326, 118},
    {"GroupBox14", " Function ", 8, 456, 326, 118},
    {"GroupBox17", " Shapes ", 8, 456, 326, 118},
    {"GroupBox12", " Text arrange  ", 190, 456, 140, 118},
    {"GroupBox16", " Picture ", 338, 456, 360, 118},
    {"GroupBox15", " Colour ", 710, 456, 84, 118},
};

// A control to create inside a panel. The order of the rows is the order of placing within that
// panel: in GroupBox5, Edit1 to Edit4 fill the first row, Edit5 to Edit8 the second, and so on.
// Rows for one panel need not be adjacent, since BuildForm remembers where each panel stopped.
struct Control {
  // Becomes the Qt object name, the key of all later findChild lookups, so it has to be unique and
  // spelled the same way there.
  const char* name;
  Kind kind;
  // Must equal the name of a kPanels row: BuildForm uses the box it finds without testing for
  // null.
  const char* panel;
  // Shown for labels, buttons, radio buttons and check boxes only; MakeControl ignores it for the
  // other kinds.
  const char* caption;
  // An empty string means no tool tip.
  const char* hint;  // UTF-8
};

// Every control starts disabled but the close button and the ones the drawing reads: their
// handlers come with the editing tools.
constexpr Control kControls[] = {
    {"Label46", Kind::Label, "GroupBox1", "", ""},
    {"BitBtn1", Kind::Button, "GroupBox1", "Close", "Zavřít"},
    {"BitBtn2", Kind::Button, "GroupBox2", "A-Open", ""},
    {"BitBtn3", Kind::Button, "GroupBox2", "A-Save", ""},
    {"BitBtn8", Kind::Button, "GroupBox2", "A-New", ""},
    {"BitBtn12", Kind::Button, "GroupBox2", "A-Copy", ""},
    {"RadioButton1", Kind::Radio, "GroupBox4", "Axis", ""},
    {"RadioButton2", Kind::Radio, "GroupBox4", "Shapes", ""},
    {"RadioButton3", Kind::Radio, "GroupBox4", "Lines", ""},
    {"RadioButton4", Kind::Radio, "GroupBox4", "Points", ""},
    {"RadioButton5", Kind::Radio, "GroupBox4", "Texts", ""},
    {"RadioButton6", Kind::Radio, "GroupBox4", "BitMaps", ""},
    {"CheckBox8", Kind::Check, "GroupBox3", "Box/Axis", ""},
    {"CheckBox9", Kind::Check, "GroupBox3", "Marks In/Out", ""},
    {"CheckBox10", Kind::Check, "GroupBox3", "Least Mark Yes/No", ""},
    {"Edit1", Kind::Edit, "GroupBox5", "", ""},
    {"Edit2", Kind::Edit, "GroupBox5", "", ""},
    {"Edit3", Kind::Edit, "GroupBox5", "", ""},
    {"Edit4", Kind::Edit, "GroupBox5", "", ""},
    {"Edit5", Kind::Edit, "GroupBox5", "", ""},
    {"Edit6", Kind::Edit, "GroupBox5", "", ""},
    {"Edit7", Kind::Edit, "GroupBox5", "", ""},
    {"Edit8", Kind::Edit, "GroupBox5", "", ""},
    {"Edit9", Kind::Edit, "GroupBox5", "", ""},
    {"Edit14", Kind::Edit, "GroupBox5", "", ""},
    {"SpinEdit1", Kind::Spin, "GroupBox5", "", ""},
    {"SpinEdit2", Kind::Spin, "GroupBox5", "", ""},
    {"Label13", Kind::Label, "GroupBox5", "Divide by", ""},
    {"SpinEdit3", Kind::Spin, "GroupBox5", "", ""},
    {"Label14", Kind::Label, "GroupBox5", "Divide by", ""},
    {"SpinEdit4", Kind::Spin, "GroupBox5", "", ""},
    {"SpinEdit5", Kind::Spin, "GroupBox5", "", ""},
    {"SpinEdit6", Kind::Spin, "GroupBox5", "", ""},
    {"CheckBox1", Kind::Check, "GroupBox5", "InterMark X", ""},
    {"CheckBox2", Kind::Check, "GroupBox5", "Intermark Y", ""},
    {"CheckBox5", Kind::Check, "GroupBox5", "Exponent X", ""},
    {"CheckBox6", Kind::Check, "GroupBox5", "Exponent Y", ""},
    {"Button1", Kind::Button, "GroupBox5", "Save as Default Axis", ""},
    {"Button2", Kind::Button, "GroupBox5", "Set Default Axis", ""},
    {"StringGrid6", Kind::Grid, "GroupBox6", "", ""},
    {"StringGrid4", Kind::Grid, "GroupBox7", "", ""},
    {"StringGrid5", Kind::Grid, "GroupBox7", "", ""},
    {"StringGrid3", Kind::Grid, "GroupBox8", "", ""},
    {"RichEdit1", Kind::Rich, "GroupBox9", "", ""},
    {"ComboBox1", Kind::Combo, "GroupBox9", "", ""},
    {"SpinEdit16", Kind::Spin, "GroupBox9", "", ""},
    {"SpinEdit21", Kind::Spin, "GroupBox9", "", ""},
    {"ToolButton1", Kind::Tool, "GroupBox9", "", "Dolní index"},
    {"ToolButton3", Kind::Tool, "GroupBox9", "", "Horní index"},
    {"TrackBar1", Kind::Track, "GroupBox9", "", ""},
    {"StringGrid2", Kind::Grid, "GroupBox9", "", ""},
    {"StringGrid1", Kind::Grid, "GroupBox11", "", ""},
    {"CheckBox4", Kind::Check, "GroupBox11", "Transp", ""},
    {"CheckBox11", Kind::Check, "GroupBox11", "Mask", ""},
    {"CheckBox12", Kind::Check, "GroupBox11", "Axis", ""},
    {"SpinEdit17", Kind::Spin, "GroupBox11", "", ""},
    {"Edit10", Kind::Edit, "GroupBox10", "", ""},
    {"SpinEdit7", Kind::Spin, "GroupBox10", "", ""},
    {"SpinEdit8", Kind::Spin, "GroupBox10", "", ""},
    {"SpinEdit19", Kind::Spin, "GroupBox10", "", ""},
    {"Edit11", Kind::Edit, "GroupBox13", "", ""},
    {"SpinEdit9", Kind::Spin, "GroupBox13", "", ""},
    {"SpinEdit11", Kind::Spin, "GroupBox13", "", ""},
    {"SpinEdit20", Kind::Spin, "GroupBox14", "", ""},
    {"Edit12", Kind::Edit, "GroupBox14", "", ""},
    {"Edit13", Kind::Edit, "GroupBox14", "", ""},
    {"Edit15", Kind::Edit, "GroupBox17", "", ""},
    {"SpinEdit12", Kind::Spin, "GroupBox17", "", ""},
    {"SpinEdit13", Kind::Spin, "GroupBox17", "", ""},
    {"SpinEdit22", Kind::Spin, "GroupBox17", "", ""},
    {"CheckBox7", Kind::Check, "GroupBox17", "Border, Pen", ""},
    {"ToolButton52", Kind::Tool, "GroupBox12", "", "Vodorovný text"},
    {"ToolButton53", Kind::Tool, "GroupBox12", "",
     "Horní půlkruh se se zadaným poloměrem a stojatým písmem "},
    {"ToolButton54", Kind::Tool, "GroupBox12", "",
     "Dolní půlkruh se zadaným poloměrem a stojatým písmem"},
    {"ToolButton55", Kind::Tool, "GroupBox12", "", "Kruh se zadaným poloměrem a stojatým písmem"},
    {"ToolButton56", Kind::Tool, "GroupBox12", "", "Šikmý text s náklonem podle zadaného úhlu"},
    {"ToolButton57", Kind::Tool, "GroupBox12", "",
     "Horní půlkruh se zadaným poloměrem a paprskovým písmem"},
    {"ToolButton58", Kind::Tool, "GroupBox12", "",
     "Dolní půlkruh se zadaným poloměrem a paprskovým písmem"},
    {"ToolButton59", Kind::Tool, "GroupBox12", "",
     "Kruh se zadaným poloměrem a paprskovým písmem"},
    {"Label48", Kind::Label, "GroupBox12", "Radius X", ""},
    {"Edit16", Kind::Edit, "GroupBox12", "", ""},
    {"Image3", Kind::Image, "GroupBox15", "", "Aktuální barva"},
    {"BitBtn7", Kind::Button, "GroupBox9", "Colour", ""},
    {"BitBtn14", Kind::Button, "GroupBox9", "Font", ""},
    {"CheckBox3", Kind::Check, "GroupBox8", "Names of points in picture", ""},
    {"RadioButton21", Kind::Radio, "GroupBox7", "PictPoints ", ""},
    {"RadioButton22", Kind::Radio, "GroupBox7", "HidePoints ", ""},
    {"RadioButton23", Kind::Radio, "GroupBox7", "Function", ""},
    {"Button8", Kind::Button, "GroupBox7", "Del", ""},
    {"SpinEdit10", Kind::Spin, "GroupBox13", "", ""},
    {"RadioButton56", Kind::Radio, "GroupBox6", "Translation", ""},
    {"RadioButton39", Kind::Radio, "GroupBox6", "Rotation", ""},
    {"Button9", Kind::Button, "GroupBox6", "Del", ""},
    {"SpinEdit14", Kind::Spin, "GroupBox6", "", ""},
    {"SpinEdit15", Kind::Spin, "GroupBox6", "", ""},
    {"BitBtn9", Kind::Button, "GroupBox11", "Paste", ""},
    {"BitBtn10", Kind::Button, "GroupBox11", "Open", ""},
    {"BitBtn11", Kind::Button, "GroupBox11", "Delete", ""},
    {"BitBtn13", Kind::Button, "GroupBox11", "Save ", ""},
    {"BitBtn16", Kind::Button, "GroupBox11", "Copy", ""},
    {"RadioButton7", Kind::Radio, "GroupBox11", "On top", ""},
    {"RadioButton8", Kind::Radio, "GroupBox11", "On bottom", ""},
    {"BitBtn15", Kind::Button, "GroupBox16", "Printer Gray", ""},
    {"BitBtn17", Kind::Button, "GroupBox16", "Mirror", ""},
    {"BitBtn18", Kind::Button, "GroupBox16", "Copy", ""},
    {"BitBtn19", Kind::Button, "GroupBox16", "Color", ""},
    {"BitBtn20", Kind::Button, "GroupBox16", "Tone ", ""},
    {"BitBtn21", Kind::Button, "GroupBox16", "Monitor Gray", ""},
    {"BitBtn22", Kind::Button, "GroupBox16", "Transparent", ""},
    {"BitBtn23", Kind::Button, "GroupBox16", "Rectangle", ""},
    {"Button10", Kind::Button, "GroupBox6", "Zoom", ""},
    {"SpinEdit18", Kind::Spin, "GroupBox16", "", ""},
    {"SpinEdit23", Kind::Spin, "GroupBox16", "", ""},
    {"SpinEdit24", Kind::Spin, "GroupBox16", "", ""},
    {"SpinEdit25", Kind::Spin, "GroupBox16", "", ""},
    {"SpinEdit27", Kind::Spin, "GroupBox16", "", ""},
    {"SpinEdit28", Kind::Spin, "GroupBox16", "", ""},
    {"SpinEdit29", Kind::Spin, "GroupBox16", "", ""},
};

// The tool bars' check buttons by number: point markers and colours, line colours, styles
// and types, shape colours and fill styles.
struct ToolRange {
  // Both ends are included, so {5, 19} makes 15 buttons and {51, 51} makes one.
  int first, last;
  const char* panel;
};
// Button 51 has a range of its own because 35 to 50 belong to another panel. Its range follows 20
// to 34 directly, which puts it right after button 34 in GroupBox13.
constexpr ToolRange kToolRanges[] = {{5, 19, "GroupBox10"},  {20, 34, "GroupBox13"},
                                     {51, 51, "GroupBox13"}, {35, 50, "GroupBox17"}};

// The line panel's buttons: their hints (the colours have none) and pictograms drawn here.
const char* LineToolHint(int n) {
  // The default is an empty string and not null, because BuildForm reads the first character to
  // see whether there is a hint.
  switch (n) {
    case 28: return "Plná čára";
    case 29: return "čárkovaná čára";
    case 30: return "Tečkovaná čára";
    case 31: return "Čerchovaná čára";
    case 32: return "Lomená čára";
    case 33: return "Bézierova křivka";
    case 34: return "Splajn";
    case 51: return "Cyklická Bézierova křivka";
    default: return "";
  }
}

// Colour swatches 20..27 (palette codes 1..8), the four pen styles 28..31 and the four line
// types 32..34 and 51, on a transparent square of the given side; none for other numbers.
QPixmap LineToolPictogram(int n, int side) {
  const bool colour = n >= 20 && n <= 27, style = n >= 28 && n <= 31;
  const bool type = (n >= 32 && n <= 34) || n == 51;
  // The null pixmap tells BuildForm to leave the button without an icon, as happens for 5 to 19
  // and 35 to 50.
  if (!colour && !style && !type) return QPixmap();
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // All shapes are measured from the side s and the margin m, so the pictogram scales with the
  // button. A side of 16 gives a margin of 2.
  const double s = side, m = s / 8;
  if (colour) {
    // Button numbers start at 20 and palette codes at 1, hence the 19: button 20 shows code 1 and
    // button 27 code 8.
    const Rgb c = ColourToRgb(ColourOfCode(n - 19));
    p.setPen(QPen(QColor(96, 96, 96), 1));
    p.setBrush(QColor(c.r, c.g, c.b));
    p.drawRect(QRectF(m, m, s - 2 * m, s - 2 * m));
    return pixmap;
  }
  // The width follows the side but never drops below one pixel: a side of 18 gives 1.5, a side of
  // 10 gives 1.
  QPen pen(Qt::black, std::max(1.0, s / 12));
  if (style) {
    // Indexed by n - 28, so the order must match the hints in LineToolHint: 28 solid, 29 dashed,
    // 30 dotted, 31 dash-dot.
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                               Qt::DashDotLine};
    pen.setStyle(kStyles[n - 28]);
    // Qt's default square cap lengthens each dash by half the pen width at both ends, which would
    // narrow the gaps in so small a picture.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(m, s / 2), QPointF(s - m, s / 2));
    return pixmap;
  }
  p.setPen(pen);
  // No brush, so that the closed loop of button 51 is drawn as an outline and not filled.
  p.setBrush(Qt::NoBrush);
  // A zigzag from lower left to upper right. With a side of 16 the points are a(2, 12), b(6, 4),
  // c(10, 12) and d(14, 4); y grows downwards.
  const QPointF a(m, s - 2 * m), b(s / 2 - m, 2 * m), c(s / 2 + m, s - 2 * m), d(s - m, 2 * m);
  QPainterPath path(a);
  if (n == 32) {
    path.lineTo(b);
    path.lineTo(c);
    path.lineTo(d);
  } else if (n == 33) {
    // One cubic from a to d. The two inner points are control points that only pull the curve, so
    // they get no dot below.
    path.cubicTo(QPointF(m, m), QPointF(s - m, s - m), d);
  } else if (n == 34) {
    // Two cubics meeting in the centre. The control points next to the centre lie opposite each
    // other, so the join has no corner: with a side of 16 they are (6, 2) and (10, 14) around (8,
    // 8).
    path.cubicTo(QPointF(s / 4, m), QPointF(s / 2 - m, m), QPointF(s / 2, s / 2));
    path.cubicTo(QPointF(s / 2 + m, s - m), QPointF(3 * s / 4, s - m), d);
  } else {
    // Only 51 is left here. The path started at a is replaced by one that begins at the top
    // centre, goes down the right side and returns up the left side to its start.
    path = QPainterPath(QPointF(s / 2, m));
    path.cubicTo(QPointF(s - m, m), QPointF(s - m, s - m), QPointF(s / 2, s - m));
    path.cubicTo(QPointF(m, s - m), QPointF(m, m), QPointF(s / 2, m));
  }
  p.drawPath(path);
  // The points the line passes through.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 0, 0));
  // The dots keep a radius of at least 1.5 pixels to stay visible; the side takes over above 21
  // pixels.
  const double r = std::max(1.5, s / 14);
  // Only the polyline has b and c on the line itself. For 51 the dots are the top and bottom where
  // the two halves join, and for 34 the centre is added to the ends.
  const std::vector<QPointF> points = n == 32 ? std::vector<QPointF>{a, b, c, d}
                                      : n == 51 ? std::vector<QPointF>{QPointF(s / 2, m), QPointF(s / 2, s - m)}
                                      : n == 34 ? std::vector<QPointF>{a, QPointF(s / 2, s / 2), d}
                                                : std::vector<QPointF>{a, d};
  for (const QPointF& q : points) p.drawEllipse(q, r, r);
  return pixmap;
}

// The grids and the tables they show.
const TextGrid& TableOf(const PictureModel& m, std::string_view grid) {
  // Matches the object names of the Grid rows in kControls. StringGrid6 is the one that falls
  // through to ShapeTable, and so would any new grid not listed here. The result is a reference
  // into the model, not a copy.
  if (grid == "StringGrid1") return m.PictureList;
  if (grid == "StringGrid2") return m.TextTable;
  if (grid == "StringGrid3") return m.PointTable;
  if (grid == "StringGrid4") return m.LineTable;
  if (grid == "StringGrid5") return m.FunctionLineTable;
  return m.ShapeTable;
}

// Builds the widget for one table row with the panel as its Qt parent, which then owns and deletes
// it. Placing and enabling are left to BuildForm.
QWidget* MakeControl(const Control& c, QWidget* parent, const PictureModel& model) {
  const QString caption = QString::fromUtf8(c.caption);
  QWidget* w = nullptr;
  switch (c.kind) {
    case Kind::Label: w = new QLabel(caption, parent); break;
    case Kind::Button: w = new QPushButton(caption, parent); break;
    case Kind::Radio: w = new QRadioButton(caption, parent); break;
    case Kind::Check: w = new QCheckBox(caption, parent); break;
    case Kind::Edit: w = new QLineEdit(parent); break;
    case Kind::Spin: w = new QSpinBox(parent); break;
    case Kind::Tool: {
      auto* b = new QToolButton(parent);
      // Checkable, so the button stays down after a click and its state can be read with
      // isChecked.
      b->setCheckable(true);
      w = b;
      break;
    }
    case Kind::Combo: w = new QComboBox(parent); break;
    case Kind::Rich: w = new QTextEdit(parent); break;
    case Kind::Track: w = new QSlider(Qt::Horizontal, parent); break;
    case Kind::Image: w = new QLabel(parent); break;
    case Kind::Grid: {
      auto* view = new QTableView(parent);
      // RefreshGrids and ShowFunctionRow cast the view's model back to TextGridModel without a
      // test, so a table view on this form must not be given a model of another type.
      view->setModel(new TextGridModel(TableOf(model, c.name), view));
      // A fixed height in real pixels; unlike the panels, the rows are not scaled with the screen.
      view->verticalHeader()->setDefaultSectionSize(18);
      w = view;
      break;
    }
  }
  w->setObjectName(QString::fromLatin1(c.name));
  if (*c.hint) w->setToolTip(QString::fromUtf8(c.hint));
  return w;
}

}  // namespace

// Works in passes that depend on each other: first the panels, then the table's controls, which
// find their panel by name, then the numbered tool buttons, and last the pointers and signals. It
// must run once and before LayOutPanels, ShowControls and BuildFormulaControls, which use the
// widgets found by name without testing most of them for null.
void TNPres::BuildForm() {
  const int h = ScreenHeight;
  // Multiplies before dividing so that integer division loses less than one pixel: for a design
  // height of 600 and a screen of 768, 326 becomes 417. Dividing first would give a factor of 1.
  auto scaled = [h](int v) { return v * h / kDesignHeight; };
  resize(scaled(800), scaled(580));
  for (const Panel& p : kPanels) {
    auto* box = new QGroupBox(QString::fromLatin1(p.caption), this);
    box->setObjectName(QString::fromLatin1(p.name));
    box->setAutoFillBackground(true);  // the panels draw with their own colour
    box->setGeometry(scaled(p.x), scaled(p.y), scaled(p.w), scaled(p.h));
    // Constructing the layout with the box as parent installs it there, so box->layout() returns
    // it later and the casts to QGridLayout hold.
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);
  }
  // Small controls four to a row; grids and the editor take a row of their own.
  struct Cursor {
    // The next free cell of a panel's grid.
    int row = 0, col = 0;
  };
  // One cursor per panel, starting at row 0, column 0 when the panel is first used. Both loops
  // below share the map, so the tool buttons continue behind the controls instead of covering
  // them.
  std::map<QGroupBox*, Cursor> next;
  for (const Control& c : kControls) {
    auto* box = findChild<QGroupBox*>(QString::fromLatin1(c.panel));
    QWidget* w = MakeControl(c, box, Model);
    auto* grid = static_cast<QGridLayout*>(box->layout());
    Cursor& at = next[box];
    if (c.kind == Kind::Grid || c.kind == Kind::Rich) {
      // Closes a row that is partly filled. In GroupBox9, ToolButton3 and TrackBar1 stand in row
      // 2, so StringGrid2 goes to row 3 and BitBtn7 after it starts row 4.
      if (at.col > 0) ++at.row, at.col = 0;
      // Spans the four columns and moves the cursor down one row; the column is already 0 here.
      grid->addWidget(w, at.row++, 0, 1, 4);
    } else {
      grid->addWidget(w, at.row, at.col);
      // The comma keeps both assignments under the if: the fourth control fills column 3 and the
      // next one starts a new row.
      if (++at.col == 4) ++at.row, at.col = 0;
    }
    // Grids stay enabled so that they can be scrolled and their rows selected. Button1 below and
    // some controls in BuildFormulaControls are switched on separately afterwards.
    w->setEnabled(c.kind == Kind::Label || c.kind == Kind::Image || c.kind == Kind::Grid ||
                  std::string_view(c.name) == "BitBtn1");
  }
  for (const ToolRange& range : kToolRanges) {
    auto* box = findChild<QGroupBox*>(QString::fromLatin1(range.panel));
    auto* grid = static_cast<QGridLayout*>(box->layout());
    // Continues at the cell the controls left. GroupBox17 holds five controls, four in row 0 and
    // CheckBox7 in row 1, so its first tool button, 35, lands in row 1, column 1.
    Cursor& at = next[box];
    for (int n = range.first; n <= range.last; ++n) {
      auto* b = new QToolButton(box);
      b->setCheckable(true);
      // The ToolButton helper of the formula code builds the same name from a number, so the two
      // patterns must agree.
      b->setObjectName(QStringLiteral("ToolButton%1").arg(n));
      b->setEnabled(false);
      if (const QPixmap icon = LineToolPictogram(n, scaled(18)); !icon.isNull()) {
        b->setIcon(QIcon(icon));
        b->setIconSize(icon.size());
      }
      if (*LineToolHint(n)) b->setToolTip(QString::fromUtf8(LineToolHint(n)));
      grid->addWidget(b, at.row, at.col);
      // Eight to a row here, not four. In GroupBox13 the colours 20 to 27 fill one row, and 28 to
      // 34 with 51 the next.
      if (++at.col == 8) ++at.row, at.col = 0;
    }
  }
  // Pointers kept as members for later use; LayOutPanels needs RichEdit1, and the handler of
  // Button1 needs Button2, so they must be set before either runs.
  Label46 = findChild<QLabel*>(QStringLiteral("Label46"));
  Button2 = findChild<QPushButton*>(QStringLiteral("Button2"));
  RichEdit1 = findChild<QTextEdit*>(QStringLiteral("RichEdit1"));
  connect(findChild<QPushButton*>(QStringLiteral("BitBtn1")), &QPushButton::clicked, this,
          &QWidget::close);
  auto* button1 = findChild<QPushButton*>(QStringLiteral("Button1"));
  button1->setEnabled(true);
  connect(button1, &QPushButton::clicked, this, [this] {
    // Button2 starts disabled and is switched on here only when the save reports success, so a
    // failed save leaves it as it was.
    if (SaveDefaultAxis(Model)) Button2->setEnabled(true);
  });
  connect(Button2, &QPushButton::clicked, this, [this] { LoadDefaultAxis(Model); });
}

// Puts the panels that share a place on top of each other and sets the first view of the form. It
// reads the positions BuildForm gave GroupBox5 and GroupBox10, so it has to come after it.
void TNPres::LayOutPanels() {
  // All integer arithmetic on the screen height H.
  const int H = ScreenHeight;
  auto box = [this](const char* name) { return findChild<QGroupBox*>(QString::fromLatin1(name)); };
  const QPoint axis = box("GroupBox5")->pos();
  for (const char* name : {"GroupBox6", "GroupBox7", "GroupBox8", "GroupBox9", "GroupBox11"})
    box(name)->move(axis);
  QGroupBox* g10 = box("GroupBox10");
  for (const char* name : {"GroupBox13", "GroupBox14", "GroupBox17"}) box(name)->move(g10->pos());
  // About 56 per cent across GroupBox10: for a width of 326 the offset is 181, close to the 190
  // that kPanels gives from the form's edge once the 8 of the left margin is added.
  box("GroupBox12")->move(g10->x() + g10->width() * 558 / 1000, g10->y());
  // Offsets taken from the screen height agree with kPanels at 600: 8 + 330 = 338 here and 8 + 702
  // = 710 for GroupBox15.
  box("GroupBox16")->move(g10->x() + H * 55 / 100, g10->y());
  box("GroupBox15")->move(g10->x() + H * 117 / 100, g10->y());
  // The axis kind is the one shown first.
  for (const Panel& p : kPanels) {
    const std::string_view name = p.name;
    // The names are compared as text, where "GroupBox10" sorts between "GroupBox1" and
    // "GroupBox2". The length test of 9 keeps out the two-digit names, which leaves GroupBox1 to
    // GroupBox5 visible.
    box(p.name)->setVisible(name.size() == 9 && name >= "GroupBox1" && name <= "GroupBox5");
  }
  // Keeps the module choice in step with the axis panel just made visible.
  findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->setChecked(true);
  // The font list, Arial selected.
  auto* fonts = findChild<QComboBox*>(QStringLiteral("ComboBox1"));
  // Emptied first, so that another call does not add to the old list.
  fonts->clear();
  for (const QString& family : QFontDatabase::families())
    if (fonts->findText(family) < 0) fonts->addItem(family);
  // Added even when the system does not report it; otherwise findText would return -1 below and
  // the box would show no selection.
  if (fonts->findText(QStringLiteral("Arial")) < 0) fonts->addItem(QStringLiteral("Arial"));
  fonts->setCurrentIndex(fonts->findText(QStringLiteral("Arial")));
  RichEdit1->setFontFamily(QStringLiteral("Arial"));
  // The current colour, black.
  QPixmap black(scaled(20), scaled(20));
  // A new pixmap has undefined contents until it is filled.
  black.fill(Qt::black);
  findChild<QLabel*>(QStringLiteral("Image3"))->setPixmap(black);
  update();
}

// Copies the stored control values from the model into the widgets, one way only. The tables pair
// object names with fields, so a new field needs an entry here to be shown.
void TNPres::ShowControls() {
  const ComposerControls& c = Model.Controls;
  // Pointers avoid copying the strings; they point into Model.Controls and are used up at once in
  // the loop below.
  const std::pair<const char*, const std::string*> edits[] = {
      {"Edit1", &c.Edit1}, {"Edit2", &c.Edit2}, {"Edit3", &c.Edit3}, {"Edit4", &c.Edit4},
      {"Edit5", &c.Edit5}, {"Edit6", &c.Edit6}, {"Edit7", &c.Edit7}, {"Edit8", &c.Edit8},
      {"Edit9", &c.Edit9}, {"Edit14", &c.Edit14}, {"Edit12", &c.Edit12}, {"Edit13", &c.Edit13},
      {"Edit16", &c.Edit16}};
  for (const auto& [name, text] : edits)
    findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromStdString(*text));
  struct Spin {
    const char* name;
    int value, min, max;
  };
  // The upper limit of SpinEdit16 comes from the model; the other limits are fixed.
  const Spin spins[] = {{"SpinEdit1", c.SpinEdit1, 1, 20},   {"SpinEdit2", c.SpinEdit2, 1, 20},
                        {"SpinEdit3", c.SpinEdit3, 2, 10},   {"SpinEdit4", c.SpinEdit4, 2, 10},
                        {"SpinEdit5", c.SpinEdit5, -5, 5},   {"SpinEdit6", c.SpinEdit6, -5, 5},
                        {"SpinEdit16", c.SpinEdit16, 1, c.SpinEdit16Max},
                        {"SpinEdit21", c.RichEditFontSize, 4, 72}};
  for (const Spin& v : spins) {
    auto* spin = findChild<QSpinBox*>(QString::fromLatin1(v.name));
    // The range goes before the value because a spin box clamps to its current range, and the
    // default of 0 to 99 would turn -3 into 0. The max keeps the range valid when SpinEdit16Max is
    // below 1: a maximum of 0 gives 1 to 1.
    spin->setRange(v.min, std::max(v.min, v.max));
    spin->setValue(v.value);
  }
  const std::pair<const char*, bool> checks[] = {
      {"CheckBox1", c.CheckBox1}, {"CheckBox2", c.CheckBox2}, {"CheckBox4", c.CheckBox4},
      {"CheckBox5", c.CheckBox5}, {"CheckBox6", c.CheckBox6}, {"CheckBox8", c.CheckBox8},
      {"CheckBox9", c.CheckBox9}, {"CheckBox10", c.CheckBox10}, {"CheckBox12", c.CheckBox12}};
  for (const auto& [name, on] : checks)
    findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(on);
  // The divisor and its label are shown only while intermediate marks are switched on for that
  // axis.
  for (const char* name : {"Label13", "SpinEdit3"})
    findChild<QWidget*>(QString::fromLatin1(name))->setVisible(c.CheckBox1);
  for (const char* name : {"Label14", "SpinEdit4"})
    findChild<QWidget*>(QString::fromLatin1(name))->setVisible(c.CheckBox2);
  findChild<QWidget*>(QStringLiteral("CheckBox10"))->setVisible(!c.CheckBox8);
  ShowEditingControls();
  // Fills the formula editor when the model holds lines, so BuildFormulaControls must have created
  // Memo1 by then.
  ShowFormulaLines();
}

// Makes each table view on the form, at whatever depth, show its table's present contents.
void TNPres::RefreshGrids() {
  for (QTableView* view : findChildren<QTableView*>()) {
    // The current cell stays where it was.
    const QModelIndex at = view->currentIndex();
    static_cast<TextGridModel*>(view->model())->Refresh();
    // Only the old row and column numbers are reused, with a fresh index. If the table has shrunk,
    // say to 5 rows with row 7 current, the old position is not restored.
    if (at.isValid() && at.row() < view->model()->rowCount())
      view->setCurrentIndex(view->model()->index(at.row(), at.column()));
  }
}

// The same integer formula as the lambda in BuildForm, so sizes computed later agree with the
// form's own.
int TNPres::scaled(int design) const { return design * ScreenHeight / kDesignHeight; }

}  // namespace zx
