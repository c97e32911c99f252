// The wave data manager opened from the main menu and through ShowWaveManager, driven as a
// user would: folder, import, pointers, zoom, smoothing, deletion, hand-back.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "MainFixture.h"
#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "mainui/TNWave.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"
#include "platform/qt/QtPlatform.h"
#include "testsupport/Matrices.h"
#include "testsupport/QtWait.h"

namespace zx {
namespace {

namespace fs = std::filesystem;

// Copies a sample library of the installation into the fixture's Waves folder.
std::string SampleLibrary(const MainFixture& f, const std::string& name) {
  // The copy lies in the fixture's folder, so files a test saves into its library do not end up in
  // the installation's sample.
  const fs::path to = f.root / "Data/Waves" / name;
  fs::create_directories(to.parent_path());
  fs::copy(fs::path(ZX_SOURCE_ROOT) / "install/Data/Waves" / name, to,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return to.string();
}

// Runs `body` on the manager once it is the active modal window, while `open` runs it.
bool WithManager(const std::function<void()>& open, const std::function<void(TNWave&)>& body) {
  bool ran = false;
  // `open` does not return while the modal window is up, so the timer is set beforehand and fires
  // inside that window's event loop.
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<TNWave*>(QApplication::activeModalWidget());
    // If another window or none is active, `ran` stays false and the caller's assertion reports
    // it.
    if (!w) return;
    // A failed ASSERT in the body leaves just the body. `ran` is still set and the window is still
    // closed.
    body(*w);
    ran = true;
    // `open` would not return if the body left the window up. A body that has closed it itself
    // keeps its own result.
    if (w->isVisible()) w->accept();
  });
  open();
  return ran;
}

// lrint takes exact halves to the even neighbour in the default rounding mode, so 2.5 gives 2.
int Round(double v) { return static_cast<int>(std::lrint(v)); }

int CountPixels(const QImage& img, const std::function<bool(QRgb)>& test) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += test(img.pixel(x, y)) ? 1 : 0;
  return n;
}

