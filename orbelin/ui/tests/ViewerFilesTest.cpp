// The viewer window as the user drives it: molecules of every format opened from the tool bar,
// turned, shifted and sized by mouse and key events, saved and opened again.
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>

#include <filesystem>
#include <optional>

#include "ViewerTestUtil.h"
#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/TextFields.h"

namespace zx {
namespace {

using namespace test;
namespace fs = std::filesystem;

std::string KitData(const std::string& name) {
  return std::string(ZX_SOURCE_ROOT "/viewer/kit/tests/data/") + name;
}

std::string Tmp(const std::string& name) { return std::string(ZX_TEST_TMP "/") + name; }

// A copy of a file in the scratch folder.
std::string Copy(const std::string& from, const std::string& name) {
  const fs::path to = fs::path(Tmp(name));
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  return to.string();
}

void Mouse(QWidget* view, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
           QPoint p) {
  QMouseEvent e(type, QPointF(p), view->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(view, &e);
}

// A drag on the view from `from` by the steps, one move event each.
void Drag(TNOko& w, Qt::MouseButton button, QPoint from, const std::vector<QPoint>& steps) {
  QWidget* view = w.glView();
  Mouse(view, QEvent::MouseButtonPress, button, button, from);
  QPoint p = from;
  for (const QPoint& s : steps) {
    p += s;
    Mouse(view, QEvent::MouseMove, Qt::NoButton, button, p);
  }
  Mouse(view, QEvent::MouseButtonRelease, button, Qt::NoButton, p);
}

void Enter(QLineEdit* box, const char* text) {
  box->setText(QString::fromLatin1(text));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(box, &press);
  QApplication::sendEvent(box, &release);
}

// The share of pixels of two pictures of one size whose colours differ clearly.
double Differing(const QImage& a, const QImage& b) {
  EXPECT_EQ(a.size(), b.size());
  if (a.size() != b.size()) return 1;
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
              std::abs(qBlue(p) - qBlue(q)) > 90)
        ++n;
    }
  return static_cast<double>(n) / (a.width() * a.height());
}

const std::vector<int> kMoleculeButtons = {2, 19, 27, 28, 32, 35};

struct FormatCase {
  const char* source;  // in the kit's test data
  const char* copy;    // in the scratch folder
  const char* saveAs;  // the molecule file name afterwards, in the scratch folder
  const char* caption;
  bool converted;
  int atoms;
};

TEST(ViewerFiles, EachFormatOpensFromTheToolBar) {
  const FormatCase cases[] = {
      {"samples/mol/caffeine.mol", "formats/caffeine.mol", "formats/caffeine.mol",
       "formats/caffeine.mol", false, 24},
      {"samples/mol2/aspirin.mol2", "formats/aspirin.mol2", "formats/aspirin.mol",
       "formats/aspirin.mol2", true, 21},
      {"samples/pdb/glycine.pdb", "formats/my.pdb.files/glycine.pdb",
       "formats/my.pdb.files/glycine.mol", "formats/my.pdb.files/glycine.pdb", true, 10},
      {"samples/xyz/toluene.xyz", "formats/toluene.xyz", "formats/toluene.mol",
       "formats/toluene.mol", true, 15},
      {"water_opt.log", "formats/water.log", "formats/water log input.mol",
       "formats/water log input.mol", true, 3},
  };
  Viewer v;
  // The window's activation is over before the first open.
  QApplication::setActiveWindow(&v.w);
  ASSERT_TRUE(WaitFor([&] { return v.w.isActiveWindow(); }));
  QApplication::processEvents();
  std::string previous;
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string path = Copy(KitData(c.source), c.copy);
    // Labels shown on the last molecule go off with the open.
    if (v.w.ToolButton(27)->isEnabled()) v.Press(27);
    v.messages.clear();
    v.messages.FileNext(path);
    if (c.converted) v.messages.FileNext(std::nullopt);  // the offer to save it is cancelled
    v.Press(1);
    EXPECT_TRUE(v.messages.boxes().empty()) << v.messages.texts().front();
    ASSERT_GE(v.messages.dialogs().size(), 1u);
    const FileDialogRequest& open = v.messages.dialogs()[0];
    EXPECT_EQ(open.title, "Source Data");
    EXPECT_EQ(open.filter, kit::kOpenMoleculeFilter);
    EXPECT_EQ(open.fileName, "");
    if (!previous.empty()) {
      EXPECT_EQ(open.initialDir, SplitPath(previous).folder);
      EXPECT_EQ(open.defaultExt, kit::MoleculeFormatOf(previous)->defaultExt);
    }
    previous = path;
    ASSERT_EQ(v.w.AtomCount, c.atoms);
    EXPECT_EQ(v.w.ConvertedInput, c.converted);
    EXPECT_EQ(v.w.CurrentFileName, Tmp(c.saveAs));
    EXPECT_EQ(v.w.windowTitle().toStdString(), std::string(kit::kFileCaptionPrefix) + Tmp(c.caption));
    if (c.converted) {
      ASSERT_EQ(v.messages.dialogs().size(), 2u);
      EXPECT_EQ(v.messages.dialogs()[1].title, "File Save As");
      EXPECT_EQ(v.messages.dialogs()[1].fileName, Tmp(c.saveAs));
    } else {
      EXPECT_EQ(v.messages.dialogs().size(), 1u);
    }
    for (int n : kMoleculeButtons) EXPECT_TRUE(v.w.ToolButton(n)->isEnabled()) << n;
    EXPECT_FALSE(v.w.ToolButton(27)->isChecked());
    const QImage shot = v.Shot("format.png");
    ExpectAtomsWhereProjected(v.w, shot);
    // The text carries one empty line after its last line.
    EXPECT_EQ(v.w.SynMemo2.lines().back(), "");
    EXPECT_NE(v.w.SynMemo2.lines()[v.w.SynMemo2.lines().size() - 2], "");
  }
}

