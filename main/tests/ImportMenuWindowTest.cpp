// The instrument importers and the DriVec menu as a user drives them from the main window:
// each sample instrument file imported, a failed import, and a drive vector for the titration
// built in the editor, saved, reopened, saved under another name, listed and printed.
#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "MainFixture.h"
#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/NumberText.h"
#include "listora/Listora.h"
#include "mainui/TCRidVec.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"

namespace zx {
namespace {

namespace fs = std::filesystem;

// The plot inspector as the importers call it: the file shown and whether from the menu.
struct PlotCall {
  std::string file;
  int fromMenu;
};
std::vector<PlotCall> plotCalls;
void RecordPloty(ShortString&, ShortString&, ShortString&, ShortString& file, ShortString&,
                 ShortString&, std::int32_t&, std::int32_t&, std::uint8_t fromMenu,
                 std::uint8_t) {
  plotCalls.push_back({file.str(), fromMenu});
}

class ImportMenuWindow : public ::testing::Test {
 protected:
  void SetUp() override { SetClipboard(&clipboard_); }
  void TearDown() override { SetClipboard(nullptr); }

  // A sample of the installation copied into the fixture's data folder.
  static std::string Sample(const MainFixture& f, const std::string& relative) {
    const fs::path to = f.root / "Data" / relative;
    fs::create_directories(to.parent_path());
    fs::copy_file(fs::path(ZX_SOURCE_ROOT) / "install" / "Data" / relative, to,
                  fs::copy_options::overwrite_existing);
    return to.string();
  }
  static bool Enabled(TCMain& w, const char* menu, const char* caption) {
    QAction* a = w.action(QString::fromLatin1(menu), QString::fromLatin1(caption));
    return a && a->isEnabled();
  }
  static void Trigger(TCMain& w, const char* menu, const char* caption) {
    QAction* a = w.action(QString::fromLatin1(menu), QString::fromLatin1(caption));
    ASSERT_NE(a, nullptr) << caption;
    ASSERT_TRUE(a->isEnabled()) << caption;
    a->trigger();
  }
  // The editor shown by a DriVec entry: `steps` run in its modal loop, then it is closed.
  static void InEditor(TCMain& w, std::function<void(TCRidVec&)> steps) {
    QTimer::singleShot(0, &w, [&w, steps] {
      TCRidVec& editor = *w.ridVec();
      steps(editor);
      QTest::mouseClick(editor.CloseButton(), Qt::LeftButton);
    });
  }
  static std::string PdfText(const std::string& listing) {
    QTemporaryDir out;
    const QString pdf = out.filePath("listing.pdf");
    {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      listora::PrintTextFile(listing, printer);
    }
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    pdftotext.waitForFinished(30000);
    return pdftotext.readAllStandardOutput().toStdString();
  }

  MemoryClipboard clipboard_;
  ScriptedMessages script_;
};

TEST_F(ImportMenuWindow, EachSampleBecomesTheMatrixWithItsFileBesideTheSource) {
  const struct {
    const char* caption;
    const char* sample;
    const char* folder;
    const char* pattern;
    const char* written;
    int cols, rows;
    int col, row;  // a cell to check
    const char* value;
  } cases[] = {
      {"Chromatogram CSV", "RoreRuru/caffeine_std.csv", "RoreRuru", "*.csv",
       "RoreRuru/caffeine_std_Chrom.plt", 3, 302, 1, 2, "0.02"},
      {"Mass Spectrum CSV", "RoreRuru/toluene_ms.csv", "RoreRuru", "*.csv",
       "RoreRuru/toluene_Mass.plt", 3, 14, 2, 11, "100"},
      {"ElectroChem txt", "ElectroChem/ferrocene_cv.txt", "ElectroChem", "*.txt",
       "ElectroChem/ferrocene_cv.txt_ElectroChem.plt", 3, 202, 1, 2, "-0.19"},
      {"IR spectrum CSV (';' as separator)", "Ired/polystyrene.csv", "Ired", "*.csv",
       "Ired/polystyrene_Ired.dat", 902, 3, 1, 1, "400"},
      {"From HP IR Manager", "Ired/polystyrene.asc", "Ired", "*.asc",
       "Ired/polystyrene.asc_Ired.dat", 452, 3, 1, 2, "95"},
  };
  MainFixture f("importers");
  f.options.exports.Ploty = &RecordPloty;
  TCMain w(f.options);
  for (const auto& c : cases) {
    plotCalls.clear();
    SCOPED_TRACE(c.caption);
    const std::string picked = Sample(f, c.sample);
    const std::string written = f.Root() + "Data/" + c.written;
    script_.clear();
    script_.FileNext(picked);
    // The IR imports open the wave data manager on the written file: note its caption, close it.
    const bool ir = std::string(c.caption).find("IR") != std::string::npos;
    QString managerTitle;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        managerTitle = m->windowTitle();
        m->close();
      }
    });
    closer.start(20);
    Trigger(w, "Data", c.caption);
    closer.stop();
    EXPECT_EQ(managerTitle.startsWith("Wave Data Manager"), ir) << managerTitle.toStdString();
    // The plot imports show their plot file in the plot inspector, not as from the menu.
    if (ir) {
      EXPECT_TRUE(plotCalls.empty());
    } else {
      ASSERT_EQ(plotCalls.size(), 1u);
      EXPECT_EQ(plotCalls[0].file, f.Root() + "Data/" + c.written);
      EXPECT_EQ(plotCalls[0].fromMenu, 0);
    }
    // The ".asc" import reads back the record the manager hands back at its close: the matrix
    // in the manager's number text, named by the written data file.
    const bool asc = std::string(c.caption) == "From HP IR Manager";

