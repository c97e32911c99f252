// The data menu as a user drives it: open a data file, edit it in the spreadsheet program (a
// stand-in that turns 7.25 into 9.75 and saves), accept the save offer, print the listing and
// open the file again.
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#include "MainFixture.h"
#include "datafiles/DataFile.h"
#include "listora/Listora.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"
#include "platform/qt/SpreadsheetSession.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

// Gives a test its own settings folder, an in-memory clipboard and scripted dialog answers, so a
// run touches neither the user's settings nor the desktop.
class DataMenuWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path has to be set before a QSettings object is created, because existing objects keep
    // their old location.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    QSettings("Program Zuba", "Zelvix").setValue(SpreadsheetSession::kSettingName, ZX_FAKE_SHEET);
    SetClipboard(&clipboard_);
  }
  // The clipboard is a member of the fixture, so the global pointer is reset before the object
  // dies.
  void TearDown() override { SetClipboard(nullptr); }

  static TDataMatrix Matrix() {
    return test::MatrixOf({{"Zuba", "pH", "A400"}, {"s1", "7.25", "0.125"}, {"s2", "8.5", "1.25"}});
  }
  // Returns void because the ASSERT macros need it; a failure here leaves the helper, not the
  // calling test.
  static void WaitForSpreadsheet(TCMain& w) {
    ASSERT_NE(w.sheetSession(), nullptr);
    // Waiting for a signal that has already been sent would run into the 10-second limit, so the
    // spy is set up just for a running program.
    if (w.sheetSession()->Running()) {
      QSignalSpy closed(w.sheetSession(), &SpreadsheetSession::closed);
      ASSERT_TRUE(closed.wait(10000));
    }
    ASSERT_TRUE(w.sheetState().left);
  }

  QTemporaryDir config_;
  MemoryClipboard clipboard_;
  ScriptedMessages script_;
};

TEST_F(DataMenuWindow, OpenEditInTheSpreadsheetSavePrintAndReopen) {
  MainFixture f("sheet-roundtrip");
  const std::string file = f.Root() + "Data/x.dat";
  ASSERT_TRUE(WriteDataFile(file, Matrix()));
  std::filesystem::create_directories(f.root / "Data" / "Results");
  TCMain w(f.options);
  w.state().FolderNames[kResultsSlot] = "Results";

  // Scripted answers are queued before the call that opens the dialog, here and in the later
  // steps.
  script_.FileNext(file);
  w.RunData(DataEntry::OpenFile);
  EXPECT_EQ(w.Grid().Cell(1, 1), "7.25");
  EXPECT_EQ(w.windowTitle().toStdString(), "Zelvix, File: " + file);

  w.EditingByExcel1Click();
  ASSERT_TRUE(w.sheetState().workbookOpen);
  EXPECT_FALSE(w.timerRunning());  // stepped back while the spreadsheet is open
  WaitForSpreadsheet(w);
  EXPECT_TRUE(w.sheetState().matrixChanged);
  // The edited value is in the grid before the save offer has been answered.
  EXPECT_EQ(w.Grid().Cell(1, 1), "9.75");

  script_.FileNext(file);  // the save offer: keep the name
  // The tick is called by hand; it makes the save offer and clears the left flag that marked the
  // closed spreadsheet.
  w.TimerTick();
  EXPECT_FALSE(w.sheetState().left);
  ASSERT_FALSE(script_.dialogs().empty());
  EXPECT_EQ(script_.dialogs().back().title, "File Save As");

  w.RunData(DataEntry::Print);
  ASSERT_EQ(f.data.printed.size(), 1u);
  QTemporaryDir out;
  const QString pdf = out.filePath("listing.pdf");
  {
    // The block ends the printer's life before pdftotext opens the PDF.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    listora::PrintTextFile(f.data.printed[0], printer);
  }
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-layout", pdf, "-"});
  // This also fails when pdftotext is not installed, since a process that never started cannot
  // finish.
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  EXPECT_TRUE(text.contains("DATA LISTING")) << text.toStdString();
  EXPECT_TRUE(text.contains("9.75")) << text.toStdString();

  // Emptying the grid ensures that the values checked below come from the saved file.
  w.Grid() = TDataMatrix();
  script_.FileNext(file);
  w.RunData(DataEntry::OpenFile);
  EXPECT_EQ(w.Grid().Cell(1, 1), "9.75");
  EXPECT_EQ(w.Grid().Cell(2, 2), "1.25");
}

TEST_F(DataMenuWindow, AWorkbookOpensAsANewMatrix) {
  MainFixture f("sheet-import");
  const std::string book = f.Root() + "Data/titration.xlsx";
  // The stand-in "converts" by copying: the workbook holds the text it gives.
  ASSERT_TRUE(WriteWholeFile(book, "Zuba;pH;A\n;7.25;0.5\ns2;8;0.25\n"));
  TCMain w(f.options);
  script_.FileNext(book);
  w.EditingByExcel1Click();
  EXPECT_EQ(script_.dialogs().back().title, "Open Excel Data");
  ASSERT_TRUE(w.sheetState().workbookOpen);
  // The import keeps the workbook's folder and base name but takes the extension .dat, so saving
  // does not aim at the workbook.
  EXPECT_EQ(w.state().CurrentFileName, f.Root() + "Data/titration.dat");
  WaitForSpreadsheet(w);
  EXPECT_EQ(w.Grid().Cell(0, 1), "1");  // an empty row name comes back as its number
  EXPECT_EQ(w.Grid().Cell(1, 1), "9.75");

  script_.FileNext(f.Root() + "Data/titration.dat");
  w.TimerTick();
  EXPECT_TRUE(std::filesystem::exists(f.root / "Data" / "titration.dat"));
}

TEST_F(DataMenuWindow, NoSpreadsheetProgram) {
  // Replaces the working program that SetUp stored, before the window is built.
  QSettings("Program Zuba", "Zelvix").setValue(SpreadsheetSession::kSettingName,
                                               "/nonexistent/spreadsheet");
  MainFixture f("sheet-none");
  TCMain w(f.options);
  w.EditingByExcel1Click();
  EXPECT_EQ(script_.texts().back(), "Excel may be not installed in your computer, no export");

  // A program that is there but a cancelled import: nothing opens.
  QSettings("Program Zuba", "Zelvix").setValue(SpreadsheetSession::kSettingName, ZX_FAKE_SHEET);
  // The same window now gets past the missing-program message, so the changed setting takes effect
  // without a restart.
  w.EditingByExcel1Click();
  EXPECT_EQ(script_.texts().back(), "No file was not readed or imported to Excel");
  EXPECT_FALSE(w.sheetState().workbookOpen);
}

}  // namespace
}  // namespace zx
