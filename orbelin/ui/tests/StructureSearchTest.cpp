/*
 * Drives the structure search window as a user would, with synthetic mouse events, button clicks
 * and typed text, then checks the hits, the message boxes and the files left on disk. DataRoot
 * copies the installed library into a fresh folder, Open or StructureSearchDialog puts a window on
 * it, and Drag and Click turn sketch coordinates into mouse events on the drawing area. A search
 * runs inside the click on BitBtn1 and lets timers fire meanwhile, so a test that acts in the
 * middle of one arms its timer before that click. ScriptedMessages stands ready before each window
 * opens, to record boxes and answer file questions.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <memory>

#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "viewerkit/TextFields.h"
#include "viewerui/TNStedit.h"

namespace fs = std::filesystem;
using zx::TNStedit;
using zx::search::SketchPoint;

namespace {

// Compared with the hit list as a whole, so the alphabetical order counts as much as the names. A
// new library molecule with such a ring has to be added here too.
const std::vector<std::string> kAromatic = {"anthracene.mol", "aspirin.mol", "benzene.mol", "biphenyl.mol",
                                            "ibuprofen.mol", "lidocaine.mol", "naphthalene.mol", "paracetamol.mol",
                                            "phenol.mol", "toluene.mol"};

// A data root of the test's own with the starter library (copies times over, when asked).
std::string DataRoot(const std::string& name, int copies = 1) {
  // Each test passes a name of its own: the folder is wiped here, so a shared name would let one
  // test delete another's files, while a kept folder would bring back an old hit list.
  const fs::path root = fs::path(ZX_TEST_TMP) / name;
  fs::remove_all(root);
  fs::create_directories(root / "Data/3ROdur");
  fs::create_directories(root / "Data/Results");
  for (const auto& entry : fs::directory_iterator(fs::path(ZX_SOURCE_ROOT) / "install/Data/3ROdur")) {
    if (!entry.is_regular_file()) continue;  // subfolders such as Force/ are no library entries
    for (int c = 0; c < copies; ++c) {
      // The number has four digits for every copy, so names sort copy by copy: 1000_anthracene.mol
      // comes first and the files of 1001_ follow all those of 1000_.
      const std::string prefix = copies > 1 ? std::to_string(1000 + c) + "_" : "";
      fs::copy_file(entry.path(), root / "Data/3ROdur" / (prefix + entry.path().filename().string()));
    }
  }
  // Callers append "Data/..." directly, so the closing slash is part of the result.
  return root.string() + "/";
}

// Only the data root is the test's own; the install root is the source tree itself, so broken or
// extra molecules belong under the data root.
zx::TNSteditArgs Args(const std::string& root) {
  zx::TNSteditArgs a;
  a.dataRoot = root;
  a.installRoot = std::string(ZX_SOURCE_ROOT) + "/install/";
  a.moleculeFolder = "3ROdur";
  return a;
}

// The window on a data root, shown at a fixed size.
std::unique_ptr<TNStedit> Open(const std::string& root) {
  auto w = std::make_unique<TNStedit>(Args(root));
  w->resize(1000, 700);
  w->show();
  return w;
}

// A move names no button as its cause, while `buttons` tells what is held after the event: left
// for a press, none for a release. sendEvent delivers at once, so the window has reacted by the
// time this returns.
void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A press, moves and release of the left button whose tool points run from `from` to `to`.
void Drag(TNStedit& w, SketchPoint from, SketchPoint to) {
  // The offset between widget position and tool point, asked of the editor at each drag. With an
  // offset of (2, 3), the sketch point (300, 250) would be pressed at widget position (298, 247).
  const SketchPoint tip = w.Editor.PointerPoint(0, 0);
  QWidget* area = w.Image1;
  const QPoint a(from.x - tip.x, from.y - tip.y), b(to.x - tip.x, to.y - tip.y);
  Mouse(area, QEvent::MouseMove, a, Qt::NoButton);
  Mouse(area, QEvent::MouseButtonPress, a, Qt::LeftButton);
  // The halfway move gives the window a real path with the button held, not just a jump to the
  // end.
  Mouse(area, QEvent::MouseMove, (a + b) / 2, Qt::LeftButton);
  Mouse(area, QEvent::MouseMove, b, Qt::LeftButton);
  Mouse(area, QEvent::MouseButtonRelease, b, Qt::NoButton);
}
// With equal ends the halfway point is the same too, so the button goes down and up without any
// travel.
void Click(TNStedit& w, SketchPoint at) { Drag(w, at, at); }

// Atom numbers start at 1. Clicking halfway between two bonded atoms picks the bond rather than
// either atom.
SketchPoint Middle(const TNStedit& w, int i, int j) {
  const SketchPoint a = w.Editor.sketch.Position(i), b = w.Editor.sketch.Position(j);
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The six-ring template at the middle of the drawing area, then its bonds 1-2, 3-4 and 5-6
// made double with the draw tool: benzene as the library writes it.
void DrawBenzene(TNStedit& w) {
  w.ToolButton(9)->click();
  Click(w, {300, 250});
  // A failed ASSERT leaves only this helper, not the calling test, which then goes on with an
  // unfinished sketch.
  ASSERT_EQ(w.Editor.sketch.AtomCount(), 6);
  w.ToolButton(24)->click();
  // The template numbers its atoms round the ring, so i and i + 1 are neighbours. One click raises
  // a bond from single to double; bonds 2-3, 4-5 and 6-1 are left single.
  for (int i : {1, 3, 5}) Click(w, Middle(w, i, i + 1));
  for (int i : {1, 3, 5}) ASSERT_EQ(w.Editor.sketch.Bond(i, i + 1), 2);
  // Still six bonds: the clicks changed existing ones and added none.
  ASSERT_EQ(w.Editor.sketch.BondCount(), 6);
}

std::vector<std::string> FileLines(const std::string& path) {
  return zx::kit::SplitLines(zx::kit::ReadWholeFile(path));
}

}  // namespace

TEST(TNStedit, DrawnBenzeneFindsTheAromaticMoleculesAndKeepsTheHitList) {
  zx::ScriptedMessages messages;
  const std::string root = DataRoot("benzene");
  const std::unique_ptr<TNStedit> window = Open(root);
  TNStedit& w = *window;
  EXPECT_TRUE(w.RadioButton3->isChecked());
  // An empty sketch cannot be searched for; drawing the ring is what enables the button.
  EXPECT_FALSE(w.BitBtn1->isEnabled());
  DrawBenzene(w);
  EXPECT_TRUE(w.BitBtn1->isEnabled());
  // Returns only when the search is over, so the list and the files can be checked right away.
  w.BitBtn1->click();
  EXPECT_EQ(w.HitList(), kAromatic);
  EXPECT_EQ(w.BitBtn1->text(), QStringLiteral("Search"));
  EXPECT_TRUE(messages.texts().empty());
  EXPECT_EQ(FileLines(w.HitListPath()), kAromatic);
  // Checked on the raw text, because splitting into lines would hide which line ends were written.
  EXPECT_NE(zx::kit::ReadWholeFile(w.HitListPath()).find("anthracene.mol\r\n"), std::string::npos);
  // The pattern file is parsed, not compared byte by byte, so only its molecule matters here.
  const zx::kit::MoleculeText pattern =
      zx::kit::MoleculeText::FromText(zx::kit::ReadWholeFile(w.PatternPath()));
  EXPECT_EQ(pattern.AtomCount(), 6);
  EXPECT_EQ(pattern.BondCount(), 6);
  const QImage grab = w.grab().toImage();
  EXPECT_TRUE(grab.save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/search_window.png")));

  // The hit list comes back in the next window.
  TNStedit again(Args(root));
  again.show();
  // No search has run in this window, so the names must come from what the first one stored under
  // the same root.
  EXPECT_EQ(again.HitList(), kAromatic);
}

// The tool cursors point with their tips: the hot spot is a pixel of the drawn tip, and the
// draw tool puts its atom where the pointer is.
TEST(TNStedit, ToolCursorsPointWhereTheirTipsAreDrawn) {
  zx::ScriptedMessages messages;
  const std::unique_ptr<TNStedit> window = Open(DataRoot("cursor"));
  TNStedit& w = *window;
  for (int tool : {23, 24}) {
    SCOPED_TRACE(tool);
    w.ToolButton(tool)->click();
    const QCursor cursor = w.Image1->cursor();
    const QImage picture = cursor.pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    // A hot spot on a transparent pixel would make the click land beside the visible tip.
    EXPECT_GT(qAlpha(picture.pixel(cursor.hotSpot())), 0) << cursor.hotSpot().x() << ","
                                                          << cursor.hotSpot().y();
  }
  // The loop ends on 24, and the events below need that draw tool to place an atom.
  ASSERT_TRUE(w.ToolButton(24)->isChecked());
  const QPoint at(200, 150);
  // Sent with Mouse rather than Click, since Drag subtracts the editor's tip offset and would
  // cancel out the very mismatch looked for here.
  Mouse(w.Image1, QEvent::MouseMove, at, Qt::NoButton);
  Mouse(w.Image1, QEvent::MouseButtonPress, at, Qt::LeftButton);
  Mouse(w.Image1, QEvent::MouseButtonRelease, at, Qt::NoButton);
  ASSERT_EQ(w.Editor.sketch.AtomCount(), 1);
  EXPECT_EQ(w.Editor.sketch.Position(1), (SketchPoint{200, 150}));
}

// The six-ring template with resonance bonds finds the library's rings, which are written with
// alternating bonds.
TEST(TNStedit, AromaticTemplateFindsTheLibrarysRings) {
  zx::ScriptedMessages messages;
  const std::unique_ptr<TNStedit> window = Open(DataRoot("template"));
  TNStedit& w = *window;
  w.ToolButton(11)->click();
  Click(w, {300, 250});
  ASSERT_EQ(w.Editor.sketch.AtomCount(), 6);
  // i % 6 + 1 closes the ring: for i = 6 it gives 1, so bond 6-1 is checked as well. Order 4 is
  // the resonance bond.
  for (int i = 1; i <= 6; ++i) ASSERT_EQ(w.Editor.sketch.Bond(i, i % 6 + 1), 4);
  w.BitBtn1->click();
  // The same list as for the ring drawn with alternating bonds, so both ways of writing it must
  // match alike.
  EXPECT_EQ(w.HitList(), kAromatic);
  EXPECT_TRUE(messages.texts().empty());
}

TEST(TNStedit, DrawnCarbonylFindsCarbonylCompounds) {
  zx::ScriptedMessages messages;
  const std::unique_ptr<TNStedit> window = Open(DataRoot("carbonyl"));
  TNStedit& w = *window;
  w.ToolButton(24)->click();
  EXPECT_TRUE(w.ToolButton(12)->isChecked());  // carbon and a single bond by default
  EXPECT_TRUE(w.ToolButton(1)->isChecked());
  // One drag over empty space places a carbon at each end and joins them with a single bond.
  Drag(w, {200, 200}, {260, 200});
  w.ToolButton(15)->click();  // oxygen
  // On an existing atom the draw tool swaps the element instead of adding an atom, hence the count
  // of two below.
  Click(w, {260, 200});
  // 230 is halfway between 200 and 260, so the click meets the bond.
  Click(w, {230, 200});  // single to double
  ASSERT_EQ(w.Editor.sketch.AtomCount(), 2);
  EXPECT_EQ(w.Editor.sketch.Code(2), 8);
  EXPECT_EQ(w.Editor.sketch.Bond(1, 2), 2);
  w.BitBtn1->click();
  const std::vector<std::string> hits = w.HitList();
  // Only some members are asked for, so further carbonyl compounds in the library do no harm.
  for (const char* want : {"acetone.mol", "acetic_acid.mol", "formaldehyde.mol", "urea.mol", "aspirin.mol"})
    EXPECT_NE(std::find(hits.begin(), hits.end(), want), hits.end()) << want;
  // Ethanol has carbon bound to oxygen by a single bond only, so it shows that the bond order
  // counts; benzene lacks the oxygen and water the carbon.
  for (const char* not_ : {"benzene.mol", "ethanol.mol", "water.mol"})
    EXPECT_EQ(std::find(hits.begin(), hits.end(), not_), hits.end()) << not_;
}

TEST(TNStedit, NameAndFormulaSearchesAndTheirErrors) {
  zx::ScriptedMessages messages;
  TNStedit w(Args(DataRoot("modes")));
  w.show();
  w.RadioButton1->click();
  EXPECT_TRUE(w.Edit1->isEnabled());
  EXPECT_FALSE(w.Edit2->isEnabled());
  // Capitals that match the ".mol" ending: the name search ignores case and looks at the extension
  // too. The 51 below therefore moves when a molecule file is added to the library.
  w.Edit1->setText(QStringLiteral("MOL"));
  EXPECT_TRUE(w.BitBtn1->isEnabled());
  w.BitBtn1->click();
  EXPECT_EQ(w.HitList().size(), 51u);
  w.RadioButton2->click();
  // Changing the search mode drops the hits of the previous one.
  EXPECT_TRUE(w.HitList().empty());
  // A null `box` means that the search must end without any message.
  struct Case {
    const char* formula;
    std::vector<std::string> hits;
    const char* box;
  };
  // CH3CH2OH repeats its elements, so they have to be summed to C2H6O before ethanol matches. NaCl
  // is well formed and merely finds nothing, which is no error, unlike the count in C1000 or the
  // small letters of "cl".
  const Case cases[] = {
      {"C6H6", {"benzene.mol"}, nullptr},
      {"CH3CH2OH", {"ethanol.mol"}, nullptr},
      {"NaCl", {}, nullptr},
      {"C1000", {}, "Error in task summary formula"},
      {"cl", {}, "Error in task summary formula"},
  };
  for (const Case& c : cases) {
    messages.clear();
    w.Edit2->setText(QString::fromLatin1(c.formula));
    // Starts the search as the Enter key would, without needing the keyboard focus.
    QMetaObject::invokeMethod(w.Edit2, "returnPressed");
    EXPECT_EQ(w.HitList(), c.hits) << c.formula;
    if (c.box) {
      EXPECT_EQ(messages.texts(), (std::vector<std::string>{c.box})) << c.formula;
    } else {
      EXPECT_TRUE(messages.texts().empty()) << c.formula;
    }
  }
}

TEST(TNStedit, PatternOfMoreThanTwentyAtomsIsRefused) {
  zx::ScriptedMessages messages;
  TNStedit w(Args(DataRoot("large")));
  w.show();
  // 21 atoms, one over the limit, in a row from x = 50 to x = 450.
  for (int i = 0; i < 21; ++i) w.Editor.sketch.AddAtom({50 + 20 * i, 100}, 6);
  // The atoms went straight into the sketch, past the mouse handling, and a click on a disabled
  // button does nothing.
  w.BitBtn1->setEnabled(true);
  w.BitBtn1->click();
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Pattern is too large"}));
  EXPECT_TRUE(w.HitList().empty());
  EXPECT_EQ(w.BitBtn1->text(), QStringLiteral("Search"));
  EXPECT_EQ(w.Editor.sketch.AtomCount(), 21);  // the sketch is kept
}

TEST(TNStedit, StopDuringASearchKeepsTheHitsSoFar) {
  zx::ScriptedMessages messages;
  // Thirty copies allow up to 300 hits, which keeps the search busy long enough to be stopped on
  // the way.
  const std::string root = DataRoot("stop", 30);
  const std::unique_ptr<TNStedit> window = Open(root);
  TNStedit& w = *window;
  DrawBenzene(w);
  bool stopped = false;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The flag keeps this to one click; once the label is back to "Search", another would start a
    // new search.
    if (!stopped && w.ListBox1->count() >= 5) {
      EXPECT_EQ(w.BitBtn1->text(), QStringLiteral("Stop"));
      stopped = true;
      // This click runs inside the outer one below, whose search is still on the stack. The label
      // changes at once, though the outer click has yet to return.
      w.BitBtn1->click();
      EXPECT_EQ(w.BitBtn1->text(), QStringLiteral("Search"));
    }
  });
  poll.start();
  w.BitBtn1->click();
  poll.stop();
  // Without this, a search that ran to its end before the timer saw five hits could pass for a
  // stopped one.
  ASSERT_TRUE(stopped);
  const std::vector<std::string> hits = w.HitList();
  EXPECT_GE(hits.size(), 5u);
  EXPECT_LT(hits.size(), 30u * kAromatic.size());
  // A stopped search writes its hit list as well, with just the names shown.
  EXPECT_EQ(FileLines(w.HitListPath()), hits);
  EXPECT_EQ(w.BitBtn1->text(), QStringLiteral("Search"));
  EXPECT_TRUE(w.BitBtn2->isEnabled());
  EXPECT_FALSE(w.Searching());
}

TEST(TNStedit, ClickOnAHitGivesItsPathAndTheSketch) {
  zx::ScriptedMessages messages;
  const std::string root = DataRoot("click");
  zx::search::Sketch slot;
  slot.AddAtom({100, 100}, 6);
  slot.AddAtom({150, 100}, 8);
  slot.SetBond(1, 2, 2);
  bool seen = false;
  // Queued beforehand because the dialog call blocks; the code runs from the dialog's own event
  // loop.
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<TNStedit*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    seen = true;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Target Searching of Structures"));
    EXPECT_EQ(w->Editor.sketch.AtomCount(), 2);  // restored from the slot
    w->Editor.sketch.AddAtom({200, 100}, 7);
    // The edit is enabled by hand, as the name search is started here without choosing its mode
    // first.
    w->Edit1->setEnabled(true);
    w->Edit1->setText(QStringLiteral("benz"));
    QMetaObject::invokeMethod(w->Edit1, "returnPressed");
    ASSERT_EQ(w->ListBox1->count(), 1);
    QListWidgetItem* item = w->ListBox1->item(0);
    // Clicking the hit closes the dialog, which lets the blocked call below return.
    emit w->ListBox1->itemClicked(item);
  });
  zx::ShortString result;
  const std::string install = std::string(ZX_SOURCE_ROOT) + "/install/";
  zx::StructureSearchDialog(&result, zx::ShortString(""), zx::ShortString(root), zx::ShortString(install),
                            zx::ShortString("Results"), zx::ShortString("Presentation"),
                            zx::ShortString("3ROdur"), 1, &slot);
  // Shows that the checks inside the timer really ran.
  EXPECT_TRUE(seen);
  EXPECT_EQ(result.str(), root + "Data/3ROdur/benzene.mol");
  // Two atoms from the slot and the nitrogen added in the window: the sketch is written back on
  // closing.
  EXPECT_EQ(slot.AtomCount(), 3);
}

TEST(TNStedit, SketchIsSavedAndLoadedBack) {
  zx::ScriptedMessages messages;
  const std::string root = DataRoot("save");
  const std::unique_ptr<TNStedit> window = Open(root);
  TNStedit& w = *window;
  DrawBenzene(w);
  const std::string file = root + "Data/3ROdur/drawn.mol";
  // The file name has to be queued before the click that asks for it; the load below queues it
  // again.
  messages.FileNext(file);
  w.ToolButton(27)->click();
  EXPECT_EQ(w.ResultFileName, file);
  const zx::kit::MoleculeText saved = zx::kit::MoleculeText::FromText(zx::kit::ReadWholeFile(file));
  EXPECT_EQ(saved.AtomCount(), 6);
  EXPECT_NE(saved.lines()[1].find(file), std::string::npos);

  messages.FileNext(file);
  w.ToolButton(26)->click();
  EXPECT_EQ(w.ResultFileName, "");  // a loaded .mol file gives nothing back
  EXPECT_EQ(w.windowTitle().toStdString(), "Target Searching of Structures, File: " + file);
  ASSERT_EQ(w.Editor.sketch.AtomCount(), 6);
  EXPECT_EQ(w.Editor.sketch.BondCount(), 6);
  const SketchPoint c = w.Editor.sketch.Centroid();
  // Loading moves the sketch to the middle of the drawing area; the tolerance of 1 covers rounding
  // to whole pixels.
  EXPECT_NEAR(c.x, w.Image1->width() / 2, 1);
  EXPECT_NEAR(c.y, w.Image1->height() / 2, 1);

  // The counts line promises two atoms and one bond, but only an "x" follows.
  zx::kit::WriteWholeFile(root + "bad.mol", "bad\n\n\n  2  1\nx\n");
  messages.clear();
  messages.FileNext(root + "bad.mol");
  w.ToolButton(26)->click();
  EXPECT_EQ(messages.boxes().size(), 1u);
}

TEST(TNStedit, LibraryFaultsAreNamedOnceAndTheHitsSoFarKept) {
  zx::ScriptedMessages messages;
  const std::string root = DataRoot("faults");
  const std::string lib = root + "Data/3ROdur/";
  // Unknown symbols in two files, and a file whose counts are no numbers after "benzene".
  std::string odd = zx::kit::ReadWholeFile(lib + "ethanol.mol");
  // Three characters replace three, so the columns behind the symbol stay in place.
  odd.replace(odd.find(" O   0"), 3, " Qq");
  // The names set the order: "_" sorts before small letters, so b_odd1 and b_odd2 come between
  // aspirin and benzene, and c_broken right after biphenyl.
  ASSERT_TRUE(zx::kit::WriteWholeFile(lib + "b_odd1.mol", odd));
  ASSERT_TRUE(zx::kit::WriteWholeFile(lib + "b_odd2.mol", odd));
  ASSERT_TRUE(zx::kit::WriteWholeFile(lib + "c_broken.mol", "broken\n\n\n ab  1\n"));
  const std::unique_ptr<TNStedit> window = Open(root);
  TNStedit& w = *window;
  DrawBenzene(w);
  w.BitBtn1->click();
  // Unknown symbols are passed over, as benzene and biphenyl are still found, but the broken
  // counts end the search, so ibuprofen and later names are missing.
  EXPECT_EQ(w.HitList(), (std::vector<std::string>{"anthracene.mol", "aspirin.mol", "benzene.mol", "biphenyl.mol"}));
  EXPECT_EQ(FileLines(w.HitListPath()), w.HitList());
  ASSERT_EQ(messages.texts().size(), 2u);
  // Both files share one message instead of bringing a box each.
  EXPECT_EQ(messages.texts()[0], "Incorrect symbol: b_odd1.mol, b_odd2.mol");
  EXPECT_NE(messages.texts()[1].find("c_broken.mol"), std::string::npos);
  EXPECT_EQ(w.BitBtn1->text(), QStringLiteral("Search"));
  EXPECT_TRUE(w.BitBtn2->isEnabled());
}

TEST(TNStedit, HitClickedDuringASearchClosesTheWindowWhenTheSearchEnds) {
  zx::ScriptedMessages messages;
  const std::string root = DataRoot("clickduring", 30);
  bool clicked = false, searchEnded = false;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* w = qobject_cast<TNStedit*>(QApplication::activeModalWidget());
    if (w == nullptr) return;
    // First phase: the dialog is up and its sketch still empty. Drawing makes the atom count 6, so
    // this branch is not taken again.
    if (!w->Searching() && !clicked && w->Editor.sketch.AtomCount() == 0) {
      DrawBenzene(*w);
      poll.stop();
      // The search starts from an event of its own; clicked here directly, it would keep the
      // poll's handler busy until the search ended, and the second phase could not run.
      QTimer::singleShot(0, [w, &searchEnded] {
        w->BitBtn1->click();  // returns once the search has stopped
        searchEnded = true;
      });
      poll.start();
      return;
    }
    // Second phase: acts on the first hit of the running search, once.
    if (w->Searching() && !clicked && !w->HitList().empty()) {
      clicked = true;
      w->ListBox1Click(w->HitList().front());
      EXPECT_TRUE(w->isVisible());  // still open while the search runs
    }
  });
  poll.start();
  zx::ShortString result;
  const std::string install = std::string(ZX_SOURCE_ROOT) + "/install/";
  zx::StructureSearchDialog(&result, zx::ShortString(""), zx::ShortString(root), zx::ShortString(install),
                            zx::ShortString("Results"), zx::ShortString("Presentation"),
                            zx::ShortString("3ROdur"), 1);
  poll.stop();
  EXPECT_TRUE(clicked);
  // Set after the search click has returned, so the dialog did not close underneath it.
  EXPECT_TRUE(searchEnded);
  // The first hit in name order, from the copy numbered 1000.
  EXPECT_EQ(result.str(), root + "Data/3ROdur/1000_anthracene.mol");
}

TEST(TNStedit, SelectToolChangesTheSelectedAtomAndBond) {
  zx::ScriptedMessages messages;
  const std::unique_ptr<TNStedit> window = Open(DataRoot("select"));
  TNStedit& w = *window;
  w.ToolButton(24)->click();
  Drag(w, {200, 200}, {260, 200});
  w.ToolButton(23)->click();
  EXPECT_EQ(w.Editor.mode, zx::search::kModeSelect);
  // The two tools exclude each other.
  EXPECT_FALSE(w.ToolButton(24)->isChecked());
  Click(w, {260, 200});
  EXPECT_EQ(w.Editor.selectedAtom, 2);
  // With an atom selected, an element button changes that atom at once, without a further click in
  // the drawing.
  w.ToolButton(20)->click();  // sulphur
  EXPECT_EQ(w.Editor.sketch.Code(2), 16);
  // Halfway along the bond, so both ends are selected: the atom and its partner.
  Click(w, {230, 200});
  EXPECT_EQ(w.Editor.selectedAtom, 1);
  EXPECT_EQ(w.Editor.selectedPartner, 2);
  w.ToolButton(3)->click();
  EXPECT_EQ(w.Editor.sketch.Bond(1, 2), 3);
  // Changing the bond order does not leave the select tool.
  EXPECT_EQ(w.Editor.mode, zx::search::kModeSelect);
  // The eraser takes the bond and both atoms.
  w.ToolButton(25)->click();
  Click(w, {230, 200});
  EXPECT_EQ(w.Editor.sketch.AtomCount(), 0);
  // Clear empties the sketch and the list.
  w.ToolButton(24)->click();
  Click(w, {300, 300});
  w.BitBtn2->click();
  EXPECT_EQ(w.Editor.sketch.AtomCount(), 0);
  EXPECT_FALSE(w.BitBtn1->isEnabled());
}