// A file that cannot be read is named with what is wrong (control bytes quoted printably), and
// the molecule, its file name, its caption and its changes stay as they were.
TEST(ViewerFiles, RefusedOpensLeaveTheMoleculeAsItWas) {
  const std::string sdf = Copy(KitData("samples/mol/benzene.mol"), "refused/benzene.sdf");
  const std::string damaged = Copy(KitData("damaged_coordinate.pdb"), "refused/damaged.pdb");
  const std::string binary = Tmp("refused/picture.mol");
  ASSERT_TRUE(WriteWholeFile(binary, std::string("GIF89a\n\x01\x02\n\n\x00\x07\x1b\x7f\xff\n", 17)));
  // Read, but refused by the model build: the molecule shown before is built again.
  std::string far = kit::ReadWholeFile(Data("benzene.mol"));
  far.replace(far.find("    1.0721"), 10, " 9999.0000");
  const std::string farOut = Tmp("refused/far.mol");
  ASSERT_TRUE(WriteWholeFile(farOut, far));
  const struct {
    std::optional<std::string> file;
    std::string message;  // empty: no box
  } cases[] = {
      {std::nullopt, ""},
      {sdf, "Not acceptable format"},
      {Tmp("refused/missing.mol2"), "Cannot open file " + Tmp("refused/missing.mol2")},
      {damaged, damaged},  // the reader's own message names the file
      {binary, "File " + binary + ", line 4: '\\x00\\x07\\x1B' is not a valid integer value"},
      {farOut, "File " + farOut + ", line 5: a coordinate outside -5000..5000"},
  };
  Viewer v;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.value_or("cancelled"));
    v.w.MoleculeChanged = false;  // the source file is not written over
    v.messages.FileNext(Data("benzene.mol"));
    v.Press(1);
    ASSERT_EQ(v.w.AtomCount, 12);
    v.w.MoleculeChanged = true;
    const QString caption = v.w.windowTitle();
    const std::vector<std::string> lines = v.w.SynMemo2.lines();
    v.messages.clear();
    v.messages.AnswerNext(MsgAnswer::No);
    v.messages.FileNext(c.file);
    v.Press(1);
    ASSERT_GE(v.messages.boxes().size(), 1u);
    EXPECT_EQ(v.messages.boxes()[0].text, "Save changes?");
    if (c.message.empty()) {
      EXPECT_EQ(v.messages.boxes().size(), 1u);
    } else {
      ASSERT_EQ(v.messages.boxes().size(), 2u);
      EXPECT_EQ(v.messages.boxes()[1].icon, MsgIcon::Error);
      EXPECT_NE(v.messages.boxes()[1].text.find(c.message), std::string::npos)
          << v.messages.boxes()[1].text;
    }
    EXPECT_EQ(v.w.AtomCount, 12);
    EXPECT_EQ(v.w.SynMemo2.lines(), lines);
    EXPECT_EQ(v.w.CurrentFileName, Data("benzene.mol"));
    EXPECT_EQ(v.w.windowTitle(), caption);
    EXPECT_TRUE(v.w.MoleculeChanged);
    for (int n : kMoleculeButtons) EXPECT_TRUE(v.w.ToolButton(n)->isEnabled()) << n;
    ExpectAtomsWhereProjected(v.w, v.Shot("kept.png"));
  }
}

