// Whole fits through the windows: the stability-constant window, its fitting dialog, the result
// buttons, the screenshots, and the export as the launcher calls it.
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <filesystem>
#include <iostream>

#include "Fixture.h"
#include "datafiles/Exchange.h"
#include "datafiles/TextHelpers.h"
#include "ligara/Ligara.h"
#include "platform/Clipboard.h"
#include "platform/qt/QtPlatform.h"

namespace zx::test {
namespace {

namespace fs = std::filesystem;

// These tests press the real buttons of the stability-constant window and its fitting dialog and
// read the outcome from the widgets, the core state, the files in the results folder and the
// recorders. Both are modal, so the scripts nest: the dialog's script is registered before the
// press of Run, and that press returns only when the dialog is closed. Whatever must be checked
// after a window has gone is copied into locals of the test. The last test leaves the fixture's
// Show aside and steers the export with a polling timer.
const std::string kSource11 = "Metal-ligand 1-1.dat";
const std::string kDrive11 = "Metal-ligand 1-1.riv";

std::vector<std::string> Lines(QListWidget* box) {
  std::vector<std::string> lines;
  for (int i = 0; i < box->count(); ++i) lines.push_back(box->item(i)->text().toStdString());
  return lines;
}

// A list without lines counts as not filled, so a dialog that never filled its list fails the
// check instead of passing it with nothing to look at.
bool AllFilled(QListWidget* box) {
  if (box->count() == 0) return false;
  for (const std::string& line : Lines(box))
    if (line.empty()) return false;
  return true;
}

// The tolerance is relative with an absolute floor: 1e-9 around 0, and 5.5e-9 around 4.5. The
// sizes are asserted first because the loop indexes b by the length of a.
void ExpectSameParams(const std::vector<double>& a, const std::vector<double>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9 * (1 + std::abs(b[i]))) << i;
}

// Saves a window's picture for a look, and checks that it is one.
void Screenshot(QWidget& w, const std::string& file) {
  const QImage image = w.grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 300);
  ASSERT_TRUE(image.save(QString::fromStdString(file), "PNG"));
}

using FitWindow = KomplexFixture;