    ASSERT_EQ(script_.dialogs().size(), 1u);
    EXPECT_EQ(script_.dialogs()[0].title, "Open File");
    EXPECT_EQ(script_.dialogs()[0].initialDir, f.Root() + "Data/" + c.folder + "/");
    EXPECT_EQ(script_.dialogs()[0].fileName, c.pattern);
    EXPECT_TRUE(script_.boxes().empty()) << script_.texts().front();
    EXPECT_EQ(w.Grid().ColCount(), c.cols);
    EXPECT_EQ(w.Grid().RowCount(), c.rows);
    if (asc)
      EXPECT_EQ(std::stod(w.Grid().Cell(c.col, c.row)), std::stod(c.value));
    else
      EXPECT_EQ(w.Grid().Cell(c.col, c.row), c.value);
    EXPECT_EQ(w.state().CurrentFileName, written);
    EXPECT_EQ(w.windowTitle().toStdString(), "Zelvix, File: " + (asc ? written : picked));
    EXPECT_TRUE(Enabled(w, "Data", "Save to File"));
    EXPECT_TRUE(Enabled(w, "Data", "Copy to Clipboard"));
    EXPECT_TRUE(w.timerRunning());

    TDataMatrix back, lines;
    int cols = 0, rows = 0;
    ASSERT_TRUE(ReadDataFile(written, cols, rows, back, lines));
    EXPECT_EQ(cols, c.cols);
    EXPECT_EQ(back.Cell(c.col, c.row), c.value);
    TDataMatrix record;
    if (asc) {
      EXPECT_TRUE(clipboard_.Text().empty());  // the read-back takes the record
    } else {
      EXPECT_EQ(ParseExchangeClipboardText(clipboard_.Text(), record),
                std::string(c.caption).rfind("IR", 0) == 0 ? written : picked);
    }
  }
  // The IR CSV's raw fields stay in the second grid.
  EXPECT_EQ(w.LineGrid().Cell(1, 1), "4000.0");
}