TEST(ViewerMouse, DragsTurnShiftAndTurnAboutTheScreenAxis) {
  Viewer v;
  TNOko& w = v.w;
  ASSERT_TRUE(w.OpenMoleculeFile(KitData("samples/mol/caffeine.mol")));
  const QImage still = v.Shot("drag_still.png");

  // Left drag turns: right and up by 10 pixels.
  Drag(w, Qt::LeftButton, {400, 300}, {{10, -10}});
  EXPECT_EQ(w.View.AngleY, 10);
  EXPECT_EQ(w.View.AngleX, 10);
  EXPECT_FALSE(w.ButtonDown || w.LeftDrag || w.RightDrag);
  const QImage turned = v.Shot("drag_turned.png");
  EXPECT_GT(Differing(still, turned), 0.002);
  ExpectAtomsWhereProjected(w, turned);

  // 200 pixels left in one event leave the angle; in small steps it stops at -179.
  Drag(w, Qt::LeftButton, {600, 300}, {{-200, 0}});
  EXPECT_EQ(w.View.AngleY, 10);
  Drag(w, Qt::LeftButton, {600, 300}, std::vector<QPoint>(40, QPoint(-5, 0)));
  EXPECT_EQ(w.View.AngleY, -175);
  Drag(w, Qt::LeftButton, {600, 300}, {{-3, 0}, {-3, 0}, {-1, 0}});
  EXPECT_EQ(w.View.AngleY, -179);

  // Right drag turns about the screen axis.
  Drag(w, Qt::RightButton, {400, 300}, {{-25, 7}});
  EXPECT_EQ(w.View.AngleZ, 25);
  EXPECT_EQ(w.View.AngleX, 10);

  // Both buttons held: nothing turns.
  QWidget* view = w.glView();
  Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {400, 300});
  Mouse(view, QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton,
        {400, 300});
  Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton, {450, 350});
  Mouse(view, QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, {450, 350});
  EXPECT_EQ(w.View.AngleY, -179);
  EXPECT_EQ(w.View.AngleX, 10);
  EXPECT_EQ(w.View.AngleZ, 25);
  // The release of one button ends the drag of both.
  Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {470, 350});
  EXPECT_EQ(w.View.AngleY, -179);
  Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {470, 350});

  // Shift mode: the two buttons are exclusive, a left drag moves the molecule.
  v.Press(32);
  EXPECT_TRUE(w.ToolButton(32)->isChecked());
  EXPECT_FALSE(w.ToolButton(28)->isChecked());
  const float x0 = w.View.TransX, y0 = w.View.TransY;
  Drag(w, Qt::LeftButton, {400, 300}, {{30, 20}});
  const double d = view->width() * 40 / 3;
  EXPECT_FLOAT_EQ(w.View.TransX, static_cast<float>(x0 + 30 * 14 / d));
  EXPECT_FLOAT_EQ(w.View.TransY, static_cast<float>(y0 - 20 * 14 / d));
  EXPECT_EQ(w.View.AngleY, -179);
  ExpectAtomsWhereProjected(w, v.Shot("drag_shifted.png"));
  // The right drag does nothing in shift mode.
  Drag(w, Qt::RightButton, {400, 300}, {{30, 0}});
  EXPECT_EQ(w.View.AngleZ, 25);
  // The centre button puts the shift back.
  v.Press(19);
  EXPECT_FLOAT_EQ(w.View.TransX, static_cast<float>(w.View.DefaultTransX));
  EXPECT_FLOAT_EQ(w.View.TransY, static_cast<float>(w.View.DefaultTransY));
  v.Press(28);
  EXPECT_FALSE(w.ToolButton(32)->isChecked());

  // The mouse held on the export button suspends dragging.
  w.ToolPress = true;
  Drag(w, Qt::LeftButton, {400, 300}, {{10, 10}});
  EXPECT_EQ(w.View.AngleY, -179);
  w.ToolPress = false;

  // Drawing follows the events: no more frames than events.
  const int before = w.framesDrawn();
  Drag(w, Qt::LeftButton, {400, 300}, std::vector<QPoint>(20, QPoint(1, 0)));
  QApplication::processEvents();
  EXPECT_LE(w.framesDrawn() - before, 22);
}

