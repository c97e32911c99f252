#pragma once
// The stability-constant window on a scratch data root that holds the shipped samples: the
// window shown modally with a script, the fitting dialog answered by another, and the plot
// window and the results lister recorded.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/DataFile.h"
#include "equilibriaui/TCKomplex.h"
#include "equilibriaui/TComplDialog.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/ModalScript.h"

namespace zx::test {

struct TPlotCall {
  std::string file, results, presentation;
  std::int32_t row, col;
  std::uint8_t fromMenu, print;
};

// What the recording entries saw, and the point the plot window hands back (none: the
// values stay as they came).
struct TRecorder {
  std::vector<TPlotCall> plots;
  std::vector<std::string> listed, printed;
  bool pick = false;
  std::int32_t pickRow = 0, pickCol = 0;
};
inline TRecorder gRecorder;

// The plot window's stand-in: modal, as the real one, so the window behind it is left and
// activated again.
inline void RecordPlot(ShortString&, ShortString&, ShortString&, ShortString& file,
                       ShortString& results, ShortString& presentation, std::int32_t& row,
                       std::int32_t& col, std::uint8_t fromMenu, std::uint8_t print) {
  gRecorder.plots.push_back({file.str(), results.str(), presentation.str(), row, col, fromMenu, print});
  if (gRecorder.pick) {
    row = gRecorder.pickRow;
    col = gRecorder.pickCol;
  }
  QDialog window;
  QTimer::singleShot(0, &window, &QDialog::accept);
  window.exec();
}
inline void RecordList(ShortString&, ShortString&, ShortString& file) {
  gRecorder.listed.push_back(file.str());
}
inline void RecordPrint(ShortString&, ShortString&, ShortString& file) {
  gRecorder.printed.push_back(file.str());
}

// Calls `script` with the first modal widget of type W once it is shown.
template <typename W>
QPointer<QTimer> WhenShown(const std::function<void(W&)>& script) {
  return WhenModalShown<W>(script);
}

// A click on a radio button's indicator (only it and the caption take the click).
inline void Click(QRadioButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

class KomplexFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gRecorder = TRecorder();
    root_ = std::string(ZX_TEST_TMP) + "/" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ + "Data/Results");
    std::filesystem::copy(std::string(ZX_SOURCE_ROOT) + "/install/Data/Equil", root_ + "Data/Equil",
                          std::filesystem::copy_options::recursive);
    args_.dataRoot = root_;
    args_.screenHeight = 768;
    args_.plot = &RecordPlot;
    args_.list = &RecordList;
    args_.printList = &RecordPrint;
  }

  std::string Complexes(const std::string& name) const { return root_ + "Data/Equil/Complexes/" + name; }
  std::string AcidBase(const std::string& name) const { return root_ + "Data/Equil/AcidBase/" + name; }
  std::string Scratch(const std::string& name) const { return root_ + "Data/PracRidVec/" + name; }
  std::string Work(const std::string& name) const { return root_ + "Data/Results/" + name; }

  // Shows the window (the epsM one when epsM) and runs `script` on it; it closes afterwards.
  void Show(const std::function<void(TCKomplex&)>& script, bool epsM = false) {
    WhenShown<TCKomplex>(script);
    RunKonst(args_, epsM, row_, col_);
  }

  // Loads a source matrix and a drive vector (from the scratch folder) with their buttons.
  void Load(TCKomplex& w, const std::string& source, const std::string& drive) {
    messages_.FileNext(source);
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    messages_.FileNext(Scratch(drive));
    QTest::mouseClick(w.Button2, Qt::LeftButton);
  }

  ScriptedMessages messages_;
  std::string root_;
  TCKomplexArgs args_;
  std::int32_t row_ = 1, col_ = 1;
};

}  // namespace zx::test