TEST_F(FitWindow, WholeFitOfTheOneToOneTitration) {
  // Filled inside the scripts and checked after Show, when both windows are gone.
  int gaugeSteps = 0;
  std::size_t params = 0;
  std::string dialogCaption;
  Show([&](TCKomplex& w) {
    Load(w, Complexes(kSource11), kDrive11);
    Click(w.RadioButton[5]);
    w.CheckBox1->setChecked(true);  // "Regression Diagnostics"
    // Registered before Run is pressed further down, since that press does not come back while the
    // dialog is open.
    WhenShown<TComplDialog>([&](TComplDialog& d) {
      dialogCaption = d.windowTitle().toStdString();
      EXPECT_TRUE(d.isMaximized());
      EXPECT_EQ(d.property("helpContext").toInt(), 4050);
      EXPECT_EQ(d.ListBox1->property("helpContext").toInt(), 4050);
      // A property that was never set also reads as 0.
      EXPECT_EQ(d.CheckBox1->property("helpContext").toInt(), 0);
      EXPECT_EQ(d.Edit8->toolTip(),
                QString::fromUtf8("Vstup pro zadání počátečního odhadu parametru pro optimalizaci"));
      EXPECT_EQ(d.focusWidget(), d.Edit8);
      // The initial values are in: every line filled, the methods enabled.
      const int count = d.Core().ParamCount;
      params = static_cast<std::size_t>(count);
      ASSERT_GT(count, 2);
      EXPECT_EQ(d.ListBox1->count(), count);
      EXPECT_TRUE(AllFilled(d.ListBox1));
      EXPECT_EQ(Lines(d.ListBox1), Lines(d.ListBox2));
      EXPECT_EQ(d.Label13->text().toStdString(), " Select method and set its parameters ");
      EXPECT_TRUE(d.Button3->isEnabled());
      EXPECT_EQ(d.Edit5->text(), QStringLiteral("1000"));
      // The names count from 1, so the entry at index count is the last parameter: the constant,
      // after the absorptivities.
      EXPECT_EQ(d.Core().ParamNames[static_cast<std::size_t>(count)].substr(0, 10), "log Beta11");

      // A line that is no number: named, and no parameter takes a new value, also not one
      // typed into a line before it.
      const std::vector<double> before = d.Core().Params;
      const std::vector<std::string> best = Lines(d.ListBox2);
      // Enters a text as a user does. The click goes to the viewport, which is what takes a list's
      // mouse events, and it brings the line's text into Edit8; that text has to be cleared before
      // the new one is typed.
      const auto enter = [&](int line, const std::string& text) {
        QTest::mouseClick(d.ListBox1->viewport(), Qt::LeftButton, {},
                          d.ListBox1->visualItemRect(d.ListBox1->item(line)).center());
        d.Edit8->clear();
        QTest::keyClicks(d.Edit8, QString::fromStdString(text));
        QTest::keyClick(d.Edit8, Qt::Key_Return);
      };
      const std::string first = d.ListBox1->item(0)->text().toStdString();
      const std::string second = d.ListBox1->item(1)->text().toStdString();
      QTest::mouseClick(d.ListBox1->viewport(), Qt::LeftButton, {},
                        d.ListBox1->visualItemRect(d.ListBox1->item(1)).center());
      EXPECT_EQ(d.Edit8->text().toStdString(), second);
      enter(1, "abc");
      enter(0, "12345");
      ASSERT_EQ(messages_.boxes().size(), 2u);
      EXPECT_EQ(messages_.boxes()[1].text, equil::ParameterLineText(2, "abc"));
      EXPECT_EQ(d.Core().Params, before);
      EXPECT_EQ(Lines(d.ListBox2), best);
      // Typed again with a comma: taken as the decimal point.
      std::string typed = second;
      // A value such as 0.25 is typed as 0,25 and has to show as 0.25 again; a text without a
      // point is typed unchanged.
      if (const std::size_t dot = typed.find('.'); dot != std::string::npos) typed[dot] = ',';
      enter(1, typed);
      EXPECT_EQ(d.ListBox1->item(1)->text().toStdString(), second);
      // Puts the first value back in place of 12345; the fits below would otherwise start from it.
      enter(0, first);
      EXPECT_EQ(messages_.boxes().size(), 2u);
      ExpectSameParams(d.Core().Params, before);

      d.Edit5->setText(QStringLiteral("1"));
      d.Edit6->setText(QStringLiteral("10"));
      for (int run = 0; run < 3; ++run) QTest::mouseClick(d.Button3, Qt::LeftButton);
      // Read here because the counter belongs to the dialog.
      gaugeSteps = d.GaugeSteps();
      EXPECT_TRUE(AllFilled(d.ListBox1));
      EXPECT_TRUE(AllFilled(d.ListBox2));
      EXPECT_TRUE(AllFilled(d.ListBox3));
      // Trimmed because the captions carry blanks at both ends, so one of blanks alone would not
      // count as empty.
      EXPECT_FALSE(d.Label13->text().trimmed().isEmpty());
      EXPECT_FALSE(d.Edit9->text().isEmpty());
      Screenshot(d, root_ + "dialog-after-fit.png");
      // Closes the dialog, which lets the press of Run below return.
      QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    // Still the two boxes of the bad line: neither the fits nor the rest of Run added one.
    EXPECT_EQ(messages_.boxes().size(), 2u) << messages_.texts().back();
    EXPECT_EQ(w.ActivationCount(), 1);
    EXPECT_TRUE(w.State().ParamsArchived);
    EXPECT_TRUE(fs::exists(Work("ZalPar.par")));
    for (QPushButton* b : {w.Button8, w.Button10, w.Button11, w.Button4}) EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(w.Button9->isEnabled());  // no printing
    EXPECT_FALSE(w.Button6->isEnabled());
    // An override cursor holds for the whole application, so one left behind would also reach the
    // tests that follow.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The report holds the fitted constant (the sample was made with 4.50).
    const std::string report = ReadWholeFile(Work("TempResult.txt"));
    const std::size_t at = report.find("  log Beta11 ");
    ASSERT_NE(at, std::string::npos) << report;
    // The search text is 13 characters long (two blanks, the ten of the name, one blank), so the
    // number is read from the 16 characters after it. Values from 4.48 to 4.52 pass.
    EXPECT_NEAR(std::stod(report.substr(at + 13, 16)), 4.5, 0.02) << report.substr(at, 80);
    EXPECT_EQ(w.Label1->text().toStdString(), " Please wait! ");  // set by the report's head

    QTest::mouseClick(w.Button8, Qt::LeftButton);
    EXPECT_EQ(gRecorder.listed, std::vector<std::string>{Work("TempResult.txt")});

    // "Plots Conc": the row as the plot window hands it back, the column through the curves.
    gRecorder.pick = true;
    gRecorder.pickRow = 3;
    gRecorder.pickCol = 2;
    // Kept from before the click, to show below that the pick really moved the column.
    const int col = w.State().GridCol;
    QTest::mouseClick(w.Button10, Qt::LeftButton);
    ASSERT_EQ(gRecorder.plots.size(), 1u);
    EXPECT_EQ(gRecorder.plots[0].file, Work("ComplConc.plt"));
    EXPECT_EQ(gRecorder.plots[0].results, "Results");
    EXPECT_EQ(gRecorder.plots[0].col, 0);  // the pick starts at 0
    EXPECT_EQ(w.State().GridRow, 3);
    const std::vector<int>& curves = w.State().CurveColumn;
    ASSERT_GT(curves.size(), 2u);
    // If the curve's column were the old one, the next check would pass without the pick having
    // been used. The picked 2 is an index into CurveColumn, not a column of the grid.
    EXPECT_NE(curves[2], col);
    EXPECT_EQ(w.State().GridCol, curves[2]);
    // "Plots Eps*Length": the row goes back to 1.
    QTest::mouseClick(w.Button11, Qt::LeftButton);
    EXPECT_EQ(gRecorder.plots.back().file, Work("ComplEpsL.plt"));
    // The recorder still hands back row 3 here, so the 1 comes from the window itself.
    EXPECT_EQ(w.State().GridRow, 1);
    // The fitting dialog and two plot windows closed; the activation ran once.
    EXPECT_EQ(w.ActivationCount(), 1);
    EXPECT_FALSE(w.Memo1->toPlainText().isEmpty());
    Screenshot(w, root_ + "window-after-run.png");
  });
  EXPECT_EQ(dialogCaption, "NonLinear Regression - Complexes, File: " + Complexes(kSource11));
  EXPECT_GT(gaugeSteps, 0);
  EXPECT_GT(params, 0u);
}

// Each entry fits its sample: the parameter list of the model, and the free metal's
// absorptivities in the epsM window.
TEST_F(FitWindow, EachEntryFitsItsSample) {
  struct Case {
    const char* mode;
    bool epsM;
    std::string source, drive;
    int button;
    const char* constant;
    int blocks;  // absorptivity blocks
    bool metalBlock;
  };
  const std::vector<Case> cases = {
      {"Acid", false, AcidBase("Indicator pKa 6.dat"), "Indicator pKa 6.riv", 1, "pKa", 1, false},
      {"Compl", false, Complexes(kSource11), kDrive11, 5, "log Beta11", 1, false},
      {"Compl", true, Complexes(kSource11), kDrive11, 5, "log Beta11", 2, true},
  };
  for (const Case& c : cases) {
    args_.mode = c.mode;
    messages_.clear();
    // Zero unless the dialog's script ran, so a dialog that never opened is caught by the check on
    // kept.
    int count = 0, eps = 0, kept = 0;
    std::vector<std::string> names;
    std::string title;
    Show(
        [&](TCKomplex& w) {
          title = w.windowTitle().toStdString();
          Load(w, c.source, c.drive);
          Click(w.RadioButton[static_cast<std::size_t>(c.button)]);
          WhenShown<TComplDialog>([&](TComplDialog& d) {
            count = d.Core().ParamCount;
            eps = d.Core().EpsParamCount;
            kept = d.Core().KeptWaveCount;
            names = d.Core().ParamNames;
            QTest::mouseClick(d.Button3, Qt::LeftButton);
          });
          QTest::mouseClick(w.Button3, Qt::LeftButton);
        },
        c.epsM);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages_.boxes().empty()) << c.source << ": " << messages_.texts().front();
    EXPECT_EQ(title.find("& epsM") != std::string::npos, c.epsM);
    ASSERT_GT(kept, 0) << c.source;
    // With 10 kept wavelengths, say, the epsM case has 2 * 10 = 20 absorptivities and 21
    // parameters: names[21] is the constant and names[20] the last absorptivity.
    EXPECT_EQ(eps, c.blocks * kept) << c.source;
    EXPECT_EQ(count, eps + 1) << c.source;
    EXPECT_EQ(names[static_cast<std::size_t>(count)].substr(0, std::string(c.constant).size()), c.constant);
    // Compared as two booleans, so the metal's block must close the absorptivities in the epsM
    // case and must not in the others.
    EXPECT_EQ(names[static_cast<std::size_t>(eps)].substr(0, 9) == "Eps M    ", c.metalBlock) << names[static_cast<std::size_t>(eps)];
  }
}

// The time from the press of Run to the fitting dialog on the 1:2 sample.
TEST_F(FitWindow, RunToTheDialogOnTheOneToTwoSample) {
  qint64 ms = -1;
  Show([&](TCKomplex& w) {
    Load(w, Complexes("Metal-ligand 1-2.dat"), "Metal-ligand 1-2.riv");
    Click(w.RadioButton[6]);
    WhenShown<TComplDialog>([&](TComplDialog&) {});
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    ms = w.RunToDialogMs();
  });
  EXPECT_TRUE(messages_.boxes().empty()) << messages_.texts().front();
  // The window reports -1 until the dialog has been shown. There is no upper limit: the time is
  // recorded, not judged.
  ASSERT_GE(ms, 0);
  RecordProperty("RunToDialogMs", static_cast<int>(ms));
  std::cout << "Run to the fitting dialog on the 1:2 sample: " << ms << " ms\n";
}

// The export as the launcher calls it: its own window, the file dialog of the platform, the
// cursor and the matrix handed back.
TEST_F(FitWindow, ExportHandsBackTheCursorAndTheMatrix) {
  QtClipboard clipboard;
  SetClipboard(&clipboard);
  const std::string source = Complexes(kSource11);
  std::string title;
  // The export call below blocks in the window's own event loop, so the steps are taken from a
  // timer that looks every 20 ms at which modal window is in front.
  auto* timer = new QTimer;
  timer->setInterval(20);
  int stage = 0;
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // Tested before the stages, because the file dialog comes up when stage is already 1. The
    // accept is queued so that this handler has returned before the dialog ends.
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      files->selectFile(QString::fromStdString(source));
      QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
      return;
    }
    if (stage == 0) {
      // Set before the click is queued, so that a later tick does not press the button again.
      stage = 1;
      title = modal->windowTitle().toStdString();
      // The button is found by its caption, as the export hands out no window. Its click is posted
      // because it opens a nested dialog, which would otherwise run inside this handler.
      for (QPushButton* b : modal->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Source matrix X, XY")) QTimer::singleShot(0, b, &QPushButton::click);
      return;
    }
    // The caption names a file once the matrix is loaded. The timer is stopped before Esc lets the
    // export return, since its handler refers to locals of this test.
    if (stage == 1 && modal->windowTitle().contains(QStringLiteral("File:"))) {
      stage = 2;
      timer->stop();
      timer->deleteLater();
      QTest::keyClick(modal, Qt::Key_Escape);
    }
  });
  timer->start();
  ShortString mode("Compl"), help(root_ + "ExeC/Zelvix.chm"), root(root_), results("Results"),
      equil("Equil"), presentation("Presentation");
  std::int32_t row = 7, col = 9;
  KonstKomplexity(mode, help, root, results, equil, presentation, 1, row, col, 0);
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(title, "Spectrum - Stability/Dissociation Constants");
  // Nothing was picked in a plot, so the cursor comes back as it was passed in.
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 9);
  TDataMatrix record, expected, lines;
  int cols = 0, rows = 0;
  // The source file is read again on its own, to have something to hold the handed-back matrix
  // against.
  ASSERT_TRUE(ReadDataFile(source, cols, rows, expected, lines));
  EXPECT_EQ(ReadExchange(root_, record), source);
  EXPECT_EQ(record.ColCount(), expected.ColCount());
  EXPECT_EQ(record.RowCount(), expected.RowCount());
  EXPECT_EQ(record.Cell(4, 2), expected.Cell(4, 2));
  // The clipboard is a local object, so its registration must end before it goes out of scope.
  SetClipboard(nullptr);
}

}  // namespace
}  // namespace zx::test