TEST_F(ImportMenuWindow, AFailedImportLeavesTheMatrixAndItsFile) {
  MainFixture f("import-failed");
  TCMain w(f.options);
  const std::string good = Sample(f, "RoreRuru/toluene_ms.csv");
  script_.FileNext(good);
  Trigger(w, "Data", "Mass Spectrum CSV");
  const std::string current = w.state().CurrentFileName;
  const QString title = w.windowTitle();
  ASSERT_EQ(w.Grid().Cell(2, 11), "100");

  const std::string bad = f.Root() + "Data/RoreRuru/bad.csv";
  ASSERT_TRUE(WriteWholeFile(bad, "x\r\nSample, bad.D\r\nh\r\n1,5\r\n2,1.2.3\r\n"));
  for (const char* caption : {"Chromatogram CSV", "Mass Spectrum CSV"}) {
    script_.clear();
    script_.FileNext(bad);
    Trigger(w, "Data", caption);
    EXPECT_EQ(script_.texts(), std::vector<std::string>{"'1.2.3' is not a valid floating point value"});
    EXPECT_EQ(w.Grid().Cell(2, 11), "100");
    EXPECT_EQ(w.state().CurrentFileName, current);
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_FALSE(fs::exists(f.root / "Data" / "RoreRuru" / "bad_Chrom.plt"));
    EXPECT_TRUE(w.timerRunning());
  }

  // A chromatogram of the same sample name whose data area holds text: one warning, and the
  // matrix, caption, current file and the earlier import's plot file stay.
  const std::string first = Sample(f, "RoreRuru/caffeine_std.csv");
  script_.clear();
  script_.FileNext(first);
  Trigger(w, "Data", "Chromatogram CSV");
  const std::string plot = f.Root() + "Data/RoreRuru/caffeine_std_Chrom.plt";
  const std::string plotText = ReadWholeFile(plot);
  ASSERT_FALSE(plotText.empty());
  const std::string chromFile = w.state().CurrentFileName;
  const QString chromTitle = w.windowTitle();
  const std::string text = f.Root() + "Data/RoreRuru/text.csv";
  ASSERT_TRUE(WriteWholeFile(text, "Data File: X\r\nSample Name, caffeine_std.D\r\nTime,Signal\r\n"
                                   "0.00,n.d.\r\n0.02,high\r\n"));
  script_.clear();
  script_.FileNext(text);
  Trigger(w, "Data", "Chromatogram CSV");
  EXPECT_EQ(script_.texts(), std::vector<std::string>{kTextInDataArea});
  EXPECT_EQ(w.Grid().RowCount(), 302);
  EXPECT_EQ(w.Grid().Cell(1, 2), "0.02");
  EXPECT_EQ(w.state().CurrentFileName, chromFile);
  EXPECT_EQ(w.windowTitle(), chromTitle);
  EXPECT_EQ(ReadWholeFile(plot), plotText);
  TDataMatrix record;
  EXPECT_EQ(ReadExchange(f.Root(), record), first);  // the record is the earlier import's

  // Cancelled: nothing changes.
  Trigger(w, "Data", "ElectroChem txt");
  EXPECT_EQ(w.state().CurrentFileName, chromFile);
  EXPECT_EQ(w.Grid().Cell(1, 2), "0.02");
}