TEST(ViewerMouse, AfterASpinTheMouseStillTurns) {
  Viewer v;
  TNOko& w = v.w;
  ASSERT_TRUE(w.OpenMoleculeFile(Data("benzene.mol")));
  for (int tick = 0; tick < 200; ++tick) {
    w.Timer1Timer();
    for (int a : {w.View.AngleX, w.View.AngleY, w.View.AngleZ}) {
      ASSERT_GE(a, -180);
      ASSERT_LE(a, 180);
    }
    if (w.View.AngleY > -170 && w.View.AngleY < 170 && w.View.AngleX > -170 &&
        w.View.AngleX < 170 && tick > 50)
      break;
  }
  const int y = w.View.AngleY, x = w.View.AngleX;
  Drag(w, Qt::LeftButton, {400, 300}, {{5, 5}});
  EXPECT_EQ(w.View.AngleY, y + 5);
  EXPECT_EQ(w.View.AngleX, x - 5);
  EXPECT_FALSE(w.timer1().isActive());
}

TEST(ViewerBoxes, PercentBoxesTakeEnter) {
  Viewer v;
  TNOko& w = v.w;
  ASSERT_TRUE(w.OpenMoleculeFile(Data("benzene.mol")));
  const struct {
    QLineEdit* box;
    int scrollBar;
    const char* text;
    int position;
  } cases[] = {
      {w.Edit18, 1, "150", 100}, {w.Edit18, 1, "2.5", 2},  {w.Edit18, 1, "3.5", 4},
      {w.Edit18, 1, "", 2},      {w.Edit19, 3, " 4 0 ", 40}, {w.Edit19, 3, "", 2},
      {w.Edit17, 2, "", 10},     {w.Edit17, 2, "1e9", 400},  {w.Edit17, 2, "200", 200},
      {w.Edit17, 2, "200", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Enter(c.box, c.text);
    EXPECT_EQ(w.ScrollBar(c.scrollBar)->value(), c.position);
    EXPECT_EQ(c.box->text(), QString::number(c.position));
  }
  EXPECT_TRUE(v.messages.boxes().empty());
  EXPECT_FLOAT_EQ(w.View.Scale, static_cast<float>(200 / (w.View.MoleculeRadius * 190 + 250)));
  EXPECT_FLOAT_EQ(w.View.AtomFactor, 0.02f);
  EXPECT_FLOAT_EQ(w.View.BondFactor, 0.2f);
  const QImage big = v.Shot("boxes_200.png");
  ExpectAtomsWhereProjected(w, big);

  // No number: the conversion error, and the slider stays.
  Enter(w.Edit17, "x");
  ASSERT_EQ(v.messages.boxes().size(), 1u);
  EXPECT_EQ(v.messages.boxes()[0].text, "'x' is not a valid floating point value");
  EXPECT_EQ(w.ScrollBar(2)->value(), 200);
  // Other keys than Enter leave the box alone.
  w.Edit17->setText(QStringLiteral("50"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_0, Qt::NoModifier);
  QApplication::sendEvent(w.Edit17, &release);
  EXPECT_EQ(w.ScrollBar(2)->value(), 200);
}

// The turned molecule saved and opened again looks as it did before the save.
TEST(ViewerFiles, SavedTurnReopensAsSeen) {
  Viewer v;
  TNOko& w = v.w;
  const std::string source = Copy(KitData("samples/mol/caffeine.mol"), "turn/caffeine.mol");
  ASSERT_TRUE(w.OpenMoleculeFile(source));
  Drag(w, Qt::LeftButton, {400, 300}, {{20, 0}, {20, -15}, {0, -20}});
  Drag(w, Qt::RightButton, {400, 300}, {{-30, 0}});
  ASSERT_EQ(w.View.AngleY, 40);
  ASSERT_EQ(w.View.AngleX, 35);
  ASSERT_EQ(w.View.AngleZ, 30);
  const QImage turned = v.Shot("turn_before_save.png");

  const std::string saved = Tmp("turn/caffeine_turned.mol");
  v.messages.FileNext(saved);
  v.Press(2);
  ASSERT_EQ(v.messages.dialogs().size(), 1u);
  const FileDialogRequest& r = v.messages.dialogs()[0];
  EXPECT_EQ(r.title, "File Save As");
  EXPECT_EQ(r.fileName, source);
  EXPECT_EQ(r.filter, "Zelvix Data (*.mol)|*.mol");
  EXPECT_EQ(r.defaultExt, "*.mol");
  EXPECT_TRUE(v.messages.boxes().empty());
  EXPECT_EQ(w.View.AngleX, 0);
  EXPECT_EQ(w.View.AngleY, 0);
  EXPECT_EQ(w.View.AngleZ, 0);
  EXPECT_EQ(w.CurrentFileName, saved);
  EXPECT_EQ(w.windowTitle().toStdString(), std::string(kit::kFileCaptionPrefix) + saved);
  EXPECT_FALSE(w.MoleculeChanged);
  const QImage baked = v.Shot("turn_baked.png");
  EXPECT_LT(Differing(turned, baked), 0.002);

  const std::string text = kit::ReadWholeFile(saved);
  EXPECT_EQ(text.substr(text.find("\r\n") + 2, 9), "  Zelvix ");
  EXPECT_EQ(text.substr(text.size() - 10), "M  END\r\n\r\n");

  v.messages.FileNext(saved);
  v.Press(1);
  ASSERT_EQ(w.AtomCount, 24);
  const QImage reopened = v.Shot("turn_reopened.png");
  EXPECT_LT(Differing(turned, reopened), 0.002);

  // Saved again unchanged, the file stays as it was.
  v.messages.FileNext(saved);
  v.Press(2);
  const std::string again = kit::ReadWholeFile(saved);
  EXPECT_EQ(again.size(), text.size());
  EXPECT_EQ(again.substr(text.find("\r\n", text.find("\r\n") + 2)),
            text.substr(text.find("\r\n", text.find("\r\n") + 2)));

  // A cancelled save keeps the baked turn.
  Drag(w, Qt::LeftButton, {400, 300}, {{0, 30}});
  ASSERT_EQ(w.View.AngleX, -30);
  const kit::AtomXyz before = w.SynMemo2.AtomCoords(1);
  v.Press(2);
  EXPECT_EQ(w.View.AngleX, 0);
  EXPECT_NE(w.SynMemo2.AtomCoords(1).y, before.y);
  EXPECT_EQ(w.CurrentFileName, saved);
}

TEST(ViewerFiles, ZMatrixIsSavedAsText) {
  Viewer v;
  TNOko& w = v.w;
  const std::string source = Copy(Data("benzene.mol"), "zmatrix/benzene.mol");
  ASSERT_TRUE(w.OpenMoleculeFile(source));
  v.Press(26);
  ASSERT_TRUE(w.ToolButton(2)->isEnabled());
  const std::string chosen = Tmp("zmatrix/chosen.txt");
  v.messages.FileNext(chosen);
  v.Press(2);
  ASSERT_EQ(v.messages.dialogs().size(), 1u);
  const FileDialogRequest& r = v.messages.dialogs()[0];
  EXPECT_EQ(r.title, "Save Z-matrix As");
  EXPECT_EQ(r.fileName, Tmp("zmatrix/benzene.txt"));
  EXPECT_EQ(r.filter, "Zelvix Data (*.txt)|*.txt");
  EXPECT_EQ(r.defaultExt, "*.txt");
  std::string want;
  for (const QString& line : w.Memo1->toPlainText().split(QLatin1Char('\n')))
    want += line.toStdString() + "\r\n";
  EXPECT_EQ(kit::ReadWholeFile(chosen), want);
  EXPECT_EQ(w.CurrentFileName, source);

  const std::string blocked = Tmp("zmatrix/no such folder/z.txt");
  v.messages.FileNext(blocked);
  v.Press(2);
  ASSERT_EQ(v.messages.boxes().size(), 1u);
  EXPECT_EQ(v.messages.boxes()[0].text, "Cannot write file " + blocked);
}

TEST(ViewerFiles, ChangedMoleculeIsSavedBeforeTheNextOpen) {
  Viewer v;
  TNOko& w = v.w;
  const std::string source = Copy(Data("benzene.mol"), "changes/benzene.mol");
  ASSERT_TRUE(w.OpenMoleculeFile(source));
  const std::string kept = kit::MolFileText(w.SynMemo2);

  // Yes: the buffer is written unchanged to the molecule's file, then the next one opens.
  w.MoleculeChanged = true;
  v.messages.AnswerNext(MsgAnswer::Yes);
  v.messages.FileNext(Data("one_atom.mol"));
  v.Press(1);
  ASSERT_EQ(v.messages.boxes().size(), 1u);
  EXPECT_EQ(v.messages.boxes()[0].text, "Save changes?");
  EXPECT_EQ(kit::ReadWholeFile(source), kept);
  EXPECT_EQ(w.AtomCount, 1);
  EXPECT_FALSE(w.MoleculeChanged);

  // A molecule without a file name asks for one.
  ASSERT_TRUE(w.OpenMoleculeFile(source));
  const std::string unnamed = kit::MolFileText(w.SynMemo2);
  w.CurrentFileName.clear();
  w.MoleculeChanged = true;
  v.messages.clear();
  const std::string named = Tmp("changes/named.mol");
  v.messages.AnswerNext(MsgAnswer::Yes);
  v.messages.FileNext(named);
  v.messages.FileNext(std::nullopt);
  v.Press(1);
  ASSERT_EQ(v.messages.dialogs().size(), 2u);
  EXPECT_EQ(v.messages.dialogs()[0].title, "File Save As");
  EXPECT_EQ(v.messages.dialogs()[1].title, "Source Data");
  EXPECT_EQ(kit::ReadWholeFile(named), unnamed);

  // A file that cannot be written: the message, and the molecule stays as it was.
  ASSERT_TRUE(w.OpenMoleculeFile(source));
  const std::string blocked = Tmp("changes/no such folder/benzene.mol");
  w.CurrentFileName = blocked;
  w.MoleculeChanged = true;
  const QString caption = w.windowTitle();
  v.messages.clear();
  v.messages.AnswerNext(MsgAnswer::Yes);
  v.Press(1);
  ASSERT_EQ(v.messages.boxes().size(), 2u);
  EXPECT_EQ(v.messages.boxes()[1].text, "Cannot write file " + blocked);
  EXPECT_TRUE(v.messages.dialogs().empty());
  EXPECT_TRUE(w.MoleculeChanged);
  EXPECT_EQ(w.windowTitle(), caption);
  EXPECT_EQ(w.AtomCount, 12);

  // The same for the save button.
  v.messages.clear();
  v.messages.FileNext(blocked);
  v.Press(2);
  ASSERT_EQ(v.messages.boxes().size(), 1u);
  EXPECT_EQ(v.messages.boxes()[0].text, "Cannot write file " + blocked);
  EXPECT_TRUE(w.MoleculeChanged);
  EXPECT_EQ(w.windowTitle(), caption);
  EXPECT_EQ(w.CurrentFileName, blocked);

  // No: nothing is written; the dialog cancelled, the changed molecule stays.
  w.MoleculeChanged = true;
  v.messages.clear();
  v.messages.AnswerNext(MsgAnswer::No);
  v.Press(1);
  EXPECT_TRUE(w.MoleculeChanged);
  EXPECT_EQ(w.AtomCount, 12);
  EXPECT_EQ(kit::ReadWholeFile(source), kept);
}

// The results viewer hands a results file to the data editor as the exchange record and shows
// the name the editor hands back.
struct EditorCall {
  std::string recordName, results;
  std::int32_t row = 0, col = 0;
  int print = -1;
  std::string value;
};
EditorCall editorCall;
void RecordingEditor(ShortString&, ShortString& dataRoot, ShortString& results, ShortString&,
                     std::int32_t& row, std::int32_t& col, std::uint8_t print, std::uint8_t& saved) {
  TDataMatrix m;
  editorCall.recordName = ReadExchange(dataRoot.str(), m);
  editorCall.value = m.Cell(1, 1);
  editorCall.results = results.str();
  editorCall.row = row;
  editorCall.col = col;
  editorCall.print = print;
  m.SetCell(1, 1, "42");
  WriteExchange(dataRoot.str(), "edited.dat", m);
  saved = 1;
}

TEST(ViewerFiles, ResultsViewerOpensAResultsFileInTheDataEditor) {
  Viewer v;
  TNOko& w = v.w;
  const std::string folder = ZX_TEST_TMP "/Data/Results/";
  fs::create_directories(folder);
  TDataMatrix m;
  m.SetSize(3, 3);
  m.SetCell(0, 0, "Zuba");
  m.SetCell(1, 0, "x");
  m.SetCell(2, 0, "y");
  m.SetCell(0, 1, "1");
  m.SetCell(0, 2, "2");
  m.SetCell(1, 1, "0.5");
  m.SetCell(2, 1, "1.5");
  m.SetCell(1, 2, "2.5");
  m.SetCell(2, 2, "3.5");
  ASSERT_TRUE(WriteDataFile(folder + "Outliers.dat", m));
  w.ResultsEditor = &RecordingEditor;
  editorCall = {};
  v.messages.FileNext(folder + "Outliers.dat");
  w.ToolButton68Click();
  ASSERT_EQ(v.messages.dialogs().size(), 1u);
  EXPECT_EQ(v.messages.dialogs()[0].title, "Open File");
  EXPECT_EQ(v.messages.dialogs()[0].initialDir, folder);
  EXPECT_EQ(editorCall.recordName, folder + "Outliers.dat");
  EXPECT_EQ(editorCall.value, "0.5");
  EXPECT_EQ(editorCall.row, 1);
  EXPECT_EQ(editorCall.col, 1);
  EXPECT_EQ(editorCall.print, 1);
  EXPECT_EQ(w.windowTitle().toStdString(), "Kravox, File: edited.dat");
  // A cancelled dialog opens nothing.
  editorCall = {};
  v.messages.FileNext(std::nullopt);
  w.ToolButton68Click();
  EXPECT_TRUE(editorCall.recordName.empty());
}

}  // namespace
}  // namespace zx