TEST(WaveManager, ImportedSpectraAreReadZoomedSmoothedAndHandedBack) {
  InstallQtPlatform();
  ScriptedMessages messages;
  MainFixture f("wave-import");
  const std::string library = SampleLibrary(f, "HP wav sample");
  const std::string saveAs = library + "/indicator.dat";
  // The replies are queued before the window opens and are used up in order: this one by the
  // import, the second file name by the save after the deletion.
  messages.FileNext(saveAs);                  // the import's save offer
  messages.AnswerNext(MsgAnswer::Yes);        // "Save data as new file? "
  const std::string kept = library + "/kept.dat";
  messages.FileNext(kept);
  TCMain w(f.options);
  // The cursor is put away from its start so that its reset after the hand-back can be seen.
  w.state().CursorRow = 7;
  w.state().CursorCol = 3;
  // Lives outside the body because the window is gone when the main matrix is compared.
  TDataMatrix handedBack;
  ASSERT_TRUE(WithManager([&] { w.FromWave1Click(); }, [&](TNWave& m) {
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Wave Data Manager"));
    EXPECT_TRUE(m.folderList()->isVisible());
    EXPECT_EQ(m.property("helpContext").toInt(), 1000);
    m.setListFolder(library);
    m.button(QStringLiteral("Choice and Set Library"))->click();
    ASSERT_EQ(m.working().RowCount(), 7);  // five spectra
    ASSERT_EQ(m.working().ColCount(), 352);  // 350..700 nm
    EXPECT_EQ(m.working().Cell(0, 2), "indicator_pH3.0     ");
    EXPECT_EQ(m.currentFileName(), saveAs);
    EXPECT_TRUE(fs::exists(saveAs));
    ASSERT_FALSE(messages.dialogs().empty());
    // The proposal is built from the library folder's name, while the scripted user chose another
    // name, which then becomes the current file.
    EXPECT_EQ(messages.dialogs().back().fileName, library + "/HP wav sample.dat");
    EXPECT_EQ(messages.dialogs().back().title, "Saving to Zuba file");
    // The button appears with the zoom further down.
    EXPECT_FALSE(m.button(QStringLiteral("Export and Run"))->isVisible());

    // The pointers start at the image's edges.
    const CurveImage img = m.imageGeometry();
    EXPECT_EQ(m.xBox(TNWave::Side::Left)->text(), QStringLiteral("350"));
    EXPECT_EQ(m.xBox(TNWave::Side::Right)->text(), QStringLiteral("700"));

    // Drag the left mark to a quarter of the image: x about 437 nm.
    QLabel* mark = m.mark(TNWave::Side::Left);
    QTest::mousePress(mark, Qt::LeftButton, {}, mark->rect().center());
    // A point of the drawing panel. The mark takes positions relative to itself, hence the mapFrom
    // calls below.
    const QPoint to(img.left + img.width / 4, mark->y() + 5);
    // Built by hand so that it reports the left button as held during the move, as in a real drag.
    QMouseEvent move(QEvent::MouseMove, mark->mapFrom(m.drawingPanel(), to),
                     mark->mapToGlobal(mark->mapFrom(m.drawingPanel(), to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mark, &move);
    QTest::mouseRelease(mark, Qt::LeftButton, {}, mark->mapFrom(m.drawingPanel(), to));
    const int leftX = m.xBox(TNWave::Side::Left)->text().toInt();
    // 350 + 350 / 4 is 437 in whole numbers. The tolerance allows for whole pixels standing for
    // whole wavelengths.
    EXPECT_NEAR(leftX, 350 + 350 / 4, 2);
    EXPECT_NEAR(m.pointerPosition(TNWave::Side::Left), to.x(), 1);
    EXPECT_FALSE(m.yBox(TNWave::Side::Left)->text().isEmpty());

    // Type the right pointer's x.
    QLineEdit* right = m.xBox(TNWave::Side::Right);
    right->setText(QStringLiteral("600"));
    QTest::keyClick(right, Qt::Key_Return);
    // 600 lies 250 of the 350 nm into the span, and the image's left edge is added because the
    // pointer is placed on the panel.
    EXPECT_EQ(m.pointerPosition(TNWave::Side::Right), img.left + Round(img.width * 250.0 / 350));

    // The read-out cursor walks the current curve with the arrow keys.
    m.readoutBox()->click();
    EXPECT_TRUE(m.readoutMarker()->isVisible());
    EXPECT_EQ(m.readoutPoint(), 175);
    QTest::keyClick(m.keyCatcher(), Qt::Key_Right);
    EXPECT_EQ(m.readoutPoint(), 176);
    // Column c holds 349 + c, so point 176 is 525 nm.
    EXPECT_TRUE(m.readoutLabel()->text().startsWith(QStringLiteral("525; ")));
    QTest::keyClick(m.keyCatcher(), Qt::Key_Up);
    EXPECT_EQ(m.curveRow(), 3);
    // Switches the read-out off again, so that the later steps run without its marker.
    m.readoutBox()->click();

    // Zoom to the pointers and back.
    m.button(QStringLiteral("Zoom"))->click();
    // From leftX to 600 with both ends included, plus the label column.
    EXPECT_EQ(m.display().ColCount(), 600 - leftX + 2);
    EXPECT_EQ(m.display().Cell(1, 1), std::to_string(leftX));
    EXPECT_TRUE(m.button(QStringLiteral("Source"))->isVisible());
    EXPECT_TRUE(m.button(QStringLiteral("Export and Run"))->isVisible());
    EXPECT_FALSE(m.button(QStringLiteral("Export and Run"))->isEnabled());  // no library
    EXPECT_EQ(m.palette().color(QPalette::Window), QColor(255, 238, 0));
    m.button(QStringLiteral("Source"))->click();
    EXPECT_EQ(m.display().ColCount(), 352);

    // Smoothing: a moving average of the working matrix.
    m.smoothBox()->setValue(2);
    EXPECT_EQ(m.smoothBox()->maximum(), 352 - 5);
    // Smoothing changes the display alone; the working matrix keeps the imported values to start
    // from again.
    EXPECT_NE(m.display().Cell(10, 2), m.working().Cell(10, 2));
    m.smoothBox()->setValue(0);

    // Click on a curve: it becomes the current one.
    const int px = std::stoi(m.pixels().Cell(200, 1));
    const int py = std::stoi(m.pixels().Cell(200, 6));
    QTest::mouseClick(m.image(), Qt::LeftButton, {}, QPoint(px, py));
    EXPECT_EQ(m.curveBox()->value(), 5);
    EXPECT_EQ(m.curveRow(), 6);
    EXPECT_EQ(m.nameBox()->text(), QStringLiteral("indicator_pH5.0     "));

    // Delete it; the display keeps the pointer span.
    m.button(QStringLiteral("Delete Curve"))->click();
    EXPECT_EQ(m.working().RowCount(), 6);
    // The row after the deleted one does not exist, so the fourth curve is now the last and row 6
    // reads empty.
    EXPECT_EQ(m.working().Cell(0, 5), "indicator_pH4.5     ");
    EXPECT_EQ(m.working().Cell(0, 6), "");
    // The deleted curve was the current one; the choice goes back to the first curve row.
    EXPECT_EQ(m.curveRow(), 2);
    EXPECT_EQ(m.curveBox()->maximum(), 4);
    EXPECT_EQ(messages.boxes().back().text, "Save data as new file? ");
    // The proposal is the library folder and the current file's name.
    EXPECT_EQ(messages.dialogs().back().fileName, library + "/indicator.dat");
    EXPECT_EQ(m.currentFileName(), kept);
    int cols = 0, rows = 0;
    TDataMatrix written, lines;
    ASSERT_TRUE(ReadDataFile(kept, cols, rows, written, lines));
    // The file holds the display and not the full working matrix, so its column count follows the
    // pointer span.
    EXPECT_EQ(cols, m.display().ColCount());
    EXPECT_EQ(rows, 6);

    // The drawing: curves in black, the current one in red.
    const QImage shot = m.grab().toImage();
    shot.save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/wave-manager.png"));
    const QImage curves = m.image()->image();
    // The limits are loose because the exact number of pixels depends on the image size and the
    // drawing.
    EXPECT_GT(CountPixels(curves, [](QRgb c) { return c == qRgb(0, 0, 0); }), 500);
    EXPECT_GT(CountPixels(curves, [](QRgb c) { return c == qRgb(255, 0, 0); }), 200);
    EXPECT_GT(CountPixels(shot, [](QRgb c) { return c != qRgb(255, 255, 255); }), 10000);
    EXPECT_TRUE(m.saved());
    // Copied before closing, so that the main window can be compared with what was on show last.
    handedBack = m.display();
    m.button(QStringLiteral("Close"))->click();
  }));
  EXPECT_EQ(w.Grid().ColCount(), handedBack.ColCount());
  EXPECT_EQ(w.Grid().RowCount(), handedBack.RowCount());
  EXPECT_EQ(w.Grid().Cell(5, 3), handedBack.Cell(5, 3));
  EXPECT_EQ(w.state().CurrentFileName, kept);
  EXPECT_EQ(w.windowTitle(), QString::fromStdString("Zelvix, File: " + kept));
  EXPECT_EQ(w.state().CursorRow, 1);
  EXPECT_EQ(w.state().CursorCol, 1);
  EXPECT_TRUE(w.action(QStringLiteral("Data"), QStringLiteral("Save to File"))->isEnabled());
  EXPECT_TRUE(w.timerRunning());
}

// The presentation library's stand-ins: what they were called with.
struct PresentationCalls {
  int presPict = 0, present = 0, side = 0;
  // `goOn` is the answer the fake composer gives. `deleteOld` starts at 9, a value that differs
  // from the expected 0, so a call that did not set it would show.
  std::uint8_t goOn = 1, pictureReady = 0, deleteOld = 9;
  std::string description;
} gCalls;

// Plain functions without an object of their own, so they record their arguments in gCalls.
void FakePresPict(ShortString&, ShortString& root, ShortString& folder, std::int32_t side,
                  std::uint8_t, std::uint8_t&, std::uint8_t& goOn) {
  ++gCalls.presPict;
  gCalls.side = side;
  // Read during the call, which shows that the description was already on disk when the composer
  // started.
  gCalls.description = ReadWholeFile(root.str() + "Data/" + folder.str() + "/IntPresent.prs");
  goOn = gCalls.goOn;
}
// Keeps the two flags that the test checks; the names and the last argument are ignored.
void FakePresent(ShortString&, ShortString&, ShortString&, ShortString&, std::uint8_t deleteOld,
                 std::uint8_t pictureReady, std::uint8_t) {
  ++gCalls.present;
  gCalls.deleteOld = deleteOld;
  gCalls.pictureReady = pictureReady;
}

TEST(WaveManager, ExportAndRunHandsTheZoomedSpectraToThePresentation) {
  InstallQtPlatform();
  // The functions are registered for the whole process and not for one window, so they are taken
  // out again at the end of the test.
  SetWavePresentation(&FakePresPict, &FakePresent);
  // Yes and No in the composer, then a presentation folder that cannot take the file.
  for (int round : {0, 1, 2}) {
    const std::uint8_t goOn = round == 0 ? 1 : 0;
    const bool writable = round < 2;
    // The reset puts goOn back to 1, so the round's own answer has to be set after it.
    gCalls = {};
    gCalls.goOn = goOn;
    ScriptedMessages messages;
    MainFixture f("wave-export");
    // In the last round the folder stays away, and writing the description has nowhere to go.
    fs::remove_all(f.root / "Data/Presentation");
    if (writable) fs::create_directories(f.root / "Data/Presentation");
    const std::string library = SampleLibrary(f, "HP wav sample");
    messages.FileNext(library + "/indicator.dat");
    TCMain w(f.options);
    ASSERT_TRUE(WithManager([&] { w.FromWave1Click(); }, [&](TNWave& m) {
      m.setListFolder(library);
      m.button(QStringLiteral("Choice and Set Library"))->click();
      // The pointers still stand at the image's edges, so this zoom keeps the whole span; it is
      // needed because it brings up the export button.
      m.button(QStringLiteral("Zoom"))->click();
      QPushButton* run = m.button(QStringLiteral("Export and Run"));
      ASSERT_TRUE(run->isEnabled());
      EXPECT_EQ(run->property("helpContext").toInt(), 13000);
      run->click();
      EXPECT_EQ(Clipboard().Text(), "\x01\x02\x03");
      EXPECT_FALSE(run->isVisible());
      EXPECT_TRUE(m.button(QStringLiteral("Source"))->isVisible());
      // Writing the description widens the ranges it is given to the axis ends; the window's own
      // ranges must still be those of the data.
      EXPECT_EQ(m.ranges().xmin, 350);
      EXPECT_EQ(m.ranges().xmax, 700);
    }));
    if (!writable) {
      // Said so, and no composer on an old description.
      EXPECT_EQ(gCalls.presPict, 0);
      ASSERT_EQ(messages.texts().size(), 1u);
      // rfind with position 0 tests the beginning of the text; the path that follows differs
      // between machines.
      EXPECT_EQ(messages.texts()[0].rfind("Cannot write ", 0), 0u);
      continue;
    }
    EXPECT_EQ(gCalls.presPict, 1) << ::testing::PrintToString(messages.texts());
    EXPECT_EQ(gCalls.side, 2244);
    EXPECT_EQ(gCalls.description.rfind("From Plot ", 0), 0u);
    // goOn is 1 or 0, which is also the number of page runs expected.
    EXPECT_EQ(gCalls.present, goOn);  // No in the composer runs no page
    if (goOn) {
      EXPECT_EQ(gCalls.deleteOld, 0);
      EXPECT_EQ(gCalls.pictureReady, 1);
    }
  }
  // Without this, later tests in the same process would find the export available.
  SetWavePresentation(nullptr, nullptr);
}

TEST(WaveManager, HPiredOpensTheMainWindowsFileEvenlySpaced) {
  InstallQtPlatform();
  ScriptedMessages messages;
  MainFixture f("wave-hpired");
  const std::string file = SampleLibrary(f, "IR dat sample") + "/polymers IR.dat";
  TCMain w(f.options);
  w.state().CurrentFileName = file;
  ShortString help(w.state().HelpFileName), mode(kWaveModeHPired), root(w.state().DataRoot),
      waves("Waves"), presentation("Presentation");
  // Row, column and the saved flag are passed in and changed by the call, so they start with
  // values that differ from the expected 1.
  std::int32_t row = 5, col = 5;
  std::uint8_t saved = 0;
  ASSERT_TRUE(WithManager(
      [&] { ShowWaveManager(help, mode, root, waves, presentation, row, col, 0, saved); },
      [&](TNWave& m) {
        EXPECT_EQ(m.windowTitle(), QString::fromStdString("Wave Data Manager, File: " + file));
        EXPECT_TRUE(m.equalSpacing());
        EXPECT_EQ(m.property("helpContext").toInt(), 900);
        // From 4000 down to 400 in steps of 4 there are 901 points, plus the label column.
        ASSERT_EQ(m.working().ColCount(), 902);
        EXPECT_EQ(m.xStep(), -4);
        const CurveImage img = m.imageGeometry();
        // Column c lies at (c - 1) / 900 of the width. The small addend lifts exact halves, which
        // Round would otherwise take to the even number.
        for (int c : {1, 2, 451, 901})
          EXPECT_EQ(std::stoi(m.pixels().Cell(c, 1)), Round((c - 1) * (img.width / 900.0) + 0.0001));
        // The pointer's column is drawn where the pointer stands (900 columns share fewer pixels).
        for (int c : {2, 300, 451, 900}) {
          const int p = std::stoi(m.pixels().Cell(c, 1));
          // The pointer is placed on the panel, so the image's left edge is added to the column's
          // pixel.
          m.UpdatePointer(TNWave::Side::Left, img.left + p);
          const int x = m.xBox(TNWave::Side::Left)->text().trimmed().toInt();
          // (4000 - x) / 4 + 1 turns the shown x back into its column: 3996 is column 2. The
          // pixels are compared, not the columns, because neighbouring columns may share a pixel.
          EXPECT_EQ(std::stoi(m.pixels().Cell((4000 - x) / 4 + 1, 1)), p) << c;
        }
      }));
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 1);
  TDataMatrix back;
  // The result reaches the caller through the exchange and not through an argument; it carries the
  // file name along with the matrix.
  EXPECT_EQ(ReadExchange(f.Root(), back), file);
  EXPECT_EQ(back.ColCount(), 902);
  EXPECT_EQ(back.Cell(0, 2).substr(0, 11), "polystyrene");
  EXPECT_TRUE(messages.boxes().empty());
}

TEST(WaveManager, SpectralDataManagerOpensAFileAndInputOfDataLoadsAnew) {
  InstallQtPlatform();
  ScriptedMessages messages;
  MainFixture f("wave-zuba");
  const std::string file = SampleLibrary(f, "IR dat sample") + "/polymers IR.dat";
  TCMain w(f.options);
  w.Grid() = test::MatrixOf({{"Zuba", "kept"}});
  messages.FileNext(file);
  // No file name stands for a cancelled dialog.
  messages.FileNext(std::nullopt);  // "Input of Data": the open dialog cancelled
  bool closed = false;
  ASSERT_TRUE(WithManager([&] { w.SpectralDataManager1Click(); }, [&](TNWave& m) {
    EXPECT_EQ(m.mode(), kWaveModeHPired);  // the wavenumbers fall
    EXPECT_TRUE(m.equalSpacing());
    EXPECT_EQ(m.curveBox()->maximum(), 2);
    m.button(QStringLiteral("Input of Data"))->click();
    // Loading anew starts from the plain mode again, although the first file had switched it.
    EXPECT_EQ(m.mode(), kWaveModeZubaSpectra);
    EXPECT_EQ(messages.dialogs().back().fileName, file);  // the current file is proposed
    EXPECT_EQ(messages.dialogs().back().filterIndex, 1);
    // The window closes after the click has returned, so the events have to run on; the wait ends
    // after two seconds at most.
    EXPECT_TRUE(test::WaitFor([&] { return !m.isVisible(); }, 2000));
    // Noted inside the body, because WithManager closes any window that is still up and the window
    // may not be used afterwards.
    closed = !m.isVisible();
    EXPECT_FALSE(m.saved());
  }));
  EXPECT_TRUE(closed);
  EXPECT_EQ(w.Grid().Cell(1, 0), "kept");
  EXPECT_TRUE(messages.boxes().empty());
}

TEST(WaveManager, ClosingWithoutResultKeepsTheMainMatrix) {
  InstallQtPlatform();
  ScriptedMessages messages;
  MainFixture f("wave-cancel");
  TCMain w(f.options);
  w.Grid() = test::MatrixOf({{"Zuba", "a"}, {"b", "1"}});
  w.state().CurrentFileName = "kept.dat";
  // An old exchange text lies on the clipboard. Taking it over after a cancelled window would
  // replace "a" by "x".
  Clipboard().SetText(ExchangeClipboardText("stale", test::MatrixOf({{"Zuba", "x"}})));
  // Both menu entries run through the same steps, called through pointers to member functions.
  for (auto entry : {&TCMain::FromWave1Click, &TCMain::From1Click}) {
    ASSERT_TRUE(WithManager([&] { (w.*entry)(); }, [](TNWave& m) { m.reject(); }));
    EXPECT_EQ(w.Grid().Cell(1, 0), "a");
    EXPECT_EQ(w.state().CurrentFileName, "kept.dat");
  }
  // "Spectral Data Manager  " with the open dialog cancelled closes by itself.
  w.SpectralDataManager1Click();
  // No reply was queued, so the dialog counts as cancelled, and the call returns without anyone
  // closing the window.
  EXPECT_EQ(w.Grid().Cell(1, 0), "a");
  ASSERT_EQ(messages.dialogs().size(), 1u);
  EXPECT_EQ(messages.dialogs()[0].title, "Open File");
  EXPECT_EQ(messages.dialogs()[0].fileName, f.Root() + "Data/Waves/*.dat");
  EXPECT_EQ(messages.dialogs()[0].filterIndex, 1);
  EXPECT_EQ(w.action(QStringLiteral("Data"), QStringLiteral("Spectral Data Manager  "))
                ->property("helpContext")
                .toInt(),
            900);
}

TEST(WaveManager, BadInputGetsItsBox) {
  InstallQtPlatform();
  ScriptedMessages messages;
  MainFixture f("wave-bad");
  const fs::path damaged = f.root / "Data/Waves/damaged";
  fs::create_directories(damaged);
  // Three points are announced and one is given, which the import rejects.
  WriteWholeFile((damaged / "bad.dx").string(), "##TITLE=   x\n##NPOINTS=   3\n##XY\n500 0.1\n");
  const std::string halves = f.Root() + "Data/Waves/halves.dat";
  // Neither x is a whole number, so preparing the loaded matrix leaves no data column and the file
  // cannot be shown.
  WriteDataFile(halves, test::MatrixOf({{"Zuba", "a", "b"}, {"Lambda", "400.5", "401.5"},
                                        {"s", "1", "2"}}));
  TCMain w(f.options);
  w.Grid() = test::MatrixOf({{"Zuba", "kept"}});

  bool closed = false;
  // The return value is not needed: `closed` becomes true just when the body ran and the window
  // had closed by itself.
  WithManager([&] { w.From1Click(); }, [&](TNWave& m) {
    m.setListFolder(damaged.string());
    m.button(QStringLiteral("Choice and Set Library"))->click();
    EXPECT_TRUE(test::WaitFor([&] { return !m.isVisible(); }, 2000));
    closed = !m.isVisible();
  });
  EXPECT_TRUE(closed);
  ASSERT_FALSE(messages.boxes().empty());
  EXPECT_EQ(messages.boxes().back().text, "bad.dx, Missing 'NPOINTS' ");
  EXPECT_EQ(messages.boxes().back().icon, MsgIcon::Error);

  messages.FileNext(halves);
  w.SpectralDataManager1Click();
  EXPECT_EQ(messages.boxes().back().text, "One row only");
  // Both failures together leave the main window's matrix as it was.
  EXPECT_EQ(w.Grid().Cell(1, 0), "kept");
}

}  // namespace
}  // namespace zx