TEST_F(ImportMenuWindow, DriveVectorForTheTitrationBuiltSavedReopenedAndPrinted) {
  MainFixture f("drivevector");
  const std::string data = Sample(f, "Indicator titration.dat");
  TCMain w(f.options);
  w.state().PrintEnabled = true;
  EXPECT_EQ(w.action("DriVec", "New")->property("helpContext").toInt(), 710);
  EXPECT_EQ(w.action("DriVec", "Print")->property("helpContext").toInt(), 770);
  for (const char* entry : {"Save to File", "Save to File as ...", "Edit", "Print"})
    EXPECT_FALSE(Enabled(w, "DriVec", entry)) << entry;
  const std::string mainFile = w.state().CurrentFileName;
  const QString mainCaption = w.windowTitle();

  // New: the titration's columns from NewData, every column a wavelength by a double click,
  // then h for the pH column; z is refused and leaves the wavelength of its row.
  script_.FileNext(data);
  const std::string riv = f.Root() + "Data/Ridvec/Indicator titration.riv";
  script_.FileNext(riv);
  InEditor(w, [&](TCRidVec& editor) {
    editor.Button1Click();
    QTableWidget* grid = editor.StringGrid3();
    EXPECT_EQ(editor.windowTitle().toStdString(), "Drivec, File: " + data);
    ASSERT_EQ(grid->rowCount(), 12);
    EXPECT_EQ(editor.Roles().Cell(0, 2), "    2     A400                ");
    const QPoint at = grid->visualItemRect(grid->item(3, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(editor.Roles().Cell(1, 12), "w");
    grid->setCurrentCell(0, 1);
    QTest::keyClick(grid, 'h');
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(editor.Roles().Cell(1, 2), "w");
    QTest::keyClick(grid, 'z');
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(editor.Roles().Cell(1, 2), "w");
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("w"));
    QTest::keyClick(grid, 'x');
    EXPECT_EQ(editor.Roles().Cell(1, 2), "w");
    QTest::keyClick(grid, 'w');
    EXPECT_EQ(grid->currentRow(), 2);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(editor.isVisible());  // Enter in the grid does not close the editor
  });
  Trigger(w, "DriVec", "New");
  ASSERT_FALSE(script_.dialogs().empty());
  EXPECT_EQ(script_.dialogs().back().title, "New Drive Vector Save As");
  EXPECT_EQ(script_.dialogs().back().initialDir, f.Root() + "Data/Ridvec/");
  EXPECT_EQ(script_.dialogs().back().fileName, "Indicator titration.riv");
  EXPECT_TRUE(w.state().DriveVectorComplete);
  EXPECT_EQ(w.state().DriveVectorFileName, riv);
  EXPECT_EQ(w.state().CurrentFileName, mainFile);  // NewData leaves the main file
  EXPECT_EQ(w.windowTitle(), mainCaption);
  for (const char* entry : {"Save to File", "Save to File as ...", "Edit", "Print"})
    EXPECT_TRUE(Enabled(w, "DriVec", entry)) << entry;
  TDataMatrix saved;
  ASSERT_TRUE(ReadDriveVector(riv, saved));
  EXPECT_EQ(saved.RowCount(), 13);
  EXPECT_EQ(saved.Cell(1, 1), "h");
  EXPECT_EQ(saved.Cell(1, 12), "w");
  EXPECT_EQ(saved.Cell(0, 1), "    1     pH                  ");

  // From File: the shipped vector of the titration.
  const std::string shipped = Sample(f, "Ridvec/Indicator titration.riv");
  w.LineGrid() = TDataMatrix();
  script_.FileNext(shipped);
  Trigger(w, "DriVec", "From File");
  EXPECT_EQ(script_.dialogs().back().title, "Drive Vector Open");
  EXPECT_EQ(w.windowTitle().toStdString(), "Zelvix, File: " + shipped);
  EXPECT_EQ(w.LineGrid().RowCount(), 13);
  EXPECT_EQ(w.LineGrid().Cell(1, 1), "h");
  EXPECT_EQ(w.LineGrid().Cell(0, 3), "    3     A420      ");

  // Edit without a change saves nothing.
  const std::size_t dialogs = script_.dialogs().size();
  InEditor(w, [&](TCRidVec& editor) {
    EXPECT_EQ(editor.windowTitle().toStdString(), "DriVec, File: " + shipped);
    EXPECT_EQ(editor.StringGrid3()->rowCount(), 12);
    EXPECT_EQ(editor.Roles().Cell(1, 1), "h");
    QTest::keyClick(editor.StringGrid3(), Qt::Key_Up);  // an arrow is no change
  });
  Trigger(w, "DriVec", "Edit");
  EXPECT_EQ(script_.dialogs().size(), dialogs);

  // Save as another file: the same lines under a new first line.
  const std::string copy = f.Root() + "Data/Ridvec/copy.riv";
  script_.FileNext(copy);
  Trigger(w, "DriVec", "Save to File as ...");
  EXPECT_EQ(script_.dialogs().back().fileName, "Indicator titration.riv");
  EXPECT_EQ(ReadWholeFile(copy), copy + ReadWholeFile(shipped).substr(ReadWholeFile(shipped).find("\r\n")));

  // Print: the listing in the data folder, through the printer.
  Trigger(w, "DriVec", "Print");
  ASSERT_EQ(f.data.printed.size(), 1u);
  EXPECT_EQ(f.data.printed[0], f.Root() + "Data/TempRiv.txt");
  // The printed words, blanks and line ends collapsed (the PDF's text keeps no exact spacing).
  std::string words;
  for (char ch : PdfText(f.data.printed[0])) {
    const bool blank = ch == ' ' || ch == '\n' || ch == '\f';
    if (!blank) words += ch;
    else if (!words.empty() && words.back() != ' ') words += ' ';
  }
  EXPECT_NE(words.find("DRIVE VECTOR"), std::string::npos) << words;
  EXPECT_NE(words.find("copy.riv"), std::string::npos) << words;
  EXPECT_NE(words.find("Columns w 2 3 4 5 6 7 8 9 10 11 12 Columns m Columns l"),
            std::string::npos) << words;

  // A damaged vector: its bad line is reported, saving and printing go off.
  const std::string bad = f.Root() + "Data/bad.riv";
  ASSERT_TRUE(WriteWholeFile(bad, "bad.riv\r\n2\r\nw a\r\nq b\r\n"));
  script_.clear();
  script_.FileNext(bad);
  Trigger(w, "DriVec", "From File");
  EXPECT_EQ(script_.texts(), (std::vector<std::string>{
                                 "In column 2 of Drive vector is bad symbol 'q'",
                                 "Error in reading of bad.riv"}));
  EXPECT_FALSE(Enabled(w, "DriVec", "Save to File"));
  EXPECT_FALSE(Enabled(w, "DriVec", "Print"));
  EXPECT_TRUE(Enabled(w, "DriVec", "Edit"));
}

}  // namespace
}  // namespace zx
