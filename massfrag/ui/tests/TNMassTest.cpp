/*
 * Drives the mass window through its buttons, lists and edits and checks its public state, its
 * labels and the files it writes. The main path is structure, fragments, spectrum and matching,
 * and the matching needs all the steps before it; LoadLidocaine runs the whole path for the tests
 * that browse or compare. File dialogs and message boxes are answered from a queue filled before
 * the click that opens them, and a static recorder takes the place of the plot inspector. That
 * recorder and the clipboard outlive a single test, so SetUp resets both.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "datafiles/DataFile.h"
#include "gravik/Gravik.h"
#include "massfragui/TNMass.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/Molecules.h"
#include "viewerkit/Picking.h"

namespace zx::massfrag {
namespace {

namespace fs = std::filesystem;

const std::string kInstall = std::string(ZX_SOURCE_ROOT) + "/install/";

// The stand-in of the plot inspector: records the files and hands back the scripted row.
struct PlotStandIn {
  // MassPlotFn is a plain function pointer with no room for an object, so the record and the
  // scripted answer have to be static.
  static inline std::vector<std::string> shown;
  static inline std::int32_t row = 1;
  static void Plot(ShortString&, ShortString&, ShortString&, ShortString& file, ShortString&,
                   ShortString&, std::int32_t& r, std::int32_t& c, std::uint8_t, std::uint8_t) {
    shown.push_back(file.str());
    r = row;
    c = 1;
  }
};

class MassWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::string(ZX_TEST_TMP) + "/" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    // SetUp is also called again inside one test to undo a spoiled table. The old tree must go
    // first, because copy_file fails on an existing target.
    fs::remove_all(root_);
    for (const char* f : {"Data/RoreRuru", "Data/Avi", "Data/3ROdur", "Data/Results", "tables"})
      fs::create_directories(root_ + f);
    for (const char* f : {"PeriodicTable Isotope.txt", "FragList.dat"})
      fs::copy_file(kInstall + f, root_ + "tables/" + f);
    fs::copy_file(kInstall + "Data/3ROdur/lidocaine.mol", root_ + "Data/3ROdur/lidocaine.mol");
    fs::copy_file(kInstall + "Data/RoreRuru/lidocaine_Mass.plt",
                  root_ + "Data/RoreRuru/lidocaine_Mass.plt");
    PlotStandIn::shown.clear();
    PlotStandIn::row = 1;
    Clipboard().Clear();
  }
  void TearDown() override { window_.reset(); }

  TNMassArgs Args() const {
    TNMassArgs a;
    a.tool.helpFile = "Zelvix.chm";
    a.tool.dataRoot = root_;
    a.tool.installRoot = root_ + "tables/";
    a.tool.resultsFolder = "Results";
    a.tool.presentationFolder = "Presentation";
    // A bare folder name, which the window looks for under dataRoot's Data folder; the spectra
    // folder becomes root_ + "Data/RoreRuru".
    a.tool.moleculeFolder = "RoreRuru";
    a.tool.aviFolder = "Avi";
    a.tool.printAllowed = false;
    a.plot = &PlotStandIn::Plot;
    return a;
  }
  // Showing the window starts its activation, which reads the tables and can raise boxes, so a
  // test creates its ScriptedMessages before calling this.
  TNMass& Open() {
    window_ = std::make_unique<TNMass>(Args());
    window_->resize(1000, 700);
    window_->show();
    QApplication::processEvents();
    return *window_;
  }
  std::string Label2() const { return window_->Label[2]->text().toStdString(); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < window_->ListBox2->count(); ++i)
      out.push_back(window_->ListBox2->item(i)->text().toStdString());
    return out;
  }
  // Lidocaine with fragments of up to three cuts and its spectrum, as the user loads them.
  void LoadLidocaine(ScriptedMessages& boxes) {
    // The fragments come before the spectrum, because loading the spectrum matches it at once and
    // ComparisonReady needs both. Open must have made the window.
    TNMass& w = *window_;
    boxes.FileNext(root_ + "Data/3ROdur/lidocaine.mol");
    w.ToolButton(1)->click();
    ASSERT_GT(w.Model.AtomCount, 0);
    w.SpinEdit1->setValue(4);
    w.ToolButton(12)->click();
    ASSERT_TRUE(w.FragmentsReady);
    boxes.FileNext(root_ + "Data/RoreRuru/lidocaine_Mass.plt");
    w.ToolButton(7)->click();
    ASSERT_TRUE(w.SpectrumLoaded);
    ASSERT_TRUE(w.ComparisonReady);
  }

  std::string root_;
  std::unique_ptr<TNMass> window_;
};

TEST_F(MassWindowTest, ActivationSetsTheDefaultsAndReadsTheTables) {
  ScriptedMessages boxes;
  TNMass& w = Open();
  EXPECT_TRUE(boxes.texts().empty()) << boxes.texts()[0];
  EXPECT_TRUE(w.IsotopesReady);
  EXPECT_TRUE(fs::is_directory(root_ + "Data/Avi/Temp"));
  EXPECT_FALSE(w.FragList.empty());
  EXPECT_EQ(w.Edit[2]->text(), "2");
  EXPECT_EQ(w.SpinEdit1->value(), 2);
  EXPECT_EQ(w.SpinEdit3->value(), 5);
  EXPECT_EQ(w.ListBox4->count(), 5);
  EXPECT_EQ(w.ScrollBar7->value(), 40);
  // Until a spectrum is loaded this holds the folder, and Massak returns the same value in that
  // case.
  EXPECT_EQ(w.SpectrumFile, root_ + "Data/RoreRuru");
  for (int n : {12, 14, 18, 11, 29, 33, 36}) EXPECT_FALSE(w.ToolButton(n)->isEnabled()) << n;
  EXPECT_TRUE(w.ToolButton(1)->isEnabled());
  EXPECT_EQ(w.ToolButton(28)->toolTip().toStdString(), "Rotace molekuly myší");
}

TEST_F(MassWindowTest, TableFilesThatAreMissingOrDamagedAreNamed) {
  const std::string tables = root_ + "tables/";
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::vector<std::string> messages;
    bool isotopes;
  };
  // Each case spoils one of the two tables and leaves the other good. A bad adduct list costs a
  // message only, while a bad isotope table also keeps the button for opening structures off.
  const Case cases[] = {
      {"no adduct list", [&] { fs::remove(tables + "FragList.dat"); },
       {"Missing file FragList.dat in " + tables}, true},
      {"damaged adduct list", [&] { std::ofstream(tables + "FragList.dat") << "x\r\n1\r\nq\r\n"; },
       {"Error in file FragList.dat in " + tables}, true},
      {"no isotope table", [&] { fs::remove(tables + "PeriodicTable Isotope.txt"); },
       {"Missing file PeriodicTable Isotope.txt in " + tables}, false},
      {"damaged isotope table",
       [&] { std::ofstream(tables + "PeriodicTable Isotope.txt") << "H     0.32  255 255 255  1.0x\r\n"; },
       {"Error in file PeriodicTable Isotope.txt in " + tables + ", line 1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.spoil();
    ScriptedMessages boxes;
    TNMass& w = Open();
    EXPECT_EQ(boxes.texts(), c.messages);
    EXPECT_EQ(w.IsotopesReady, c.isotopes);
    EXPECT_EQ(w.ToolButton(1)->isEnabled(), c.isotopes);
    // The activation goes on past a table's error: the adduct list is still read.
    EXPECT_EQ(w.FragList.empty(), c.isotopes);
    // The window goes before the next round's SetUp deletes the folders it works with.
    window_.reset();
  }
}

TEST_F(MassWindowTest, AStructureLoadsAndACancelledOpenLeavesNone) {
  ScriptedMessages boxes;
  TNMass& w = Open();
  boxes.FileNext(root_ + "Data/3ROdur/lidocaine.mol");
  w.ToolButton(1)->click();
  ASSERT_EQ(w.Model.AtomCount, 39);
  EXPECT_EQ(Label2().substr(0, 18), "Molecular weight: ");
  // The mass of the most common isotopes, not the average weight: C14H22N2O gives 168 + 22.17215 +
  // 28.00615 + 15.99491 = 234.1732.
  EXPECT_NEAR(w.Mass.MolecularWeight, 234.1732, 1e-3);
  for (int n : {12, 14, 18, 27, 30, 33, 35}) EXPECT_TRUE(w.ToolButton(n)->isEnabled()) << n;
  EXPECT_EQ(w.windowTitle().toStdString(), "Mass checker, File: " + root_ + "Data/3ROdur/lidocaine.mol");
  ASSERT_FALSE(boxes.dialogs().empty());
  EXPECT_EQ(boxes.dialogs()[0].title, "Source Data");

  // nullopt scripts a cancelled dialog. The loaded molecule is dropped, not kept, and the tools
  // that need one go off with it.
  boxes.FileNext(std::nullopt);
  w.ToolButton(1)->click();
  EXPECT_EQ(w.Model.AtomCount, 0);
  EXPECT_TRUE(w.SynMemo2.lines().empty());
  for (int n : {12, 14, 18, 27, 30, 35}) EXPECT_FALSE(w.ToolButton(n)->isEnabled()) << n;
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(MassWindowTest, ABondToAMissingAtomLeavesTheWindowWithoutAMolecule) {
  std::string text = zx::test::Molecule({{"C", 0, 0, 0}, {"O", 1.2, 0, 0}}, {{1, 2, 2}, {2, 9, 1}}).ToText();
  std::ofstream(root_ + "Data/3ROdur/bad.mol", std::ios::binary) << text;
  ScriptedMessages boxes;
  TNMass& w = Open();
  boxes.FileNext(root_ + "Data/3ROdur/bad.mol");
  w.ToolButton(1)->click();
  EXPECT_EQ(w.Model.AtomCount, 0);
  EXPECT_FALSE(w.ToolButton(12)->isEnabled());
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_NE(boxes.texts()[0].find("bad.mol, line 8"), std::string::npos) << boxes.texts()[0];
}

TEST_F(MassWindowTest, GeneratesMatchesAndBrowsesTheFragments) {
  ScriptedMessages boxes;
  TNMass& w = Open();
  LoadLidocaine(boxes);
  EXPECT_TRUE(boxes.texts().empty()) << boxes.texts()[0];
  EXPECT_GT(w.XYFrag.rows.size(), 10u);
  EXPECT_EQ(w.SpinEdit2->maximum(), static_cast<int>(w.XYFrag.rows.size()));
  EXPECT_TRUE(w.ToolButton(36)->isEnabled());
  EXPECT_TRUE(fs::exists(root_ + "Data/RoreRuru/MassEquivalence.plt"));
  const std::string scores = w.Label[9]->text().toStdString();
  EXPECT_EQ(scores.substr(0, 17), "Mass similarity: ") << scores;
  EXPECT_NE(scores.find("Intensity similarity: "), std::string::npos);
  const std::vector<std::string> matched = Lines();
  ASSERT_FALSE(matched.empty());
  // The listed lines open with five dashes; the comparison test relies on this when it looks for a
  // peak's mass at position 5.
  for (const std::string& l : matched) EXPECT_EQ(l.substr(0, 5), "-----") << l;

  // A matched line shows its fragment: its atoms opaque, the rest see-through.
  w.ListBox2Click(0);
  const int row = w.SpinEdit2->value();
  ASSERT_GE(row, 1);
  EXPECT_EQ(Label2().substr(0, 5), "m/z: ");
  const std::string& members = w.XYFrag.rows[static_cast<std::size_t>(row - 1)].members;
  for (int i = 1; i <= w.Model.AtomCount; ++i)
    EXPECT_EQ(w.Mass.FragmentAtom[static_cast<std::size_t>(i)], members[static_cast<std::size_t>(i - 1)] == '1') << i;

  // The browser: row 0 is the whole molecule with six decimals.
  w.SpinEdit2->setValue(0);
  EXPECT_EQ(Label2(), "Molecular weight: " + kit::FixedText(w.Mass.MolecularWeight, 6));
  for (int i = 1; i <= w.Model.AtomCount; ++i) EXPECT_EQ(w.Mass.FragmentAtom[static_cast<std::size_t>(i)], 1);
  w.SpinEdit2->setValue(2);
  EXPECT_EQ(Label2(), FragmentLine(w.XYFrag, 2));

  // Enter in the threshold edit selects fewer peaks.
  w.Edit[2]->setText(QStringLiteral("5"));
  QTest::keyClick(w.Edit[2], Qt::Key_Return);
  EXPECT_LT(Lines().size(), matched.size());
  EXPECT_TRUE(w.ComparisonReady);
  // Fewer than two peaks: no matching, the scores hidden.
  w.Edit[2]->setText(QStringLiteral("50"));
  QTest::keyClick(w.Edit[2], Qt::Key_Return);
  EXPECT_FALSE(w.ComparisonReady);
  EXPECT_FALSE(w.Label[9]->isVisible());
  // Back to the default threshold: a matching that was not possible must not block the next one,
  // and the search below starts from a valid comparison.
  w.Edit[2]->setText(QStringLiteral("2"));
  QTest::keyClick(w.Edit[2], Qt::Key_Return);
  ASSERT_TRUE(w.ComparisonReady) << ::testing::PrintToString(Lines());

  // The best threshold: the first of 1..100 with the highest intensity similarity.
  QTest::mouseClick(w.Label[10], Qt::LeftButton);
  const int best = w.Edit[2]->text().toInt();
  EXPECT_GE(best, 1);
  EXPECT_LE(best, 100);
  EXPECT_TRUE(w.Label[9]->isVisible());
  EXPECT_EQ(w.SpinEdit2->value(), 0);
}

TEST_F(MassWindowTest, TheComparisonShowsThePickedPeaksFragmentOrNone) {
  ScriptedMessages boxes;
  TNMass& w = Open();
  LoadLidocaine(boxes);
  // The row of the spectrum whose peak is the first matched line.
  const std::string first = w.ListBox2->item(0)->text().toStdString();
  int peakRow = 0;
  // Position 5 is right behind the dashes, so a mass found further along the line does not count.
  // Row 0 is skipped, which leaves peakRow 0 to mean not found.
  for (int r = 1; r < w.StringGrid2.RowCount(); ++r)
    if (first.find(w.StringGrid2.Cell(1, r)) == 5) peakRow = r;
  ASSERT_GT(peakRow, 0) << first;
  struct Case {
    std::int32_t row;
    bool fragment;
  };
  // 0 and 9999 lie outside the peak rows on both sides. Running them after the good pick shows
  // that its fragment text and list selection are cleared.
  for (const Case c : {Case{peakRow, true}, Case{0, false}, Case{9999, false}}) {
    SCOPED_TRACE(c.row);
    PlotStandIn::row = c.row;
    PlotStandIn::shown.clear();
    w.ToolButton(29)->click();
    ASSERT_EQ(PlotStandIn::shown, std::vector<std::string>{root_ + "Data/RoreRuru/MassEquivalence.plt"});
    if (c.fragment) {
      EXPECT_EQ(Label2().substr(0, 5), "m/z: ");
      EXPECT_GE(w.SpinEdit2->value(), 1);
      EXPECT_EQ(w.ListBox2->currentRow(), 0);
    } else {
      EXPECT_EQ(Label2(), "Not a fragment");
      // Qt keeps the current row and the selection apart, so both are checked.
      EXPECT_EQ(w.ListBox2->currentRow(), -1);
      EXPECT_TRUE(w.ListBox2->selectedItems().isEmpty());
    }
  }
  // The spectrum itself goes to the plot inspector as its file.
  PlotStandIn::shown.clear();
  w.ToolButton(11)->click();
  EXPECT_EQ(PlotStandIn::shown, std::vector<std::string>{root_ + "Data/RoreRuru/lidocaine_Mass.plt"});
}

TEST_F(MassWindowTest, NoSplitBondsAreNotCutInTheNextGeneration) {
  ScriptedMessages boxes;
  TNMass& w = Open();
  boxes.FileNext(root_ + "Data/3ROdur/lidocaine.mol");
  w.ToolButton(1)->click();
  w.ToolButton(12)->click();
  ASSERT_TRUE(w.FragmentsReady);
  int cleavable = 0;
  for (int k = 1; k <= w.Model.BondCount; ++k)
    if (w.Mass.CleavableBond[static_cast<std::size_t>(k)] && cleavable == 0) cleavable = k;
  ASSERT_GT(cleavable, 0);
  const kit::BondRecord bond = w.SynMemo2.Bond(cleavable);
  w.ToolButton(33)->click();
  EXPECT_FALSE(w.ListBox2->isVisibleTo(&w));
  EXPECT_TRUE(w.ListBox4->isVisibleTo(&w));
  w.Scene.selectedA = bond.second;  // either order names the bond
  w.Scene.selectedB = bond.first;
  w.ListBox4Click(4);
  EXPECT_EQ(w.SynMemo2.Bond(cleavable).code, 5);
  EXPECT_EQ(w.Model.Bond(bond.first, bond.second), 5);
  w.ToolButton(33)->click();
  EXPECT_TRUE(w.ToolButton(12)->isEnabled());
  w.ToolButton(12)->click();
  // The flags are worked out anew by each generation: the same bond was set after the first one
  // and must now be 0.
  EXPECT_EQ(w.Mass.CleavableBond[static_cast<std::size_t>(cleavable)], 0);
}

// The instrument's software: the peak list it copies arrives right after the import clears the
// clipboard, while the confirmation box is open.
class InstrumentClipboard : public MemoryClipboard {
 public:
  std::optional<std::string> copies;
  void Clear() override {
    // The base class clears first; otherwise it would wipe the new text. copies is emptied before
    // SetText, so a further Clear finds nothing and the list arrives once.
    MemoryClipboard::Clear();
    if (copies) {
      const std::string text = *copies;
      copies.reset();
      SetText(text);
    }
  }
};

TEST_F(MassWindowTest, MaldiImportSavesOnlyWhenAskedAndSwitchesTheImportBackOn) {
  InstrumentClipboard clipboard;
  SetClipboard(&clipboard);
  ScriptedMessages boxes;
  TNMass& w = Open();
  const std::string peaks = "SPE\r\nMass\tIntensity\r\n100.1\t50\r\n200.2\t0.05\r\n300.3\t100\r\nend\r\n";
  const auto files = [&] {
    return std::distance(fs::directory_iterator(root_ + "Data/RoreRuru"), fs::directory_iterator{});
  };
  const auto before = files();
  struct Case {
    const char* name;
    std::optional<std::string> copied;
    std::optional<std::string> saveAs;
    std::string message;
  };
  // The saving case must stay last: before is counted once ahead of the loop, so a case after it
  // would see one file too many.
  const Case cases[] = {
      {"nothing copied", std::nullopt, std::nullopt, "Clipboard is empty"},
      {"no MALDI list", "Mass\t1\r\n", std::nullopt, "Data hawe not MALDI format"},
      {"save cancelled", peaks, std::nullopt, ""},
      {"saved", peaks, root_ + "Data/RoreRuru/run", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    clipboard.copies = c.copied;
    boxes.AnswerNext(MsgAnswer::Ok);
    // A file answer is queued only where the import gets as far as saving, so none is left over
    // for the next case.
    if (c.message.empty()) boxes.FileNext(c.saveAs);
    w.ToolButton(41)->click();
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes()[0].text, "Copy MALDI Spectrum to Clipboard");
    EXPECT_EQ(boxes.texts().size() > 1 ? boxes.texts()[1] : std::string(), c.message);
    EXPECT_TRUE(w.ClipboardImportOn);
    EXPECT_EQ(files(), before + (c.saveAs ? 1 : 0));
  }
  EXPECT_EQ(w.SpectrumFile, root_ + "Data/RoreRuru/run_Maldi.plt");
  // Row 0 plus the peaks at 100.1 and 300.3 make 3. Cell takes the column first, so Cell(2, 1) is
  // the first peak's intensity of 50, written with three decimals.
  EXPECT_EQ(w.StringGrid1.RowCount(), 3);  // the 0.05 peak is skipped
  EXPECT_EQ(w.StringGrid1.Cell(2, 1), "50.000");
  // The window goes while the local clipboard it works with is still alive; only then is that
  // clipboard withdrawn.
  window_.reset();
  SetClipboard(nullptr);
}

TEST_F(MassWindowTest, CutOutIsNarrowedToTheDataAndSavedAsChosen) {
  ScriptedMessages boxes;
  TNMass& w = Open();
  w.Edit[3]->setText(QStringLiteral("10"));
  w.Edit[1]->setText(QStringLiteral("5000"));
  w.Edit[10]->setText(QStringLiteral("95"));
  // Answers are used in order: the first opens the spectrum, the second names the output, which
  // gets ".plt" added.
  boxes.FileNext(root_ + "Data/RoreRuru/lidocaine_Mass.plt");
  boxes.FileNext(root_ + "Data/RoreRuru/cut");
  w.ToolButton(4)->click();
  EXPECT_EQ(w.Edit[10]->text(), "5");
  ASSERT_EQ(boxes.dialogs().size(), 2u);
  EXPECT_EQ(boxes.dialogs()[1].title, "Saving Filtered Data");
  // The suggested name joins the source's base name, the limits 10 and 5000, and Edit[10] after
  // its change from 95 to 5.
  EXPECT_EQ(boxes.dialogs()[1].fileName, root_ + "Data/RoreRuru/lidocaine_Mass_10-5000_5");
  EXPECT_EQ(w.CutOutFile, root_ + "Data/RoreRuru/cut.plt");
  EXPECT_TRUE(fs::exists(w.CutOutFile));
  EXPECT_TRUE(w.ClipboardImportOn);
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(MassWindowTest, MassakReturnsTheSpectrumFolderWithoutASpectrum) {
  ScriptedMessages boxes;
  ShortString result, help("Zelvix.chm"), root(root_), tables(root_ + "tables/"),
      results("Results"), presentation("Presentation"), spectra("RoreRuru"), avi("Avi");
  QTimer closer;
  closer.setInterval(20);
  // Massak blocks in a modal loop, so the window can be closed only from an event inside it. The
  // timer repeats because the first tick may come before the window is up.
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  closer.start();
  Massak(result, 6, help, root, tables, results, presentation, spectra, avi, 0);
  EXPECT_EQ(result.str(), root_ + "Data/RoreRuru");
}

}  // namespace
}  // namespace zx::massfrag
